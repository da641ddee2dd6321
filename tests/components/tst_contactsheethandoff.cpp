#include "ContactSheet.h"
#include "FakeMailProgram.h"
#include "MailComposer.h"
#include "Styling.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The mail presenter over the desktop composer and a fake mail program: a hand-off is
// reported as saved, never as sent; a mail program that fails is shown to the user and
// leaves the presenter free for the next request.
class ContactSheetHandOffTest : public QObject
{
    Q_OBJECT

    FakeMailProgram m_bin;
    QTemporaryDir m_attachments;

    QStringList recordedArguments() const { return m_bin.recordedArguments(); }

private slots:
    void savedNeverSent()
    {
        const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QVERIFY(FakeMailProgram::writeFile(m_bin.filePath("mail-program"), FakeMailProgram::script,
                                           owner | QFileDevice::ExeOwner));
        DesktopMailComposer composer;
        composer.setProgram(m_bin.filePath("mail-program"));
        composer.setAttachmentFolder(m_attachments.path());
        ContactSheet sheet(&composer);

        QList<MailComposer::Result> results;
        sheet.presentMailComposer(ContactSheet::Attachment{"%PDF-1.4", "Invoice-9.pdf"},
                                  "client@example.com",
                                  [&](MailComposer::Result result) { results.append(result); });
        QVERIFY(sheet.isContactsShown());
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 5000);
        QCOMPARE(results.first(), MailComposer::Result::saved);
        QVERIFY(!sheet.isContactsShown());
        QVERIFY(!sheet.isAlertShown());
        const QStringList args = recordedArguments();
        QCOMPARE(args.size(), 4);
        QVERIFY(args.at(2).endsWith("/Invoice-9.pdf"));
        QCOMPARE(args.last(), QString("mailto:client@example.com?subject=") +
                                  QUrl::toPercentEncoding(AppBundle::displayName()));

        // A mail program that fails is shown to the user, and the presenter is free again.
        QVERIFY(FakeMailProgram::writeFile(m_bin.filePath("exit-code"), "3", owner));
        sheet.presentMailComposer(std::nullopt, "client@example.com",
                                  [&](MailComposer::Result result) { results.append(result); });
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 2, 5000);
        QCOMPARE(results.last(), MailComposer::Result::failed);
        QCOMPARE(sheet.alertKind(), ContactSheet::AlertKind::failure);
        QVERIFY(sheet.alertMessage().contains("exit code 3"));
        QVERIFY(!sheet.isContactsShown());

        sheet.dismissAlert();
        QFile::remove(m_bin.filePath("exit-code"));
        sheet.presentSupportMail();
        QTRY_VERIFY_WITH_TIMEOUT(!sheet.isContactsShown(), 5000);
        QVERIFY(!sheet.isAlertShown());
    }
};

QTEST_GUILESS_MAIN(ContactSheetHandOffTest)
#include "tst_contactsheethandoff.moc"
