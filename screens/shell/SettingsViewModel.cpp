/*
 * Builds the settings screen as a two-level list model, where each section row hands QML its own
 * row model, and decides what a tap on a row does. The business rows push a screen through the
 * coordinator with a parameter that picks the mode it opens in. The rate row calls its action at
 * once, and every other row goes through handle(), which plays the haptic and then calls the
 * injected action. The actions are std::function values that may be empty, and each call checks
 * for that first, so a missing action or coordinator makes a tap do nothing.
 */
#include "SettingsViewModel.h"

#include "AppActions.h"
#include "AssetResource.h"
#include "ContactSheet.h"
#include "Coordinator.h"
#include "FeedbackGenerator.h"

#include <QCoreApplication>

QUrl settingIconUrl(SettingType type)
{
    return icon(type).url();
}

// The rows are fixed here from the section and never change afterwards, so the model emits no
// insert or reset signals.
SettingsRowsModel::SettingsRowsModel(SettingSection section, QObject *parent)
    : QAbstractListModel(parent), m_rows(rows(section))
{}

int SettingsRowsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: any valid parent has no children, so only the root reports the rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SettingsRowsModel::data(const QModelIndex &index, int role) const
{
    // checkIndex rejects a row outside 0 to rowCount−1 or an index of another model, which keeps
    // m_rows.at below in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SettingType type = m_rows.at(index.row());
    switch (role) {
    case typeRole:
        // The type travels as a plain int; tapRow takes that number back and range-checks it.
        return int(type);
    case titleRole:
    // Views that read only Qt::DisplayRole get the same title as the "title" role.
    case Qt::DisplayRole:
        return title(type);
    case iconRole:
        return settingIconUrl(type);
    case nameRole:
        return rawValue(type);
    default:
        return {};
    }
}

QHash<int, QByteArray> SettingsRowsModel::roleNames() const
{
    return {{typeRole, "type"}, {titleRole, "title"}, {iconRole, "iconSource"}, {nameRole, "name"}};
}

SettingsSectionsModel::SettingsSectionsModel(QObject *parent) : QAbstractListModel(parent)
{
    // One row model per section, in allCases order and parented to this model, so they are deleted
    // with it; data() relies on m_rows matching that order index for index.
    for (SettingSection section : allCases<SettingSection>())
        m_rows.append(new SettingsRowsModel(section, this));
}

QString SettingsSectionsModel::header(SettingSection section)
{
    switch (section) {
    case SettingSection::business:
        // The business section has no header: the empty text tells the view to show none.
        return {};
    case SettingSection::general:
        return QCoreApplication::translate("SettingsView", "General");
    }
    // Reached only for a value outside the enum's cases.
    return {};
}

int SettingsSectionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SettingsSectionsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The section is looked up by the same row that picks its row model below, so both depend on
    // the order used in the constructor.
    const SettingSection section = allCases<SettingSection>().at(index.row());
    switch (role) {
    case headerRole:
        return header(section);
    case rowsRole:
        // The child model is handed out as a pointer and stays owned by this model as its parent.
        return QVariant::fromValue(m_rows.at(index.row()));
    case nameRole:
        // Every section other than business is named "general".
        return section == SettingSection::business ? QStringLiteral("business")
                                                   : QStringLiteral("general");
    default:
        return {};
    }
}

QHash<int, QByteArray> SettingsSectionsModel::roleNames() const
{
    return {{headerRole, "header"}, {rowsRole, "rows"}, {nameRole, "name"}};
}

// Each lambda calls the process-wide service when it runs, not when the struct is built.
SettingsViewModel::Actions SettingsViewModel::Actions::shared()
{
    Actions actions;
    actions.rateApp = [] { return AppActions::rateApp(); };
    actions.shareApp = [] { return AppActions::shareApp(); };
    actions.presentSupportMail = [] { ContactSheet::shared().presentSupportMail(); };
    actions.openInSafari = [](const QUrl &url) { return AppActions::openInSafari(url); };
    actions.constant = [](AppConstants::Key key) { return AppConstants::value(key); };
    return actions;
}

SettingsViewModel::SettingsViewModel(FeedbackGenerator *feedbackGenerator, Actions actions,
                                     Coordinator *coordinator, QObject *parent)
    : QObject(parent), m_feedbackGenerator(feedbackGenerator), m_actions(std::move(actions)),
      m_coordinator(coordinator), m_sections(new SettingsSectionsModel(this))
{}

void SettingsViewModel::setCoordinator(Coordinator *coordinator)
{
    if (coordinator == m_coordinator)
        return;
    m_coordinator = coordinator;
    emit coordinatorChanged();
}

void SettingsViewModel::playHaptic()
{
    // The QPointer turns null once the generator is destroyed, so the haptic is then skipped.
    if (m_feedbackGenerator)
        m_feedbackGenerator->impactOccurred(0.2);
}

void SettingsViewModel::tapRow(int typeNumber)
{
    // The number comes from QML unchecked and is treated as a case numbered 0 to count−1: with 8
    // cases, −1 or 8 returns here before the cast.
    if (typeNumber < 0 || typeNumber >= int(allCases<SettingType>().size()))
        return;
    const auto type = static_cast<SettingType>(typeNumber);
    switch (type) {
    case SettingType::profile:
        // Without a coordinator the tap does nothing, not even the haptic.
        if (m_coordinator)
            m_coordinator->push(QStringLiteral("BusinessProfileView"),
                                {{QStringLiteral("stateView"), QStringLiteral("editing")}});
        break;
    case SettingType::clients:
        if (m_coordinator)
            m_coordinator->push(QStringLiteral("ClientsListView"),
                                {{QStringLiteral("viewType"), QStringLiteral("editClient")}});
        break;
    case SettingType::services:
        if (m_coordinator)
            m_coordinator->push(
                QStringLiteral("ItemsServicesListView"),
                {{QStringLiteral("viewType"), QStringLiteral("editItemsOrServices")}});
        break;
    case SettingType::rate:
        // Rating plays no haptic, unlike the rows that go through handle().
        if (m_actions.rateApp)
            m_actions.rateApp();
        break;
    default:
        // Share, contact, terms, privacy and any remaining case go here.
        handle(type);
        break;
    }
}

void SettingsViewModel::handle(SettingType type)
{
    switch (type) {
    case SettingType::share:
        playHaptic();
        // linkShared fires only when the share action reports success.
        if (m_actions.shareApp && m_actions.shareApp())
            emit linkShared();
        break;
    case SettingType::contact:
        playHaptic();
        if (m_actions.presentSupportMail)
            m_actions.presentSupportMail();
        break;
    case SettingType::terms:
        // openLink plays the haptic itself, so terms and privacy skip the call made by the other
        // cases.
        openLink(AppConstants::Key::termsUrl);
        break;
    case SettingType::privacy:
        openLink(AppConstants::Key::privacyUrl);
        break;
    default:
        playHaptic();
        break;
    }
}

QUrl SettingsViewModel::linkUrl(const QString &text)
{
    // Trimming lets whitespace around the constant pass, and StrictMode rejects bad characters
    // instead of repairing them. "example.org/terms" has no scheme and counts as relative, so it
    // returns an invalid URL; "mailto:a@b" has a scheme but no host and is rejected too.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return {};
    return url;
}

bool SettingsViewModel::openLink(AppConstants::Key key)
{
    // The haptic comes before any check, so the tap is felt even when no page opens.
    playHaptic();
    if (!m_actions.constant)
        return false;
    // An empty constant parses to a relative URL, and linkUrl turns it into an invalid one.
    const QUrl url = linkUrl(m_actions.constant(key));
    if (!url.isValid() || !m_actions.openInSafari)
        return false;
    return m_actions.openInSafari(url);
}

// Passes the shared generator and the shared actions into a new model.
SettingsViewModel *makeSettingsViewModel(Coordinator *coordinator, QObject *parent)
{
    return new SettingsViewModel(&FeedbackGenerator::shared(), SettingsViewModel::Actions::shared(),
                                 coordinator, parent);
}
