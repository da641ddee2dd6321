/*
 * Checks FileManagerPDFService against a fresh temporary data folder in each test. It covers how
 * makePDFURL() names PDFs under Documents/invoice or Documents/estimate, and which names
 * isPDFFileName() accepts for a document id and kind. It also covers how resolvePDFURL() and
 * ownedPDFPath() map a stored URL back to a file inside those folders, and that writeAtomically()
 * replaces a file's bytes. No state is shared between slots, because each one builds its own
 * QTemporaryDir and service. StoredPdfPlaces supplies file names and the table of places with
 * their expected ownership.
 */
#include "FileManagerPDFService.h"
#include "StoredPdfPlaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates the parent folders first because tests put files several levels deep in an empty folder.
// QVERIFY here only returns from this helper, so a failed open records the failure but the calling
// test carries on.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Only a PDF header line is written; these tests look at names and places, not content.
    file.write("%PDF-1.4\n");
}

} // namespace

class TestFileManagerPDF : public QObject
{
    Q_OBJECT

private slots:
    // Runs newFiles once per kind; the kind string is both the folder name and the file name
    // prefix, e.g. isEstimate true gives Documents/estimate/estimate_….
    void newFiles_data()
    {
        QTest::addColumn<bool>("isEstimate");
        QTest::addColumn<QString>("kind");
        QTest::newRow("invoice") << false << "invoice";
        QTest::newRow("estimate") << true << "estimate";
    }

    // The first save creates the kind's folder; every call names a new file in it, carrying
    // the document's id, and creates no file.
    void newFiles()
    {
        QFETCH(bool, isEstimate);
        QFETCH(QString, kind);
        QTemporaryDir data;
        const FileManagerPDFService service(data.path());
        const QString folder = QDir(data.path()).filePath(QStringLiteral("Documents/") + kind);
        // The folder must be absent here, so the isDir check after the calls shows that
        // makePDFURL() made it.
        QVERIFY(!QFileInfo::exists(folder));
        const QUuid id = QUuid::createUuid();
        const QUrl first = service.makePDFURL(id, isEstimate);
        // Two calls with the same id must still give different names, so the last part of the name
        // changes per call.
        const QUrl second = service.makePDFURL(id, isEstimate);
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(first.isLocalFile());
        QVERIFY(first != second);
        for (const QUrl &url : {first, second}) {
            const QFileInfo info(url.toLocalFile());
            // The file lies right inside the kind's folder, not in a subfolder of it.
            QCOMPARE(info.absolutePath(), QFileInfo(folder).absoluteFilePath());
            QVERIFY(!info.exists());
            // Expected name: kind, the document id in upper case without braces, then a further
            // upper-case UUID, e.g. invoice_0F8A1C2E-…_7C6D5E4F-….pdf. The ^ and $ anchors make
            // the whole name match.
            const QRegularExpression name(
                QStringLiteral("^%1_%2_[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"
                               "\\.pdf$")
                    .arg(kind, id.toString(QUuid::WithoutBraces).toUpper()));
            QVERIFY2(name.match(info.fileName()).hasMatch(), qPrintable(info.fileName()));
            // The name must pass for its own id and kind and fail as soon as either one changes.
            QVERIFY(FileManagerPDFService::isPDFFileName(info.fileName(), id, isEstimate));
            QVERIFY(!FileManagerPDFService::isPDFFileName(info.fileName(), id, !isEstimate));
            QVERIFY(!FileManagerPDFService::isPDFFileName(info.fileName(), QUuid::createUuid(),
                                                          isEstimate));
        }
        // No file is named for no document.
        QVERIFY_THROWS_EXCEPTION(FileManagerPDFError, service.makePDFURL(QUuid(), isEstimate));
        // folderURL() gives the same folder that makePDFURL() created, as a local file URL.
        QCOMPARE(service.folderURL(isEstimate), QUrl::fromLocalFile(folder));
    }

    // Each row pairs a file name with the kind asked about and whether it counts for id. The
    // second fixed UUID is the per-file part, and swapping the two puts a foreign id in the
    // document's place.
    void pdfFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isEstimate");
        QTest::addColumn<bool>("taken");
        const QString id = QStringLiteral("0F8A1C2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B");
        const QString file = QStringLiteral("7C6D5E4F-3A2B-4C1D-9E8F-7A6B5C4D3E2F");
        QTest::newRow("an invoice's") << "invoice_" + id + "_" + file + ".pdf" << false << true;
        QTest::newRow("an estimate's") << "estimate_" + id + "_" + file + ".pdf" << true << true;
        QTest::newRow("the other kind's") << "invoice_" + id + "_" + file + ".pdf" << true << false;
        QTest::newRow("another document's")
            << "invoice_" + file + "_" + id + ".pdf" << false << false;
        // The line-break rows require the match to cover the exact whole name: a line feed or
        // carriage return anywhere, even after .pdf, makes the name foreign.
        QTest::newRow("a line break before the extension")
            << "invoice_" + id + "_" + file + "\n.pdf" << false << false;
        QTest::newRow("a line break and a carriage return")
            << "invoice_" + id + "_" + file + "\r\n.pdf" << false << false;
        QTest::newRow("a line break after the extension") << "invoice_" + id + "_" + file + ".pdf\n"
                                                          << false << false;
        QTest::newRow("a line break inside the document's id")
            << "invoice_" + id + "\n_" + file + ".pdf" << false << false;
        // Only the file part is lower-cased here, and that alone is enough for the name to be
        // rejected.
        QTest::newRow("lower case")
            << "invoice_" + id + "_" + file.toLower() + ".pdf" << false << false;
        // chopped(1) drops the last hex digit, leaving 11 in the final group.
        QTest::newRow("a short file UUID")
            << "invoice_" + id + "_" + file.chopped(1) + ".pdf" << false << false;
        // A name with a single UUID after the kind is rejected even though that UUID is well
        // formed.
        QTest::newRow("an older name") << "invoice_" + file + ".pdf" << false << false;
    }
    // A name is the document's only when it is, whole and exactly, what makePDFURL() gives.
    void pdfFileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, isEstimate);
        QFETCH(bool, taken);
        // Same id as the one built into the data rows.
        const QUuid id(QStringLiteral("0F8A1C2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B"));
        QCOMPARE(FileManagerPDFService::isPDFFileName(name, id, isEstimate), taken);
    }

    // A regular file named Documents stops the folder from being created, so both calls that need
    // the folder must throw FileManagerPDFError. resolvePDFURL() instead answers nullopt rather
    // than throwing.
    void folderCannotBeCreated()
    {
        QTemporaryDir data;
        // A file where the Documents folder should be.
        touch(QDir(data.path()).filePath(QStringLiteral("Documents")));
        const FileManagerPDFService service(data.path());
        const QUuid id = QUuid::createUuid();
        QVERIFY_THROWS_EXCEPTION(FileManagerPDFError, service.makePDFURL(id, false));
        QVERIFY_THROWS_EXCEPTION(FileManagerPDFError, service.folderURL(true));
        QCOMPARE(service.resolvePDFURL(
                     QUrl::fromLocalFile(QStringLiteral("/gone/") +
                                         StoredPdfPlaces::pdfName(QStringLiteral("invoice"), id)),
                     id, false),
                 std::nullopt);
    }

    // The same name is put in this data folder's invoice folder and in an unrelated folder. The
    // checks show that a stored URL is answered by looking up its file name in the current kind's
    // folder, not by trusting its directory.
    void resolve()
    {
        QTemporaryDir data;
        QTemporaryDir elsewhere;
        const FileManagerPDFService service(data.path());
        const QUuid id = QUuid::createUuid();
        const QString name = StoredPdfPlaces::pdfName(QStringLiteral("invoice"), id);
        const QString current =
            QDir(data.path()).filePath(QStringLiteral("Documents/invoice/") + name);
        touch(current);
        const QString outside = QDir(elsewhere.path()).filePath(name);
        touch(outside);
        // A location from an earlier container that no longer exists.
        const QUrl moved =
            QUrl::fromLocalFile(QStringLiteral("/var/old-container/Documents/invoice/") + name);

        // No stored URL means no file.
        QCOMPARE(service.resolvePDFURL(std::nullopt, id, false), std::nullopt);
        // A file outside the documents folders is none of ours, wherever the store says.
        QCOMPARE(service.resolvePDFURL(QUrl::fromLocalFile(outside), id, true), std::nullopt);
        // A stale absolute path still resolves, by its name, to the file now in this data folder's
        // invoice folder.
        QCOMPARE(service.resolvePDFURL(moved, id, false),
                 std::optional<QUrl>(QUrl::fromLocalFile(current)));
        // Asked as an estimate, the same name is looked up in the estimate folder, where no such
        // file exists.
        QCOMPARE(service.resolvePDFURL(moved, id, true), std::nullopt);
        // The same name is found again for its own document only.
        QCOMPARE(service.resolvePDFURL(moved, QUuid::createUuid(), false), std::nullopt);
        QCOMPARE(service.resolvePDFURL(
                     QUrl::fromLocalFile(QStringLiteral("/nowhere/") +
                                         StoredPdfPlaces::pdfName(QStringLiteral("invoice"), id)),
                     id, false),
                 std::nullopt);
        // A URL with no file name and an empty URL both give nullopt.
        QCOMPARE(service.resolvePDFURL(QUrl::fromLocalFile(QStringLiteral("/nowhere/")), id, false),
                 std::nullopt);
        QCOMPARE(service.resolvePDFURL(QUrl(), id, false), std::nullopt);
        // A name that climbs out of the folder is not looked up there.
        touch(QDir(data.path()).filePath(QStringLiteral("Documents/secret.pdf")));
        QCOMPARE(service.resolvePDFURL(QUrl(QStringLiteral("file:///x/..")), id, false),
                 std::nullopt);
    }

    // One row for each kind and each StoredPdfPlaces row. row.place is the key that
    // StoredPdfPlaces::make() sets up, and row.owned is the expected verdict.
    void ownsOnlyFilesOfTheDocumentsFolders_data()
    {
        QTest::addColumn<bool>("isEstimate");
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("owned");
        for (bool isEstimate : {false, true}) {
            for (const StoredPdfPlaces::Row &row : StoredPdfPlaces::rows())
                QTest::addRow("%s: %s", isEstimate ? "estimate" : "invoice", row.name)
                    << isEstimate << QString::fromLatin1(row.place) << row.owned;
        }
    }

    // One decision for every reader and remover: only a regular file named for the document,
    // right inside its kind's folder and no link, is the document's PDF; resolving never
    // leads elsewhere.
    void ownsOnlyFilesOfTheDocumentsFolders()
    {
        QFETCH(bool, isEstimate);
        QFETCH(QString, place);
        QFETCH(bool, owned);
        QTemporaryDir data;
        QTemporaryDir elsewhere;
        const FileManagerPDFService service(data.path());
        const QUuid id = QUuid::createUuid();
        // made.stored is the URL a store would hold, and made.kept is the file the place created
        // on disk.
        const StoredPdfPlaces::Place made =
            StoredPdfPlaces::make(place, data.path(), elsewhere.path(), isEstimate, id);
        const QString path = service.ownedPDFPath(made.stored, id, isEstimate);
        if (owned) {
            // ownedPDFPath() is compared with the canonical path, so links and relative parts are
            // resolved before the comparison.
            QCOMPARE(path, QFileInfo(made.kept).canonicalFilePath());
            // For an owned file, resolving gives back the stored URL unchanged.
            QCOMPARE(service.resolvePDFURL(made.stored, id, isEstimate),
                     std::optional<QUrl>(made.stored));
            // Another document's judge, or the other kind's, does not take it.
            QVERIFY(service.ownedPDFPath(made.stored, QUuid::createUuid(), isEstimate).isEmpty());
            QVERIFY(service.ownedPDFPath(made.stored, id, !isEstimate).isEmpty());
        } else {
            QVERIFY2(path.isEmpty(), qPrintable(path));
            QCOMPARE(service.resolvePDFURL(made.stored, id, isEstimate), std::nullopt);
        }
        // This check runs for owned and unowned places alike, after every call above.
        QVERIFY(StoredPdfPlaces::isKept(made));
    }

    // Writing a PDF replaces the file whole or leaves it as it was.
    void writeAtomically()
    {
        QTemporaryDir data;
        const FileManagerPDFService service(data.path());
        // makePDFURL() has already created the invoice folder, so the first write goes into an
        // existing folder.
        const QUrl url = service.makePDFURL(QUuid::createUuid(), false);
        FileManagerPDFService::writeAtomically(url, QByteArray("%PDF-first"));
        // The second write lands on an existing file and must leave only the new bytes.
        FileManagerPDFService::writeAtomically(url, QByteArray("%PDF-second"));
        QFile file(url.toLocalFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("%PDF-second"));
        file.close();
        // A target whose folder does not exist must throw and leave nothing at that path.
        const QUrl missingFolder =
            QUrl::fromLocalFile(QDir(data.path()).filePath(QStringLiteral("no/such/x.pdf")));
        QVERIFY_THROWS_EXCEPTION(FileManagerPDFError,
                                 FileManagerPDFService::writeAtomically(missingFolder, "x"));
        QVERIFY(!QFileInfo::exists(missingFolder.toLocalFile()));
    }

    // Test mode points QStandardPaths at test folders, so the default constructor's path is
    // checked without touching the user's own. It is switched off again afterwards.
    void standardLocation()
    {
        QStandardPaths::setTestModeEnabled(true);
        const FileManagerPDFService service;
        QVERIFY(service.documentsPath().endsWith(QStringLiteral("/Documents")));
        QStandardPaths::setTestModeEnabled(false);
    }
};

QTEST_GUILESS_MAIN(TestFileManagerPDF)
#include "tst_filemanagerpdf.moc"
