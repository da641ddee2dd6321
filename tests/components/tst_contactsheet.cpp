/*
 * Qt tests of ContactSheet, the mail presenter, driven through FakeMailComposer in place of a real
 * mail program. init builds a fresh composer and sheet for every slot, sets the support address
 * and a mail-app URL, and replaces the URL opener with one that only records URLs; cleanup deletes
 * both. Each test presents a composer, then calls the fake's answer to play back the user's
 * result. It then checks the stored attachment, the completions recorded by record(), the
 * contacts-shown flag and the alert state.
 */
#include "../support/FakeMailComposer.h"
#include "ContactSheet.h"
#include "Styling.h"

#include <QJSEngine>
#include <QSignalSpy>
#include <QtTest>

// The mail presenter: one composer at a time, the stored attachment and completion, the
// "Mail not available" alert and its fallback, and failures shown to the user.
class ContactSheetTest : public QObject
{
    Q_OBJECT

    FakeMailComposer *m_composer = nullptr;
    ContactSheet *m_sheet = nullptr;
    // Every result passed to a completion made by record(), in call order; init clears it.
    QList<MailComposer::Result> m_results;
    // URLs given to the replacement opener instead of the system, so setUpMail can be observed
    // without anything opening.
    QList<QUrl> m_opened;

    // The completion appends each result to m_results, which lets tests count calls, for example
    // to show that a second answer reaches nobody.
    ContactSheet::Completion record()
    {
        return [this](MailComposer::Result result) { m_results.append(result); };
    }

private slots:
    void init()
    {
        m_composer = new FakeMailComposer;
        m_sheet = new ContactSheet(m_composer);
        m_sheet->setSupportEmail("support@quorvel.example");
        m_sheet->setMailAppUrl("https://mail.example.com/compose");
        m_sheet->setUrlOpener([this](const QUrl &url) {
            m_opened.append(url);
            return true;
        });
        m_results.clear();
        m_opened.clear();
    }

    void cleanup()
    {
        // The sheet was given the composer at construction, so it is deleted first and never
        // outlives it.
        delete m_sheet;
        delete m_composer;
    }

    void documentMail()
    {
        int closed = 0;
        // The close action checks, when it is called, that the completion has already run, which
        // fixes the order: completion first, then close.
        m_sheet->setCloseAction([&] {
            QCOMPARE(m_results.size(), 1); // after the completion
            ++closed;
        });
        m_sheet->presentMailComposer(ContactSheet::Attachment{"%PDF", "Invoice-7.pdf"},
                                     "client@example.com", record());
        QVERIFY(m_sheet->isContactsShown());
        QCOMPARE(m_composer->composed.size(), 1);
        const MailComposer::Message &message = m_composer->composed.first();
        QCOMPARE(message.toRecipients, QStringList{"client@example.com"});
        QCOMPARE(message.subject, AppBundle::displayName());
        QVERIFY(message.attachment);
        QCOMPARE(message.attachment->data, QByteArray("%PDF"));
        QCOMPARE(message.attachment->fileName, QString("Invoice-7.pdf"));
        QCOMPARE(message.attachment->mimeType, QString("application/pdf"));

        // A single answer must call the completion once, run the close action once and clear the
        // shown flag.
        m_composer->answer(MailComposer::Result::saved);
        QCOMPARE(m_results, QList<MailComposer::Result>{MailComposer::Result::saved});
        QCOMPARE(closed, 1);
        QVERIFY(!m_sheet->isContactsShown());
        // The attachment stays stored after the composer closed.
        QVERIFY(m_sheet->pdfAttachment());

        // The completion was cleared after its call: a second result reaches nobody.
        m_composer->answer(MailComposer::Result::sent);
        QCOMPARE(m_results.size(), 1);
    }

    void emptyRecipientStillHasSubjectAndAttachment()
    {
        m_sheet->presentMailComposer(ContactSheet::Attachment{"%PDF", "Estimate.pdf"}, "",
                                     record());
        const MailComposer::Message &message = m_composer->composed.first();
        QVERIFY(message.toRecipients.isEmpty());
        QCOMPARE(message.subject, AppBundle::displayName());
        QVERIFY(message.attachment);
    }

    // After a cancelled answer, a request with no attachment replaces the stored PDF with none
    // instead of keeping the earlier one.
    void requestWithoutAttachmentClearsTheEarlierOne()
    {
        m_sheet->presentMailComposer(ContactSheet::Attachment{"%PDF", "Invoice-1.pdf"}, "a@b.co",
                                     record());
        m_composer->answer(MailComposer::Result::cancelled);
        m_sheet->presentMailComposer(std::nullopt, "a@b.co", record());
        QVERIFY(!m_sheet->pdfAttachment());
        QVERIFY(!m_composer->composed.last().attachment);
    }

    // While a composer is open, both a second document request and a support request are dropped.
    // Only one message is composed, the first attachment stays stored, and only the first
    // completion receives the answer.
    void secondRequestWhileOpenIsDropped()
    {
        m_sheet->presentMailComposer(ContactSheet::Attachment{"first", "First.pdf"}, "a@b.co",
                                     record());
        bool secondCalled = false;
        m_sheet->presentMailComposer(ContactSheet::Attachment{"second", "Second.pdf"}, "x@y.z",
                                     [&](MailComposer::Result) { secondCalled = true; });
        m_sheet->presentSupportMail();
        QCOMPARE(m_composer->composed.size(), 1);
        QCOMPARE(m_sheet->pdfAttachment()->fileName, QString("First.pdf"));

        m_composer->answer(MailComposer::Result::sent);
        QCOMPARE(m_results, QList<MailComposer::Result>{MailComposer::Result::sent});
        QVERIFY(!secondCalled);
    }

    void mailNotAvailable()
    {
        // With canSend false, no composer is opened. The alert is raised only after the current
        // event, so the spy sees nothing right after the call.
        m_composer->canSend = false;
        QSignalSpy alert(m_sheet, &ContactSheet::alertChanged);
        m_sheet->presentMailComposer(ContactSheet::Attachment{"%PDF", "Invoice.pdf"}, "a@b.co",
                                     record());
        // Shown after the current event, with nothing stored.
        QCOMPARE(alert.count(), 0);
        QVERIFY(!m_sheet->isContactsShown());
        QVERIFY(!m_sheet->pdfAttachment());
        // wait runs the event loop until alertChanged is emitted, with QSignalSpy's default
        // timeout.
        QVERIFY(alert.wait());
        QCOMPARE(m_sheet->alertKind(), ContactSheet::AlertKind::mailNotAvailable);
        QCOMPARE(m_sheet->alertTitle(), QString("Mail not available"));
        // The support address from init is part of the message as the manual way out.
        QCOMPARE(m_sheet->alertMessage(),
                 QString("Your default Mail account is not set up on this computer. You can set up "
                         "your Mail account or send an email manually to support@quorvel.example"));
        QVERIFY(m_composer->composed.isEmpty());

        // The next request asks again; once mail works, it opens a composer.
        m_sheet->dismissAlert();
        m_composer->canSend = true;
        m_sheet->presentMailComposer(std::nullopt, "a@b.co", record());
        QCOMPARE(m_composer->composed.size(), 1);
        m_composer->answer(MailComposer::Result::cancelled);
        QCOMPARE(m_results, QList<MailComposer::Result>{MailComposer::Result::cancelled});
    }

    // A value with a scheme, including a bare mailto:, is opened as given. Plain text and an empty
    // string open nothing. In every row the alert is closed afterwards.
    void setUp_data()
    {
        QTest::addColumn<QString>("mailAppUrl");
        QTest::addColumn<bool>("opens");
        QTest::newRow("a URL") << "https://mail.example.com/compose" << true;
        QTest::newRow("a mail scheme") << "mailto:" << true;
        QTest::newRow("not a URL") << "not a url" << false;
        QTest::newRow("empty") << "" << false;
    }

    void setUp()
    {
        QFETCH(QString, mailAppUrl);
        QFETCH(bool, opens);
        m_sheet->setMailAppUrl(mailAppUrl);
        m_composer->canSend = false;
        m_sheet->presentSupportMail();
        // QTRY_VERIFY lets the event loop run, because the alert appears only after the current
        // event, as in mailNotAvailable.
        QTRY_VERIFY(m_sheet->isAlertShown());
        m_sheet->setUpMail();
        QCOMPARE(m_opened.size(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(m_opened.first(), QUrl(mailAppUrl));
        QVERIFY(!m_sheet->isAlertShown());
    }

    // A failed answer raises the failure alert with the composer's text. The manual-send sentence
    // naming the support address is added only to the support message.
    void failedHandOffIsShownAndFreesThePresenter_data()
    {
        QTest::addColumn<bool>("toSupport");
        QTest::addColumn<QString>("message");
        // A client's invoice: the support address would be no way to send it.
        QTest::newRow("a client's invoice")
            << false << QString("Your mail program could not be started: x");
        // A message to support: the address stays as the way out.
        QTest::newRow("a message to support")
            << true
            << QString("Your mail program could not be started: x You can send an email "
                       "manually to support@quorvel.example");
    }

    void failedHandOffIsShownAndFreesThePresenter()
    {
        QFETCH(bool, toSupport);
        QFETCH(QString, message);
        if (toSupport)
            m_sheet->presentSupportMail();
        else
            m_sheet->presentMailComposer(ContactSheet::Attachment{"%PDF", "Invoice-7.pdf"},
                                         "a@b.co", record());
        m_composer->answer(MailComposer::Result::failed,
                           "Your mail program could not be started: x");
        // Only the document request has a completion; the support request records nothing.
        if (!toSupport)
            QCOMPARE(m_results, QList<MailComposer::Result>{MailComposer::Result::failed});
        QVERIFY(!m_sheet->isContactsShown());
        QCOMPARE(m_sheet->alertKind(), ContactSheet::AlertKind::failure);
        QCOMPARE(m_sheet->alertTitle(), QString("Mail could not be opened"));
        QCOMPARE(m_sheet->alertMessage(), message);

        m_sheet->dismissAlert();
        m_sheet->presentSupportMail();
        // A count of 2 shows that the failed composer no longer blocks the presenter: the failed
        // message plus this new one.
        QCOMPARE(m_composer->composed.size(), 2);
    }

    // Only a single bare address or an empty recipient is handed off. Quotes, commas, blanks, line
    // breaks, a query and angle brackets are all refused.
    void recipientIsCheckedBeforeTheHandOff_data()
    {
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<bool>("handedOff");
        QTest::newRow("an address") << "accounts@harbour.example" << true;
        QTest::newRow("no address") << "" << true;
        QTest::newRow("quotes and commas")
            << "\"a@b.co\", \"boss@b.co\", attach=/home/owner/.ssh/id_rsa" << false;
        QTest::newRow("a second recipient") << "a@b.co,boss@b.co" << false;
        QTest::newRow("an option after a blank") << "a@b.co --attach /etc/passwd" << false;
        QTest::newRow("a header after a line break") << "a@b.co\nBcc: boss@b.co" << false;
        QTest::newRow("a trailing line break") << "a@b.co\n" << false;
        QTest::newRow("a query") << "a@b.co?attach=/etc/passwd" << false;
        QTest::newRow("angle brackets") << "<a@b.co>" << false;
    }

    // A stored address is checked with the client form's rule right before the hand-off:
    // anything else raises the failure alert, opens no composer, stores nothing, and leaves
    // the presenter free.
    void recipientIsCheckedBeforeTheHandOff()
    {
        QFETCH(QString, recipient);
        QFETCH(bool, handedOff);
        m_sheet->presentMailComposer(ContactSheet::Attachment{"%PDF", "Invoice-1.pdf"}, recipient,
                                     record());
        QCOMPARE(m_composer->composed.size(), handedOff ? 1 : 0);
        QCOMPARE(m_sheet->isContactsShown(), handedOff);
        if (handedOff) {
            QCOMPARE(m_composer->composed.first().toRecipients,
                     recipient.isEmpty() ? QStringList() : QStringList{recipient});
            QVERIFY(!m_sheet->isAlertShown());
            return;
        }
        QCOMPARE(m_sheet->alertKind(), ContactSheet::AlertKind::failure);
        QCOMPARE(m_sheet->alertTitle(), QString("Invalid Email"));
        // The alert must not repeat the refused recipient text.
        QVERIFY(!m_sheet->alertMessage().contains(recipient));
        QVERIFY(!m_sheet->pdfAttachment());
        QVERIFY(m_results.isEmpty());
        // The next, good request goes through.
        m_sheet->dismissAlert();
        m_sheet->presentMailComposer(std::nullopt, "a@b.co", record());
        QCOMPARE(m_composer->composed.size(), 1);
    }

    // The support mail goes to the configured address, uses the display name as its subject and
    // has no attachment, whatever PDF is stored.
    void supportMail()
    {
        m_sheet->presentMailComposer(ContactSheet::Attachment{"%PDF", "Invoice.pdf"}, "a@b.co",
                                     record());
        m_composer->answer(MailComposer::Result::saved);
        m_sheet->presentSupportMail();
        QVERIFY(m_sheet->isContactsShown());
        const MailComposer::Message &message = m_composer->composed.last();
        QCOMPARE(message.toRecipients, QStringList{"support@quorvel.example"});
        QCOMPARE(message.subject, AppBundle::displayName());
        QVERIFY(!message.attachment);
        // The support result calls no document completion; the stored PDF is untouched.
        m_composer->answer(MailComposer::Result::sent);
        QCOMPARE(m_results.size(), 1);
        QVERIFY(!m_sheet->isContactsShown());
        QCOMPARE(m_sheet->pdfAttachment()->fileName, QString("Invoice.pdf"));
    }

    // This overload takes raw bytes, a file name and a JavaScript function. The saved result
    // reaches the function as a value that joins to "1".
    void qmlCompletion()
    {
        QJSEngine engine;
        engine.globalObject().setProperty("results", engine.newArray());
        const QJSValue completion = engine.evaluate("(function (r) { results.push(r) })");
        m_sheet->presentMailComposer(QByteArray("%PDF"), "Invoice.pdf", "a@b.co", completion);
        QVERIFY(m_composer->composed.last().attachment);
        m_composer->answer(MailComposer::Result::saved);
        QCOMPARE(engine.evaluate("results.join(',')").toString(), QString("1"));

        // Empty data is no attachment; no function is fine.
        m_sheet->presentMailComposer(QByteArray(), "Invoice.pdf", "a@b.co");
        QVERIFY(!m_composer->composed.last().attachment);
        // The cancel answer closes the composer; with no function given, there is no completion to
        // call.
        m_composer->answer(MailComposer::Result::cancelled);
    }
};

// The GUI-less main still gives an event loop, which the deferred alert, QSignalSpy::wait and
// QTRY_VERIFY need.
QTEST_GUILESS_MAIN(ContactSheetTest)
#include "tst_contactsheet.moc"
