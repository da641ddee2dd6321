/*
 * Hands mail requests to a MailComposer one at a time and turns their outcomes into alert state
 * that QML reads. A request first passes beginRequest, which drops it while a composer is open
 * and, when no composer can send, queues the "Mail not available" alert. Otherwise it builds a
 * message and composes it. The composer's finished signal reaches composerFinished, which frees
 * the presenter, shows any failure, runs the stored completion and then the close action. Alert
 * kind, title and message always change together under one alertChanged signal, and setUpMail and
 * dismissAlert clear them.
 */
#include "ContactSheet.h"

#include "EmailAddress.h"
#include "Styling.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QJSEngine>
#include <QQmlEngine>

namespace {

QString trSheet(const char *text)
{
    return QCoreApplication::translate("ContactSheet", text);
}

} // namespace

// The default URL opener goes through QDesktopServices. The connection is what routes every
// composer result to composerFinished.
ContactSheet::ContactSheet(MailComposer *composer, QObject *parent)
    : QObject(parent), m_composer(composer),
      m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    if (m_composer)
        connect(m_composer, &MailComposer::finished, this, &ContactSheet::composerFinished);
}

// Function-local statics are built on the first call. The composer is declared first, so it
// outlives the presenter that points at it.
ContactSheet &ContactSheet::shared()
{
    static DesktopMailComposer composer;
    static ContactSheet instance(&composer);
    return instance;
}

// QML's singleton factory returns the shared instance. CppOwnership keeps the JS engine from
// deleting an object that is static storage.
ContactSheet *ContactSheet::create(QQmlEngine *, QJSEngine *)
{
    ContactSheet *sheet = &shared();
    QJSEngine::setObjectOwnership(sheet, QJSEngine::CppOwnership);
    return sheet;
}

// Moving the finished connection means a result still due from the old composer no longer reaches
// this presenter. Clearing the shown flag and the completion leaves the presenter free and that
// completion never run.
void ContactSheet::setComposer(MailComposer *composer)
{
    if (m_composer == composer)
        return;
    if (m_composer)
        disconnect(m_composer, &MailComposer::finished, this, &ContactSheet::composerFinished);
    m_composer = composer;
    if (m_composer)
        connect(m_composer, &MailComposer::finished, this, &ContactSheet::composerFinished);
    setContactsShown(false);
    m_mailCompletion = nullptr;
}

void ContactSheet::setContactsShown(bool shown)
{
    if (m_isContactsShown == shown)
        return;
    m_isContactsShown = shown;
    emit isContactsShownChanged();
}

// While a composer is open, a second request is dropped silently, with no alert.
bool ContactSheet::beginRequest()
{
    if (m_isContactsShown)
        return false;
    if (!m_composer || !m_composer->canSendMail()) {
        // Shown after the current event, as an alert queued on the main loop; nothing is
        // stored, so the next request asks again.
        QMetaObject::invokeMethod(this, &ContactSheet::showMailNotAvailable, Qt::QueuedConnection);
        return false;
    }
    return true;
}

void ContactSheet::presentMailComposer(const std::optional<Attachment> &attachment,
                                       const QString &recipient, Completion completion)
{
    if (!beginRequest())
        return;
    // The address comes from the store, which may have been edited outside the program:
    // only what the client form would take reaches the mail program. Anything else is
    // refused before a composer opens, with nothing stored and no completion.
    if (!recipient.isEmpty() && !EmailAddress::isValid(recipient)) {
        showInvalidRecipient();
        return;
    }
    setContactsShown(true);
    m_pdfAttachment = attachment;

    MailComposer::Message message;
    if (!recipient.isEmpty())
        message.toRecipients = {recipient};
    message.subject = AppBundle::displayName();
    if (m_pdfAttachment) {
        MailComposer::Attachment pdf = *m_pdfAttachment;
        pdf.mimeType = QStringLiteral("application/pdf");
        message.attachment = pdf;
    }
    m_mailCompletion = std::move(completion);
    // Marks this as a client's document, so a failure alert does not offer the support address.
    m_toSupport = false;
    m_composer->compose(message);
}

void ContactSheet::presentMailComposer(const QByteArray &data, const QString &fileName,
                                       const QString &recipient, const QJSValue &completion)
{
    std::optional<Attachment> attachment;
    if (!data.isEmpty())
        attachment = Attachment{data, fileName};
    Completion call;
    if (completion.isCallable()) {
        // The result reaches the JS function as the integer value of the enum.
        call = [completion](MailComposer::Result result) mutable {
            completion.call({QJSValue(int(result))});
        };
    }
    presentMailComposer(attachment, recipient, std::move(call));
}

void ContactSheet::presentSupportMail()
{
    if (!beginRequest())
        return;
    setContactsShown(true);
    MailComposer::Message message;
    if (!m_supportEmail.isEmpty())
        message.toRecipients = {m_supportEmail};
    message.subject = AppBundle::displayName();
    m_toSupport = true;
    m_composer->compose(message);
}

void ContactSheet::composerFinished(MailComposer::Result result, const QString &errorText)
{
    setContactsShown(false);
    if (result == MailComposer::Result::failed)
        showFailure(errorText);
    if (m_mailCompletion) {
        // The completion is moved out and the member cleared before the call. A completion that
        // starts a new request then keeps its own stored completion, and each completion runs at
        // most once.
        Completion completion = std::move(m_mailCompletion);
        m_mailCompletion = nullptr;
        completion(result);
    }
    if (m_closeAction)
        m_closeAction();
}

void ContactSheet::showMailNotAvailable()
{
    m_alertKind = AlertKind::mailNotAvailable;
    m_alertTitle = trSheet("Mail not available");
    // %1 is the support address. If that address is empty, the sentence ends without one.
    m_alertMessage = trSheet("Your default Mail account is not set up on this computer. You can "
                             "set up your Mail account or send an email manually to %1")
                         .arg(m_supportEmail);
    emit alertChanged();
}

void ContactSheet::showFailure(const QString &detail)
{
    m_alertKind = AlertKind::failure;
    m_alertTitle = trSheet("Mail could not be opened");
    m_alertMessage =
        detail.isEmpty() ? trSheet("Your mail program could not take the message.") : detail;
    // A message to support can still be written by hand to its address; for a client's
    // document that address is no way out.
    if (m_toSupport && !m_supportEmail.isEmpty())
        m_alertMessage +=
            QLatin1Char(' ') + trSheet("You can send an email manually to %1").arg(m_supportEmail);
    emit alertChanged();
}

void ContactSheet::showInvalidRecipient()
{
    m_alertKind = AlertKind::failure;
    m_alertTitle = trSheet("Invalid Email");
    m_alertMessage = trSheet("The client's email address is not a valid address, so no mail was "
                             "prepared. Correct it in the client's details and try again.");
    emit alertChanged();
}

void ContactSheet::setUpMail()
{
    // The phone's own Mail application ("message://") does not exist here; the mail
    // application URL of the constants file is opened when it forms a URL.
    const QUrl url(m_mailAppUrl, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty() && m_openUrl)
        m_openUrl(url);
    dismissAlert();
}

void ContactSheet::dismissAlert()
{
    // Returning early avoids emitting alertChanged when there is no alert to clear.
    if (m_alertKind == AlertKind::none)
        return;
    m_alertKind = AlertKind::none;
    m_alertTitle.clear();
    m_alertMessage.clear();
    emit alertChanged();
}
