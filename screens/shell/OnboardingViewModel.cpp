/*
 * Runs the onboarding. A list model holds the slides that slides() builds. OnboardingViewModel
 * keeps an index into them, which continueAction advances by one per call; tabSelectionChanged
 * then makes image, title and subtitle read the current slide again. On the last slide,
 * continueAction instead calls finishOnboarding, which runs the completion callback and pushes the
 * business-profile form. When no callback is given, the stored flag is set through AppStorage.
 */
#include "OnboardingViewModel.h"

#include "AppStorage.h"
#include "AssetResource.h"
#include "Coordinator.h"

#include <QCoreApplication>

OnboardingSlidesModel::OnboardingSlidesModel(QList<OnboardingModel> slides, QObject *parent)
    : QAbstractListModel(parent), m_slides(std::move(slides))
{}

int OnboardingSlidesModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the root has rows.
    return parent.isValid() ? 0 : int(m_slides.size());
}

QVariant OnboardingSlidesModel::data(const QModelIndex &index, int role) const
{
    // Invalid, stale or child indexes give an empty QVariant before m_slides.at is reached.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const OnboardingModel &slide = m_slides.at(index.row());
    switch (role) {
    case imageRole:
        return slide.image;
    case titleRole:
    // DisplayRole shares titleRole so a plain view shows the heading.
    case Qt::DisplayRole:
        return slide.title;
    case subtitleRole:
        return slide.subtitle;
    default:
        return {};
    }
}

QHash<int, QByteArray> OnboardingSlidesModel::roleNames() const
{
    return {{imageRole, "image"}, {titleRole, "title"}, {subtitleRole, "subtitle"}};
}

QList<OnboardingModel> OnboardingViewModel::slides()
{
    // Looks the texts up under the "OnboardingView" translation context.
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("OnboardingView", text);
    };
    // The order here is the order shown, and count() is this list's length.
    return {
        {ImageResource::onboard1().url(), tr("Create Invoices\nin Seconds"),
         tr("Generate professional invoices with just\na few taps \u2014 fast, simple, and "
            "error-free.")},
        {ImageResource::onboard2().url(), tr("Manage Clients\nEffortlessly"),
         tr("Keep all your client info in one place\nand track billing with ease.")},
        {ImageResource::onboard3().url(), tr("Stay Organized\n& In Control"),
         tr("Track income, monitor status, and\nmanage your business like a pro.")},
    };
}

OnboardingViewModel::OnboardingViewModel(Coordinator *coordinator, CompletionStore markCompleted,
                                         QObject *parent)
    : QObject(parent), m_coordinator(coordinator), m_markCompleted(std::move(markCompleted)),
      m_metaData(new OnboardingSlidesModel(slides(), this))
{
    // An empty std::function would throw when called, so a missing callback is replaced by the one
    // that writes the stored flag.
    if (!m_markCompleted)
        m_markCompleted = [] { AppStorage::setFlag(AppStorage::isOnboardingCompletedKey(), true); };
}

QUrl OnboardingViewModel::image() const
{
    return current().image;
}

QString OnboardingViewModel::title() const
{
    return current().title;
}

QString OnboardingViewModel::subtitle() const
{
    return current().subtitle;
}

void OnboardingViewModel::continueAction()
{
    // With three slides, index 2 gives 2 + 1 >= 3, so onboarding finishes and the index stays at
    // 2; later taps call finishOnboarding again.
    if (m_tabSelection + 1 >= count()) {
        finishOnboarding();
        return;
    }
    ++m_tabSelection;
    emit tabSelectionChanged();
}

void OnboardingViewModel::finishOnboarding()
{
    // The flag is recorded first, even when the coordinator is gone and nothing is pushed.
    m_markCompleted();
    // A second tap while the form opens does not open it twice.
    if (m_coordinator && m_coordinator->pathIds().value(m_coordinator->depth() - 1) !=
                             QLatin1String("BusinessProfileView"))
        m_coordinator->push(QStringLiteral("BusinessProfileView"),
                            {{QStringLiteral("stateView"), QStringLiteral("createing")}});
}

OnboardingViewModel *makeOnboardingViewModel(Coordinator *coordinator, QObject *parent)
{
    // The empty callback makes the constructor use the default flag writer.
    return new OnboardingViewModel(coordinator, {}, parent);
}
