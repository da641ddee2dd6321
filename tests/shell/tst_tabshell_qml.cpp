// The tab shell, the onboarding and the settings driven headless in the real window: the
// first start through the slides to the profile form, then the shell's tabs, the calendar,
// the sent popup and every settings row. The platform's outlets (web pages, the share sheet,
// the mail program) are fakes that record what reached them.
#include "../platform/FakeMailProgram.h"
#include "ActivitySheet.h"
#include "ContactSheet.h"
#include "MailComposer.h"
#include "NotificationService.h"
#include "ScreenTestSetup.h"
#include "ShellScreens.h"
#include "UrlOpener.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Quorvel_AppPlugin)

namespace {

// What left the program through the platform's outlets, for the test's QML.
class Outlets : public QObject, public UrlOpener, public ActivitySheet
{
    Q_OBJECT
    Q_PROPERTY(QStringList opened READ opened NOTIFY changed)
    Q_PROPERTY(QStringList shared READ sharedTexts NOTIFY changed)
    Q_PROPERTY(QStringList mailArguments READ mailArguments NOTIFY changed)
    // The objects "hideCalendar" carried, in order (none is an invalid value).
    Q_PROPERTY(QVariantList hiddenPeriods READ hiddenPeriods NOTIFY changed)

public:
    bool openUrl(const QUrl &url) override
    {
        m_opened.append(url.toString());
        emit changed();
        return true;
    }
    bool shareText(const QString &text) override
    {
        m_shared.append(text);
        emit changed();
        return true;
    }

    QStringList opened() const { return m_opened; }
    QStringList sharedTexts() const { return m_shared; }
    QStringList mailArguments() const { return mail.recordedArguments(); }
    QVariantList hiddenPeriods() const { return m_hidden; }
    Q_INVOKABLE void refresh() { emit changed(); }

    void listen()
    {
        NotificationService::observe(AppNotification::hideCalendar, this,
                                     [this](const QVariant &object) {
                                         m_hidden.append(object);
                                         emit changed();
                                     });
    }

    FakeMailProgram mail;

signals:
    void changed();

private:
    QStringList m_opened;
    QStringList m_shared;
    QVariantList m_hidden;
};

Outlets *outlets()
{
    static Outlets instance;
    return &instance;
}

} // namespace

class Setup : public ScreenTestSetup
{
    Q_OBJECT

public:
    Setup()
        : ScreenTestSetup(QStringLiteral("shell"), [](QQmlEngine *engine) {
              registerTabShellScreens();
              Outlets *fakes = outlets();
              fakes->listen();
              UrlOpener::setShared(fakes);
              ActivitySheet::setShared(fakes);
              if (auto *composer =
                      qobject_cast<DesktopMailComposer *>(ContactSheet::shared().composer()))
                  composer->setProgram(fakes->mail.install(QStringLiteral("fake-mail")));
              ContactSheet::shared().setSupportEmail(QStringLiteral("support@quorvel.example"));
              engine->rootContext()->setContextProperty(QStringLiteral("outlets"), fakes);
          })
    {}
};

QUICK_TEST_MAIN_WITH_SETUP(tst_tabshell_qml, Setup)
#include "tst_tabshell_qml.moc"
