// Renders each template with 1, 9, 13, 50, 200 and 1,000 rows and prints, per case, the
// median milliseconds per document, the pages, the bytes and the milliseconds per page;
// then the same for documents whose texts mix scripts and emoji (words set in fallback
// faces) and hold amounts too wide for their cells; then documents whose client name or free
// text is 50,000 or 100,000 letters long, in one word or in words; and the peak resident
// memory.
//
//   pdf_bench [runs]     (default 7 runs per case; QT_QPA_PLATFORM=offscreen when headless)

#include "CustomColors.h"
#include "PDFSaveService.h"
#include "QuorvelFonts.h"
#include "SampleDocument.h"
#include "TemplateType.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

InvoiceTemplateModel document(int rows)
{
    QList<InvoiceItemRowModel> items;
    for (int i = 1; i <= rows; ++i)
        items << SampleDocument::numberedLine(QStringLiteral("Design work, part %1").arg(i), i);
    return SampleDocument::document(
        items, {QStringLiteral("USD"), 1234.5, QStringLiteral("10"), QStringLiteral("5"),
                QStringLiteral("Thank you for your business."), 1172.78});
}

// The same document with Cyrillic and Greek words, emoji and amounts that do not fit their
// cells.
InvoiceTemplateModel mixedDocument(int rows)
{
    InvoiceTemplateModel model = document(rows);
    model.header.billTo.name = QStringLiteral("Общество Заря \u2615");
    model.header.billTo.address = QStringLiteral("Ελλάδα");
    model.summary.freeField = QStringLiteral("Спасибо за заявку \U0001F64F Thank you \U0001F389");
    model.summary.subtotal = 1e20;
    for (int i = 0; i < model.items.size(); ++i) {
        InvoiceItemRowModel &item = model.items[i];
        item.name = i % 2 ? QStringLiteral("Услуга моя %1").arg(i)
                          : QStringLiteral("Design \U0001F3A8 %1").arg(i);
        item.total =
            QStringLiteral("123456789012345678901234567890.%1").arg(i % 100, 2, 10, QChar(u'0'));
    }
    return model;
}

// The peak resident memory of the process, in kilobytes (0 where it cannot be read).
long long peakResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

struct Result
{
    double milliseconds = 0;
    int pages = 0;
    qsizetype bytes = 0;
};

Result measure(TemplateType type, const InvoiceTemplateModel &model, int runs)
{
    PDFSaveService service;
    std::vector<double> times;
    Result result;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const MadePages pages = service.makePages(type, model, color(CustomColors::blue));
        const QByteArray data = service.renderPDF(pages.pageCount, pages.pageBuilder);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        result.pages = pages.pageCount;
        result.bytes = data.size();
    }
    std::sort(times.begin(), times.end());
    result.milliseconds = times[times.size() / 2];
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    // Rendering needs no window: run headless unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QuorvelFonts::load();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const int rowCounts[] = {1, 9, 13, 50, 200, 1000};

    // One untimed document first, so font loading is not counted.
    measure(TemplateType::classic, document(1), 1);

    std::printf("%-11s %6s %10s %6s %10s %10s\n", "template", "rows", "ms/doc", "pages", "bytes",
                "ms/page");
    Result classicOne;
    Result classicThousand;
    for (TemplateType type : allCases<TemplateType>()) {
        for (int rows : rowCounts) {
            const Result r = measure(type, document(rows), rows >= 1000 ? std::min(runs, 5) : runs);
            std::printf("%-11s %6d %10.2f %6d %10lld %10.2f\n", qPrintable(rawValue(type)), rows,
                        r.milliseconds, r.pages, static_cast<long long>(r.bytes),
                        r.milliseconds / r.pages);
            if (type == TemplateType::classic && rows == 1)
                classicOne = r;
            if (type == TemplateType::classic && rows == 1000)
                classicThousand = r;
        }
    }
    std::printf("classic: 1 row %.2f ms, %lld bytes; 1000 rows %.2f ms, %d pages, %.2f ms/page\n",
                classicOne.milliseconds, static_cast<long long>(classicOne.bytes),
                classicThousand.milliseconds, classicThousand.pages,
                classicThousand.milliseconds / classicThousand.pages);
    std::printf("mixed scripts, emoji and wide amounts:\n");
    for (TemplateType type : {TemplateType::classic, TemplateType::minimal}) {
        for (int rows : {9, 200}) {
            const Result r = measure(type, mixedDocument(rows), runs);
            std::printf("%-11s %6d %10.2f %6d %10lld %10.2f\n", qPrintable(rawValue(type)), rows,
                        r.milliseconds, r.pages, static_cast<long long>(r.bytes),
                        r.milliseconds / r.pages);
        }
    }
    std::printf("long texts (client name, free text), with and without blanks:\n");
    struct LongText
    {
        const char *name;
        int letters;
        bool blanks;
        bool inName;
    };
    const LongText longTexts[] = {
        {"name, one word", 50'000, false, true},   {"name, one word", 100'000, false, true},
        {"name, words", 50'000, true, true},       {"free text, one word", 50'000, false, false},
        {"free text, words", 50'000, true, false},
    };
    std::printf("%-22s %8s %10s %6s %10s\n", "text", "letters", "ms/doc", "pages", "bytes");
    for (const LongText &text : longTexts) {
        QString content(text.letters, u'x');
        if (text.blanks) {
            for (int i = 9; i < content.size(); i += 10)
                content[i] = u' ';
        }
        InvoiceTemplateModel model = document(9);
        (text.inName ? model.header.billTo.name : model.summary.freeField) = content;
        const Result r = measure(TemplateType::classic, model, std::min(runs, 3));
        std::printf("%-22s %8d %10.2f %6d %10lld\n", text.name, text.letters, r.milliseconds,
                    r.pages, static_cast<long long>(r.bytes));
    }
    std::printf("peak resident memory: %lld kB\n", peakResidentKilobytes());
    return 0;
}
