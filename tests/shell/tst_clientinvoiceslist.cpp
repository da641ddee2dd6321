/*
 * Tests ClientInvoicesListViewModel, the list of one client's invoices opened from a report row.
 * It checks which stored documents the list picks, its All, Paid and Unpaid segments, and how a
 * paid change reaches the entity, the service's own lists and the reports. Each test fills a
 * ReportsFixture with addInvoice, then builds the model from a ClientInvoiceReport and the
 * fixture's InvoiceDataBaseService. Changes made straight to the file go through sideExec,
 * followed by reload() when the store must read them.
 */
#include "ReportsFixture.h"

#include "ClientInvoiceFilterModel.h"
#include "ClientInvoicesListViewModel.h"
#include "InvoiceListModel.h"
#include "ReportsViewModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {
QDateTime due(int day)
{
    // Due at 09:00 local time on the given day of March 2025.
    return QDate(2025, 3, day).startOfDay().addSecs(9 * 3600);
}

// addInvoice numbers documents 1, 2, 3 in order of creation, so this list tells which of the added
// documents are shown and in what order.
QStringList numbersOf(const QList<InvoiceEntity *> &invoices)
{
    QStringList numbers;
    for (const InvoiceEntity *invoice : invoices)
        numbers << invoice->invoiceNumberText();
    return numbers;
}
} // namespace

class TestClientInvoicesList : public QObject
{
    Q_OBJECT

private slots:
    void showsEveryInvoiceOfTheStoredClient();
    void segmentsFollowPaidChanges();
    void paidChangeReachesTheReport();
    void failedPaidChangeKeepsTheStoredState();
    void openingReloadsTheLists();
    void rowsNeedADueDateAndANamedClient();
    void noInvoicesForTheClient();
};

void TestClientInvoicesList::showsEveryInvoiceOfTheStoredClient()
{
    ReportsFixture fixture;
    fixture.addInvoice("Ann", "EUR", due(1), 10);               // 1: other currency
    fixture.addInvoice("Ann", "USD", due(28), 20, true);        // 2: outside any short period
    fixture.addInvoice("Bob", "USD", due(5), 30);               // 3: another client
    fixture.addInvoice("Ann", "USD", due(5), 40, false, false); // 4: an estimate
    fixture.addInvoice("", "USD", due(5), 50);                  // 5: no client
    // Another client with the same name as Ann.
    ClientEntity *twin = fixture.store->createClient(StoreFixture::client("Ann"));
    // Number 6 belongs to a second client also named Ann and must stay out of the list, so
    // invoices are matched to the client entity, not to its name.
    InvoiceInput input = StoreFixture::invoice("6", QDateTime(QDate(2019, 1, 1), QTime(9, 0)));
    input.client = twin;
    input.currency = "USD";
    fixture.service->createInvoice(input);
    fixture.service->fetchInvoices();

    // The row's currency is EUR and its period is empty, yet both 1 (EUR) and 2 (USD, due late in
    // the month) are listed. The list takes every invoice of the client whatever its currency or
    // period, and leaves out estimates, other clients' documents and clientless ones.
    ClientInvoiceReport report(fixture.client("Ann"), {}, Currency::EUR);
    ClientInvoicesListViewModel model(report, fixture.service.get());
    QAbstractItemModelTester tester(model.allInvoices(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);

    QCOMPARE(model.title(), QStringLiteral("Ann"));
    // 1 comes before 2: fixture documents are dated a day earlier each, and the reloaded lists run
    // by invoice date, newest first.
    QCOMPARE(numbersOf(model.allInvoices()->items()), (QStringList{"1", "2"}));
    QCOMPARE(numbersOf(model.paidInvoices()->items()), QStringList{"2"});
    QCOMPARE(numbersOf(model.unpaidInvoices()->items()), QStringList{"1"});
    QCOMPARE(numbersOf(model.filterByClient(fixture.service->allInvoices()->items())),
             (QStringList{"1", "2"}));

    QCOMPARE(model.currentInvoices(), model.allInvoices());
    model.setInvoiceSelectionIndex(2);
    QCOMPARE(model.currentInvoices(), model.unpaidInvoices());
    // An index past the three segments still leaves Unpaid selected.
    model.setInvoiceSelectionIndex(7);
    QCOMPARE(model.invoiceSelection(), SegmentInvoiceType::unpaid);
    QCOMPARE(model.segments(), (QStringList{"All", "Paid", "Unpaid"}));
}

void TestClientInvoicesList::segmentsFollowPaidChanges()
{
    ReportsFixture fixture;
    InvoiceEntity *first = fixture.addInvoice("Ann", "USD", due(1), 10);
    fixture.addInvoice("Ann", "USD", due(2), 20);
    fixture.service->fetchInvoices();
    ClientInvoicesListViewModel model(ClientInvoiceReport(fixture.client("Ann"), {}, Currency::USD),
                                      fixture.service.get());
    QAbstractItemModelTester paidTester(model.paidInvoices(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Counts countChanged on the Paid list, which must fire at least once when the document moves
    // into it.
    QSignalSpy paidCount(model.paidInvoices(), &ClientInvoiceFilterModel::countChanged);

    // Marking document 1 paid sets the entity, moves it from Unpaid to Paid and leaves All at two.
    model.updatePaidStatus(true, first->id());
    QVERIFY(first->isPaid());
    QCOMPARE(numbersOf(model.paidInvoices()->items()), QStringList{"1"});
    QCOMPARE(numbersOf(model.unpaidInvoices()->items()), QStringList{"2"});
    QCOMPARE(model.allInvoices()->count(), 2);
    QVERIFY(paidCount.size() >= 1);
    // The Invoices tab's lists moved it too.
    QVERIFY(fixture.service->paidInvoices()->items().contains(first));

    model.updatePaidStatus(false, first->id());
    QCOMPARE(model.paidInvoices()->count(), 0);
    QCOMPARE(model.unpaidInvoices()->count(), 2);
}

void TestClientInvoicesList::paidChangeReachesTheReport()
{
    ReportsFixture fixture;
    InvoiceEntity *invoice = fixture.addInvoice("Ann", "USD", due(3), 12.5);
    ReportsViewModel reports(Currency::USD, fixture.service.get());
    // The period 1 to 5 March holds the single 12.50 invoice due on 3 March, still unpaid, so the
    // paid total starts at zero.
    reports.setDateRange({due(1), due(5)});
    QCOMPARE(reports.formattedPaidTotal(), QStringLiteral("USD 0.00"));

    const ClientInvoiceReport row = reports.clientInvoiceReport().first();
    ClientInvoicesListViewModel list(row, fixture.service.get());
    list.updatePaidStatus(true, invoice->id());

    // Coming back to the reports shows it again, computed anew.
    reports.reload();
    // The 12.50 has moved from the unpaid side to the paid side, in the totals and in Ann's row.
    QCOMPARE(reports.formattedPaidTotal(), QStringLiteral("USD 12.50"));
    QCOMPARE(reports.formattedUnpaidTotal(), QStringLiteral("USD 0.00"));
    QCOMPARE(reports.clientInvoiceReport().first().paidTotal(), 12.5);
}

void TestClientInvoicesList::failedPaidChangeKeepsTheStoredState()
{
    ReportsFixture fixture;
    InvoiceEntity *invoice = fixture.addInvoice("Ann", "USD", due(3), 10);
    ClientInvoicesListViewModel model(ClientInvoiceReport(fixture.client("Ann"), {}, Currency::USD),
                                      fixture.service.get());
    // The trigger aborts every UPDATE on invoice, so the store cannot save the paid flag. The
    // entity must keep its stored unpaid state and the segments must not move.
    fixture.sideExec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON invoice "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    model.updatePaidStatus(true, invoice->id());
    QVERIFY(!invoice->isPaid());
    QCOMPARE(model.paidInvoices()->count(), 0);
    QCOMPARE(model.unpaidInvoices()->count(), 1);
}

void TestClientInvoicesList::openingReloadsTheLists()
{
    ReportsFixture fixture;
    fixture.addInvoice("Ann", "USD", due(1), 10);
    fixture.addInvoice("Ann", "USD", due(2), 20);
    // Created documents go to the head of the lists; a reload orders them by invoice date.
    QCOMPARE(numbersOf(fixture.service->allInvoices()->items()), (QStringList{"2", "1"}));

    // itemsChanged on the service's All list marks the reload that building the model starts.
    QSignalSpy reloaded(fixture.service->allInvoices(), &InvoiceListModel::itemsChanged);
    ClientInvoicesListViewModel model(ClientInvoiceReport(fixture.client("Ann"), {}, Currency::USD),
                                      fixture.service.get());
    // QTRY_COMPARE runs the event loop until the reload arrives, since it may come after the
    // constructor returns.
    QTRY_COMPARE(reloaded.size(), 1);
    QCOMPARE(numbersOf(model.allInvoices()->items()), (QStringList{"1", "2"}));
}

void TestClientInvoicesList::rowsNeedADueDateAndANamedClient()
{
    ReportsFixture fixture;
    fixture.addInvoice("Ann", "USD", due(1), 10);
    fixture.addInvoice("Ann", "XYZ", due(2), 20);
    fixture.addInvoice("Ann", "USD", due(3), 30);
    // Removes document 3's due date in the file; reload() makes the store read it back without
    // one.
    fixture.sideExec(QStringLiteral("UPDATE invoice SET due_date = NULL WHERE total = 30"));
    fixture.reload();

    ClientInvoicesListViewModel model(ClientInvoiceReport(fixture.client("Ann"), {}, Currency::USD),
                                      fixture.service.get());
    ClientInvoiceFilterModel *all = model.allInvoices();
    // All three documents are still listed; a missing due date only turns off the row role.
    QCOMPARE(all->count(), 3);
    QStringList shown;
    for (int row = 0; row < all->count(); ++row) {
        const QModelIndex index = all->index(row, 0);
        // Each entry reads code:hasRow, with true printed as 1 and false as 0.
        shown << QStringLiteral("%1:%2")
                     .arg(all->data(index, ClientInvoiceFilterModel::CurrencyCodeRole).toString())
                     .arg(all->data(index, ClientInvoiceFilterModel::HasRowRole).toBool());
    }
    // A code no longer in the list shows as USD; no due date, no row.
    QCOMPARE(shown, (QStringList{"USD:1", "USD:1", "USD:0"}));
}

void TestClientInvoicesList::noInvoicesForTheClient()
{
    ReportsFixture fixture;
    // Only Bob has an invoice; client("Ann") creates Ann on first use, with none.
    fixture.addInvoice("Bob", "USD", due(1), 10);
    ClientInvoicesListViewModel model(ClientInvoiceReport(fixture.client("Ann"), {}, Currency::USD),
                                      fixture.service.get());
    // Each of the three segments must be empty.
    for (int segment = 0; segment < 3; ++segment) {
        model.setInvoiceSelectionIndex(segment);
        QCOMPARE(model.currentInvoices()->count(), 0);
    }
    QCOMPARE(model.title(), QStringLiteral("Ann"));

    // Without a client nothing is shown, and nothing breaks.
    ClientInvoicesListViewModel none(ClientInvoiceReport(nullptr, {}, Currency::USD),
                                     fixture.service.get());
    QCOMPARE(none.allInvoices()->count(), 0);
    QCOMPARE(none.title(), QString());
}

QTEST_GUILESS_MAIN(TestClientInvoicesList)
#include "tst_clientinvoiceslist.moc"
