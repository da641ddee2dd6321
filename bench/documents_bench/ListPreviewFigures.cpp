// The lists-and-preview figures of the documents benchmark: the first preview thumbnail of
// a one-page document, and switching the invoice list between all, paid and unpaid with
// 100,000 stored documents. The benchmark's main calls printListPreviewFigures().

#include "BenchFigures.h"
#include "CoreDataManager.h"
#include "CustomColors.h"
#include "FileManagerPDFService.h"
#include "InvoiceDataBaseService.h"
#include "InvoicesViewModel.h"
#include "PDFPageImage.h"
#include "PDFSaveService.h"
#include "SampleDocument.h"
#include "Styling.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QtConcurrent>

#include <algorithm>
#include <cstdio>

namespace {

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

InvoiceTemplateModel onePageDocument()
{
    QList<InvoiceItemRowModel> lines;
    for (int i = 1; i <= 3; ++i)
        lines << SampleDocument::line(QStringLiteral("Design work %1").arg(i),
                                      QStringLiteral("100.00"));
    return SampleDocument::document(
        lines, InvoiceSummaryModel{QStringLiteral("USD"), 300, QStringLiteral("0"),
                                   QStringLiteral("0"), QStringLiteral("Thank you"), 300});
}

QString writeOnePagePdf(const FileManagerPDFService &files)
{
    PDFSaveService service(a4PageSize, files);
    const MadePages pages =
        service.makePages(TemplateType::classic, onePageDocument(), color(CustomColors::blue));
    const QUrl url = files.makePDFURL(false);
    FileManagerPDFService::writeAtomically(url,
                                           service.renderPDF(pages.pageCount, pages.pageBuilder));
    return url.toLocalFile();
}

// One thumbnail as the preview draws it: on a worker thread, handed back to this one.
double drawThumbnail(const QString &path, QSizeF shown, qreal scale)
{
    QElapsedTimer timer;
    timer.start();
    QFuture<PDFPageImage::Rendered> future =
        QtConcurrent::run([&] { return PDFPageImage::renderPage(path, 0, shown, scale); });
    const PDFPageImage::Rendered rendered = future.result();
    const double ms = elapsedMs(timer);
    if (rendered.status != PDFPageImage::Status::Ready)
        std::printf("  the thumbnail could not be drawn\n");
    return ms;
}

void printThumbnailFigure(const QString &dataFolder)
{
    FileManagerPDFService files(dataFolder);
    // The preview's thumbnail in a 390-point-wide window: 358 x 506 points.
    const QSizeF shown(358, 358 * 1.414);

    // The program starts the PDF engine at start-up (PDFPageImage::warmUp); measured here
    // once without it, then as the owner meets it.
    const double cold = drawThumbnail(writeOnePagePdf(files), shown, 1);
    std::printf("preview thumbnail, 1-page document, engine not started: %.1f ms\n", cold);
    for (qreal scale : {1.0, 2.0, 3.0}) {
        const QString path = writeOnePagePdf(files);
        const double first = drawThumbnail(path, shown, scale);
        QList<double> again;
        for (int i = 0; i < 15; ++i)
            again << drawThumbnail(path, shown, scale);
        std::printf("preview thumbnail, 1-page document, scale %.0f (%dx%d px): first %.1f ms, "
                    "median of 15 more %.1f ms (target: first under 40 ms); resident %.0f MB\n",
                    scale, int(shown.width() * scale), int(shown.height() * scale), first,
                    median(again), residentMegabytes());
    }
}

// Writes the documents straight into the store's file, in one transaction.
bool populate(const QString &path, int documents)
{
    const QString connection = QStringLiteral("list-preview-populate");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open())
            return false;
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        db.transaction();
        QSqlQuery client(db), invoice(db);
        client.prepare(
            QStringLiteral("INSERT INTO client (pk, id, client_name, email) VALUES (?, ?, ?, ?)"));
        invoice.prepare(QStringLiteral(
            "INSERT INTO invoice (pk, id, invoice_number, invoice_date, due_date, free_field,"
            " currency, discount, tax, total, is_paid, is_invoice, pdf_file_path, type, client_pk)"
            " VALUES (?, ?, ?, ?, ?, 'Thank you for your business.', 'EUR', '0', '25', ?, ?, ?, ?,"
            " 'classic', ?)"));
        const int clients = std::max(1, documents / 10);
        for (int c = 1; c <= clients; ++c) {
            client.addBindValue(c);
            client.addBindValue(QUuid::createUuid().toRfc4122());
            client.addBindValue(QStringLiteral("Client %1 Ltd").arg(c));
            client.addBindValue(QStringLiteral("billing%1@client.example").arg(c));
            if (!client.exec())
                return false;
        }
        const qint64 start = QDateTime(QDate(2020, 1, 1), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch();
        for (int d = 1; d <= documents; ++d) {
            invoice.addBindValue(d);
            invoice.addBindValue(QUuid::createUuid().toRfc4122());
            invoice.addBindValue(QString::number(d));
            invoice.addBindValue(start + qint64(d % 2000) * 86400000);
            invoice.addBindValue(start + qint64(d % 2000 + 14) * 86400000);
            invoice.addBindValue(1250.0 + d % 100);
            invoice.addBindValue(d % 3 == 0);
            invoice.addBindValue(d % 4 != 0);
            invoice.addBindValue(QStringLiteral("file:///nowhere/invoice_%1.pdf").arg(d));
            invoice.addBindValue(1 + d % clients);
            if (!invoice.exec())
                return false;
        }
        ok = db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

void printListSwitchingFigure(const QString &dataFolder)
{
    constexpr int documents = 100000;
    const QString path = QDir(dataFolder).filePath(QStringLiteral("list-switching.sqlite"));
    QFile::remove(path);
    {
        CoreDataManager schema(path);
        if (!schema.isOpen()) {
            std::printf("list switching: the store could not be made\n");
            return;
        }
    }
    if (!populate(path, documents)) {
        std::printf("list switching: the store could not be filled\n");
        return;
    }
    CoreDataManager store(path);
    InvoiceDataBaseService lists(&store);
    lists.fetchInvoices();
    InvoicesViewModel viewModel(&lists);

    const SegmentInvoiceType order[] = {SegmentInvoiceType::paid, SegmentInvoiceType::unpaid,
                                        SegmentInvoiceType::all};
    QList<double> times[3];
    double worst = 0;
    for (int round = 0; round < 10; ++round) {
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer timer;
            timer.start();
            viewModel.setInvoiceSelection(order[i]);
            // What the page reads after a switch: whether it is empty, and its first rows.
            volatile bool empty = viewModel.isEmpty();
            (void)empty;
            for (int row = 0; row < std::min(20, viewModel.rows()->rowCount()); ++row)
                (void)viewModel.rows()->entityAt(row);
            const double ms = elapsedMs(timer);
            times[i] << ms;
            worst = std::max(worst, ms);
        }
    }
    std::printf("invoice list switching, %d stored documents (%d invoices: %d paid, %d unpaid): "
                "to paid %.1f ms, to unpaid %.1f ms, to all %.1f ms (medians), worst %.1f ms "
                "(target: under 50 ms); resident %.0f MB\n",
                documents, viewModel.allInvoicesCount(), viewModel.paidInvoicesCount(),
                viewModel.unPaidInvoicesCount(), median(times[0]), median(times[1]),
                median(times[2]), worst, residentMegabytes());
}

} // namespace

void printListPreviewFigures(const QString &dataFolder)
{
    QDir().mkpath(dataFolder);
    printThumbnailFigure(dataFolder);
    printListSwitchingFigure(dataFolder);
}
