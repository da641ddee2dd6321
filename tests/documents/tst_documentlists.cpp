/*
 * Tests for the invoice and estimate list view models, run against a real SQLite store kept in a
 * temporary folder. Each test builds a Lists fixture and seeds documents through DocumentSeeds. It
 * then builds InvoicesViewModel and EstimatesViewModel over the fixture's service and checks four
 * things: their lists, the DocumentRowsModel they expose, the empty and loading flags, and
 * paid-status changes made from a row. Most tests seed before building the view models, so the
 * documents are already there at construction. The first test also adds documents afterwards and
 * checks that the pages follow.
 */
#include "DocumentRowsModel.h"
#include "DocumentSeeds.h"
#include "EstimatesViewModel.h"
#include "InvoicesViewModel.h"
#include "NotificationService.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using DocumentSeeds::Document;

namespace {

// Keeps the list's order, so a comparison with a QStringList checks both which documents are
// present and their sequence.
QStringList numbers(const QList<InvoiceEntity *> &documents)
{
    QStringList result;
    for (const InvoiceEntity *d : documents)
        result << d->invoiceNumberText();
    return result;
}

// Reads through the rows model rather than the entity lists, so the result holds only documents
// that actually became rows.
QStringList rowNumbers(const DocumentRowsModel *rows)
{
    QStringList result;
    for (int i = 0; i < rows->rowCount(); ++i)
        result << rows->entityAt(i)->invoiceNumberText();
    return result;
}

// A store, the document lists over it and the PDF folders, all in a temporary folder.
struct Lists
{
    // Declared first because members initialise in declaration order, and the store and PDF folder
    // take paths inside it. Being destroyed last, the folder is removed only after the store is
    // gone.
    QTemporaryDir dir;
    CoreDataManager store{dir.filePath(QStringLiteral("CoreDataModel.sqlite"))};
    // Holds a pointer to store, which is declared earlier and so outlives it.
    InvoiceDataBaseService service{&store};
    FileManagerPDFService files{dir.path()};

    // Takes the Document by value, so clearing withPdf never touches the caller's copy.
    InvoiceEntity *add(Document d)
    {
        d.withPdf = false; // the lists never read the file
        return DocumentSeeds::add(service, files, d);
    }
    // Every field other than the number and the paid flag keeps its Document default, including
    // the client and the due date.
    InvoiceEntity *invoice(const QString &number, bool isPaid = false)
    {
        Document d;
        d.number = number;
        d.isPaid = isPaid;
        return add(d);
    }
    InvoiceEntity *estimate(const QString &number)
    {
        Document d;
        d.number = number;
        d.isInvoice = false;
        return add(d);
    }
};

} // namespace

// The Invoices and Estimates pages' logic: mirrors of the published lists, the segment, the
// rows a list can draw, and the paid change from a row.
class TestDocumentLists : public QObject
{
    Q_OBJECT

private slots:
    // The pages are built after three documents exist, so the first checks cover what they read at
    // construction. The later checks cover what they pick up on their own.
    void mirrorsTheListsFromTheStart()
    {
        Lists l;
        l.invoice("1");
        l.invoice("2", true);
        l.estimate("E1");
        InvoicesViewModel invoices(&l.service);
        EstimatesViewModel estimates(&l.service);
        // For the rest of the test, every change the rows model reports is checked for
        // consistency, and any breach fails the test through QtTest.
        QAbstractItemModelTester tester(invoices.rows(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);

        // Newest first: "2" was added after "1" and is listed ahead of it, and estimate E1 appears
        // only on the estimates page.
        QCOMPARE(numbers(invoices.allInvoices()), QStringList({"2", "1"}));
        QCOMPARE(numbers(invoices.paidInvoices()), QStringList({"2"}));
        QCOMPARE(numbers(invoices.unPaidInvoices()), QStringList({"1"}));
        QCOMPARE(numbers(estimates.allEstimates()), QStringList({"E1"}));

        // A document made anywhere shows at the head of its page at once.
        QSignalSpy current(&invoices, &InvoicesViewModel::currentInvoicesChanged);
        QSignalSpy estimatesChanged(&estimates, &EstimatesViewModel::allEstimatesChanged);
        l.invoice("3");
        // At least once, because how many times the signal fires for one new document is not
        // pinned down.
        QVERIFY(current.count() >= 1);
        QCOMPARE(rowNumbers(invoices.rows()), QStringList({"3", "2", "1"}));
        // A new invoice must leave the estimates page alone.
        QCOMPARE(estimatesChanged.count(), 0);
        l.estimate("E2");
        QCOMPARE(rowNumbers(estimates.rows()), QStringList({"E2", "E1"}));
    }

    void loadingUntilTheFirstFetch()
    {
        // At start-up the lists are read after the first frame: until then an empty list does
        // not mean an empty store, and both pages say they are loading.
        Lists l;
        l.invoice("1");
        l.estimate("E1");
        // A second service over the same store, set to loading as at start-up. The fixture's own
        // service is never set loading, which the final check relies on.
        InvoiceDataBaseService fresh(&l.store);
        fresh.setLoading(true);
        InvoicesViewModel invoices(&fresh);
        EstimatesViewModel estimates(&fresh);
        QVERIFY(invoices.isLoading());
        QVERIFY(estimates.isLoading());
        // Nothing has been fetched yet, so the page is empty even though the store holds two
        // documents.
        QVERIFY(invoices.isEmpty());

        QSignalSpy invoicesLoading(&invoices, &InvoicesViewModel::isLoadingChanged);
        QSignalSpy estimatesLoading(&estimates, &EstimatesViewModel::isLoadingChanged);
        fresh.fetchInvoices();
        // Exactly one change on each page: the first fetch ends loading and fills both lists from
        // the same read.
        QCOMPARE(invoicesLoading.count(), 1);
        QCOMPARE(estimatesLoading.count(), 1);
        QVERIFY(!invoices.isLoading());
        QVERIFY(!estimates.isLoading());
        QCOMPARE(numbers(invoices.allInvoices()), QStringList({"1"}));
        QCOMPARE(numbers(estimates.allEstimates()), QStringList({"E1"}));

        // A later reload is no start-up: nothing says loading again.
        fresh.fetchInvoices();
        // Still one, because the second fetch must not toggle loading again.
        QCOMPARE(invoicesLoading.count(), 1);
        QVERIFY(!l.service.isLoading());
    }

    // Seeds are 1, 2 (paid) and 3. A title outside the segment list falls back to showing all of
    // them.
    void segmentPicksItsList_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all") << "All" << QStringList({"3", "2", "1"});
        QTest::newRow("paid") << "Paid" << QStringList({"2"});
        QTest::newRow("unpaid") << "Unpaid" << QStringList({"3", "1"});
        QTest::newRow("unknown keeps all") << "Overdue" << QStringList({"3", "2", "1"});
    }
    void segmentPicksItsList()
    {
        QFETCH(QString, selection);
        QFETCH(QStringList, shown);
        Lists l;
        l.invoice("1");
        l.invoice("2", true);
        l.invoice("3");
        InvoicesViewModel invoices(&l.service);
        // A fresh page starts on "All", and the segments come in this fixed order.
        QCOMPARE(invoices.invoiceSelectionTitle(), QStringLiteral("All"));
        QCOMPARE(invoices.segments(), QStringList({"All", "Paid", "Unpaid"}));

        invoices.setInvoiceSelectionTitle(selection);
        QCOMPARE(numbers(invoices.currentInvoices()), shown);
        QCOMPARE(rowNumbers(invoices.rows()), shown);
        // The cast is needed because QStringList::size returns qsizetype while the count is an
        // int.
        QCOMPARE(invoices.currentInvoicesCount(), int(shown.size()));
    }

    void emptyDecidesOnDocumentsNotRows()
    {
        Lists l;
        InvoicesViewModel invoices(&l.service);
        EstimatesViewModel estimates(&l.service);
        // With an empty store, every segment reports empty.
        for (const char *segment : {"All", "Paid", "Unpaid"}) {
            invoices.setInvoiceSelectionTitle(QString::fromLatin1(segment));
            QVERIFY2(invoices.isEmpty(), segment);
        }
        QVERIFY(estimates.isEmpty());

        // Only unpaid invoices: "Paid" is empty, the others are not.
        l.invoice("1");
        invoices.setInvoiceSelectionTitle("Paid");
        QVERIFY(invoices.isEmpty());
        invoices.setInvoiceSelectionTitle("Unpaid");
        QVERIFY(!invoices.isEmpty());

        // A document that cannot be drawn still counts: neither rows nor the empty state.
        Document orphan;
        orphan.withClient = false;
        orphan.isInvoice = false;
        l.add(orphan);
        QVERIFY(!estimates.isEmpty());
        QCOMPARE(estimates.rows()->rowCount(), 0);
    }

    void rowsLeaveOutWhatCannotBeDrawn_data()
    {
        QTest::addColumn<bool>("withClient");
        QTest::addColumn<QString>("clientName");
        QTest::addColumn<bool>("withDueDate");
        QTest::addColumn<bool>("drawnAsInvoice");
        QTest::addColumn<bool>("drawnAsEstimate");
        QTest::newRow("complete") << true << "Nord" << true << true << true;
        QTest::newRow("no client") << false << "" << true << false << false;
        QTest::newRow("no due date") << true << "Nord" << false << false << false;
        QTest::newRow("right-to-left name")
            << true << QString::fromUtf8("شركة الميناء") << true << true << true;
    }
    // Each data row seeds one invoice and one estimate with the same client and due date. Whether
    // a row is drawn depends on those fields, but the document counts stay at 1 either way.
    void rowsLeaveOutWhatCannotBeDrawn()
    {
        QFETCH(bool, withClient);
        QFETCH(QString, clientName);
        QFETCH(bool, withDueDate);
        QFETCH(bool, drawnAsInvoice);
        QFETCH(bool, drawnAsEstimate);
        Lists l;
        for (bool isInvoice : {true, false}) {
            Document d;
            d.withClient = withClient;
            d.clientName = clientName;
            d.isInvoice = isInvoice;
            if (!withDueDate)
                d.dueDate = QDateTime();
            l.add(d);
        }
        InvoicesViewModel invoices(&l.service);
        EstimatesViewModel estimates(&l.service);
        QCOMPARE(invoices.rows()->rowCount(), drawnAsInvoice ? 1 : 0);
        QCOMPARE(estimates.rows()->rowCount(), drawnAsEstimate ? 1 : 0);
        QCOMPARE(invoices.currentInvoicesCount(), 1);
        QCOMPARE(estimates.allEstimatesCount(), 1);
    }

    // A client deleted while a document bills it leaves the client list, not the document's
    // row.
    void deletedClientKeepsTheRow()
    {
        Lists l;
        l.invoice("1");
        InvoiceEntity *billed = l.invoice("2");
        ClientEntity *client = billed->client();
        InvoicesViewModel invoices(&l.service);
        QCOMPARE(invoices.rows()->rowCount(), 2);

        // The client is deleted from the store, then the client-change notification is posted with
        // a null id to stand for any listener's refresh.
        l.store.deleteClient(client);
        NotificationService::post(AppNotification::updateClients, QVariant::fromValue(QUuid()));
        QCOMPARE(invoices.rows()->rowCount(), 2);
        // The entity still points at the deleted client object, which is why its row can still be
        // drawn.
        QCOMPARE(billed->client(), client);
        QVERIFY(!l.store.fetchClients().contains(client));
        QCOMPARE(invoices.currentInvoicesCount(), 2);
    }

    // Only a known code in upper case is shown as stored. Empty text, an unknown code and a
    // lower-case "eur" all display as USD.
    void rowCurrencyFallsBackToUSD_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("known") << "JPY"
                               << "JPY";
        QTest::newRow("none") << ""
                              << "USD";
        QTest::newRow("unknown code") << "XYZ"
                                      << "USD";
        QTest::newRow("lower case") << "eur"
                                    << "USD";
    }
    void rowCurrencyFallsBackToUSD()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        Lists l;
        Document d;
        d.currency = stored;
        l.add(d);
        InvoicesViewModel invoices(&l.service);
        // The single seeded document is row 0.
        const QModelIndex row = invoices.rows()->index(0, 0);
        QCOMPARE(invoices.rows()->data(row, DocumentRowsModel::CurrencyCodeRole).toString(), shown);
    }

    void paidChangeMovesTheRowBetweenSegments()
    {
        Lists l;
        InvoiceEntity *document = l.invoice("1");
        InvoicesViewModel invoices(&l.service);
        // On "Unpaid", marking the only invoice paid must empty the visible segment.
        invoices.setInvoiceSelectionTitle("Unpaid");
        QSignalSpy paidCount(&invoices, &InvoicesViewModel::paidInvoicesChanged);

        invoices.updatePaidStatus(true, document->id());
        QVERIFY(document->isPaid());
        QVERIFY(invoices.isEmpty());
        QCOMPARE(invoices.paidInvoicesCount(), 1);
        QVERIFY(paidCount.count() >= 1);
        QVERIFY(!invoices.shouldShowAlert());
        // Stored, not only shown.
        CoreDataManager reopened(l.store.databasePath());
        QVERIFY(reopened.fetchInvoices().first()->isPaid());
    }

    void refusedPaidChangeAlertsAndKeepsTheStoredState()
    {
        Lists l;
        InvoiceEntity *document = l.invoice("1");
        InvoicesViewModel invoices(&l.service);
        // From here on the store file refuses document writes, so the paid change below has to
        // fail.
        QVERIFY(DocumentSeeds::refuseDocumentWrites(l.store.databasePath(), true));
        QSignalSpy alerts(&invoices, &InvoicesViewModel::shouldShowAlertChanged);

        invoices.updatePaidStatus(true, document->id());
        QVERIFY(invoices.shouldShowAlert());
        QCOMPARE(invoices.alert().title, QStringLiteral("Failed to Update Status"));
        QCOMPARE(invoices.alert().subtitle,
                 QStringLiteral("An error occurred while changing the payment status."));
        // A failed write leaves both the entity and the segment counts as they were.
        QVERIFY(!document->isPaid());
        QCOMPARE(invoices.unPaidInvoicesCount(), 1);
        QCOMPARE(invoices.paidInvoicesCount(), 0);

        // Dismissing clears the flag; the text stays until the next failure.
        invoices.setShouldShowAlert(false);
        QCOMPARE(invoices.alert().title, QStringLiteral("Failed to Update Status"));
        // Two changes: one when the alert is raised and one when it is dismissed.
        QCOMPARE(alerts.count(), 2);
    }

    void paidChangeOfAnUnknownIdChangesNothing()
    {
        Lists l;
        l.invoice("1");
        InvoicesViewModel invoices(&l.service);
        // A random id and a null id both match no document, so nothing changes and no alert is
        // raised.
        invoices.updatePaidStatus(true, QUuid::createUuid());
        invoices.updatePaidStatus(true, QUuid());
        QCOMPARE(invoices.paidInvoicesCount(), 0);
        QVERIFY(!invoices.shouldShowAlert());
    }
};

// The moc include is needed because the Q_OBJECT test class is defined in this .cpp file.
QTEST_MAIN(TestDocumentLists)
#include "tst_documentlists.moc"
