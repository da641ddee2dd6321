#pragma once

#include "MailComposer.h"

#include <QByteArray>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QJSEngine;
class QQmlEngine;

// The one mail presenter of the program: a document's PDF to its client, or a message to
// support, handed to the mail composer one at a time. When no mail can be sent it shows
// "Mail not available", which offers to set mail up; when a hand-off fails, the failure
// is shown too (for a message to support, with its address to write to by hand), and the
// presenter is free again for the next request.
class ContactSheet : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool isContactsShown READ isContactsShown NOTIFY isContactsShownChanged)
    Q_PROPERTY(bool isAlertShown READ isAlertShown NOTIFY alertChanged)
    Q_PROPERTY(AlertKind alertKind READ alertKind NOTIFY alertChanged)
    Q_PROPERTY(bool offersSetUp READ offersSetUp NOTIFY alertChanged)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY alertChanged)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY alertChanged)

public:
    enum class AlertKind { none, mailNotAvailable, failure };
    Q_ENUM(AlertKind)

    using Attachment = MailComposer::Attachment;
    using Result = MailComposer::Result;
    using Completion = std::function<void(MailComposer::Result)>;

    // A presenter over the given composer (not owned); the shared one uses the desktop
    // composer.
    explicit ContactSheet(MailComposer *composer, QObject *parent = nullptr);

    static ContactSheet &shared();
    static ContactSheet *create(QQmlEngine *, QJSEngine *);

    // The constants the presenter needs: the support address ("email") and the mail
    // application URL ("mailAppUrl"), set by the application at start-up.
    void setSupportEmail(const QString &address) { m_supportEmail = address; }
    QString supportEmail() const { return m_supportEmail; }
    void setMailAppUrl(const QString &url) { m_mailAppUrl = url; }
    // How "Set Up" opens a URL; QDesktopServices by default.
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_openUrl = std::move(opener); }
    // Runs after every composer result, after the request's completion.
    void setCloseAction(std::function<void()> action) { m_closeAction = std::move(action); }

    MailComposer *composer() const { return m_composer; }
    // Hands to another composer (not owned) from the next request on; one still out answers
    // nothing. For the tests' stand-ins; null brings back none.
    void setComposer(MailComposer *composer);

    bool isContactsShown() const { return m_isContactsShown; }
    const std::optional<Attachment> &pdfAttachment() const { return m_pdfAttachment; }

    bool isAlertShown() const { return m_alertKind != AlertKind::none; }
    AlertKind alertKind() const { return m_alertKind; }
    // "Mail not available" offers "Set Up"; a failure only "OK".
    bool offersSetUp() const { return m_alertKind == AlertKind::mailNotAvailable; }
    QString alertTitle() const { return m_alertTitle; }
    QString alertMessage() const { return m_alertMessage; }

    // A document to its client; `recipient` may be empty. The completion runs once with
    // the composer's result; it never runs when the request is dropped (a composer is
    // already open), when mail is not available, or when the recipient is no valid
    // address (the failure alert says so).
    void presentMailComposer(const std::optional<Attachment> &attachment, const QString &recipient,
                             Completion completion);
    // The same for QML: empty data means no attachment; `completion` is a function taking
    // the result number (cancelled 0, saved 1, sent 2, failed 3), or undefined.
    Q_INVOKABLE void presentMailComposer(const QByteArray &data, const QString &fileName,
                                         const QString &recipient,
                                         const QJSValue &completion = QJSValue());
    Q_INVOKABLE void presentSupportMail();

    // The alert's actions: "Set Up" opens the mail application, "Cancel" (and "OK" of a
    // failure) closes the alert.
    Q_INVOKABLE void setUpMail();
    Q_INVOKABLE void dismissAlert();

signals:
    void isContactsShownChanged();
    void alertChanged();

private:
    bool beginRequest();
    void showMailNotAvailable();
    void showFailure(const QString &detail);
    void showInvalidRecipient();
    void setContactsShown(bool shown);
    void composerFinished(MailComposer::Result result, const QString &errorText);

    QPointer<MailComposer> m_composer;
    QString m_supportEmail;
    QString m_mailAppUrl;
    std::function<bool(const QUrl &)> m_openUrl;
    std::function<void()> m_closeAction;
    bool m_isContactsShown = false;
    std::optional<Attachment> m_pdfAttachment;
    Completion m_mailCompletion;
    // The request handed off last was a message to support (not a client's document).
    bool m_toSupport = false;
    AlertKind m_alertKind = AlertKind::none;
    QString m_alertTitle;
    QString m_alertMessage;
};
