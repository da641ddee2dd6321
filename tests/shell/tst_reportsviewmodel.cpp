/*
 * Tests ReportsViewModel, which sums the stored invoices of one currency whose due moment falls
 * inside a range of whole days. It turns them into totals, client rows sorted by total, and paid
 * and unpaid chart segments, and the tests also cover its calendar notifications, its period text
 * and the DonutChartRules ring geometry. A test fills a ReportsFixture, constructs the model on
 * the fixture's service, then sets a currency and a range; setting either refreshes the report and
 * emits invoiceReportModelChanged. Data-driven cases list their documents as Doc values and
 * compare rows and segments as flattened strings. Writes made straight to the file through
 * sideExec or bulkInsert need reload() before the store sees them.
 */
#include "ReportsFixture.h"

#include "ClientInvoiceReport.h"
#include "CustomCalendarRules.h"
#include "DonutChartGeometry.h"
#include "NotificationService.h"
#include "ReportAmount.h"
#include "ReportsViewModel.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// One stored document of a case: its client (none when empty), currency, due moment (none
// when invalid), total, paid flag and kind.
struct Doc
{
    QString client;
    QString currency;
    QDateTime due;
    double total = 0;
    bool paid = false;
    bool isInvoice = true;
};

QDateTime at(QDate day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    // Adds hour, minute, second and millisecond to the local start of the day, computed in 64 bits
    // through 1000LL; at(last, 23, 59, 59, 999) is 86,399,999 ms after the start of 12 March.
    return day.startOfDay().addMSecs(((hour * 60 + minute) * 60 + second) * 1000LL + ms);
}

// The three-day period 10 to 12 March 2025 that most cases report on.
const QDate first(2025, 3, 10);
const QDate last(2025, 3, 12);

// "name count total paid unpaid" for each client row, in order.
QStringList rowsOf(const ReportsViewModel &model)
{
    QStringList rows;
    // Rows come in the model's order, so the expected lists also check the sort by total.
    for (const auto &row : model.clientInvoiceReportModel()->rows())
        rows << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(row.report.name)
                    .arg(row.report.invoices.size())
                    .arg(row.total.toFixed2(), row.paidTotal.toFixed2(),
                         row.unpaidTotal.toFixed2());
    return rows;
}

QString segmentsOf(const ReportsViewModel &model)
{
    QStringList parts;
    // Labels with their values to two decimals, joined by |, as in Paid:0.00|Unpaid:13.00.
    for (const InvoiceReportChartSegment &segment : model.chartSegment())
        parts << QStringLiteral("%1:%2").arg(segment.label).arg(segment.value, 0, 'f', 2);
    return parts.join(u'|');
}

} // namespace

// Lets QList<Doc> serve as a QTest data column.
Q_DECLARE_METATYPE(QList<Doc>)

class TestReportsViewModel : public QObject
{
    Q_OBJECT

private slots:
    void report_data();
    void report();
    void documentsWithoutCurrencyOrDueDateAreSkipped();
    void totalsAreExactDecimalSums_data();
    void totalsAreExactDecimalSums();
    void damagedTotalsAreLeftOut_data();
    void damagedTotalsAreLeftOut();
    void clientRowsOfStoredClients();
    void changesOfStoredInvoicesShowOnTheNextRefresh();
    void freshModelShowsTodayAfterReload();
    void everyChoiceRefreshes();
    void calendarClosing_data();
    void calendarClosing();
    void calendarHandlerEndsWithTheModel();
    void showCalendarPostsThePeriod();
    void periodText_data();
    void periodText();
    void ringSegments_data();
    void ringSegments();
    void arcOutline();
};

void TestReportsViewModel::report_data()
{
    QTest::addColumn<QList<Doc>>("docs");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QDate>("lower");
    QTest::addColumn<QDate>("upper");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("totals"); // "total paid unpaid"
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("segments");

    const QString usd = QStringLiteral("USD");
    // Totals 1, 2, 4, 8 and 16 tell the documents apart. The start of 10 March (1) and the last
    // second and millisecond of 12 March (4, 8) are in. One millisecond earlier (2) and the start
    // of 13 March (16) are out, giving 3 documents and 13.00. Bob's 8 comes before Ann's 1 + 4 =
    // 5.
    QTest::newRow("period ends: first moment in, last millisecond in, next day out")
        << QList<Doc>{{"Ann", usd, at(first), 1},
                      {"Ann", usd, at(first).addMSecs(-1), 2},
                      {"Ann", usd, at(last, 23, 59, 59), 4},
                      {"Bob", usd, at(last, 23, 59, 59, 999), 8},
                      {"Bob", usd, at(last.addDays(1)), 16}}
        << usd << first << last << qint64(3) << "13.00 0.00 13.00"
        << QStringList{"Bob 1 8.00 0.00 8.00", "Ann 2 5.00 0.00 5.00"} << "Paid:0.00|Unpaid:13.00";
    // Only the paid 10 at noon is in; the start of the next day and one second before the day are
    // out.
    QTest::newRow("single day") << QList<Doc>{{"Ann", usd, at(first, 12), 10, true},
                                              {"Ann", usd, at(first.addDays(1)), 20},
                                              {"Ann", usd, at(first).addSecs(-1), 40}}
                                << usd << first << first << qint64(1) << "10.00 10.00 0.00"
                                << QStringList{"Ann 1 10.00 10.00 0.00"}
                                << "Paid:10.00|Unpaid:0.00";
    // The range is given as 12 March to 10 March and still covers both days: 10 + 5 = 15, 5 of it
    // paid.
    QTest::newRow("reversed ends are put in order")
        << QList<Doc>{{"Ann", usd, at(first, 8), 10}, {"Ann", usd, at(last, 8), 5, true}} << usd
        << last << first << qint64(2) << "15.00 5.00 10.00" << QStringList{"Ann 2 15.00 5.00 10.00"}
        << "Paid:5.00|Unpaid:10.00";
    // The first moment of 2015 and the last millisecond of 2024 count, 1 + 2 = 3; 1 January 2025
    // and 23:00 on 31 December 2014 do not.
    QTest::newRow("ten years") << QList<Doc>{{"Ann", usd, at(QDate(2015, 1, 1)), 1},
                                             {"Ann", usd, at(QDate(2024, 12, 31), 23, 59, 59, 999),
                                              2},
                                             {"Ann", usd, at(QDate(2025, 1, 1)), 4},
                                             {"Ann", usd, at(QDate(2014, 12, 31), 23), 8}}
                               << usd << QDate(2015, 1, 1) << QDate(2024, 12, 31) << qint64(2)
                               << "3.00 0.00 3.00" << QStringList{"Ann 2 3.00 0.00 3.00"}
                               << "Paid:0.00|Unpaid:3.00";
    // Only the exactly spelled USD invoice counts: EUR and XYZ are other codes, lower-case usd
    // does not match, and the 8 is an estimate.
    QTest::newRow("other currency, unknown currency, another case and estimates never count")
        << QList<Doc>{{"Ann", "EUR", at(first, 9), 1},
                      {"Ann", "XYZ", at(first, 9), 2},
                      {"Ann", "usd", at(first, 9), 4},
                      {"Ann", usd, at(first, 9), 8, false, false},
                      {"Ann", usd, at(first, 9), 16}}
        << usd << first << last << qint64(1) << "16.00 0.00 16.00"
        << QStringList{"Ann 1 16.00 0.00 16.00"} << "Paid:0.00|Unpaid:16.00";
    QTest::newRow("a document of another currency counts in its own")
        << QList<Doc>{{"Ann", "EUR", at(first, 9), 1.5}, {"Ann", usd, at(first, 9), 16}} << "EUR"
        << first << last << qint64(1) << "1.50 0.00 1.50" << QStringList{"Ann 1 1.50 0.00 1.50"}
        << "Paid:0.00|Unpaid:1.50";
    // The clientless paid 100 counts in the totals and in the count of 2 but gets no row, so only
    // Ann's 1.00 is listed.
    QTest::newRow("clientless documents count in the totals, in no row")
        << QList<Doc>{{"", usd, at(first, 9), 100, true}, {"Ann", usd, at(first, 9), 1}} << usd
        << first << last << qint64(2) << "101.00 100.00 1.00" << QStringList{"Ann 1 1.00 0.00 1.00"}
        << "Paid:100.00|Unpaid:1.00";
    // With no document in the period, the chart shows two No Data segments of 100 each.
    QTest::newRow("nothing in the period: no rows, no data")
        << QList<Doc>{{"Ann", usd, at(last.addDays(3)), 5}} << usd << first << last << qint64(0)
        << "0.00 0.00 0.00" << QStringList{} << "No Data:100.00|No Data:100.00";
    // 0 + 25 - 25 = 0: all three documents are counted and both rows kept, but a zero grand total
    // gives the No Data chart, and the tied rows keep Ann first.
    QTest::newRow("totals adding up to 0 are counted with rows, chart has no data")
        << QList<Doc>{{"Ann", usd, at(first, 9), 0},
                      {"Bob", usd, at(first, 9), 25, true},
                      {"Bob", usd, at(first, 10), -25}}
        << usd << first << last << qint64(3) << "0.00 25.00 -25.00"
        << QStringList{"Ann 1 0.00 0.00 0.00", "Bob 2 0.00 25.00 -25.00"}
        << "No Data:100.00|No Data:100.00";
    // 9999999999999.99 - 0.01 + 1234567890123.45 = 11234567890123.43, and the unpaid part is -0.01
    // + 1234567890123.45 = 1234567890123.44. The rows fall by total, with Bob's -0.01 last.
    QTest::newRow("negative and 13-digit totals")
        << QList<Doc>{{"Ann", usd, at(first, 9), 9999999999999.99, true},
                      {"Bob", usd, at(first, 9), -0.01},
                      {"Cid", usd, at(first, 9), 1234567890123.45}}
        << usd << first << last << qint64(3)
        << "11234567890123.43 9999999999999.99 1234567890123.44"
        << QStringList{"Ann 1 9999999999999.99 9999999999999.99 0.00",
                       "Cid 1 1234567890123.45 0.00 1234567890123.45", "Bob 1 -0.01 0.00 -0.01"}
        << "Paid:9999999999999.99|Unpaid:1234567890123.44";
    // Cid's 5 + 5, Ann's 10 and Bob's 10 tie behind Dan's 20 and keep the order in which the
    // clients first appear in the documents: Cid, Ann, Bob.
    QTest::newRow("ties in client totals keep the order clients first appear in")
        << QList<Doc>{{"Cid", usd, at(first, 9), 5},
                      {"Ann", usd, at(first, 9), 10},
                      {"Bob", usd, at(first, 9), 10},
                      {"Cid", usd, at(first, 9), 5},
                      {"Dan", usd, at(first, 9), 20}}
        << usd << first << last << qint64(5) << "50.00 0.00 50.00"
        << QStringList{"Dan 1 20.00 0.00 20.00", "Cid 2 10.00 0.00 10.00", "Ann 1 10.00 0.00 10.00",
                       "Bob 1 10.00 0.00 10.00"}
        << "Paid:0.00|Unpaid:50.00";
}

void TestReportsViewModel::report()
{
    QFETCH(QList<Doc>, docs);
    QFETCH(QString, currency);
    QFETCH(QDate, lower);
    QFETCH(QDate, upper);

    ReportsFixture fixture;
    QList<InvoiceEntity *> stored;
    for (const Doc &doc : docs)
        stored << fixture.addInvoice(doc.client, doc.currency, doc.due, doc.total, doc.paid,
                                     doc.isInvoice);
    fixture.service->fetchInvoices();

    // Built for USD; setCurrencyCode then picks the case's currency.
    ReportsViewModel model(Currency::USD, fixture.service.get());
    model.setCurrencyCode(currency);
    // Both ends are given as the start of their day, yet the whole upper day counts.
    model.setDateRange({lower.startOfDay(), upper.startOfDay()});
    QVERIFY(model.dateRange().lower <= model.dateRange().upper);

    QTEST(model.invoiceReportModel().totalInvoiceCount, "count");
    const InvoiceReportModel &totals = model.invoiceReportModel();
    QTEST(QStringLiteral("%1 %2 %3")
              .arg(totals.exactTotal.toFixed2(), totals.exactPaidTotal.toFixed2(),
                   totals.exactUnpaidTotal.toFixed2()),
          "totals");
    QCOMPARE(totals.currency, currency);
    // The formatted total is the code, a space and the exact total to two decimals.
    QCOMPARE(model.formattedTotal(), currency + u' ' + totals.exactTotal.toFixed2());
    QTEST(rowsOf(model), "rows");
    QTEST(segmentsOf(model), "segments");

    // Each row's invoices keep the order of the source list.
    for (const ClientInvoiceReport &row : model.clientInvoiceReport()) {
        QCOMPARE(row.currency, currencyOrUSD(currency));
        // stored is in creation order, so strictly rising indexes show that each row keeps its
        // invoices in source order and holds only its own client's.
        qsizetype previous = -1;
        for (InvoiceEntity *invoice : row.invoices) {
            const qsizetype index = stored.indexOf(invoice);
            QVERIFY(index > previous);
            QCOMPARE(invoice->client(), row.client);
            previous = index;
        }
    }
}

void TestReportsViewModel::documentsWithoutCurrencyOrDueDateAreSkipped()
{
    ReportsFixture fixture;
    const QDateTime due = at(first, 9);
    fixture.addInvoice(QStringLiteral("Ann"), QStringLiteral("USD"), due, 1);
    fixture.addInvoice(QStringLiteral("Ann"), QStringLiteral("USD"), due, 2);
    fixture.addInvoice(QStringLiteral("Ann"), QStringLiteral("USD"), due, 4);
    // A NULL currency on the 2 and a NULL due date on the 4 drop both from the report, leaving the
    // 1.
    fixture.sideExec(QStringLiteral("UPDATE invoice SET currency = NULL WHERE total = 2"));
    fixture.sideExec(QStringLiteral("UPDATE invoice SET due_date = NULL WHERE total = 4"));
    fixture.reload();

    ReportsViewModel model(Currency::USD, fixture.service.get());
    model.setDateRange({first.startOfDay(), last.startOfDay()});
    QCOMPARE(model.invoiceReportModel().totalInvoiceCount, 1);
    QCOMPARE(model.formattedTotal(), QStringLiteral("USD 1.00"));
    QCOMPARE(rowsOf(model), QStringList{QStringLiteral("Ann 1 1.00 0.00 1.00")});
}

void TestReportsViewModel::totalsAreExactDecimalSums_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("expected");

    // A binary-floating sum of these prints USD 1234567891000.03.
    QTest::newRow("100,000 invoices") << 100000 << 12345678.91 << "USD 1234567891000.00";
    // 10 × 1234567890123.45 = 12345678901234.50.
    QTest::newRow("13-digit totals") << 10 << 1234567890123.45 << "USD 12345678901234.50";
    QTest::newRow("tenths") << 1000 << 0.1 << "USD 100.00";
    // Not whole cents: kept exactly, rounded halves away from zero when printed.
    QTest::newRow("half cents") << 3 << 0.005 << "USD 0.02";
}

void TestReportsViewModel::totalsAreExactDecimalSums()
{
    QFETCH(int, count);
    QFETCH(double, total);

    ReportsFixture fixture;
    // bulkInsert writes the documents straight into the file, unpaid, without a client and due at
    // noon on 10 March; reload() makes the store read them.
    fixture.bulkInsert(count, QStringLiteral("USD"), total, at(first, 12));
    fixture.reload();

    ReportsViewModel model(Currency::USD, fixture.service.get());
    // A single-day range on 10 March holds all of them.
    model.setDateRange({first.startOfDay(), first.startOfDay()});
    QCOMPARE(model.invoiceReportModel().totalInvoiceCount, count);
    QTEST(model.formattedTotal(), "expected");
    QTEST(model.formattedUnpaidTotal(), "expected");
    QCOMPARE(model.formattedPaidTotal(), QStringLiteral("USD 0.00"));
}

void TestReportsViewModel::damagedTotalsAreLeftOut_data()
{
    QTest::addColumn<QStringList>("stored"); // totals as written into the file
    QTest::addColumn<int>("damaged");
    QTest::addColumn<QString>("expected");

    // 10.5 plus a stored infinity leaves 10.50 and one warning.
    QTest::newRow("infinity") << QStringList{"10.5", "1e999"} << 1 << "10.50";
    QTest::newRow("negative infinity") << QStringList{"-1e999", "4"} << 1 << "4.00";
    // Both infinities are left out, with two warnings, leaving 1.25.
    QTest::newRow("both") << QStringList{"1e999", "-1e999", "1.25"} << 2 << "1.25";
    // The largest doubles are amounts, however absurd, and are added exactly.
    QTest::newRow("1e308 counts") << QStringList{"1e308", "1"} << 0
                                  << "1" + QString(307, u'0') + "1.00";
}

// A stored total that is no number is damaged data: a line is printed for each such
// document when the store is read (not again at each refresh), and the sums leave it out.
void TestReportsViewModel::damagedTotalsAreLeftOut()
{
    QFETCH(QStringList, stored);
    QFETCH(int, damaged);
    QFETCH(QString, expected);

    ReportsFixture fixture;
    for (int i = 0; i < stored.size(); ++i) {
        // Each document is added with total 0, then its total is overwritten in the file with the
        // case's literal, matched by invoice number.
        InvoiceEntity *invoice =
            fixture.addInvoice(QStringLiteral("Ann"), QStringLiteral("USD"), at(first, 12), 0);
        fixture.sideExec(QStringLiteral("UPDATE invoice SET total = %1 WHERE invoice_number = '%2'")
                             .arg(stored.at(i), *invoice->invoiceNumber()));
    }
    const QRegularExpression line(QStringLiteral("^Document [0-9a-f-]{36}: the stored total is "
                                                 "no number"));
    // One warning is expected per damaged document. failOnWarning then fails the test on any
    // further matching line, so a second print at a refresh would fail it.
    for (int i = 0; i < damaged; ++i)
        QTest::ignoreMessage(QtWarningMsg, line);
    QTest::failOnWarning(line);
    // The warnings come here, when reload() reads the store.
    fixture.reload();

    ReportsViewModel model(Currency::USD, fixture.service.get());
    // Two range changes give two refreshes, which must print nothing more.
    model.setDateRange({first.startOfDay(), first.startOfDay()});
    model.setDateRange({first.startOfDay(), last.startOfDay()});
    QCOMPARE(model.formattedTotal(), "USD " + expected);
    QCOMPARE(model.formattedUnpaidTotal(), "USD " + expected);
    // The row still counts every document, damaged ones included, while its sums leave them out.
    QCOMPARE(rowsOf(model),
             QStringList{QStringLiteral("Ann %1 %2 0.00 %2").arg(stored.size()).arg(expected)});
}

void TestReportsViewModel::clientRowsOfStoredClients()
{
    ReportsFixture fixture;
    const QDateTime due = at(first, 9);
    fixture.addInvoice(QStringLiteral("Ann"), QStringLiteral("USD"), due, 1);
    fixture.addInvoice(QStringLiteral("Bob"), QStringLiteral("USD"), due, 2);
    // A client stored without an id or a name.
    fixture.sideExec(QStringLiteral(
        "UPDATE client SET id = NULL, client_name = NULL WHERE client_name = 'Bob'"));
    fixture.reload();

    ReportsViewModel model(Currency::USD, fixture.service.get());
    model.setDateRange({first.startOfDay(), first.startOfDay()});
    const QList<ClientInvoiceReport> rows = model.clientInvoiceReport();
    // Bob's nameless row comes first on its larger total, 2 against Ann's 1.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].name, QString());
    // Even without a stored client id, the row has a non-null id.
    QVERIFY(!rows[0].id.isNull());
    QCOMPARE(rows[1].name, QStringLiteral("Ann"));
    QCOMPARE(rows[1].id, rows[1].client->id());
    QCOMPARE(rows[1].total(), 1.0);

    // A row is the same when built from the same client and invoices.
    ClientInvoiceReport copy = rows[1];
    QVERIFY(copy == rows[1]);
    copy.invoices.append(rows[0].invoices);
    // Adding invoices makes the copy differ.
    QVERIFY(!(copy == rows[1]));

    // The list model shows what the rows hold.
    ClientInvoiceReportListModel *list = model.clientInvoiceReportModel();
    const QModelIndex second = list->index(1);
    QCOMPARE(list->data(second, ClientInvoiceReportListModel::NameRole).toString(), "Ann");
    QCOMPARE(list->data(second, ClientInvoiceReportListModel::InvoiceCountRole).toInt(), 1);
    // The unpaid text role gives the amount with two decimals and no currency code.
    QCOMPARE(list->data(second, ClientInvoiceReportListModel::UnpaidTotalTextRole).toString(),
             "1.00");
    QCOMPARE(list->data(second, ClientInvoiceReportListModel::ClientRole).value<QObject *>(),
             rows[1].client);
}

void TestReportsViewModel::changesOfStoredInvoicesShowOnTheNextRefresh()
{
    ReportsFixture fixture;
    InvoiceEntity *edited = fixture.addInvoice("Ann", "USD", at(first, 9), 10);
    InvoiceEntity *paid = fixture.addInvoice("Ann", "USD", at(first, 9), 20);
    InvoiceEntity *deleted = fixture.addInvoice("Bob", "USD", at(first, 9), 40);
    fixture.addInvoice("Cid", "USD", at(first, 9), 80);
    ReportsViewModel model(Currency::USD, fixture.service.get());
    model.setDateRange({first.startOfDay(), first.startOfDay()});
    // 10 + 20 + 40 + 80 = 150 before any change.
    QCOMPARE(model.formattedTotal(), QStringLiteral("USD 150.00"));

    // An edit moves one invoice out of the currency, another is paid, one is deleted.
    InvoiceInput input = StoreFixture::invoice("1", edited->invoiceDateValue());
    // The same id as the first invoice, so updateInvoice replaces it, now in EUR.
    input.id = edited->id();
    input.client = edited->client();
    input.currency = "EUR";
    input.dueDate = edited->dueDateValue();
    input.total = 10;
    fixture.service->updateInvoice(input);
    fixture.service->setPaid(true, paid->id());
    fixture.service->deleteInvoice(deleted->id());
    // A client deleted while its invoices use it stays on them: they count, in its row.
    fixture.store->deleteClient(fixture.client("Cid"));

    // After reload() the EUR 10 and the deleted 40 are gone, leaving the paid 20 and Cid's 80, 100
    // in all.
    model.reload();
    QCOMPARE(model.invoiceReportModel().totalInvoiceCount, 2);
    QCOMPARE(model.formattedTotal(), QStringLiteral("USD 100.00"));
    QCOMPARE(model.formattedPaidTotal(), QStringLiteral("USD 20.00"));
    QCOMPARE(rowsOf(model), (QStringList{QStringLiteral("Cid 1 80.00 0.00 80.00"),
                                         QStringLiteral("Ann 1 20.00 20.00 0.00")}));
    // The edited invoice now counts under EUR alone.
    model.setCurrency(Currency::EUR);
    QCOMPARE(model.formattedTotal(), QStringLiteral("EUR 10.00"));
}

void TestReportsViewModel::freshModelShowsTodayAfterReload()
{
    ReportsFixture fixture;
    const QDate today = QDate::currentDate();
    fixture.addInvoice(QStringLiteral("Ann"), QStringLiteral("USD"), at(today, 12), 7);
    fixture.addInvoice(QStringLiteral("Ann"), QStringLiteral("USD"), at(today.addDays(1), 12), 9);

    // A new model's range is today to today, yet its report stays empty, with no chart or ring
    // values, until reload() computes it.
    ReportsViewModel model(Currency::USD, fixture.service.get());
    QCOMPARE(model.dateRange().lower, today.startOfDay());
    QCOMPARE(model.dateRange().upper, today.startOfDay());
    QCOMPARE(model.invoiceReportModel().totalInvoiceCount, 0);
    QCOMPARE(model.formattedTotal(), QStringLiteral("USD 0.00"));
    QVERIFY(model.chartSegment().isEmpty());
    QVERIFY(model.ringValues().isEmpty());

    model.reload();
    QCOMPARE(model.invoiceReportModel().totalInvoiceCount, 1);
    QCOMPARE(model.formattedTotal(), QStringLiteral("USD 7.00"));
    // Ring values are paid, then unpaid: nothing paid and 7 unpaid, while tomorrow's 9 stays out.
    QCOMPARE(model.ringValues(), (QList<double>{0, 7}));
}

void TestReportsViewModel::everyChoiceRefreshes()
{
    ReportsFixture fixture;
    fixture.addInvoice(QStringLiteral("Ann"), QStringLiteral("EUR"), at(first, 12), 3);
    ReportsViewModel model(Currency::USD, fixture.service.get());
    QSignalSpy refreshed(&model, &ReportsViewModel::invoiceReportModelChanged);
    QSignalSpy currencyChanged(&model, &ReportsViewModel::currencyChanged);

    // Each setter call refreshes once; the first, in USD, finds no USD document.
    model.setDateRange({first.startOfDay(), first.startOfDay()});
    QCOMPARE(refreshed.size(), 1);
    QCOMPARE(model.formattedTotal(), QStringLiteral("USD 0.00"));

    model.setCurrencyCode(QStringLiteral("EUR"));
    QCOMPARE(refreshed.size(), 2);
    QCOMPARE(model.formattedTotal(), QStringLiteral("EUR 3.00"));

    // The same currency again, and the same period again, each refresh.
    fixture.addInvoice(QStringLiteral("Ann"), QStringLiteral("EUR"), at(first, 13), 4);
    // Setting EUR again still refreshes and picks up the 4 added since: 3 + 4 = 7.
    model.setCurrencyCode(QStringLiteral("EUR"));
    QCOMPARE(refreshed.size(), 3);
    QCOMPARE(model.formattedTotal(), QStringLiteral("EUR 7.00"));
    model.setDateRange(model.dateRange());
    QCOMPARE(refreshed.size(), 4);

    // A code outside the list changes nothing.
    model.setCurrencyCode(QStringLiteral("XYZ"));
    // XYZ is refused: the code stays EUR and neither signal fires, so currencyChanged keeps the
    // count from the earlier calls.
    QCOMPARE(model.currencyCode(), QStringLiteral("EUR"));
    QCOMPARE(refreshed.size(), 4);
    QCOMPARE(currencyChanged.size(), 2);
}

void TestReportsViewModel::calendarClosing_data()
{
    QTest::addColumn<QVariant>("object");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QDate>("lower");
    QTest::addColumn<QDate>("upper");

    const QDate today = QDate::currentDate();
    // A hideCalendar object carrying a valid range is taken, as is a plain map with reversed ends,
    // which is put in order.
    QTest::newRow("a range") << CustomCalendarSelection::toVariant(
                                    CustomCalendarRules::dayRange(first, last))
                             << true << first << last;
    QTest::newRow("a reversed range")
        << QVariant(QVariantMap{{"lower", last.startOfDay()}, {"upper", first.startOfDay()}})
        << true << first << last;
    // An empty selection, no object, a text or an invalid date leave the range at today.
    QTest::newRow("no period") << CustomCalendarSelection::toVariant(std::nullopt) << false << today
                               << today;
    QTest::newRow("no object") << QVariant() << false << today << today;
    QTest::newRow("a text") << QVariant(QStringLiteral("10 Mar 2025")) << false << today << today;
    QTest::newRow("a range of invalid dates")
        << QVariant(QVariantMap{{"lower", QDateTime()}, {"upper", last.startOfDay()}}) << false
        << today << today;
}

void TestReportsViewModel::calendarClosing()
{
    QFETCH(QVariant, object);
    QFETCH(bool, taken);
    QFETCH(QDate, lower);
    QFETCH(QDate, upper);

    ReportsFixture fixture;
    // The invoice is due on 12 March, so a taken range of 10 to 12 March gives USD 3.00.
    fixture.addInvoice(QStringLiteral("Ann"), QStringLiteral("USD"), at(last, 12), 3);
    ReportsViewModel model(Currency::USD, fixture.service.get());
    QSignalSpy refreshed(&model, &ReportsViewModel::invoiceReportModelChanged);

    // The model observes hideCalendar from construction: a taken object refreshes it once, any
    // other object not at all.
    NotificationService::post(AppNotification::hideCalendar, object);
    QCOMPARE(refreshed.size(), taken ? 1 : 0);
    QCOMPARE(model.dateRange().lower.date(), lower);
    QCOMPARE(model.dateRange().upper.date(), upper);
    if (taken)
        QCOMPARE(model.formattedTotal(), QStringLiteral("USD 3.00"));
}

void TestReportsViewModel::calendarHandlerEndsWithTheModel()
{
    ReportsFixture fixture;
    // Constructed on the heap so it can be deleted while its hideCalendar handler is registered.
    auto *model = new ReportsViewModel(Currency::USD, fixture.service.get());
    QSignalSpy destroyed(model, &QObject::destroyed);
    delete model;
    QCOMPARE(destroyed.size(), 1);
    // Nothing is left to run, so nothing crashes.
    NotificationService::post(
        AppNotification::hideCalendar,
        CustomCalendarSelection::toVariant(CustomCalendarRules::dayRange(first, last)));
}

void TestReportsViewModel::showCalendarPostsThePeriod()
{
    ReportsFixture fixture;
    ReportsViewModel model(Currency::USD, fixture.service.get());
    model.setDateRange(CustomCalendarRules::dayRange(first, last));
    QObject context;
    QList<QVariant> posted;
    // context is the local QObject the observer is tied to.
    NotificationService::observe(AppNotification::showCalendar, &context,
                                 [&posted](const QVariant &object) { posted << object; });
    // showCalendar posts showCalendar once, carrying the current range in the form fromVariant
    // reads back.
    model.showCalendar();
    QCOMPARE(posted.size(), 1);
    const auto range = CustomCalendarSelection::fromVariant(posted.first());
    QVERIFY(range.has_value());
    QCOMPARE(*range, model.dateRange());
}

void TestReportsViewModel::periodText_data()
{
    QTest::addColumn<QDateTime>("lower");
    QTest::addColumn<QDateTime>("upper");
    QTest::addColumn<QString>("text");

    // The same day at 00:00 and at 18:00 reads as one date.
    QTest::newRow("one day") << at(QDate(2025, 3, 5)) << at(QDate(2025, 3, 5), 18) << "5 Mar 2025";
    // Different days are joined by an en dash with spaces.
    QTest::newRow("two days") << at(QDate(2025, 3, 5)) << at(QDate(2025, 3, 6))
                              << QStringLiteral("5 Mar 2025 \u2013 6 Mar 2025");
    QTest::newRow("across years") << at(QDate(2024, 12, 31)) << at(QDate(2025, 1, 1))
                                  << QStringLiteral("31 Dec 2024 \u2013 1 Jan 2025");
}

void TestReportsViewModel::periodText()
{
    QFETCH(QDateTime, lower);
    QFETCH(QDateTime, upper);
    ReportsFixture fixture;
    ReportsViewModel model(Currency::USD, fixture.service.get());
    model.setDateRange({lower, upper});
    QTEST(model.dateRangeText(), "text");
}

void TestReportsViewModel::ringSegments_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QString>("segments"); // "from..to" per value
    QTest::addColumn<QString>("arcs");     // "index:from..to" per drawn arc

    QTest::newRow("no values: the grey ring") << QList<double>{} << ""
                                              << "";
    QTest::newRow("values adding up to 0: the grey ring") << QList<double>{0, 0} << ""
                                                          << "";
    // Each value takes its share of the turn, trimmed by 0.025 at both ends: 100 and 100 give
    // 0..0.5 and 0.5..1, which become 0.025..0.475 and 0.525..0.975.
    QTest::newRow("two equal values") << QList<double>{100, 100} << "0.025..0.475 0.525..0.975"
                                      << "0:0.025..0.475 1:0.525..0.975";
    // A zero share trims to 0.025..-0.025, which runs backwards and is not drawn, so only index 1
    // becomes an arc.
    QTest::newRow("nothing paid: one arc with one gap at the top")
        << QList<double>{0, 40} << "0.025..-0.025 0.025..0.975"
        << "1:0.025..0.975";
    // The share 0..0.01 trims to 0.025..-0.015 and is left out; the second, 0.01..1, becomes
    // 0.035..0.975.
    QTest::newRow("a share under the gaps is left out, never drawn backwards")
        << QList<double>{1, 99} << "0.025..-0.015 0.035..0.975"
        << "1:0.035..0.975";
    // -50 is laid out as a zero share and left out of the whole, so 100 fills the ring, exactly as
    // in the nothing-paid case.
    QTest::newRow("a negative share has no room")
        << QList<double>{-50, 100} << "0.025..-0.025 0.025..0.975"
        << "1:0.025..0.975";
    // 1, 1 and 2 out of 4 make a quarter, a quarter and a half, but only indexes 0 and 1 become
    // arcs.
    QTest::newRow("at most two arcs")
        << QList<double>{1, 1, 2} << "0.025..0.225 0.275..0.475 0.525..0.975"
        << "0:0.025..0.225 1:0.275..0.475";
}

void TestReportsViewModel::ringSegments()
{
    QFETCH(QList<double>, values);
    QStringList segments;
    for (const auto &segment : DonutChartRules::segments(values))
        segments
            << QStringLiteral("%1..%2").arg(segment.from, 0, 'f', 3).arg(segment.to, 0, 'f', 3);
    QTEST(segments.join(u' '), "segments");
    QStringList arcs;
    for (const auto &arc : DonutChartRules::arcs(values)) {
        // Every drawn arc must run forward.
        QVERIFY(arc.to > arc.from);
        arcs << QStringLiteral("%1:%2..%3")
                    .arg(arc.index)
                    .arg(arc.from, 0, 'f', 3)
                    .arg(arc.to, 0, 'f', 3);
    }
    QTEST(arcs.join(u' '), "arcs");
}

void TestReportsViewModel::arcOutline()
{
    // A quarter from the top: starts on the outer edge at the top centre, takes the short
    // way round, ends with a round cap.
    const QString quarter = DonutChartRules::arcPath(0, 0.25, 200, 20);
    // In a 200 box with a 20 band, the path moves to the top centre, draws an outer arc of radius
    // 100 to the right middle, then a cap of radius 10 to the inner edge at 180,100.
    QVERIFY2(quarter.startsWith(QStringLiteral("M 100.000 0.000 A 100.000 100.000 0 0 1 "
                                               "200.000 100.000 A 10.000 10.000 0 0 1 180.000 "
                                               "100.000")),
             qPrintable(quarter));
    QVERIFY(quarter.endsWith(u'Z'));
    // More than half a turn takes the long way.
    QVERIFY(DonutChartRules::arcPath(0.025, 0.975, 200, 20).contains(QStringLiteral(" 0 1 1 ")));
    // Nothing for an empty or backward arc, or a ring too small for its band.
    QVERIFY(DonutChartRules::arcPath(0.3, 0.2, 200, 20).isEmpty());
    // Size 10 gives an outer radius of 5, against a band of 20.
    QVERIFY(DonutChartRules::arcPath(0, 0.5, 10, 20).isEmpty());
}

QTEST_GUILESS_MAIN(TestReportsViewModel)
#include "tst_reportsviewmodel.moc"
