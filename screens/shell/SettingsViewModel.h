#pragma once

#include "AppConstants.h"
#include "SettingType.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "Coordinator.h"
#include "FeedbackGenerator.h"

// The icon of a settings row as the screen shows it.
QUrl settingIconUrl(SettingType type);

// The rows of one settings section, in the order the screen shows them.
class SettingsRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the settings model")

public:
    enum Role { typeRole = Qt::UserRole + 1, titleRole, iconRole, nameRole };

    explicit SettingsRowsModel(SettingSection section, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<SettingType> m_rows;
};

// The sections of the settings screen: each with its header (empty for none) and its rows.
class SettingsSectionsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the settings model")

public:
    enum Role { headerRole = Qt::UserRole + 1, rowsRole, nameRole };

    explicit SettingsSectionsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    static QString header(SettingSection section);

private:
    QList<SettingsRowsModel *> m_rows;
};

// The settings page: its rows and what a tap on each does. The business rows open the
// profile form for editing and the client and catalogue lists in their managing modes; the
// general rows rate and share the application, write to support and open the terms and
// privacy pages.
class SettingsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings page's builder")

    Q_PROPERTY(SettingsSectionsModel *sections READ sections CONSTANT)
    Q_PROPERTY(
        Coordinator *coordinator READ coordinator WRITE setCoordinator NOTIFY coordinatorChanged)

public:
    // The platform's actions behind the general rows.
    struct Actions
    {
        std::function<bool()> rateApp;
        std::function<bool()> shareApp;
        std::function<void()> presentSupportMail;
        std::function<bool(const QUrl &)> openInSafari;
        std::function<QString(AppConstants::Key)> constant;

        static Actions shared();
    };

    SettingsViewModel(FeedbackGenerator *feedbackGenerator, Actions actions,
                      Coordinator *coordinator = nullptr, QObject *parent = nullptr);

    SettingsSectionsModel *sections() const { return m_sections; }
    Coordinator *coordinator() const { return m_coordinator; }
    void setCoordinator(Coordinator *coordinator);

    // A tap on a row (its SettingType case as a number): pushes the business screens,
    // rates at once, and hands every other row to handle().
    Q_INVOKABLE void tapRow(int type);
    // The actions of share, contact, terms and privacy, each after the haptic; any other
    // row only plays the haptic.
    void handle(SettingType type);
    // The haptic, then the page of the constant in the in-app web view when the text forms a
    // web address; nothing further when it does not. Returns whether a page was opened.
    bool openLink(AppConstants::Key key);

    // The web address a constant's text forms: an absolute URL with a host; invalid
    // otherwise.
    static QUrl linkUrl(const QString &text);

signals:
    void coordinatorChanged();
    // The application's link was handed on ("Share app"): on the desktop it lies on the
    // clipboard, which the page says in a short message.
    void linkShared();

private:
    void playHaptic();

    QPointer<FeedbackGenerator> m_feedbackGenerator;
    Actions m_actions;
    QPointer<Coordinator> m_coordinator;
    SettingsSectionsModel *m_sections;
};

// A new settings model over the process-wide services.
SettingsViewModel *makeSettingsViewModel(Coordinator *coordinator, QObject *parent = nullptr);
