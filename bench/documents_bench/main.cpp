// Times the document editor and the template chooser on this machine:
//   - a save from the chooser (profile read, template model, PDF, file, store) of a new
//     invoice with 1 and with 50 lines, median of the runs;
//   - the editor's subtotal and total recomputed over 200 lines, median of the runs;
// and prints the resident memory after each part.
//
//   documents_bench [runs]     (default 25; QT_QPA_PLATFORM=offscreen when headless)

#include "ChooseTemplateViewModel.h"
#include "CoreDataManager.h"
#include "CreateInvoiceViewModel.h"
#include "InvoiceDataBaseService.h"
#include "NotificationService.h"
#include "QuorvelFonts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

// Defined in ListPreviewFigures.cpp; main calls it last, with a temporary folder of its own.
void printListPreviewFigures(const QString &dataFolder);

namespace {

// Sorts a copy and takes the element at size / 2, which is the upper middle when the count is
// even: for 4 values it is the third smallest. Callers pass at least one value, since runs is at
// least 1.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Reads the VmRSS line of the Linux /proc/self/status. From "VmRSS:   123456 kB" it drops the
// label, trims, and keeps the first word, 123456. It gives -1 when the file can't be read or has
// no such line.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Line i is priced "i.50" and stores the text "(2i).85" as its total (i = 3 gives "3.50" and
// "6.85"); the total is written as given, not computed.
ItemServiceEntity *makeLine(CoreDataManager &store, int i)
{
    ItemServiceInput input;
    input.id = QUuid::createUuid();
    input.isItem = true;
    input.name = QStringLiteral("Design work, part %1").arg(i);
    input.price = QStringLiteral("%1.50").arg(i);
    input.quantity = QStringLiteral("2");
    input.discountType = DiscountType::percentage;
    input.discount = QStringLiteral("10");
    input.tax = QStringLiteral("5");
    input.currency = Currency::USD;
    input.total = QStringLiteral("%1.85").arg(i * 2);
    return store.createItemService(input);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A non-numeric argument gives 0 from atoi and becomes 1 run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 25;
    QuorvelFonts::load();

    QTemporaryDir dir;
    CoreDataManager store(dir.filePath(QStringLiteral("CoreDataModel.sqlite")));
    InvoiceDataBaseService lists(&store);
    BusinessProfileInput profile;
    profile.ownerName = QStringLiteral("Mira Quell Studio");
    profile.email = QStringLiteral("hello@mira.example");
    profile.country = QStringLiteral("United Kingdom");
    // The profile is stored before any save, because the step-by-step save below dereferences
    // fetchBusinessProfile() without checking it.
    store.createOrUpdateBusinessProfile(profile);
    ClientInput clientInput;
    clientInput.id = QUuid::createUuid();
    clientInput.clientName = QStringLiteral("Harbour Lights Ltd");
    clientInput.email = QStringLiteral("accounts@harbour.example");
    ClientEntity *client = store.createClient(clientInput);
    QList<ItemServiceEntity *> lines;
    // The 200 lines are made once. The chooser cases take the first 1 or 50 of them, and the
    // editor gets all 200.
    for (int i = 1; i <= 200; ++i)
        lines << makeLine(store, i);
    const FileManagerPDFService files(dir.path());

    std::printf("documents_bench: %d runs per case, resident memory at start %ld KiB\n", runs,
                residentKiB());
    for (int count : {1, 50}) {
        std::vector<double> times, drawing, storing;
        // One warm-up save first: fonts and the template code are loaded once per process.
        for (int run = 0; run <= runs; ++run) {
            ChooseTemplateInvoiceModel model;
            model.id = QUuid::createUuid();
            model.client = client;
            model.number = QStringLiteral("INV-%1").arg(run);
            model.invoiceDate = QDateTime::currentDateTime();
            model.dueDate = model.invoiceDate.addDays(14);
            model.freeField = QStringLiteral("Thank you for your business.");
            model.currency = QStringLiteral("USD");
            model.discount = QStringLiteral("10");
            model.tax = QStringLiteral("5");
            model.subtotal = 1234.5;
            model.total = 1166.6;
            model.itemOrServices = lines.mid(0, count);
            ChooseTemplateViewModel chooser(model, InvoiceViewType::createInvoice(), &lists, files,
                                            nullptr);
            // run % 5 cycles through five template indices, so each median mixes the templates.
            chooser.setTemplateIndex(run % 5);
            QElapsedTimer timer;
            timer.start();
            InvoiceEntity *stored = chooser.saveInvoice();
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            if (!stored) {
                std::printf("save failed: %s\n", qPrintable(chooser.alert().subtitle));
                return 1;
            }
            // Run 0 is the warm-up, so every vector ends with exactly runs values.
            if (run > 0)
                times.push_back(ms);
            // The same steps one by one, to see where the time goes.
            ChooseTemplateInvoiceModel again = model;
            // A new id makes the second save store a further invoice instead of the first one
            // again, so each run adds two invoices to the store.
            again.id = QUuid::createUuid();
            ChooseTemplateViewModel steps(again, InvoiceViewType::createInvoice(), &lists, files,
                                          nullptr);
            steps.setTemplateIndex(run % 5);
            timer.restart();
            const QUrl url =
                steps.renderAndWritePDF(steps.makeTemplateModel(*store.fetchBusinessProfile()));
            const double drawn = double(timer.nsecsElapsed()) / 1e6;
            timer.restart();
            steps.persistInvoice(steps.makeInvoiceInput(url));
            if (run > 0) {
                drawing.push_back(drawn);
                storing.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
        }
        std::printf("save from the chooser, %2d line(s): median %.2f ms (min %.2f, max %.2f), "
                    "resident %ld KiB\n",
                    count, median(times), *std::min_element(times.begin(), times.end()),
                    *std::max_element(times.begin(), times.end()), residentKiB());
        std::printf("    of which template model + PDF + file %.2f ms, store %.2f ms (medians)\n",
                    median(drawing), median(storing));
    }

    CreateInvoiceViewModel editor(InvoiceViewType::createInvoice(), &store, nullptr);
    // Each line is posted as a selectedItemService notification after the editor exists; the
    // printed count shows how many lines the editor holds.
    for (ItemServiceEntity *line : lines)
        NotificationService::post(AppNotification::selectedItemService, QVariant::fromValue(line));
    editor.setDiscount(QStringLiteral("10"));
    // A comma decimal, "7,5", as typed in the form.
    editor.setTax(QStringLiteral("7,5"));
    std::vector<double> times;
    QString shown;
    // At least 200 repetitions however few runs are asked for, so the median rests on enough
    // samples.
    for (int run = 0; run < std::max(runs, 200); ++run) {
        QElapsedTimer timer;
        timer.start();
        // What the screen redraws: the subtotal and the total, from the texts.
        shown = editor.subtotalText() + editor.totalText();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("editor subtotal and total over %lld lines: median %.3f ms (max %.3f) -> %s, "
                "resident %ld KiB\n",
                static_cast<long long>(editor.itemServices()->count()), median(times),
                *std::max_element(times.begin(), times.end()), qPrintable(editor.totalText()),
                residentKiB());
    // The preview thumbnail and the list segments, over a store of their own.
    QTemporaryDir listFolder;
    // The list store and thumbnails go into a folder apart from the chooser's store, and the
    // folder is removed when main returns.
    printListPreviewFigures(listFolder.path());
    return 0;
}
