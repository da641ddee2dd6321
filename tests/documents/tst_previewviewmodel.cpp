/*
 * Checks the preview screen's model against a store kept in a .sqlite file, the PDF folder
 * service, a fake mail composer and a navigation coordinator. It covers the texts the model
 * formats, where it finds a document's PDF and which stored locations it refuses, the mail
 * attachment, and how the mail result moves navigation. It also covers saving copies (naming,
 * numbering, replacing or refusing what is at the chosen name), opening the viewer, the paid
 * toggle, deletion and the arguments handed to pushed screens. The Preview fixture builds these
 * pieces over one temporary folder. Its open pushes the tab shell and the preview before making a
 * model, so each navigation check starts from a two-entry path. initTestCase points the user's
 * documents folder at a temporary directory before any copy is saved there.
 */
#include "../support/FakeMailComposer.h"
#include "../support/StubScreens.h"
#include "../templates/StoredPdfPlaces.h"
#include "ContactSheet.h"
#include "Coordinator.h"
#include "DestinationTable.h"
#include "DocumentSeeds.h"
#include "NotificationService.h"
#include "PreviewViewModel.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

#include <sys/stat.h>

using DocumentSeeds::Document;

namespace {

// A store, the lists, the PDF folders, a mail presenter over a fake composer and a
// navigation path standing at the tab shell with the preview above it.
struct Preview
{
    // Declared first: members are built in declaration order, and the store and the PDF folders
    // both need this folder's path.
    QTemporaryDir dir;
    CoreDataManager store{dir.filePath(QStringLiteral("CoreDataModel.sqlite"))};
    InvoiceDataBaseService service{&store};
    FileManagerPDFService files{dir.path()};
    FakeMailComposer composer;
    // The sheet hands messages to the fake composer, whose composed list the tests read to see
    // what was mailed.
    ContactSheet sheet{&composer};
    Coordinator coordinator;

    InvoiceEntity *add(const Document &d) { return DocumentSeeds::add(service, files, d); }

    // Pushes the tab shell and then the preview, so a model that goes back is expected to leave
    // only TabBarView on the path.
    PreviewViewModel *open(InvoiceEntity *document)
    {
        coordinator.push(QStringLiteral("TabBarView"));
        coordinator.push(QStringLiteral("PreviewView"), QVariantMap());
        auto *model = new PreviewViewModel(document, &service, files, &sheet, &coordinator);
        model->setCoordinator(&coordinator);
        return model;
    }
    QString localPath(InvoiceEntity *document) const
    {
        // The document's stored PDF URL as a local path, used to read, overwrite or delete the
        // file behind the model's back.
        return document->pdfFilePathValue().toLocalFile();
    }
};

} // namespace

// The preview's logic: the texts it shows, finding the PDF, mailing, sharing, the paid
// change, deleting, and where each leaves the navigation and the store.
class TestPreviewViewModel : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;
    // Stands in for the user's documents folder; copies saved without a dialog land here, and
    // tests remove what they write.
    QTemporaryDir m_documents;

private slots:
    void initTestCase()
    {
        // The user's documents folder is a temporary one for these tests.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        // Qt reads the XDG documents entry from user-dirs.dirs under XDG_CONFIG_HOME, so this file
        // must exist before any test asks for the documents location.
        QFile dirs(m_config.filePath(QStringLiteral("user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + m_documents.path().toUtf8() + "\"\n");
    }

    void attachmentFileName_data()
    {
        QTest::addColumn<bool>("isInvoice");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        // '/' and ':' each become '-' and the trailing blank is trimmed: "2024/05:7 " gives
        // "Invoice-2024-05-7.pdf".
        QTest::newRow("separators and a trailing blank") << true << "2024/05:7 "
                                                         << "Invoice-2024-05-7.pdf";
        QTest::newRow("backslash") << true << "A\\B"
                                   << "Invoice-A-B.pdf";
        // A number that is blank after trimming leaves only the kind's word, with no hyphen.
        QTest::newRow("blank estimate number") << false << "  "
                                               << "Estimate.pdf";
        QTest::newRow("empty") << true << ""
                               << "Invoice.pdf";
        QTest::newRow("tabs trimmed") << true << "\t12\t"
                                      << "Invoice-12.pdf";
        // A line break survives in the attachment name, unlike the copy name tested in
        // copyNamesAreCleanedAndFit.
        QTest::newRow("line break kept") << true << "12\n"
                                         << "Invoice-12\n.pdf";
        // Each '/' becomes '-', so "//" gives "--" after the joining hyphen: "Invoice---.pdf".
        QTest::newRow("only separators") << true << "//"
                                         << "Invoice---.pdf";
        QTest::newRow("inner blank kept") << false << "Q 7"
                                          << "Estimate-Q 7.pdf";
        // Non-ASCII letters and emoji pass through; only the separator is replaced.
        QTest::newRow("CJK and emoji")
            << true << QString::fromUtf8("請求/😀") << QString::fromUtf8("Invoice-請求-😀.pdf");
    }
    void attachmentFileName()
    {
        QFETCH(bool, isInvoice);
        QFETCH(QString, number);
        QFETCH(QString, name);
        QCOMPARE(PreviewViewModel::attachmentFileName(isInvoice, number), name);
    }

    void totalText_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("text");
        // An empty currency code shows as USD, and a whole number keeps one decimal place.
        QTest::newRow("whole keeps a decimal") << "" << 15.0 << "USD 15.0";
        QTest::newRow("shortest form") << "EUR" << 2.5 << "EUR 2.5";
        QTest::newRow("cents") << "GBP" << 94.45 << "GBP 94.45";
        QTest::newRow("zero") << "JPY" << 0.0 << "JPY 0.0";
        QTest::newRow("stored code as it is") << "XYZ" << 1.0 << "XYZ 1.0";
        QTest::newRow("large") << "USD" << 1234567.0 << "USD 1234567.0";
        QTest::newRow("never an exponent") << "USD" << 100000.0 << "USD 100000.0";
        // An infinite total shows an em dash instead of a number.
        QTest::newRow("damaged total")
            << "EUR" << std::numeric_limits<double>::infinity() << "EUR \u2014";
    }
    void totalText()
    {
        QFETCH(QString, currency);
        QFETCH(double, total);
        QFETCH(QString, text);
        QCOMPARE(PreviewViewModel::totalText(currency, total), text);
    }

    void dateLineShowsTheDocumentsOwnDate()
    {
        Preview p;
        Document invoice;
        // No PDF is written, since only the texts are read.
        invoice.withPdf = false;
        Document estimate = invoice;
        estimate.isInvoice = false;
        PreviewViewModel *invoiceModel = p.open(p.add(invoice));
        PreviewViewModel *estimateModel = p.open(p.add(estimate));
        QCOMPARE(invoiceModel->dueDateText(), QStringLiteral("Due date: 19 Mar, 2025"));
        // Not the estimate's hidden due date.
        QCOMPARE(estimateModel->dueDateText(), QStringLiteral("Estimate date: 5 Mar, 2025"));
        QCOMPARE(invoiceModel->clientName(), QStringLiteral("Harbour Lights Ltd"));

        Document undated = invoice;
        // With no due date the line falls back to today's date in the display format.
        undated.dueDate = QDateTime();
        PreviewViewModel *undatedModel = p.open(p.add(undated));
        QCOMPARE(undatedModel->dueDateText(),
                 QStringLiteral("Due date: ") + DateFormatter::displayDate(QDate::currentDate()));
    }

    void findsThePdfButNeverAnotherFile()
    {
        Preview p;
        Document d;
        InvoiceEntity *stored = p.add(d);
        // Each open makes a fresh model, so the file is looked for again for the path check.
        QVERIFY(p.open(stored)->isPdfFound());
        QCOMPARE(p.open(stored)->pdfFilePath(), stored->pdfFilePathValue());

        // A file of the same name in the current directory is no fallback.
        Document gone;
        gone.withPdf = false;
        InvoiceEntity *missing = p.add(gone);
        const QString here = QDir::currentPath() + QStringLiteral("/gone.pdf");
        // A decoy with a PDF header, standing in the working directory while the model is built.
        QFile decoy(here);
        QVERIFY(decoy.open(QIODevice::WriteOnly));
        decoy.write("%PDF-1.4 decoy");
        decoy.close();
        PreviewViewModel *model = p.open(missing);
        QFile::remove(here);
        QVERIFY(!model->isPdfFound());
        // With nothing found, the model still reports the stored URL rather than any other
        // location.
        QCOMPARE(model->pdfFilePath(), missing->pdfFilePathValue());
        QVERIFY(model->pdfFilePath() != QUrl::fromLocalFile(QDir::currentPath()));
    }

    void movedDataFolderFindsTheFileByName()
    {
        Preview p;
        Document d;
        InvoiceEntity *document = p.add(d);
        // The stored URL names a folder that no longer exists; the file is in the current one.
        QTemporaryDir other;
        // A second folder service rooted elsewhere stands for the data folder after it was moved.
        FileManagerPDFService moved(other.path());
        const QString name = QFileInfo(p.localPath(document)).fileName();
        const QString now = moved.folderURL(false).toLocalFile() + QLatin1Char('/') + name;
        QVERIFY(QFile::rename(p.localPath(document), now));
        // Built directly with the moved service instead of through open, so no screens are pushed.
        auto *model = new PreviewViewModel(document, &p.service, moved, &p.sheet, &p.coordinator);
        // The stored folder is gone, so the file is found by its name in the moved service's
        // folder.
        QCOMPARE(model->pdfFilePath(), QUrl::fromLocalFile(now));
        QVERIFY(model->isPdfFound());
        model->sendInvoice();
        QCOMPARE(p.composer.composed.size(), 1);
        QVERIFY(p.composer.composed.first().attachment->data.startsWith("%PDF-"));
    }

    void mailsThePdfToTheClient()
    {
        Preview p;
        Document d;
        // Separators and a trailing blank, to see the attachment named the same way
        // attachmentFileName cleans it.
        d.number = QStringLiteral("2024/05:7 ");
        InvoiceEntity *document = p.add(d);
        PreviewViewModel *model = p.open(document);
        model->sendInvoice();
        QCOMPARE(p.composer.composed.size(), 1);
        const MailComposer::Message &message = p.composer.composed.first();
        // The recipient is the seeded client's address.
        QCOMPARE(message.toRecipients, QStringList({"accounts@harbour.example"}));
        QVERIFY(message.attachment.has_value());
        QCOMPARE(message.attachment->fileName, QStringLiteral("Invoice-2024-05-7.pdf"));
        QCOMPARE(message.attachment->mimeType, QStringLiteral("application/pdf"));
        QFile file(p.localPath(document));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The attachment carries the stored PDF's bytes unchanged.
        QCOMPARE(message.attachment->data, file.readAll());
    }

    void mailResultDecidesWhereThePreviewGoes_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("cancelled") << int(MailComposer::Result::cancelled) << false;
        QTest::newRow("saved (a desktop hand-off)") << int(MailComposer::Result::saved) << false;
        QTest::newRow("failed") << int(MailComposer::Result::failed) << false;
        // Only a sent mail leaves the preview; cancelled, saved and failed keep it on screen.
        QTest::newRow("sent") << int(MailComposer::Result::sent) << true;
    }
    void mailResultDecidesWhereThePreviewGoes()
    {
        QFETCH(int, result);
        QFETCH(bool, leaves);
        Preview p;
        PreviewViewModel *model = p.open(p.add(Document()));
        QStringList pathWhenPosted;
        QVariant posted;
        QObject context;
        // The context object bounds the observer's lifetime; the lambda records the posted value
        // and the path at the moment of posting.
        NotificationService::observe(AppNotification::sentMailSuccessfully, &context,
                                     [&](const QVariant &object) {
                                         posted = object;
                                         pathWhenPosted = p.coordinator.pathIds();
                                     });
        model->sendInvoice();
        // Stands in for the user finishing the composer with the given result.
        p.composer.answer(MailComposer::Result(result));
        if (leaves) {
            QCOMPARE(p.coordinator.pathIds(), QStringList({"TabBarView"}));
            // Posted after the path went back to the tab shell.
            QCOMPARE(pathWhenPosted, QStringList({"TabBarView"}));
            QCOMPARE(posted, QVariant(true));
        } else {
            QCOMPARE(p.coordinator.pathIds(), QStringList({"TabBarView", "PreviewView"}));
            QVERIFY(!posted.isValid());
        }
    }

    void brokenPdfRefusesSendAndShare_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("remove");
        QTest::newRow("deleted") << QByteArray() << true;
        QTest::newRow("emptied") << QByteArray() << false;
        // The explicit length keeps both control bytes in the content.
        QTest::newRow("garbage") << QByteArray("not a pdf at all \x01\x02", 19) << false;
    }
    void brokenPdfRefusesSendAndShare()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, remove);
        Preview p;
        InvoiceEntity *document = p.add(Document());
        PreviewViewModel *model = p.open(document);
        if (remove) {
            QVERIFY(QFile::remove(p.localPath(document)));
        } else {
            QFile file(p.localPath(document));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
        }
        bool opened = false;
        // The opener records any call and reports success, so a refused open comes from the model
        // itself.
        model->setUrlOpener([&](const QUrl &) { return opened = true; });

        model->sendInvoice();
        QVERIFY(p.composer.composed.isEmpty());
        QVERIFY(model->shouldShowError());
        QCOMPARE(model->alert().title, QStringLiteral("Failed to send invoice"));
        QCOMPARE(model->alert().subtitle,
                 QStringLiteral("An error occurred. Please try again later."));
        // An emptied or garbage file still exists, so the PDF counts as found; only a deleted one
        // is not.
        QCOMPARE(model->isPdfFound(), !remove);

        // The error flag is cleared between actions so that each alert title is checked anew.
        model->setShouldShowError(false);
        QVERIFY(!model->canShare());
        QCOMPARE(model->alert().title, QStringLiteral("Failed to share invoice"));
        model->setShouldShowError(false);
        QVERIFY(!model->openInViewer());
        QVERIFY(!opened);
        QTemporaryDir out;
        const QString copy = out.filePath(QStringLiteral("copy.pdf"));
        QVERIFY(!model->saveCopy(QUrl::fromLocalFile(copy)));
        QVERIFY(!QFileInfo::exists(copy));
        // No refused action moves the navigation.
        QCOMPARE(p.coordinator.pathIds(), QStringList({"TabBarView", "PreviewView"}));
    }

    // Rows come from StoredPdfPlaces: a kind of stored place and whether the document owns what is
    // there.
    void storedLocationOutsideTheFoldersIsNoPdf_data() { StoredPdfPlaces::addRows(); }
    // Whatever the store says, only the document's own file is shown, mailed, copied or
    // opened; anything else (another document's PDF among them) is a missing PDF, and is
    // left as it was.
    void storedLocationOutsideTheFoldersIsNoPdf()
    {
        QFETCH(QString, place);
        QFETCH(bool, owned);
        Preview p;
        QTemporaryDir elsewhere;
        Document d;
        // A fresh id, handed to make so the place it builds can be tied to this document.
        d.id = QUuid::createUuid();
        const StoredPdfPlaces::Place made =
            StoredPdfPlaces::make(place, p.dir.path(), elsewhere.path(), false, d.id);
        const QFileInfo storedEntry(made.stored.toLocalFile());
        // A link counts as something stored even when it leads nowhere.
        const bool somethingStored = storedEntry.exists() || storedEntry.isSymLink();
        d.storedPdf = made.stored;
        PreviewViewModel *model = p.open(p.add(d));
        QUrl opened;
        model->setUrlOpener([&](const QUrl &url) {
            opened = url;
            return true;
        });
        QTemporaryDir out;
        const QString copy = out.filePath(QStringLiteral("copy.pdf"));

        QCOMPARE(model->isPdfFound(), owned);
        model->sendInvoice();
        // Send, copy and viewer each succeed only for an owned place; otherwise nothing is mailed,
        // written or opened.
        QCOMPARE(p.composer.composed.size(), owned ? 1 : 0);
        QCOMPARE(model->saveCopy(QUrl::fromLocalFile(copy)), owned);
        QCOMPARE(QFileInfo::exists(copy), owned);
        QCOMPARE(model->openInViewer(), owned);
        if (owned) {
            QCOMPARE(p.composer.composed.first().attachment->data, made.keptContent);
            QCOMPARE(model->pdfFilePath(), made.stored);
            QCOMPARE(opened, made.stored);
        } else {
            QVERIFY(model->shouldShowError());
            QCOMPARE(model->alert().title, QStringLiteral("Failed to share invoice"));
            // The thumbnail gets nothing to read either: nothing at all when something is
            // at the stored location, or that location, where nothing is ("PDF not found").
            if (somethingStored)
                QCOMPARE(model->pdfFilePath(), QUrl());
            const QFileInfo shown(model->pdfFilePath().toLocalFile());
            // Either no URL at all or one where neither a file nor a link exists.
            QVERIFY(model->pdfFilePath().isEmpty() || (!shown.exists() && !shown.isSymLink()));
            QVERIFY(opened.isEmpty());
        }
        // Whatever was at the stored place is still as it was made.
        QVERIFY(StoredPdfPlaces::isKept(made));
    }

    void twoDocumentsNamingOnePdf_data()
    {
        QTest::addColumn<bool>("moved");
        QTest::newRow("B stores A's file") << false;
        QTest::newRow("B stores a gone location with A's file name") << true;
    }
    // Document B's row names A's PDF (copied or edited elsewhere): B's preview finds no PDF,
    // mails and copies nothing, and A's PDF is still A's alone.
    void twoDocumentsNamingOnePdf()
    {
        QFETCH(bool, moved);
        Preview p;
        Document a;
        a.number = QStringLiteral("A-1");
        InvoiceEntity *first = p.add(a);
        const QUrl aFile = first->pdfFilePathValue();
        QFile aPdf(aFile.toLocalFile());
        QVERIFY(aPdf.open(QIODevice::ReadOnly));
        const QByteArray aBytes = aPdf.readAll();
        Document b;
        b.number = QStringLiteral("B-2");
        // A folder that does not exist here, with A's file name, so a lookup by name in the
        // current folder would reach A's PDF.
        b.storedPdf = moved ? QUrl::fromLocalFile(QStringLiteral("/var/old-container/Documents/"
                                                                 "invoice/") +
                                                  aFile.fileName())
                            : aFile;
        PreviewViewModel *model = p.open(p.add(b));
        QUrl opened;
        model->setUrlOpener([&](const QUrl &url) {
            opened = url;
            return true;
        });
        QVERIFY(!model->isPdfFound());
        // B's preview does not report A's file as its own.
        QVERIFY(model->pdfFilePath() != aFile);
        model->sendInvoice();
        QVERIFY(p.composer.composed.isEmpty());
        QCOMPARE(model->alert().title, QStringLiteral("Failed to send invoice"));
        QTemporaryDir out;
        const QString copy = out.filePath(QStringLiteral("copy.pdf"));
        QVERIFY(!model->saveCopy(QUrl::fromLocalFile(copy)));
        QVERIFY(!QFileInfo::exists(copy));
        QVERIFY(!model->openInViewer());
        QVERIFY(opened.isEmpty());

        // A's own preview still mails A's PDF.
        PreviewViewModel *own = p.open(first);
        QVERIFY(own->isPdfFound());
        own->sendInvoice();
        QCOMPARE(p.composer.composed.size(), 1);
        QCOMPARE(p.composer.composed.first().attachment->data, aBytes);
        QCOMPARE(p.composer.composed.first().attachment->fileName,
                 QStringLiteral("Invoice-A-1.pdf"));
    }

    void copyNamesAreCleanedAndFit_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        // A NUL in the number becomes '-' in a copy's name.
        QTest::newRow("a NUL") << QString("12") + QChar(0) + "34"
                               << "Invoice-12-34.pdf";
        // Unlike the attachment name, a line break in a copy's name becomes '-'.
        QTest::newRow("a line break") << "12\n"
                                      << "Invoice-12-.pdf";
        // The carriage return and the line feed each become '-', giving two hyphens.
        QTest::newRow("a carriage return and line feed") << "7\r\n8"
                                                         << "Invoice-7--8.pdf";
        // The expected name is 8 + 88 + 4 = 100 characters.
        QTest::newRow("300 characters")
            << QString(300, u'9') << "Invoice-" + QString(88, u'9') + ".pdf";
        // Each letter takes three UTF-8 bytes: 81 × 3 = 243, plus 12 for "Invoice-" and ".pdf", is
        // 255 bytes.
        QTest::newRow("wide letters")
            << QString(200, u'\u8acb') << "Invoice-" + QString(81, u'\u8acb') + ".pdf";
    }
    // A copy is named like the mail attachment, cleaned the same way, and short enough for
    // the file system, ".pdf" kept; it is written and a second copy is numbered.
    void copyNamesAreCleanedAndFit()
    {
        QFETCH(QString, number);
        QFETCH(QString, name);
        Preview p;
        Document d;
        d.number = number;
        PreviewViewModel *model = p.open(p.add(d));
        QCOMPARE(model->copyFileName(), name);
        QCOMPARE(model->suggestedCopyUrl().fileName(), name);
        // Written into the temporary documents folder set up in initTestCase.
        QVERIFY(model->saveCopyToDocuments());
        QCOMPARE(model->alert().title, QStringLiteral("Copy saved"));
        const QString first = QDir(m_documents.path()).filePath(name);
        QVERIFY(QFileInfo(first).isFile());
        QVERIFY(model->saveCopyToDocuments());
        // The alert's subtitle carries the full path of the copy just written.
        const QFileInfo second(model->alert().subtitle);
        QVERIFY2(second.isFile(), qPrintable(second.filePath()));
        QVERIFY(second.fileName() != name);
        QVERIFY(second.fileName().endsWith(QStringLiteral(" (2).pdf")));
        // Even the numbered name stays within 255 UTF-8 bytes, though the first name can already
        // reach that length.
        QVERIFY(second.fileName().toUtf8().size() <= 255);
        // Both copies are removed so the next row starts with an empty documents folder.
        QVERIFY(QFile::remove(first));
        QVERIFY(QFile::remove(second.filePath()));
    }

    void copyGoesWhereTheOwnerChose_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("a name without .pdf") << "Shelf for Brightwater"
                                             << "Shelf for Brightwater.pdf";
        QTest::newRow("a name with .pdf") << "copy.pdf"
                                          << "copy.pdf";
        // ".PDF" in upper case counts as the extension and nothing is added.
        QTest::newRow("upper case .PDF") << "COPY.PDF"
                                         << "COPY.PDF";
        // Another extension is kept and ".pdf" is added after it.
        QTest::newRow("another dot") << "report.final"
                                     << "report.final.pdf";
    }
    // The chooser's folder and the typed name: the copy is written there under that name,
    // ".pdf" added when it has none, and the screen says where.
    void copyGoesWhereTheOwnerChose()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        Preview p;
        InvoiceEntity *document = p.add(Document());
        PreviewViewModel *model = p.open(document);
        QTemporaryDir out;
        // A folder name with spaces, to see the copy land in the chosen folder unchanged.
        QVERIFY(QDir(out.path()).mkpath(QStringLiteral("For the accountant")));
        const QString folder = out.filePath(QStringLiteral("For the accountant"));
        QVERIFY(model->saveCopy(QUrl::fromLocalFile(folder + QLatin1Char('/') + typed)));
        const QString copy = folder + QLatin1Char('/') + written;
        QFile a(copy), b(p.localPath(document));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());
        // Only the copy is in the folder, under the written name.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
        // A successful copy is also reported through the alert, which is why the error flag is
        // set.
        QVERIFY(model->shouldShowError());
        QCOMPARE(model->alert().title, QStringLiteral("Copy saved"));
        QCOMPARE(model->alert().subtitle, copy);
    }

    void sharesACopyAndTheViewer()
    {
        Preview p;
        InvoiceEntity *document = p.add(Document());
        PreviewViewModel *model = p.open(document);
        QUrl openedUrl;
        model->setUrlOpener([&](const QUrl &url) {
            openedUrl = url;
            return true;
        });
        QVERIFY(model->canShare());
        QVERIFY(model->openInViewer());
        // The viewer is handed the stored PDF URL itself.
        QCOMPARE(openedUrl, document->pdfFilePathValue());

        QTemporaryDir out;
        const QString copy = out.filePath(QStringLiteral("Invoice-1.pdf"));
        QVERIFY(model->saveCopy(QUrl::fromLocalFile(copy)));
        QFile a(copy), b(p.localPath(document));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());

        // A folder that cannot be written: the alert, and no half-written file.
        QVERIFY(!model->saveCopy(QUrl::fromLocalFile(QStringLiteral("/proc/no-such/x.pdf"))));
        QCOMPARE(model->alert().title, QStringLiteral("Failed to save a copy"));
        model->setShouldShowError(false);
        // An opener that reports failure leads to the viewer alert.
        model->setUrlOpener([](const QUrl &) { return false; });
        QVERIFY(!model->openInViewer());
        QCOMPARE(model->alert().title, QStringLiteral("Failed to open invoice"));
    }

    void copyOverWhatIsAtTheName_data()
    {
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("outcome");
        // An empty answer means no replace question is expected for that row.
        QTest::newRow("a new name") << "nothing"
                                    << ""
                                    << "written";
        QTest::newRow("a file, Cancel") << "file"
                                        << "Cancel"
                                        << "kept";
        QTest::newRow("a file, Replace") << "file"
                                         << "Replace"
                                         << "written";
        QTest::newRow("a link to a file of the owner's, Cancel") << "link to a file"
                                                                 << "Cancel"
                                                                 << "kept";
        QTest::newRow("a link to a file of the owner's, Replace") << "link to a file"
                                                                  << "Replace"
                                                                  << "written";
        QTest::newRow("a link to the store, Replace") << "link to the store"
                                                      << "Replace"
                                                      << "written";
        QTest::newRow("a dangling link, Cancel") << "dangling link"
                                                 << "Cancel"
                                                 << "kept";
        QTest::newRow("a dangling link, Replace") << "dangling link"
                                                  << "Replace"
                                                  << "written";
        // The refused rows: a folder, a FIFO, the document's own PDF, and a name inside the data
        // folder.
        QTest::newRow("a folder") << "folder"
                                  << ""
                                  << "refused";
        QTest::newRow("a FIFO") << "fifo"
                                << ""
                                << "refused";
        QTest::newRow("the document's own PDF") << "own pdf"
                                                << ""
                                                << "refused";
        QTest::newRow("a new name beside the store") << "data folder"
                                                     << ""
                                                     << "refused";
    }
    // Whatever is at the chosen name, the copy goes nowhere but a regular file of that name
    // in that folder: a file or a link is replaced only once the question (naming the file)
    // has its answer, a link itself and never what it leads to; anything else is refused
    // with a message. The store and the owner's other files stay byte for byte.
    void copyOverWhatIsAtTheName()
    {
        QFETCH(QString, at);
        QFETCH(QString, answer);
        QFETCH(QString, outcome);
        Preview p;
        InvoiceEntity *document = p.add(Document());
        PreviewViewModel *model = p.open(document);
        // Returns empty bytes for anything that cannot be read, so a missing file compares unequal
        // to real content.
        const auto bytesOf = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // Snapshots of the PDF and the store, compared at the end to show neither was touched.
        const QByteArray pdf = bytesOf(p.localPath(document));
        const QByteArray store = bytesOf(p.store.databasePath());
        QVERIFY(pdf.startsWith("%PDF-") && !store.isEmpty());

        QTemporaryDir out;
        QString chosen = out.filePath(QStringLiteral("Invoice-7.pdf"));
        // Stands for the owner's other data; the links in some rows lead here.
        const QString owners = out.filePath(QStringLiteral("notes.txt"));
        // Never created; a dangling link points here, and it must still not exist at the end.
        const QString nowhere = out.filePath(QStringLiteral("never made.pdf"));
        const QByteArray ownersBytes("the owner's notes\n");
        QFile notes(owners);
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write(ownersBytes) > 0);
        notes.close();
        QString linkTarget;
        if (at == QLatin1String("file"))
            QVERIFY(QFile::copy(owners, chosen));
        else if (at == QLatin1String("link to a file"))
            linkTarget = owners;
        else if (at == QLatin1String("link to the store"))
            linkTarget = p.store.databasePath();
        else if (at == QLatin1String("dangling link"))
            linkTarget = nowhere;
        else if (at == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(chosen));
        else if (at == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(chosen).constData(), 0600), 0);
        else if (at == QLatin1String("own pdf"))
            chosen = p.localPath(document);
        else if (at == QLatin1String("data folder"))
            chosen = p.dir.filePath(QStringLiteral("Invoice-7.pdf"));
        // The link is made at the chosen name only after the row's other setup.
        if (!linkTarget.isEmpty())
            QVERIFY(QFile::link(linkTarget, chosen));
        const QFileInfo before(chosen);

        const bool written = model->saveCopy(QUrl::fromLocalFile(chosen));
        // A question is expected exactly when the row has an answer to give.
        const bool asked = !answer.isEmpty();
        QCOMPARE(model->isShowReplaceAlert(), asked);
        // saveCopy reports a write only when it wrote without asking; a question defers the write.
        QCOMPARE(written, outcome == QLatin1String("written") && !asked);
        if (asked) {
            // The question names just the file, not its folder.
            QCOMPARE(model->replaceFileName(), QStringLiteral("Invoice-7.pdf"));
            // Nothing written while the question is up.
            QCOMPARE(QFileInfo(chosen).isSymLink(), before.isSymLink());
            if (answer == QLatin1String("Replace")) {
                QVERIFY(model->confirmReplace());
            } else {
                // As the alert's Cancel does: it closes, then cancels.
                model->setIsShowReplaceAlert(false);
                model->cancelReplace();
                // After a cancel there is nothing pending, so confirming does nothing.
                QVERIFY(!model->confirmReplace());
            }
            // The question is closed after either answer.
            QVERIFY(!model->isShowReplaceAlert());
        }

        const QFileInfo after(chosen);
        if (outcome == QLatin1String("written")) {
            QCOMPARE(model->alert().title, QStringLiteral("Copy saved"));
            // Replacing a link replaces the link itself with a regular file, so it is no longer a
            // link.
            QVERIFY(!after.isSymLink());
            QVERIFY(after.isFile());
            QCOMPARE(bytesOf(chosen), pdf);
        } else if (outcome == QLatin1String("kept")) {
            QCOMPARE(after.isSymLink(), before.isSymLink());
            if (after.isSymLink())
                QCOMPARE(after.symLinkTarget(), before.symLinkTarget());
            else
                QCOMPARE(bytesOf(chosen), ownersBytes);
        } else {
            QCOMPARE(model->alert().title, QStringLiteral("Failed to save a copy"));
            QVERIFY2(model->alert().subtitle.contains(QStringLiteral("Choose another")),
                     qPrintable(model->alert().subtitle));
            // A refusal leaves whatever kind of entry was at the name as it was.
            QCOMPARE(after.isDir(), before.isDir());
            QCOMPARE(after.isFile(), before.isFile());
            QCOMPARE(after.exists(), before.exists());
            if (at == QLatin1String("folder") || at == QLatin1String("fifo"))
                QVERIFY2(model->alert().subtitle.contains(QStringLiteral("is not a file")),
                         qPrintable(model->alert().subtitle));
        }
        // What a link led to, the owner's other files and the store are as they were;
        // nothing was made where a dangling link led, nor left beside the name.
        QCOMPARE(bytesOf(owners), ownersBytes);
        QCOMPARE(bytesOf(p.store.databasePath()), store);
        QCOMPARE(bytesOf(p.localPath(document)), pdf);
        QVERIFY(!QFileInfo(nowhere).exists() && !QFileInfo(nowhere).isSymLink());
        // Hidden and system entries are listed too, so any leftover written beside the name would
        // show; only the notes and the chosen name may remain.
        QStringList left =
            QDir(out.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        left.removeAll(QStringLiteral("notes.txt"));
        left.removeAll(QStringLiteral("Invoice-7.pdf"));
        QCOMPARE(left, QStringList());
    }

    // A dangling link at the copy's own name in the documents folder is no free name: the
    // copy takes the next one, and nothing is made where the link leads.
    void copyWithoutADialogPassesADanglingLink()
    {
        Preview p;
        Document d;
        d.number = QStringLiteral("9");
        PreviewViewModel *model = p.open(p.add(d));
        QTemporaryDir elsewhere;
        const QString nowhere = elsewhere.filePath(QStringLiteral("made through a link.pdf"));
        const QString name = m_documents.filePath(QStringLiteral("Invoice-9.pdf"));
        // A link at the copy's default name, leading to a file that does not exist.
        QVERIFY(QFile::link(nowhere, name));
        QVERIFY(model->saveCopyToDocuments());
        QVERIFY(!QFileInfo::exists(nowhere));
        QVERIFY(QFileInfo(name).isSymLink());
        // The next free name is the numbered one.
        QCOMPARE(model->alert().subtitle,
                 m_documents.filePath(QStringLiteral("Invoice-9 (2).pdf")));
        // Both the link and the copy are removed so the shared documents folder is empty for later
        // tests.
        QVERIFY(QFile::remove(name));
        QVERIFY(QFile::remove(model->alert().subtitle));
    }

    void copyWithoutADialogGoesToDocumentsUnderItsName()
    {
        Preview p;
        Document d;
        d.number = QStringLiteral("2024/05:7");
        PreviewViewModel *model = p.open(p.add(d));
        // The suggested place is the documents folder with the cleaned attachment name.
        QCOMPARE(model->suggestedCopyUrl(), QUrl::fromLocalFile(m_documents.filePath(
                                                QStringLiteral("Invoice-2024-05-7.pdf"))));
        QVERIFY(model->saveCopyToDocuments());
        QCOMPARE(model->alert().title, QStringLiteral("Copy saved"));
        QVERIFY(model->alert().subtitle.endsWith(QStringLiteral("/Invoice-2024-05-7.pdf")));
        // A second copy never overwrites the first.
        QVERIFY(model->saveCopyToDocuments());
        QVERIFY(model->alert().subtitle.endsWith(QStringLiteral("/Invoice-2024-05-7 (2).pdf")));
        QVERIFY(QFileInfo::exists(m_documents.filePath(QStringLiteral("Invoice-2024-05-7.pdf"))));
        QVERIFY(
            QFileInfo::exists(m_documents.filePath(QStringLiteral("Invoice-2024-05-7 (2).pdf"))));
    }

    void paidChangeIsStored()
    {
        Preview p;
        InvoiceEntity *document = p.add(Document());
        PreviewViewModel *model = p.open(document);
        QVERIFY(!model->isPaid());
        // The property is set first and then stored; the model, the entity and the paid list are
        // each checked.
        model->setIsPaid(true);
        model->updatePaidStatus(true);
        QVERIFY(model->isPaid());
        QVERIFY(document->isPaid());
        QCOMPARE(p.service.paidInvoices()->count(), 1);
        QVERIFY(!model->shouldShowError());
    }

    void refusedPaidChangeShowsTheStoredStateAgain()
    {
        Preview p;
        InvoiceEntity *document = p.add(Document());
        PreviewViewModel *model = p.open(document);
        // Makes the store refuse document writes so the update fails.
        QVERIFY(DocumentSeeds::refuseDocumentWrites(p.store.databasePath(), true));
        QSignalSpy shown(model, &PreviewViewModel::isPaidChanged);
        model->setIsPaid(true);
        model->updatePaidStatus(true);
        QVERIFY(model->shouldShowError());
        QCOMPARE(model->alert().title, QStringLiteral("Failed to update invoice"));
        QCOMPARE(model->alert().subtitle,
                 QStringLiteral("An error occurred. Please try again later."));
        QVERIFY(!model->isPaid());
        QVERIFY(!document->isPaid());
        QCOMPARE(p.service.unPaidInvoices()->count(), 1);
        // Two changes: to paid when set, then back to the stored unpaid state after the refusal.
        QCOMPARE(shown.count(), 2);
        // A store holding the planted triggers is refused at open: read without them.
        QVERIFY(DocumentSeeds::refuseDocumentWrites(p.store.databasePath(), false));
        CoreDataManager reopened(p.store.databasePath());
        QVERIFY(!reopened.fetchInvoices().first()->isPaid());
    }

    void deleteGoesBackAndUsesTheKindsDeletion_data()
    {
        QTest::addColumn<bool>("isInvoice");
        QTest::newRow("invoice") << true;
        QTest::newRow("estimate") << false;
    }
    void deleteGoesBackAndUsesTheKindsDeletion()
    {
        QFETCH(bool, isInvoice);
        Preview p;
        Document d;
        d.isInvoice = isInvoice;
        InvoiceEntity *document = p.add(d);
        Document other = d;
        other.number = QStringLiteral("2");
        // A second document of the same kind, so the count shows that exactly one was removed.
        p.add(other);
        const QString pdf = p.localPath(document);
        PreviewViewModel *model = p.open(document);
        // The delete alert is raised first so the test can see confirmDelete close it.
        model->setIsShowDeleteAlert(true);
        model->confirmDelete();
        QVERIFY(!model->isShowDeleteAlert());
        QVERIFY(!model->shouldShowError());
        QCOMPARE(p.coordinator.pathIds(), QStringList({"TabBarView"}));
        InvoiceListModel *list = isInvoice ? p.service.allInvoices() : p.service.allEstimates();
        QCOMPARE(list->count(), 1);
        QVERIFY(!list->containsId(document->id()));
        // A store reopened from disk confirms the row is gone from the file, not only from the
        // lists.
        CoreDataManager reopened(p.store.databasePath());
        QCOMPARE(reopened.fetchInvoices().size(), 1);
        // The file stays behind.
        QVERIFY(QFileInfo::exists(pdf));
    }

    void refusedDeleteAlertsAndStays()
    {
        Preview p;
        InvoiceEntity *document = p.add(Document());
        PreviewViewModel *model = p.open(document);
        QVERIFY(DocumentSeeds::refuseDocumentWrites(p.store.databasePath(), true));
        model->confirmDelete();
        QVERIFY(model->shouldShowError());
        QCOMPARE(model->alert().title, QStringLiteral("Failed to delete invoice"));
        // A refused delete keeps the preview on the path.
        QCOMPARE(p.coordinator.pathIds(), QStringList({"TabBarView", "PreviewView"}));
        QCOMPARE(p.service.allInvoices()->count(), 1);
        QVERIFY(DocumentSeeds::refuseDocumentWrites(p.store.databasePath(), false));
        CoreDataManager reopened(p.store.databasePath());
        QCOMPARE(reopened.fetchInvoices().size(), 1);
    }

    void navigationArguments()
    {
        Preview p;
        Document e;
        e.isInvoice = false;
        InvoiceEntity *estimate = p.add(e);
        PreviewViewModel *model = p.open(estimate);
        QVariantMap edit, convert, fullscreen;
        // Each destination stores the arguments it was built with; for CreateInvoiceView the view
        // type picks the map between convert and edit.
        DestinationTable::registerDestination(
            QStringLiteral("CreateInvoiceView"),
            [&](const QVariantMap &arguments, NavigationPathItem *) {
                (arguments.value("viewType").toString() == "convertEstimateToInvoice" ? convert
                                                                                      : edit) =
                    arguments;
                return NavigationDestination{};
            });
        DestinationTable::registerDestination(
            QStringLiteral("FullscreenPreviewView"),
            [&](const QVariantMap &arguments, NavigationPathItem *) {
                fullscreen = arguments;
                return NavigationDestination{};
            });
        model->openEdit();
        model->openConvert();
        model->openFullscreen();
        // Destinations are built only when asked for, so each pushed item is asked once to fill
        // the maps.
        for (NavigationPathItem *item : p.coordinator.path())
            item->destination();
        QCOMPARE(edit.value("viewType").toString(), QStringLiteral("editEstimate"));
        QCOMPARE(edit.value("invoice").value<QObject *>(), estimate);
        QCOMPARE(convert.value("invoice").value<QObject *>(), estimate);
        QCOMPARE(fullscreen.value("url").toUrl(), estimate->pdfFilePathValue());
        // Edit, convert and fullscreen each push one screen on top of the preview.
        QCOMPARE(p.coordinator.pathIds(),
                 QStringList({"TabBarView", "PreviewView", "CreateInvoiceView", "CreateInvoiceView",
                              "FullscreenPreviewView"}));
        // Going back pops every pushed screen down to the tab shell.
        model->goBack();
        QCOMPARE(p.coordinator.pathIds(), QStringList({"TabBarView"}));
        // Puts the stub screens back, since the lambdas above hold references to locals that end
        // with this test.
        registerStubScreens(
            {QStringLiteral("CreateInvoiceView"), QStringLiteral("FullscreenPreviewView")});
    }
};

QTEST_MAIN(TestPreviewViewModel)
#include "tst_previewviewmodel.moc"
