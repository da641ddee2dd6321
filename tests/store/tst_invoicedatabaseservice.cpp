/*
 * Checks how InvoiceDataBaseService splits stored documents into four list models (all invoices,
 * paid, unpaid, estimates) and keeps them in step with each create, edit, conversion, paid change
 * and delete. Each test builds a Lists bundle: its fixture store feeds the service, and model
 * testers watch every list for model-contract breaks. The test then compares one state() string
 * that gives the four lists' document numbers in order. A load orders by document date, newest
 * first, while a created or edited document goes to the head of its lists and a paid change moves
 * it to the end of the list it joins. Store refusals are forced with SQL triggers written beside
 * the service, and the lists must then stay as they were.
 */
#include "InvoiceDataBaseService.h"
#include "StoreFixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {
// Document numbers in the list's own order, so state() strings show order as well as membership.
QList<QString> numbersOf(const InvoiceListModel *list)
{
    QList<QString> numbers;
    for (const InvoiceEntity *d : list->items())
        numbers << d->invoiceNumberText();
    return numbers;
}
} // namespace

class TestInvoiceDataBaseService : public QObject
{
    Q_OBJECT

    struct Lists
    {
        // Declared before service, so the store exists when service is built from it and is
        // destroyed only after service.
        StoreFixture f;
        InvoiceDataBaseService service{f.store.get()};
        // One tester per list model; they are parented to service so they go with it, and in
        // QtTest mode any model-contract break fails the running test.
        QList<QAbstractItemModelTester *> testers;
        Lists()
        {
            for (QAbstractItemModel *model :
                 {static_cast<QAbstractItemModel *>(service.allInvoices()),
                  static_cast<QAbstractItemModel *>(service.paidInvoices()),
                  static_cast<QAbstractItemModel *>(service.unPaidInvoices()),
                  static_cast<QAbstractItemModel *>(service.allEstimates())})
                testers << new QAbstractItemModelTester(
                    model, QAbstractItemModelTester::FailureReportingMode::QtTest, &service);
        }
        // Creates one document through the service, dated StoreFixture::day(day), and returns the
        // entity the service made; isPaid defaults to unpaid.
        InvoiceEntity *add(const QString &number, int day, bool isInvoice, bool isPaid = false)
        {
            InvoiceInput input = StoreFixture::invoice(number, StoreFixture::day(day), isInvoice);
            input.isPaid = isPaid;
            return service.createInvoice(input);
        }
        // The four lists in one string, e.g. all[4,2,1] paid[4,1] unpaid[2] estimates[3], so a
        // single QCOMPARE checks membership and order of each list.
        QString state() const
        {
            return QStringLiteral("all[%1] paid[%2] unpaid[%3] estimates[%4]")
                .arg(numbersOf(service.allInvoices()).join(u','),
                     numbersOf(service.paidInvoices()).join(u','),
                     numbersOf(service.unPaidInvoices()).join(u','),
                     numbersOf(service.allEstimates()).join(u','));
        }
    };

private slots:
    void loadSplitsByKindAndPaidState()
    {
        Lists l;
        l.service.fetchInvoices();
        // A load on an empty store gives four empty lists.
        QCOMPARE(l.state(), QStringLiteral("all[] paid[] unpaid[] estimates[]"));
        l.add("1", 1, true, true);
        l.add("2", 2, true, false);
        l.add("3", 3, false, true); // a paid estimate is still only an estimate
        l.add("4", 4, true, true);
        l.service.fetchInvoices();
        // Numbers follow the days, so the load orders newest first, e.g. all 4,2,1 and paid 4,1.
        QCOMPARE(l.state(), QStringLiteral("all[4,2,1] paid[4,1] unpaid[2] estimates[3]"));
        QCOMPARE(l.service.allInvoices()->rowCount(), 3);
        // EntityRole of row 0 hands out the same first entity that the items() order shows.
        QCOMPARE(l.service.allInvoices()
                     ->data(l.service.allInvoices()->index(0), InvoiceListModel::EntityRole)
                     .value<InvoiceEntity *>()
                     ->invoiceNumberText(),
                 QStringLiteral("4"));
    }

    void createdAndEditedDocumentsGoToTheHead()
    {
        Lists l;
        l.add("1", 10, true);
        l.add("2", 11, true);
        l.service.fetchInvoices();
        // It joins all and unpaid, at the head of both, ahead of the documents dated days 10 and
        // 11.
        InvoiceEntity *old = l.add("3", 1, true); // older date, still first until a load
        QCOMPARE(l.state(), QStringLiteral("all[3,2,1] paid[] unpaid[3,2,1] estimates[]"));

        InvoiceInput edit =
            StoreFixture::invoice(QStringLiteral("1b"), StoreFixture::day(10), true);
        // After the load the last row is document 1, so this edit renames 1 to 1b and moves it to
        // the head.
        edit.id = l.service.allInvoices()->items().last()->id();
        l.service.updateInvoice(edit);
        QCOMPARE(l.state(), QStringLiteral("all[1b,3,2] paid[] unpaid[1b,3,2] estimates[]"));

        // The load re-sorts by date: 2 (day 11), 1b (day 10), 3 (day 1).
        l.service.fetchInvoices();
        QCOMPARE(l.state(), QStringLiteral("all[2,1b,3] paid[] unpaid[2,1b,3] estimates[]"));
        // The load keeps the entity object made when 3 was created rather than handing out a new
        // one for it.
        QCOMPARE(l.service.allInvoices()->items().last(), old);
    }

    void convertingAnEstimate()
    {
        Lists l;
        InvoiceEntity *estimate = l.add("7", 1, false, true);
        l.add("1", 2, true);
        InvoiceInput convert =
            StoreFixture::invoice(QStringLiteral("8"), StoreFixture::day(1), true);
        convert.id = estimate->id();
        // Conversion returns the existing entity, which moves from estimates to the head of all.
        QCOMPARE(l.service.convertEstimateToInvoice(convert), estimate);
        // It keeps its paid state, so it joins the paid invoices.
        QCOMPARE(l.state(), QStringLiteral("all[8,1] paid[8] unpaid[1] estimates[]"));
    }

    void paidStateMovesToTheEnd()
    {
        Lists l;
        InvoiceEntity *a = l.add("1", 1, true);
        l.add("2", 2, true, true);
        l.add("3", 3, true, true);
        InvoiceEntity *estimate = l.add("9", 4, false);
        l.service.fetchInvoices();
        // Paid 3 and 2 are sorted newest first; the estimate is in estimates only.
        QCOMPARE(l.state(), QStringLiteral("all[3,2,1] paid[3,2] unpaid[1] estimates[9]"));

        // Counts publications of the paid list alone.
        QSignalSpy published(l.service.paidInvoices(), &InvoiceListModel::itemsChanged);
        // Marking 1 paid puts it at the end of paid, not in date order, and leaves the order of
        // all as it was; paid publishes once.
        l.service.setPaid(true, a->id());
        QVERIFY(a->isPaid());
        QCOMPARE(l.state(), QStringLiteral("all[3,2,1] paid[3,2,1] unpaid[] estimates[9]"));
        QCOMPARE(published.count(), 1);
        // Unpaid again, 1 goes back to unpaid and paid is back to 3,2.
        l.service.setPaid(false, a->id());
        QCOMPARE(l.state(), QStringLiteral("all[3,2,1] paid[3,2] unpaid[1] estimates[9]"));

        // Already paid, an estimate, an unknown id: no list changes and no store call.
        published.clear();
        // From here every UPDATE on invoice aborts, so any of the three calls below that reached
        // the store would throw.
        l.f.sideExec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON invoice "
                                    "BEGIN SELECT RAISE(ABORT, 'no'); END"));
        l.service.setPaid(true, l.service.paidInvoices()->items().first()->id());
        l.service.setPaid(true, estimate->id());
        l.service.setPaid(true, QUuid::createUuid());
        QCOMPARE(published.count(), 0);
        // Asking to pay an estimate leaves it unpaid.
        QVERIFY(!estimate->isPaid());
    }

    // A change the store refuses leaves the lists showing what is stored.
    void failedChangesKeepTheLists()
    {
        Lists l;
        InvoiceEntity *a = l.add("1", 1, true);
        InvoiceEntity *e = l.add("2", 2, false);
        l.service.fetchInvoices();
        // Captured before the triggers; every refused operation must leave exactly this.
        const QString before = l.state();
        // These triggers refuse every update, delete and insert on invoice, so each operation
        // below reaches the store and fails.
        l.f.sideExec(QStringLiteral("CREATE TRIGGER refuse_update BEFORE UPDATE ON invoice "
                                    "BEGIN SELECT RAISE(ABORT, 'no'); END"));
        l.f.sideExec(QStringLiteral("CREATE TRIGGER refuse_delete BEFORE DELETE ON invoice "
                                    "BEGIN SELECT RAISE(ABORT, 'no'); END"));
        l.f.sideExec(QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON invoice "
                                    "BEGIN SELECT RAISE(ABORT, 'no'); END"));
        InvoiceInput edit = StoreFixture::invoice(QStringLiteral("1x"), StoreFixture::day(1), true);
        edit.id = a->id();
        InvoiceInput convert =
            StoreFixture::invoice(QStringLiteral("2x"), StoreFixture::day(2), true);
        convert.id = e->id();
        // One operation per service write path, ending with a create.
        const QList<std::function<void()>> operations = {
            [&] { l.service.updateInvoice(edit); },
            [&] { l.service.convertEstimateToInvoice(convert); },
            [&] { l.service.setPaid(true, a->id()); },
            [&] { l.service.deleteInvoice(a->id()); },
            [&] { l.service.deleteEstimate(e->id()); },
            [&] { l.add("3", 3, true); },
        };
        for (const auto &operation : operations) {
            // Each throws StoreError and state() still matches before, so no list is touched ahead
            // of the refused write.
            QVERIFY_THROWS_EXCEPTION(StoreError, operation());
            QCOMPARE(l.state(), before);
        }
        // The entity also keeps its stored paid state and number.
        QVERIFY(!a->isPaid());
        QCOMPARE(a->invoiceNumberText(), QStringLiteral("1"));
    }

    void deletions()
    {
        Lists l;
        InvoiceEntity *a = l.add("1", 1, true, true);
        InvoiceEntity *e = l.add("2", 2, false);
        l.service.deleteInvoice(a->id());
        l.service.deleteEstimate(e->id());
        QCOMPARE(l.state(), QStringLiteral("all[] paid[] unpaid[] estimates[]"));
        // An unknown id is no error.
        l.service.deleteInvoice(QUuid::createUuid()); // unknown: succeeds
        // A fresh load confirms that both deletes reached the store.
        l.service.fetchInvoices();
        QCOMPARE(l.state(), QStringLiteral("all[] paid[] unpaid[] estimates[]"));
    }

    // Each list a change replaces is published once, also when it held nothing to remove;
    // the lists it leaves alone are not published.
    void publicationsPerChange_data()
    {
        // Names the change that publicationsPerChange makes; it is matched by name there.
        QTest::addColumn<QString>("change");
        // Publications of all, paid, unpaid and estimates.
        QTest::addColumn<QList<int>>("published");
        // state() after the change, starting from all[2,1] paid[2] unpaid[1] estimates[9].
        QTest::addColumn<QString>("after");
        // Deleting an unknown invoice still publishes all, paid and unpaid once each, while
        // estimates stays silent.
        QTest::newRow("delete an unknown invoice")
            << "deleteUnknownInvoice" << QList<int>{1, 1, 1, 0}
            << "all[2,1] paid[2] unpaid[1] estimates[9]";
        QTest::newRow("delete an unknown estimate")
            << "deleteUnknownEstimate" << QList<int>{0, 0, 0, 1}
            << "all[2,1] paid[2] unpaid[1] estimates[9]";
        QTest::newRow("delete a paid invoice")
            << "deletePaid" << QList<int>{1, 1, 1, 0} << "all[1] paid[] unpaid[1] estimates[9]";
        // The edit publishes all and unpaid twice each and paid once; 1 moves to the head of all.
        QTest::newRow("edit an unpaid invoice")
            << "editUnpaid" << QList<int>{2, 1, 2, 0} << "all[1,2] paid[2] unpaid[1] estimates[9]";
        // Conversion touches all, unpaid and estimates; 9 goes to the head of all and of unpaid.
        QTest::newRow("convert the estimate")
            << "convert" << QList<int>{1, 0, 1, 1} << "all[9,2,1] paid[2] unpaid[9,1] estimates[]";
        QTest::newRow("mark paid")
            << "markPaid" << QList<int>{0, 1, 1, 0} << "all[2,1] paid[2,1] unpaid[] estimates[9]";
    }

    void publicationsPerChange()
    {
        QFETCH(QString, change);
        QFETCH(QList<int>, published);
        QFETCH(QString, after);
        Lists l;
        InvoiceEntity *unpaid = l.add("1", 1, true);
        InvoiceEntity *paid = l.add("2", 2, true, true);
        InvoiceEntity *estimate = l.add("9", 3, false);
        // The spies are made after the load, so only the publications of the change are counted.
        l.service.fetchInvoices();
        QList<QSignalSpy *> spies;
        for (InvoiceListModel *list : {l.service.allInvoices(), l.service.paidInvoices(),
                                       l.service.unPaidInvoices(), l.service.allEstimates()})
            spies << new QSignalSpy(list, &InvoiceListModel::itemsChanged);

        if (change == u"deleteUnknownInvoice") {
            l.service.deleteInvoice(QUuid::createUuid());
        } else if (change == u"deleteUnknownEstimate") {
            l.service.deleteEstimate(QUuid::createUuid());
        } else if (change == u"deletePaid") {
            l.service.deleteInvoice(paid->id());
        } else if (change == u"editUnpaid") {
            InvoiceInput edit = StoreFixture::invoice(QStringLiteral("1"), StoreFixture::day(1));
            edit.id = unpaid->id();
            l.service.updateInvoice(edit);
        } else if (change == u"convert") {
            InvoiceInput convert =
                StoreFixture::invoice(QStringLiteral("9"), StoreFixture::day(3), true);
            convert.id = estimate->id();
            l.service.convertEstimateToInvoice(convert);
        } else {
            // Any other change name, here markPaid, pays document 1.
            l.service.setPaid(true, unpaid->id());
        }
        // Counts are in the order all, paid, unpaid, estimates to match the published column, and
        // are read before the spies are deleted.
        QList<int> counts;
        for (QSignalSpy *spy : std::as_const(spies))
            counts << int(spy->count());
        qDeleteAll(spies);
        QCOMPARE(counts, published);
        QCOMPARE(l.state(), after);
    }

    // The lists find a document by its id wherever it stands, through heads, ends and
    // removals in any order.
    void positionsFollowEveryChange()
    {
        Lists l;
        QList<InvoiceEntity *> documents;
        for (int i = 1; i <= 6; ++i)
            documents << l.add(QString::number(i), i, true, i % 2 == 0);
        l.service.fetchInvoices();
        QCOMPARE(l.state(),
                 QStringLiteral("all[6,5,4,3,2,1] paid[6,4,2] unpaid[5,3,1] estimates[]"));
        l.service.setPaid(true, documents[2]->id());  // 3 to the end of paid
        l.service.setPaid(false, documents[5]->id()); // 6 to the end of unpaid
        InvoiceInput edit = StoreFixture::invoice(QStringLiteral("4"), StoreFixture::day(4));
        edit.id = documents[3]->id();
        edit.isPaid = true;
        l.service.updateInvoice(edit); // 4 to the heads
        l.service.deleteInvoice(documents[0]->id());
        // Traced: paying 3 gives paid[6,4,2,3]; unpaying 6 gives paid[4,2,3] and unpaid[5,1,6];
        // the edit moves 4 to the head of all; deleting 1 leaves all[4,6,5,3,2] and unpaid[5,6].
        QCOMPARE(l.state(), QStringLiteral("all[4,6,5,3,2] paid[4,2,3] unpaid[5,6] estimates[]"));
        for (InvoiceListModel *list :
             {l.service.allInvoices(), l.service.paidInvoices(), l.service.unPaidInvoices()}) {
            // containsId must find the id of every row after these moves, so each list's id lookup
            // follows every insert, move and removal.
            for (qsizetype row = 0; row < list->items().size(); ++row)
                QVERIFY(list->containsId(list->items().at(row)->id()));
        }
        QVERIFY(!l.service.allInvoices()->containsId(documents[0]->id()));
        // 6 goes to the end of paid, and 2 leaves paid for the end of unpaid.
        l.service.setPaid(true, documents[5]->id());
        l.service.setPaid(false, documents[1]->id());
        QCOMPARE(l.state(), QStringLiteral("all[4,6,5,3,2] paid[4,3,6] unpaid[5,2] estimates[]"));
    }

    void subscribersGetTheCurrentListThenEachNewOne()
    {
        Lists l;
        l.add("1", 1, true);
        QList<int> sizes;
        auto *subscriber = new QObject;
        // subscribe calls back at once with the current list, which already holds 1 because a
        // create adds to the list without a load.
        l.service.allInvoices()->subscribe(
            subscriber, [&](const QList<InvoiceEntity *> &items) { sizes << int(items.size()); });
        QCOMPARE(sizes, QList<int>({1}));
        l.add("2", 2, true);
        l.service.fetchInvoices();
        // Creating 2 gives one call with two items, and the load gives another with the same two.
        QCOMPARE(sizes, QList<int>({1, 2, 2}));
        // Deleting the subscriber ends its calls, so creating 3 adds none.
        delete subscriber;
        l.add("3", 3, true);
        QCOMPARE(sizes.size(), 3);
    }

    void loadFailureKeepsTheLists()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("broken.sqlite")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 4096 bytes of x are no SQLite database, so opening the store fails.
        file.write(QByteArray(4096, 'x'));
        file.close();
        // Each expected info message is declared before the call that logs it; QtTest fails the
        // test if a declared message never comes.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Core Data error: ")));
        CoreDataManager broken(file.fileName());
        InvoiceDataBaseService service(&broken);
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("could not be opened")));
        // A failed load leaves the lists empty instead of throwing.
        service.fetchInvoices();
        QCOMPARE(service.allInvoices()->count(), 0);
        // Writing to the store that could not be opened throws StoreError.
        QVERIFY_THROWS_EXCEPTION(StoreError, service.createInvoice(StoreFixture::invoice(
                                                 QStringLiteral("1"), StoreFixture::day(1))));
    }
};

QTEST_GUILESS_MAIN(TestInvoiceDataBaseService)
#include "tst_invoicedatabaseservice.moc"
