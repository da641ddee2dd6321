// Store benchmark: builds stores of N documents (5 catalogue lines each, one client per
// 10 documents) and prints, per N, the time to open the store and load the four lists,
// the median createInvoice and setPaid times (each includes the disk sync; setPaid also for
// documents far down the lists), the time of
// nextInvoiceNumber and the resident memory. Each N runs in a fresh process so that its
// memory figure is its own. Last, the open of the largest store once more, as it was left by
// a program that ended without closing it (a crash log of one change beside it), and with
// none: the log is applied to a copy that is checked whole before it takes the store's place.
#include "BenchFigures.h"
#include "BenchStore.h"
#include "ClientEntity.h"
#include "CoreDataManager.h"
#include "InvoiceDataBaseService.h"
#include "InvoiceEntity.h"
#include "ItemServiceEntity.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

int runCase(const QString &path, int documents)
{
    QElapsedTimer timer;
    timer.start();
    auto *store = new CoreDataManager(path);
    InvoiceDataBaseService service(store);
    service.fetchInvoices();
    const double openMs = timer.nsecsElapsed() / 1e6;

    QList<double> numbering;
    for (int i = 0; i < 11; ++i) {
        timer.restart();
        store->nextInvoiceNumber(true);
        numbering << timer.nsecsElapsed() / 1e6;
    }

    const QList<ItemServiceEntity *> catalogue = store->fetchItemServices();
    ClientEntity *client = store->fetchClients().first();
    QList<double> creates;
    for (int i = 0; i < 41; ++i) {
        InvoiceInput input;
        input.id = QUuid::createUuid();
        input.client = client;
        input.number = store->nextInvoiceNumber(true);
        input.invoiceDate = QDateTime::currentDateTimeUtc();
        input.dueDate = input.invoiceDate.addDays(14);
        input.freeField = QStringLiteral("Thank you");
        input.currency = QStringLiteral("NOK");
        input.discount = QStringLiteral("0");
        input.tax = QStringLiteral("25");
        input.total = 1500;
        for (int k = 0; k < 5; ++k)
            input.itemOrServices << catalogue.at((i * 5 + k) % catalogue.size());
        input.pdfFilePath = QUrl::fromLocalFile(QStringLiteral("/tmp/invoice_bench.pdf"));
        input.type = TemplateType::minimal;
        timer.restart();
        service.createInvoice(input);
        creates << timer.nsecsElapsed() / 1e6;
    }

    QList<double> paid;
    const QList<InvoiceEntity *> unpaid = service.unPaidInvoices()->items();
    for (int i = 0; i < 41 && i < unpaid.size(); ++i) {
        timer.restart();
        service.setPaid(true, unpaid.at(i)->id());
        paid << timer.nsecsElapsed() / 1e6;
    }
    // Documents from the far end of the lists, and back: where a search by scanning
    // would cost the most.
    QList<double> paidFar;
    const QList<InvoiceEntity *> unpaidNow = service.unPaidInvoices()->items();
    for (int i = 0; i < 41 && i < unpaidNow.size(); ++i) {
        InvoiceEntity *document = unpaidNow.at(unpaidNow.size() - 1 - i * (unpaidNow.size() / 82));
        timer.restart();
        service.setPaid(true, document->id());
        service.setPaid(false, document->id());
        paidFar << timer.nsecsElapsed() / 2e6;
    }

    const double memory = residentMegabytes();
    std::printf(
        "N=%-7d open+load %8.1f ms | createInvoice median %6.2f ms | setPaid median %6.2f ms"
        " (far in the lists %6.2f ms) | nextInvoiceNumber %6.2f ms (then %5.3f) | resident %6.1f"
        " MB\n",
        documents, openMs, median(creates), median(paid), median(paidFar), numbering.first(),
        median(numbering.mid(1)), memory);
    std::fflush(stdout);
    delete store;
    return 0;
}

// The store as a program that ended without closing it leaves it: the file as before one
// change, and the log of that change beside it.
int leaveCrashLog(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray before = file.readAll();
    file.close();
    QByteArray log;
    {
        CoreDataManager store(path);
        if (!store.isOpen())
            return 1;
        ClientInput client;
        client.id = QUuid::createUuid();
        client.clientName = QStringLiteral("Written before the end");
        store.createClient(client);
        QFile wal(path + QStringLiteral("-wal"));
        if (!wal.open(QIODevice::ReadOnly))
            return 1;
        log = wal.readAll();
    }
    QFile::remove(path + QStringLiteral("-shm"));
    for (const auto &[name, bytes] : {std::pair{path, before}, std::pair{path + "-wal", log}}) {
        QFile out(name);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(bytes) != bytes.size())
            return 1;
    }
    return 0;
}

// The open and the first read of the lists alone.
int openCase(const QString &path, const QString &what)
{
    QElapsedTimer timer;
    timer.start();
    auto *store = new CoreDataManager(path);
    InvoiceDataBaseService service(store);
    service.fetchInvoices();
    const int documents = int(store->fetchInvoices().size());
    const double openMs = timer.nsecsElapsed() / 1e6;
    std::printf("open of %d documents, %s: %8.1f ms (%s) | resident %6.1f MB\n", documents,
                qPrintable(what), openMs, store->isOpen() ? "open" : "not open",
                residentMegabytes());
    std::fflush(stdout);
    delete store;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // store_bench --make PATH N | --case PATH N: one step, in a process of its own.
    if (args.size() == 4 && args.at(1) == u"--make")
        return fillBenchStore(args.at(2), BenchStoreContents::ofOwner(args.at(3).toInt())) ? 0 : 1;
    if (args.size() == 4 && args.at(1) == u"--case")
        return runCase(args.at(2), args.at(3).toInt());
    if (args.size() == 3 && args.at(1) == u"--crash-log")
        return leaveCrashLog(args.at(2));
    if (args.size() == 4 && args.at(1) == u"--open")
        return openCase(args.at(2), args.at(3));

    QByteArray last;
    for (int documents : {1000, 10000, 100000}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("CoreDataModel.sqlite"));
        const QStringList step = {path, QString::number(documents)};
        if (QProcess::execute(app.applicationFilePath(),
                              QStringList{QStringLiteral("--make")} + step) != 0)
            return 1;
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(app.applicationFilePath(), QStringList{QStringLiteral("--case")} + step);
        child.waitForFinished(-1);
        const QByteArray line = child.readAllStandardOutput();
        std::fputs(line.constData(), stdout);
        std::fflush(stdout);
        if (child.exitCode() != 0)
            return 1;
        last = line.trimmed();
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CoreDataModel.sqlite"));
    if (QProcess::execute(app.applicationFilePath(),
                          {QStringLiteral("--make"), path, QStringLiteral("100000")}) != 0)
        return 1;
    const auto run = [&](const QStringList &step) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(), step);
        child.waitForFinished(-1);
        return child.exitCode() == 0;
    };
    for (int round = 0; round < 2; ++round) {
        if (!run({QStringLiteral("--open"), path, QStringLiteral("no log")}) ||
            !run({QStringLiteral("--crash-log"), path}) ||
            !run({QStringLiteral("--open"), path, QStringLiteral("a crash log")}))
            return 1;
    }
    std::printf("summary (100,000 documents): %s\n",
                last.mid(last.indexOf("open+load")).constData());
    return 0;
}
