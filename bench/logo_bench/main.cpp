// Logo benchmark: makes the files a logo may be given as (an ordinary photo and logo, a PDF
// drawing two million rectangles, tiny JPEGs and PNGs declaring huge pictures, SVGs of
// 100,000 and 1,000,000 elements, large photos and pictures, files at the bounds of what is
// read, SVGs whose entities grow when read, SVGs whose style sheets are slow to apply and SVGs
// that draw slowly at the size of a logo) and, for each, measures in a child process of its
// own (every picture from elsewhere is read by the picture reader, a process of its own under
// its limits; its start is counted):
//   pick      the picked file turned into the logo (the picture reader's PNG of it);
//   profile   a stored logo shown in the profile form's logo circle (131 x 131): the time the
//             GUI thread is held by setting it, and the time until it is shown;
//   document  a stored logo decoded for a document's template;
//   save      a document saved from the template chooser with the logo stored in the
//             profile: the longest the event loop stalls until the save is done, and whether
//             the document holds a picture (the logo, not the catalogue's drawing).
// Each line gives the outcome, the time and the child's peak resident memory (VmHWM).
//
//   logo_bench [case ...]     (QT_QPA_PLATFORM=offscreen when headless)

#include "BenchFigures.h"
#include "ChooseTemplateViewModel.h"
#include "CoreDataManager.h"
#include "HostileImages.h"
#include "InvoiceDataBaseService.h"
#include "Layout.h"
#include "LogoImageView.h"
#include "PickedPhoto.h"
#include "QuorvelFonts.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

using namespace HostileImages;

constexpr int childTimeoutSeconds = 180;

double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// A photo-like picture: smooth colour with fine detail, so that it does not compress to
// nothing.
QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 255 / width + (x * y) % 17) & 0xFF, (y * 255 / height) & 0xFF,
                           ((x ^ y) & 0x3F) + 100);
    }
    return image;
}

// An SVG of `count` stroked, translucent curves of a few segments each: costlier to draw than
// squares.
QByteArray svgOfCurves(int count, bool translucent)
{
    QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000">)"
                     R"(<g fill="#3366cc" stroke="#202020" stroke-width="3")";
    svg += translucent ? " fill-opacity=\"0.5\">" : ">";
    for (int i = 0; i < count; ++i) {
        const QByteArray x = QByteArray::number(i % 900), y = QByteArray::number(i % 887);
        svg += "<path d=\"M" + x + " " + y + " c40 -60 80 60 120 0 s40 60 80 0 l-60 90 z\"/>\n";
    }
    svg += "</g></svg>";
    return svg;
}

// An SVG of one stroked path of about `bytes` bytes of zigzag segments.
QByteArray svgOfOnePath(int bytes)
{
    QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000">)"
                     R"(<path fill="#3366cc" stroke="#202020" stroke-width="2" d="M0 0)";
    for (int i = 0; svg.size() < bytes - 100; ++i)
        svg += " L" + QByteArray::number(i % 1000) + " " + QByteArray::number((i * 7) % 1000);
    svg += R"("/></svg>)";
    return svg;
}

struct File
{
    QString name;
    std::function<QByteArray()> make;
};

QList<File> files()
{
    return {
        {QStringLiteral("logo 400x200 PNG"),
         [] {
             QImage image = photo(400, 200);
             return encoded(image, "png");
         }},
        // An ordinary pick: a photo of a megapixel, a small drawing.
        {QStringLiteral("photo 1200x850 JPEG (1 megapixel)"),
         [] { return encoded(photo(1200, 850), "jpeg"); }},
        {QStringLiteral("small SVG logo"),
         [] {
             return QByteArray(
                 R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="120">)"
                 R"(<rect x="4" y="4" width="192" height="112" rx="16" fill="#4663FF"/>)"
                 R"(<circle cx="60" cy="60" r="36" fill="#FFD60A" stroke="#202020" )"
                 R"(stroke-width="3"/><text x="110" y="70" font-size="28" )"
                 R"(fill="white">Logo</text></svg>)");
         }},
        {QStringLiteral("PDF of 2,000,000 rectangles"), [] { return pdfOfRectangles(2'000'000); }},
        {QStringLiteral("progressive JPEG declaring 15000x15000"),
         [] { return jpegDeclaring(15000, true); }},
        {QStringLiteral("baseline JPEG declaring 15000x15000"),
         [] { return jpegDeclaring(15000, false); }},
        {QStringLiteral("photo 8000x6000 JPEG"), [] { return encoded(photo(8000, 6000), "jpeg"); }},
        {QStringLiteral("picture 5000x5000 PNG"), [] { return encoded(photo(5000, 5000), "png"); }},
        {QStringLiteral("SVG of 4,900 elements"), [] { return svgOfElements(4'900); }},
        {QStringLiteral("SVG of 100,000 elements"), [] { return svgOfElements(100'000); }},
        {QStringLiteral("SVG of 1,000,000 elements"), [] { return svgOfElements(1'000'000); }},
        // At the bounds: what is still read.
        {QStringLiteral("progressive JPEG declaring 6000x6000"),
         [] { return jpegDeclaring(6000, true); }},
        {QStringLiteral("SVG of 4,900 stroked curves"), [] { return svgOfCurves(4'900, false); }},
        {QStringLiteral("SVG of 4,900 stroked, translucent curves"),
         [] { return svgOfCurves(4'900, true); }},
        {QStringLiteral("SVG of one stroked path of 2 MB"), [] { return svgOfOnePath(2'000'000); }},
        // Entities the reader expands: a few bytes standing for megabytes.
        {QStringLiteral("SVG of an entity of 4,000 letters used 5,000 times"),
         [] { return svgOfEntityUses(4000, 5000); }},
        {QStringLiteral("SVG of the entity used 50,000 times"),
         [] { return svgOfEntityUses(4000, 50'000); }},
        {QStringLiteral("SVG of the entity used 690,000 times"),
         [] { return svgOfEntityUses(4000, 690'000); }},
        {QStringLiteral("SVG of the entity used 5,000 times in an attribute"),
         [] { return svgOfEntityUses(4000, 5000, true); }},
        // Drawings that take a moment small and minutes at the size of a logo.
        {QStringLiteral("SVG of one path of 200,000 lines with dashes of 0.001"),
         [] { return svgOfOneLongPath(200'000, 2, "0.001 0.001"); }},
        {QStringLiteral("SVG of one path of 10,000 curves with dashes of 0.001"),
         [] { return svgOfOneCurvedPath(10'000, 2, "0.001 0.001"); }},
        {QStringLiteral("SVG of one path of 30,000 lines a unit wide"),
         [] { return svgOfOneLongPath(30'000, 1, QByteArray()); }},
        {QStringLiteral("SVG of one path of 10,000 curves a unit wide"),
         [] { return svgOfOneCurvedPath(10'000, 1, QByteArray()); }},
        // Costly to parse: style rules over many shapes, descendant rules over deep nesting.
        {QStringLiteral("SVG of 8,000 style rules over 4,900 squares"),
         [] { return svgOfStyleRules(8000, 4900); }},
        {QStringLiteral("SVG of 200 descendant rules over 2,000 nested groups"),
         [] { return svgOfDeepNesting(2000, 200); }},
        {QStringLiteral("SVG of 4,900 lines of text"), [] { return svgOfTexts(4900); }},
        {QStringLiteral("PNG declaring 60000x60000"), [] { return pngDeclaring(60000, 60000); }},
        // What still draws.
        {QStringLiteral("SVG of a path of 20 dashed lines"),
         [] { return svgOfOneLongPath(20, 2, "4 4"); }},
    };
}

const QStringList stages = {QStringLiteral("pick"), QStringLiteral("profile"),
                            QStringLiteral("document"), QStringLiteral("save")};

// Saves a document from the template chooser with `logo` stored in the profile while a timer
// of 1 ms runs; the longest gap between its ticks is the longest stall of the event loop.
QString saveWithLogo(const QByteArray &logo, double &stall)
{
    QuorvelFonts::load();
    QTemporaryDir dir;
    CoreDataManager store(dir.filePath(QStringLiteral("CoreDataModel.sqlite")));
    InvoiceDataBaseService lists(&store);
    BusinessProfileInput profile;
    profile.ownerName = QStringLiteral("Mira Quell Studio");
    profile.email = QStringLiteral("hello@mira.example");
    profile.imageData = logo;
    store.createOrUpdateBusinessProfile(profile);
    ClientInput client;
    client.id = QUuid::createUuid();
    client.clientName = QStringLiteral("Harbour Lights Ltd");
    ChooseTemplateInvoiceModel model;
    model.id = QUuid::createUuid();
    model.client = store.createClient(client);
    model.number = QStringLiteral("INV-1");
    model.invoiceDate = QDateTime::currentDateTime();
    model.dueDate = model.invoiceDate.addDays(14);
    model.currency = QStringLiteral("USD");
    ChooseTemplateViewModel chooser(model, InvoiceViewType::createInvoice(), &lists,
                                    FileManagerPDFService(dir.path()), nullptr);
    InvoiceEntity *stored = nullptr;
    QObject::connect(&chooser, &ChooseTemplateViewModel::saved,
                     [&stored](InvoiceEntity *invoice) { stored = invoice; });
    QElapsedTimer tick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        stall = std::max(stall, tick.nsecsElapsed() / 1e6);
        tick.restart();
    });
    ticker.start(1);
    tick.start();
    // Pressed from the event loop, as the button is.
    QTimer::singleShot(0, &chooser, [&chooser] { chooser.saveInvoice(); });
    QElapsedTimer idle;
    idle.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while ((!stored || chooser.isSaving()) && !chooser.shouldShowError() &&
           idle.elapsed() < 120'000);
    stall = std::max(stall, tick.nsecsElapsed() / 1e6);
    if (!stored)
        return QStringLiteral("not saved");
    QFile pdf(stored->pdfFilePathValue().toLocalFile());
    if (!pdf.open(QIODevice::ReadOnly))
        return QStringLiteral("no file");
    return pdf.readAll().contains("/Subtype /Image") ? QStringLiteral("logo printed")
                                                     : QStringLiteral("asset printed");
}

// Runs one stage on one file, in this process; prints one line.
int runChild(const QString &stage, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = file.readAll();
    file.close();
    QElapsedTimer timer;
    timer.start();
    QString outcome;
    double held = -1;
    if (stage == QLatin1String("pick")) {
        const PickedPhoto::Prepared prepared = PickedPhoto::prepare(bytes);
        outcome = prepared.data ? QStringLiteral("logo of %1 KB").arg(prepared.data->size() / 1024)
                                : QStringLiteral("refused");
    } else if (stage == QLatin1String("profile")) {
        LogoImageView view;
        view.setSize(QSizeF(131, 131));
        view.setCircular(true);
        view.setImageData(bytes);
        held = timer.nsecsElapsed() / 1e6;
        // Shown once the picture is there; a picture that is no image never shows.
        QElapsedTimer idle;
        idle.start();
        // (A view without an isDecoding property decodes while the data is set.)
        while (!view.hasImage() && view.property("isDecoding").toBool() && idle.elapsed() < 30'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        outcome = view.hasImage() ? QStringLiteral("shown") : QStringLiteral("placeholder");
    } else if (stage == QLatin1String("save")) {
        outcome = saveWithLogo(bytes, held);
    } else {
        const auto source = Layout::ImageSource::fromData(bytes);
        outcome = source ? QStringLiteral("drawn") : QStringLiteral("asset drawn instead");
    }
    const double total = timer.nsecsElapsed() / 1e6;
    std::printf("%-9s %-21s %9.0f ms", qPrintable(stage), qPrintable(outcome), total);
    if (held >= 0)
        std::printf(stage == QLatin1String("save") ? "  (longest stall  %7.0f ms)"
                                                   : "  (GUI thread held %7.0f ms)",
                    held);
    else
        std::printf("  %28s", "");
    std::printf("  peak %7.1f MB\n", peakMegabytes());
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QUORVEL_PICTURE_READER"))
        qputenv("QUORVEL_PICTURE_READER", QUORVEL_BENCH_PICTURE_READER);
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() == 3 && arguments.first() == QLatin1String("--child"))
        return runChild(arguments.at(1), arguments.at(2));

    QTemporaryDir dir;
    std::printf("logo_bench: each case in a process of its own (peak = its VmHWM; a bare "
                "process of this program holds about %.0f MB)\n",
                residentMegabytes());
    std::fflush(stdout);
    const QList<File> all = files();
    for (int i = 0; i < all.size(); ++i) {
        const File &file = all.at(i);
        if (!arguments.isEmpty() && !arguments.contains(QString::number(i + 1)))
            continue;
        const QString path = dir.filePath(QStringLiteral("file-%1").arg(i + 1));
        {
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(file.make()) < 0)
                return 1;
        }
        std::printf("\n%d. %s: %lld bytes\n", i + 1, qPrintable(file.name),
                    static_cast<long long>(QFileInfo(path).size()));
        std::fflush(stdout);
        for (const QString &stage : stages) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--child"), stage, path});
            if (!child.waitForFinished(childTimeoutSeconds * 1000)) {
                child.kill();
                child.waitForFinished();
                std::printf("%-9s stopped after %d s\n", qPrintable(stage), childTimeoutSeconds);
            }
            std::fflush(stdout);
        }
    }
    return 0;
}
