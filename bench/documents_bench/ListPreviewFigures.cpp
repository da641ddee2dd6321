// The lists-and-preview figures of the documents benchmark: the first preview thumbnail of
// a one-page document, and switching the invoice list between all, paid and unpaid with
// 100,000 stored documents. The benchmark's main calls printListPreviewFigures().

#include "BenchFigures.h"
#include "BenchStore.h"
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
#include <QUuid>
#include <QtConcurrent>

#include <algorithm>
#include <cstdio>

namespace {

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Three sample lines, each priced "100.00", under a summary in USD of 300 with no discount or tax,
// which is small enough to fit on one page.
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

// Lays the document out on A4 with the classic template in blue and writes the PDF atomically
// under a URL made from a fresh UUID, so each call leaves a new file that no earlier draw has
// touched.
QString writeOnePagePdf(const FileManagerPDFService &files)
{
    PDFSaveService service(a4PageSize, files);
    const MadePages pages =
        service.makePages(TemplateType::classic, onePageDocument(), color(CustomColors::blue));
    const QUrl url = files.makePDFURL(QUuid::createUuid(), false);
    FileManagerPDFService::writeAtomically(url,
                                           service.renderPDF(pages.pageCount, pages.pageBuilder));
    return url.toLocalFile();
}

// One thumbnail as the preview draws it: on a worker thread, handed back to this one.
double drawThumbnail(const QString &path, QSizeF shown, qreal scale)
{
    QElapsedTimer timer;
    timer.start();
    // The timer starts before the task is queued, so the hand-off to the worker and back is
    // counted. The lambda captures path, shown and scale by reference, which holds only because
    // result() waits for the task before they go out of scope.
    QFuture<PDFPageImage::Rendered> future =
        QtConcurrent::run([&] { return PDFPageImage::renderPage(path, 0, shown, scale); });
    const PDFPageImage::Rendered rendered = future.result();
    const double ms = elapsedMs(timer);
    // A failed draw only prints a line; its time is still returned and counted in the figures.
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
    // Pixel sizes are the points times the scale, cut to whole pixels: 358 x 506.212 gives 358x506
    // at 1, 716x1012 at 2 and 1074x1518 at 3.
    for (qreal scale : {1.0, 2.0, 3.0}) {
        // Each scale gets a file of its own, so "first" is the first draw of that file, not one
        // already cached.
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

void printListSwitchingFigure(const QString &dataFolder)
{
    constexpr int documents = 100000;
    const QString path = QDir(dataFolder).filePath(QStringLiteral("list-switching.sqlite"));
    // The file is removed first because fillBenchStore adds only catalogue lines to a store that
    // already has clients or documents, so a leftover store would not get its 100,000 documents.
    QFile::remove(path);
    BenchStoreContents contents;
    contents.documents = documents;
    contents.currencies = {QStringLiteral("EUR")};
    // 10,000 clients give ten documents each. The default estimateEvery of 4 makes 25,000
    // estimates, which leaves 75,000 invoices for the three segments.
    contents.clients = documents / 10;
    if (!fillBenchStore(path, contents)) {
        std::printf("list switching: the store could not be made\n");
        return;
    }
    CoreDataManager store(path);
    InvoiceDataBaseService lists(&store);
    // The invoices are fetched before the view model is built, so loading the store stays out of
    // the timed switches.
    lists.fetchInvoices();
    InvoicesViewModel viewModel(&lists);

    // After the first switch, each one leaves the segment shown just before it, so no switch is
    // timed as a no-op.
    const SegmentInvoiceType order[] = {SegmentInvoiceType::paid, SegmentInvoiceType::unpaid,
                                        SegmentInvoiceType::all};
    // times[i] holds the ten switches to order[i], and each median in the print is taken over
    // those ten.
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
            // rowCount() is read again on every pass and caps the reads at 20 rows, as many as the
            // page shows first.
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
    // The folder is made first, because both figures write their files into it.
    QDir().mkpath(dataFolder);
    printThumbnailFigure(dataFolder);
    printListSwitchingFigure(dataFolder);
}
