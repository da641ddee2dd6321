// Reports benchmark: a store of 100,000 invoices in three currencies (USD, EUR, GBP) over
// three years, for 1,000 clients (every 50th invoice without one), a third of them paid.
// Prints the median time to recompute the reports (totals, client rows sorted, segments)
// for a new period and for a new currency, next to the same sums asked of SQLite
// directly, and the time to open a client's document list (which reloads the lists), each
// with the resident memory.
#include "BenchFigures.h"
#include "BenchStore.h"
#include "ClientEntity.h"
#include "ClientInvoicesListViewModel.h"
#include "CoreDataManager.h"
#include "InvoiceDataBaseService.h"
#include "InvoiceEntity.h"
#include "ReportsViewModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

void printTabShellFigures(const QString &dataFolder);

namespace {

constexpr int invoiceCount = 100000;
constexpr int clientCount = 1000;
constexpr int runs = 31;

double medianMs(const std::function<void(int)> &step)
{
    QList<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        step(i);
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

void print(const char *what, double ms, const QString &detail = QString())
{
    std::printf("%-58s %8.2f ms | resident %6.1f MB%s\n", what, ms, residentMegabytes(),
                detail.isEmpty() ? "" : qPrintable(QStringLiteral(" | ") + detail));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    // Headless unless a platform is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A home of its own: the process-wide store the tab shell opens is the one filled here.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QGuiApplication app(argc, argv);
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dataFolder);
    const QString path = CoreDataManager::defaultDatabasePath();
    BenchStoreContents contents;
    contents.documents = invoiceCount;
    contents.currencies = {QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("GBP")};
    contents.clients = clientCount;
    contents.estimateEvery = 0;
    contents.withoutClientEvery = 50;
    contents.firstDay = QDate(2023, 1, 1);
    contents.days = 3 * 365;
    if (!fillBenchStore(path, contents))
        return 1;
    std::printf("%d invoices in USD, EUR and GBP, %d clients\n", invoiceCount, clientCount);

    // The floor: SQLite summing the same invoices by itself.
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery sum(db);
        sum.prepare(QStringLiteral(
            "SELECT count(*), sum(total), sum(CASE WHEN is_paid THEN total ELSE 0 END)"
            " FROM invoice WHERE is_invoice AND currency = ? AND due_date >= ? AND due_date < ?"));
        const qint64 lower = QDate(2023, 1, 1).startOfDay().toMSecsSinceEpoch();
        const qint64 upper = QDate(2024, 1, 1).startOfDay().toMSecsSinceEpoch();
        qint64 count = 0;
        const double ms = medianMs([&](int) {
            sum.addBindValue(QStringLiteral("USD"));
            sum.addBindValue(lower);
            sum.addBindValue(upper);
            sum.exec();
            sum.next();
            count = sum.value(0).toLongLong();
        });
        print("SQLite: sum of one currency over one year (floor)", ms,
              QStringLiteral("%1 invoices").arg(count));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));

    QElapsedTimer timer;
    timer.start();
    auto *store = new CoreDataManager(path);
    InvoiceDataBaseService service(store);
    service.fetchInvoices();
    print("open the store and load the lists", timer.nsecsElapsed() / 1e6);

    ReportsViewModel reports(Currency::USD, &service);
    const QDateTime yearStart = QDate(2023, 1, 1).startOfDay();
    const QDateTime yearEnd = QDate(2023, 12, 31).startOfDay();
    reports.setDateRange({yearStart, yearEnd});

    const double newPeriod = medianMs([&](int i) {
        // Alternates between two periods, so each run is a change.
        reports.setDateRange(i % 2 ? CustomCalendarRules::DateRange{yearStart, yearEnd}
                                   : CustomCalendarRules::DateRange{yearStart.addDays(1), yearEnd});
    });
    print("reports for a new period (one year)", newPeriod,
          QStringLiteral("%1 invoices, %2 client rows, %3")
              .arg(reports.totalInvoiceCount())
              .arg(reports.clientInvoiceReportModel()->count())
              .arg(reports.formattedTotal()));

    const double newCurrency =
        medianMs([&](int i) { reports.setCurrency(i % 2 ? Currency::USD : Currency::EUR); });
    print("reports for a new currency (one year)", newCurrency,
          QStringLiteral("%1 invoices, %2 client rows")
              .arg(reports.totalInvoiceCount())
              .arg(reports.clientInvoiceReportModel()->count()));

    const QDateTime all = QDate(2022, 1, 1).startOfDay();
    const QDateTime allEnd = QDate(2026, 12, 31).startOfDay();
    const double wholeStore = medianMs([&](int i) {
        reports.setDateRange(i % 2 ? CustomCalendarRules::DateRange{all, allEnd}
                                   : CustomCalendarRules::DateRange{all.addDays(1), allEnd});
    });
    print("reports for a new period (every invoice of the currency)", wholeStore,
          QStringLiteral("%1 invoices").arg(reports.totalInvoiceCount()));

    const QDateTime month = QDate(2024, 3, 1).startOfDay();
    const double oneMonth = medianMs([&](int i) {
        reports.setDateRange({month, i % 2 ? month.addDays(30) : month.addDays(29)});
    });
    print("reports for a new period (one month)", oneMonth,
          QStringLiteral("%1 invoices").arg(reports.totalInvoiceCount()));

    // After a paid change (stored with its disk sync) the next report reads the paid flags
    // again; after a reload of the lists it reads the whole list again.
    const QList<InvoiceEntity *> unpaid = service.unPaidInvoices()->items();
    const double afterPaid = medianMs([&](int i) { service.setPaid(true, unpaid.at(i)->id()); });
    const double afterPaidReport = medianMs([&](int i) {
        service.setPaid(true, unpaid.at(runs + i)->id());
        reports.reload();
    });
    print("reports after a paid change (the change itself not counted)",
          afterPaidReport - afterPaid);
    QList<double> rebuilds;
    for (int i = 0; i < runs; ++i) {
        service.fetchInvoices();
        timer.restart();
        reports.reload();
        rebuilds << timer.nsecsElapsed() / 1e6;
    }
    std::sort(rebuilds.begin(), rebuilds.end());
    print("reports after the lists were reloaded (whole list read)", rebuilds.at(runs / 2));

    const ClientInvoiceReport row = reports.clientInvoiceReport().first();
    const double openList = medianMs([&](int) {
        ClientInvoicesListViewModel list(row, &service);
        list.refetchInvoices();
    });
    print("open a client's document list (reloads the lists)", openList);

    printTabShellFigures(dataFolder);
    delete store;
    return 0;
}
