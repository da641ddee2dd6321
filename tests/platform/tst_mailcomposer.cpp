/*
 * Tests DesktopMailComposer, which hands a message to the user's mail program. By default it finds
 * "xdg-email" on PATH; here a fake program records its arguments and takes its exit code and run
 * time from control files. compose() writes the attachment under a cleaned name into its own new
 * folder and first removes stale hand-off folders. It starts the program with "--utf8", optionally
 * "--attach" and a path, then a mailto URL. It emits finished exactly once, never before compose()
 * returns: saved on success or failed with a message. The static URL and name builders are tested
 * on their own.
 */
#include "FakeMailProgram.h"
#include "MailComposer.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The owner read, write and execute permissions used for fake programs.
constexpr auto executable = FakeMailProgram::executable;

// A one-recipient message with a small PDF-like attachment under the given name.
MailComposer::Message documentMessage(const QString &recipient, const QString &fileName)
{
    MailComposer::Message message;
    message.toRecipients = {recipient};
    message.subject = QStringLiteral("Quorvel");
    message.attachment = MailComposer::Attachment{QByteArray("%PDF-1.4 fake"), fileName};
    return message;
}

// Sets the modification time of `path` itself (a link's own, not its target's) to `age`
// seconds ago.
bool makeOld(const QString &path, qint64 age)
{
    // Whole seconds, with no nanoseconds; the same time is used for both access and modification,
    // and the call returns false if utimensat fails.
    const timespec then{time_t(QDateTime::currentSecsSinceEpoch() - age), 0};
    const timespec times[2] = {then, then};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) ==
           0;
}

// Unlike FakeMailProgram::writeFile, this keeps the default permissions; the file closes when it
// goes out of scope.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// 2 × 24 × 60 × 60 = 172800 seconds, well past the one-day age at which copies are removed.
constexpr qint64 twoDays = 2 * 24 * 60 * 60;

// Every entry under `folder`, links not followed: its path, its kind and its content.
QStringList entriesUnder(const QString &folder)
{
    // QDirIterator is not given FollowSymlinks, so a link is listed but its target is not entered.
    QStringList seen;
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QFile file(info.filePath());
        // Only regular files contribute content; links and folders get an empty one.
        const QByteArray content =
            !info.isSymLink() && info.isFile() && file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                                 : QByteArray();
        // Base64 keeps binary content and line breaks on a single line.
        seen << info.filePath() + u' ' +
                    (info.isSymLink() ? QStringLiteral("link ") + info.symLinkTarget()
                     : info.isDir()   ? QStringLiteral("folder")
                                      : QStringLiteral("file")) +
                    u' ' + QString::fromLatin1(content.toBase64());
    }
    // Sorted so that two snapshots compare equal regardless of the order in which entries were
    // listed.
    seen.sort();
    return seen;
}

} // namespace

// The desktop hand-off to the user's mail program, driven against a fake program.
class MailComposerTest : public QObject
{
    Q_OBJECT

    FakeMailProgram m_bin;
    // The attachment folder shared by the tests that call configure().
    QTemporaryDir m_attachments;

    QStringList recordedArguments() const { return m_bin.recordedArguments(); }

    // Keeps each composer's copies in the test's folder instead of its default one.
    void configure(DesktopMailComposer &composer) const
    {
        composer.setAttachmentFolder(m_attachments.path());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_bin.isValid() && m_attachments.isValid());
        // Installed under the name the composer looks up by default.
        QVERIFY(FakeMailProgram::writeFile(m_bin.filePath("xdg-email"), FakeMailProgram::script,
                                           executable));
        // The fake comes first on PATH, as the user's xdg-email would be found.
        qputenv("PATH", (m_bin.path() + u':' + qEnvironmentVariable("PATH")).toLocal8Bit());
    }

    // Removes the control files so that each test starts with exit code 0, no delay and no
    // arguments from an earlier run.
    void init()
    {
        QFile::remove(m_bin.filePath("args.txt"));
        QFile::remove(m_bin.filePath("exit-code"));
        QFile::remove(m_bin.filePath("sleep"));
    }

    // The recipient is trimmed, then every character other than letters, digits, '@', '.', '-',
    // '_' and '~' is percent-encoded, so a comma, '?', '&', '=' or a line break stays part of one
    // address. The subject is encoded the same way after "?subject=".
    void mailtoUrl_data()
    {
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain") << "client@example.com"
                               << "Quorvel"
                               << "mailto:client@example.com?subject=Quorvel";
        QTest::newRow("no recipient") << ""
                                      << "Quorvel"
                                      << "mailto:?subject=Quorvel";
        QTest::newRow("blanks around and inside")
            << "  ann smith@example.com "
            << "Quorvel"
            << "mailto:ann%20smith@example.com?subject=Quorvel";
        QTest::newRow("quotes and angle brackets")
            << "\"Bob\" <bob@example.com>"
            << "Quorvel"
            << "mailto:%22Bob%22%20%3Cbob@example.com%3E?subject=Quorvel";
        // The dashes come after "mailto:", so the argument never starts with a dash.
        QTest::newRow("leading dashes stay inside the URL")
            << "--attach=/etc/passwd"
            << "Quorvel"
            << "mailto:--attach%3D%2Fetc%2Fpasswd?subject=Quorvel";
        QTest::newRow("no second recipient by comma")
            << "a@example.com,b@example.com"
            << "Quorvel"
            << "mailto:a@example.com%2Cb@example.com?subject=Quorvel";
        QTest::newRow("no header smuggled in")
            << "a@example.com?cc=x@example.com&body=hi"
            << "Quorvel"
            << "mailto:a@example.com%3Fcc%3Dx@example.com%26body%3Dhi?subject=Quorvel";
        QTest::newRow("subject encoded")
            << "a@example.com"
            << "Quorvel & Co? 100%"
            << "mailto:a@example.com?subject=Quorvel%20%26%20Co%3F%20100%25";
        QTest::newRow("shell words are plain text")
            << "$(rm -rf ~)`id`;@example.com"
            << "Quorvel"
            << "mailto:%24%28rm%20-rf%20~%29%60id%60%3B@example.com?subject=Quorvel";
        QTest::newRow("line breaks")
            << "a@example.com\r\nBcc: x@example.com"
            << "Quorvel"
            << "mailto:a@example.com%0D%0ABcc%3A%20x@example.com?subject=Quorvel";
    }

    void mailtoUrl()
    {
        QFETCH(QString, recipient);
        QFETCH(QString, subject);
        QFETCH(QString, expected);
        // mailtoUrl takes a list of recipients; each row passes one.
        QCOMPARE(DesktopMailComposer::mailtoUrl({recipient}, subject), expected);
    }

    // Separators, quotes and shell characters become '-', leading dots, dashes and blanks are
    // dropped, and an empty result becomes "attachment". A long name keeps its suffix within 100
    // characters: 300 'x' plus ".pdf" becomes 96 'x' plus ".pdf".
    void safeAttachmentName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expected");

        QTest::newRow("ordinary") << "Invoice-12.pdf"
                                  << "Invoice-12.pdf";
        QTest::newRow("blanks kept") << "Invoice 2025 12.pdf"
                                     << "Invoice 2025 12.pdf";
        QTest::newRow("folders cannot be left") << "../../etc/passwd"
                                                << "etc-passwd";
        QTest::newRow("no option") << "--help.pdf"
                                   << "help.pdf";
        QTest::newRow("no option after a blank") << " --help.pdf"
                                                 << "help.pdf";
        QTest::newRow("no option after blanks and dots") << ". - --x.pdf"
                                                         << "x.pdf";
        QTest::newRow("no hidden file") << ".profile"
                                        << "profile";
        QTest::newRow("separators") << "Invoice-A/B\\C:D.pdf"
                                    << "Invoice-A-B-C-D.pdf";
        // Each of ' " $ ( ) ; ` maps to its own '-': "$(" gives "--" and ");`" gives "---".
        QTest::newRow("quotes and shell words") << "a'b\"c$(x);`y`.pdf"
                                                << "a-b-c--x---y-.pdf";
        QTest::newRow("line break") << "a\nb.pdf"
                                    << "a-b.pdf";
        // 'Ä' counts as a letter and stays; '№' does not and is replaced.
        QTest::newRow("letters of other scripts") << "Rechnung-Ä-№5.pdf"
                                                  << "Rechnung-Ä--5.pdf";
        QTest::newRow("nothing left") << "../"
                                      << "attachment";
        QTest::newRow("empty") << ""
                               << "attachment";
        QTest::newRow("very long keeps its suffix")
            << QString(300, u'x') + ".pdf" << QString(96, u'x') + ".pdf";
        // Three bytes each in UTF-8: 83 of them and ".pdf" are the most that fit 255 bytes.
        QTest::newRow("wide letters fit the file system")
            << QString(120, u'\u8acb') + ".pdf" << QString(83, u'\u8acb') + ".pdf";
        QTest::newRow("a NUL") << QString("Invoice-1") + QChar(0) + "2.pdf"
                               << "Invoice-1-2.pdf";
        // The carriage return and the line feed are each replaced.
        QTest::newRow("a carriage return and line feed") << "Invoice-7\r\n.pdf"
                                                         << "Invoice-7--.pdf";
    }

    void safeAttachmentName()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, expected);
        QCOMPARE(DesktopMailComposer::safeAttachmentName(fileName), expected);
    }

    // Exercises the default program, found through PATH, with a recipient that begins with dashes
    // and a name that climbs out of its folder.
    void handOffThroughPath()
    {
        DesktopMailComposer composer;
        configure(composer);
        QVERIFY(composer.canSendMail());
        QSignalSpy finished(&composer, &MailComposer::finished);

        composer.compose(documentMessage("--ann \"smith\"@example.com", "../Invoice 7:1"));
        // finished is queued, not emitted inside compose().
        QCOMPARE(finished.count(), 0); // never before compose() has returned
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().at(0).value<MailComposer::Result>(), MailComposer::Result::saved);

        const QStringList args = recordedArguments();
        // "--utf8", "--attach", the copy's path and the URL, in that order.
        QCOMPARE(args.size(), 4);
        QCOMPARE(args.at(0), QString("--utf8"));
        QCOMPARE(args.at(1), QString("--attach"));
        QCOMPARE(args.at(3), QString("mailto:--ann%20%22smith%22@example.com?subject=Quorvel"));

        // The attachment is a copy under a safe name, in our own folder.
        const QFileInfo copy(args.at(2));
        QVERIFY(copy.isAbsolute());
        // "../" is dropped, ':' becomes '-', and ".pdf" is appended to the name.
        QCOMPARE(copy.fileName(), QString("Invoice 7-1.pdf"));
        QVERIFY(copy.absoluteFilePath().startsWith(m_attachments.path() + u'/'));
        QFile file(copy.absoluteFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("%PDF-1.4 fake"));
    }

    void messageWithoutAttachment()
    {
        DesktopMailComposer composer;
        configure(composer);
        QSignalSpy finished(&composer, &MailComposer::finished);
        MailComposer::Message message;
        message.toRecipients = {"support@example.com"};
        message.subject = "Quorvel";
        composer.compose(message);
        QVERIFY(finished.wait(5000));
        // Without an attachment only "--utf8" and the URL are passed; no "--attach".
        QCOMPARE(recordedArguments(),
                 QStringList({"--utf8", "mailto:support@example.com?subject=Quorvel"}));
    }

    // Each setup names how the hand-off goes wrong, whether canSendMail() is expected to see it
    // beforehand, and a piece of the expected error text.
    void failures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("canSend");
        QTest::addColumn<QString>("errorPart");

        QTest::newRow("mail program refuses") << "exit4" << true << "exit code 4";
        QTest::newRow("no such program") << "missing" << false << "No mail program was found";
        QTest::newRow("not executable") << "plainfile" << false << "No mail program was found";
        QTest::newRow("cannot be started") << "badinterpreter" << true << "could not be started";
    }

    void failures()
    {
        QFETCH(QString, setup);
        QFETCH(bool, canSend);
        QFETCH(QString, errorPart);

        DesktopMailComposer composer;
        configure(composer);
        if (setup == "exit4") {
            // The fake reads this file and exits with code 4.
            QVERIFY(FakeMailProgram::writeFile(m_bin.filePath("exit-code"), "4"));
        } else if (setup == "missing") {
            composer.setProgram(m_bin.filePath("no-such-mail-program"));
        } else if (setup == "plainfile") {
            // Written with the default read-write permissions, so it has no execute bit.
            QVERIFY(FakeMailProgram::writeFile(m_bin.filePath("plain"), FakeMailProgram::script));
            composer.setProgram(m_bin.filePath("plain"));
        } else {
            // The file is executable, so canSendMail() accepts it, but starting it fails because
            // its interpreter does not exist.
            QVERIFY(FakeMailProgram::writeFile(m_bin.filePath("broken"),
                                               "#!/nonexistent/interpreter\n", executable));
            composer.setProgram(m_bin.filePath("broken"));
        }
        // canSendMail() only checks that the program exists and can be executed, which is why the
        // broken interpreter passes.
        QCOMPARE(composer.canSendMail(), canSend);

        QSignalSpy finished(&composer, &MailComposer::finished);
        composer.compose(documentMessage("a@example.com", "Invoice.pdf"));
        QCOMPARE(finished.count(), 0);
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().at(0).value<MailComposer::Result>(),
                 MailComposer::Result::failed);
        // QVERIFY2 prints the actual message when the expected part is missing.
        QVERIFY2(finished.first().at(1).toString().contains(errorPart),
                 qPrintable(finished.first().at(1).toString()));

        // The composer is free again: the next hand-off works.
        QFile::remove(m_bin.filePath("exit-code"));
        // Set back to a bare name, so it is resolved through PATH to the fake again.
        composer.setProgram("xdg-email");
        finished.clear();
        composer.compose(documentMessage("a@example.com", "Invoice.pdf"));
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().at(0).value<MailComposer::Result>(), MailComposer::Result::saved);
    }

    // Each row sets up one entry in the attachment folder and says whether a hand-off with an
    // attachment should remove it.
    void staleAttachmentsAreCleaned_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("removed");
        QTest::newRow("a hand-off's folder of two days ago") << "old" << true;
        QTest::newRow("a hand-off's folder of an hour ago") << "fresh" << false;
        QTest::newRow("a hand-off's old folder holding a link out") << "old, link inside" << true;
        QTest::newRow("a link to an old folder elsewhere") << "link" << false;
        QTest::newRow("an old link to a folder elsewhere") << "old link" << false;
        QTest::newRow("an old folder named like ours, not made by us") << "foreign" << false;
        QTest::newRow("an old folder named as ours and a line break") << "line break" << false;
    }

    // At each hand-off with an attachment, the copies of earlier hand-offs older than a day
    // go; only the folders a hand-off made are removed, and nothing is reached through a
    // link: a folder a link leads to keeps everything in it, and the link stays.
    void staleAttachmentsAreCleaned()
    {
        QFETCH(QString, entry);
        QFETCH(bool, removed);
        QTemporaryDir attachments;
        QTemporaryDir elsewhere;
        QVERIFY(attachments.isValid() && elsewhere.isValid());
        QString made;     // what the row puts into the attachment folder
        QString lookedAt; // what must go or stay with its content
        QString outside;  // what a link inside a removed folder leads to: it stays
        if (entry == "old" || entry == "fresh" || entry == "old, link inside") {
            // A real hand-off folder has a name of the form "mail-" plus six characters;
            // autoRemove is off so the folder outlives this scope.
            QTemporaryDir folder(attachments.filePath("mail-XXXXXX"));
            folder.setAutoRemove(false);
            QVERIFY(folder.isValid());
            made = lookedAt = folder.path();
            if (entry == "old, link inside") {
                QVERIFY(QDir().mkpath(elsewhere.filePath("target")));
                outside = elsewhere.filePath("target/Invoice-9.pdf");
                QVERIFY(writeFile(outside, "%PDF-1.4 elsewhere"));
                // A link inside the hand-off folder leading elsewhere; the target must survive the
                // folder's removal.
                QVERIFY(QFile::link(elsewhere.filePath("target"), made + "/inner"));
            }
        } else if (entry == "link" || entry == "old link") {
            lookedAt = elsewhere.filePath("kept");
            QVERIFY(QDir().mkpath(lookedAt));
            made = attachments.filePath("mail-AbC123");
            QVERIFY(QFile::link(lookedAt, made));
        } else {
            // "mail-archive" does not fit the six-character form, and the other name ends in a
            // line break, so neither is taken for a hand-off folder.
            made = lookedAt =
                attachments.filePath(entry == "line break" ? "mail-AbC123\n" : "mail-archive");
            QVERIFY(QDir().mkpath(made));
        }
        // For the link rows this file lies in the link's target, outside the attachment folder.
        const QString content = lookedAt + "/Invoice-1.pdf";
        QVERIFY(writeFile(content, "%PDF-1.4 someone's"));
        QVERIFY(makeOld(content, twoDays));
        // In the "fresh" row the file is two days old but its folder only an hour, so the folder's
        // own age decides.
        if (entry != "fresh")
            QVERIFY(makeOld(lookedAt, twoDays));
        // For "old link" the link itself is two days old too; for "link" it is new and only its
        // target is old.
        if (entry == "old link")
            QVERIFY(makeOld(made, twoDays));
        else if (entry == "fresh")
            QVERIFY(makeOld(made, 60 * 60));

        DesktopMailComposer composer;
        composer.setAttachmentFolder(attachments.path());
        QSignalSpy finished(&composer, &MailComposer::finished);
        composer.compose(documentMessage("a@example.com", "Invoice-2.pdf"));
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().at(0).value<MailComposer::Result>(), MailComposer::Result::saved);

        QCOMPARE(QFileInfo::exists(content), !removed);
        QCOMPARE(QFileInfo::exists(lookedAt), !removed);
        // exists() follows links, so isSymLink() also catches a link whose target is gone.
        QCOMPARE(QFileInfo(made).exists() || QFileInfo(made).isSymLink(), !removed);
        if (!outside.isEmpty())
            QVERIFY(QFileInfo(outside).isFile());
        // This hand-off's own copy is there.
        const QStringList args = recordedArguments();
        // Cleaning did not stop this hand-off: its own copy was written and passed on.
        QCOMPARE(args.size(), 4);
        QVERIFY(QFileInfo(args.at(2)).isFile());
    }

    // written is appended to the folder path; "/" checks that a trailing slash does not hide the
    // link.
    void attachmentFolderThatIsALink_data()
    {
        QTest::addColumn<QString>("behind");
        QTest::addColumn<QString>("written");
        QTest::newRow("a folder holding an old hand-off's folder") << "old hand-off"
                                                                   << "";
        QTest::newRow("the same, the folder given with a final slash") << "old hand-off"
                                                                       << "/";
        QTest::newRow("an empty folder") << "empty"
                                         << "";
        QTest::newRow("nothing") << "nothing"
                                 << "";
    }

    // The attachment folder itself is a link: what it leads to is not ours, so nothing there
    // is removed and nothing is written there. The hand-off fails as when the folder cannot
    // be made, before the mail program is started.
    void attachmentFolderThatIsALink()
    {
        QFETCH(QString, behind);
        QFETCH(QString, written);
        QTemporaryDir cache;
        QTemporaryDir elsewhere;
        QVERIFY(cache.isValid() && elsewhere.isValid());
        const QString folder = elsewhere.filePath("folder");
        if (behind != "nothing")
            QVERIFY(QDir().mkpath(folder));
        if (behind == "old hand-off") {
            const QString old = folder + "/mail-AbC123";
            QVERIFY(QDir().mkpath(old));
            QVERIFY(writeFile(old + "/Invoice-1.pdf", "%PDF-1.4 someone's"));
            QVERIFY(makeOld(old + "/Invoice-1.pdf", twoDays));
            QVERIFY(makeOld(old, twoDays));
        }
        // The attachment folder given to the composer is this link, which leads outside.
        const QString link = cache.filePath("mail-attachments");
        QVERIFY(QFile::link(folder, link));
        // Snapshot taken before compose(), compared with one taken after.
        const QStringList before = entriesUnder(elsewhere.path());

        DesktopMailComposer composer;
        composer.setAttachmentFolder(link + written);
        QSignalSpy finished(&composer, &MailComposer::finished);
        composer.compose(documentMessage("a@example.com", "Invoice-2.pdf"));
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().at(0).value<MailComposer::Result>(),
                 MailComposer::Result::failed);
        const QString error = finished.first().at(1).toString();
        QVERIFY2(error.startsWith("The attachment could not be prepared: the folder "),
                 qPrintable(error));
        // An unchanged snapshot shows that nothing under the link's target was removed, written or
        // changed.
        QCOMPARE(entriesUnder(elsewhere.path()), before);
        QVERIFY(QFileInfo(link).isSymLink());
        // init removed args.txt, so its absence shows the mail program was never started.
        QVERIFY(!QFile::exists(m_bin.filePath("args.txt")));
    }

    // The fake sleeps 1 s while the hand-off timeout is 200 ms: a program still running when the
    // timeout ends counts as saved.
    void aProgramThatKeepsRunningCountsAsHandedOff()
    {
        QVERIFY(FakeMailProgram::writeFile(m_bin.filePath("sleep"), "1"));
        // Removes the marker left by earlier runs, so its reappearance shows this run has ended.
        QFile::remove(m_bin.filePath("exited"));
        DesktopMailComposer composer;
        configure(composer);
        composer.setHandOffTimeout(200);
        QSignalSpy finished(&composer, &MailComposer::finished);
        composer.compose(documentMessage("a@example.com", "Invoice.pdf"));
        QVERIFY(finished.wait(2000));
        QCOMPARE(finished.first().at(0).value<MailComposer::Result>(), MailComposer::Result::saved);
        // Its later exit reports nothing more.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_bin.filePath("exited")), 5000);
        // qWaitFor returns false when no second result arrives within 500 ms after the exit.
        QVERIFY2(!QTest::qWaitFor([&] { return finished.count() > 1; }, 500),
                 "the program's exit was reported as a second result");
    }
};

QTEST_GUILESS_MAIN(MailComposerTest)
#include "tst_mailcomposer.moc"
