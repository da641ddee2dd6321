/*
 * Builds test documents the way the template chooser leaves them. templateModel turns a Document's
 * plain fields into a template model, writePdf draws that model through PDFSaveService and writes
 * it atomically where FileManagerPDFService places it, and add stores the record through the
 * document lists, making a client and a PDF first when asked. sideExec and refuseDocumentWrites
 * open a second SQLite connection to the store's file and add or drop triggers that abort updates
 * and deletes on the invoice table. A test can use them to make the store refuse writes and then
 * take them again.
 */
#pragma once

#include "../support/SampleDocument.h"
#include "ClientEntity.h"
#include "CoreDataManager.h"
#include "CustomColors.h"
#include "FileManagerPDFService.h"
#include "InvoiceDataBaseService.h"
#include "InvoiceEntity.h"
#include "PDFSaveService.h"
#include "Styling.h"

#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// Documents as the template chooser leaves them: a real PDF drawn by the templates and
// filed where FileManagerPDFService says, and the record in the store through the document
// lists.
namespace DocumentSeeds {

// The defaults describe one unpaid classic invoice with a client and a drawn PDF, so a test sets
// only the fields it checks.
struct Document
{
    // The document's id; none gives it a new one.
    QUuid id;
    QString clientName = QStringLiteral("Harbour Lights Ltd");
    QString email = QStringLiteral("accounts@harbour.example");
    QString number = QStringLiteral("1");
    QDateTime invoiceDate = QDateTime(QDate(2025, 3, 5), QTime(9, 0), Qt::UTC);
    QDateTime dueDate = QDateTime(QDate(2025, 3, 19), QTime(9, 0), Qt::UTC);
    QString currency = QStringLiteral("EUR");
    double total = 250;
    bool isInvoice = true;
    bool isPaid = false;
    // Ignored when storedPdf is set; when false, the record gets a path in the invoice folder that
    // nothing writes, so its file is absent.
    bool withPdf = true;
    // When set, stored as the PDF's location as it is, and nothing is drawn.
    QUrl storedPdf;
    // When false, the stored record is left without a client.
    bool withClient = true;
    TemplateType type = TemplateType::classic;
};

inline InvoiceTemplateModel templateModel(const Document &d)
{
    // One line whose price is the total with two decimals (250 gives "250.00"); d.total fills both
    // numeric places of the summary and discount and tax are "0", so the figures agree with each
    // other.
    InvoiceTemplateModel model = SampleDocument::document(
        {SampleDocument::line(QStringLiteral("Design work"), QString::number(d.total, 'f', 2))},
        InvoiceSummaryModel{d.currency, d.total, QStringLiteral("0"), QStringLiteral("0"),
                            QStringLiteral("Thank you for your business"), d.total},
        d.isInvoice ? DocumentKind::invoice : DocumentKind::estimate);
    // The sample's bill-to is replaced by the document's own client, and both dates go through
    // DateFormatter::displayDate as shown text.
    model.header.billTo = SampleDocument::client(d.clientName, d.email);
    model.header.invoiceInfo = InvoiceMeta{d.number, DateFormatter::displayDate(d.invoiceDate),
                                           DateFormatter::displayDate(d.dueDate)};
    return model;
}

// Draws the document's PDF and files it under its id (a new one when it has none);
// returns its URL.
inline QUrl writePdf(const FileManagerPDFService &files, const Document &d)
{
    // Every seeded PDF is A4 and drawn in blue, whatever the document's template type.
    PDFSaveService service(a4PageSize, files);
    const MadePages pages = service.makePages(d.type, templateModel(d), color(CustomColors::blue));
    const QByteArray data = service.renderPDF(pages.pageCount, pages.pageBuilder);
    // A null id gets a fresh UUID that is not returned, so the file cannot be tied back to a
    // record; add sets the id first for that reason. The second argument picks the estimate folder
    // for estimates.
    const QUrl url = files.makePDFURL(d.id.isNull() ? QUuid::createUuid() : d.id, !d.isInvoice);
    FileManagerPDFService::writeAtomically(url, data);
    return url;
}

inline InvoiceEntity *add(InvoiceDataBaseService &lists, const FileManagerPDFService &files,
                          Document d)
{
    // The id is fixed before any PDF is drawn so the file name and the record carry the same id.
    if (d.id.isNull())
        d.id = QUuid::createUuid();
    InvoiceInput input;
    input.id = d.id;
    if (d.withClient) {
        ClientInput client;
        client.id = QUuid::createUuid();
        client.clientName = d.clientName;
        client.email = d.email;
        // Each call makes a new client with its own UUID, so two documents with the same client
        // name get two separate clients.
        input.client = lists.dataBaseManager()->createClient(client);
    }
    input.number = d.number;
    input.invoiceDate = d.invoiceDate;
    input.dueDate = d.dueDate;
    input.currency = d.currency;
    input.discount = QStringLiteral("0");
    input.tax = QStringLiteral("0");
    input.isPaid = d.isPaid;
    input.total = d.total;
    // The stored location is chosen in this order: storedPdf as given, then a freshly drawn file,
    // then a path whose file is never written.
    input.pdfFilePath =
        !d.storedPdf.isEmpty() ? d.storedPdf
        : d.withPdf
            ? writePdf(files, d)
            : QUrl::fromLocalFile(files.documentsPath() + QStringLiteral("/invoice/gone.pdf"));
    input.type = d.type;
    input.isInvoice = d.isInvoice;
    return lists.createInvoice(input);
}

// Runs SQL on a connection of its own to the store's file (to plant a refusing trigger).
inline bool sideExec(const QString &databasePath, const QString &sql)
{
    // One named connection is reused across calls; the contains check keeps a second addDatabase
    // from replacing it.
    const QString name = QStringLiteral("document-seeds-side");
    {
        QSqlDatabase db = QSqlDatabase::contains(name)
                              ? QSqlDatabase::database(name)
                              : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath);
        // The inner braces end the QSqlDatabase and QSqlQuery handles before the function returns.
        if (!db.open())
            return false;
        QSqlQuery query(db);
        // A refused statement logs the driver's message and reports false.
        if (!query.exec(sql)) {
            qWarning() << query.lastError().text();
            return false;
        }
    }
    return true;
}

// refuse true creates both triggers and false drops them; IF NOT EXISTS and IF EXISTS let either
// call repeat without error. The && stops at the first failure, so the second statement then does
// not run. Inserts are not affected.
inline bool refuseDocumentWrites(const QString &databasePath, bool refuse)
{
    if (!refuse) {
        return sideExec(databasePath, QStringLiteral("DROP TRIGGER IF EXISTS refuse_update")) &&
               sideExec(databasePath, QStringLiteral("DROP TRIGGER IF EXISTS refuse_delete"));
    }
    return sideExec(databasePath,
                    QStringLiteral("CREATE TRIGGER IF NOT EXISTS refuse_update BEFORE UPDATE ON "
                                   "invoice BEGIN SELECT RAISE(ABORT, 'disk full'); END")) &&
           sideExec(databasePath,
                    QStringLiteral("CREATE TRIGGER IF NOT EXISTS refuse_delete BEFORE DELETE ON "
                                   "invoice BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
}

} // namespace DocumentSeeds
