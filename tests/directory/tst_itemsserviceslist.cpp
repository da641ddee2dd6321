/*
 * These tests cover the view model behind the list of items and services. The model splits stored
 * lines into an items segment and a services segment, follows created, updated and deleted
 * notifications, and either hands a tapped line to the document or opens it in the form. Each test
 * seeds a StoreFixture store and wraps the model in List, which puts the editor and the list on a
 * coordinator's path and checks both segments with QAbstractItemModelTester. BusRecorder captures
 * posted notifications, and sideExec and sideCount reach the store's table directly to plant
 * values or count rows, with reopen making the store read them back.
 */
#include "CatalogueTestSupport.h"
#include "ItemServiceListModel.h"
#include "ItemServiceViewCellFormat.h"
#include "ItemsServicesListViewModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace CatalogueTest;

namespace {

// Returns the names of a segment's lines in row order. Most assertions compare against this list.
QStringList namesOf(const ItemServiceListModel *list)
{
    QStringList names;
    for (const ItemServiceEntity *line : list->items())
        names << line->nameText();
    return names;
}

// Stores the line as a plain QObject pointer rather than as the entity's own pointer type.
// Notifications and QML-built lists carry lines in this shape.
QVariant objectOf(ItemServiceEntity *line)
{
    return QVariant::fromValue(static_cast<QObject *>(line));
}

// Builds the choosing mode for a document in the given currency. In this mode, lines in other
// currencies are refused when tapped.
ItemServiceViewType choosing(Currency currency)
{
    return ItemServiceViewType::choiseItemsOrServices(currency);
}

} // namespace

class TestItemsServicesList : public QObject
{
    Q_OBJECT

private:
    // A list over a fixture store with a few lines, checked by the model tester, with
    // the screen below it and the list on the path.
    struct List
    {
        // The model is built before the testers, so each tester watches its segment from the
        // segment's first change.
        List(StoreFixture &f, ItemServiceViewType type, QList<ItemServiceEntity *> selected = {})
            : model(type, std::move(selected), f.store.get(), &coordinator),
              itemsTester(model.items(), QAbstractItemModelTester::FailureReportingMode::QtTest),
              servicesTester(model.services(),
                             QAbstractItemModelTester::FailureReportingMode::QtTest)
        {
            // The list sits at depth 2, on top of the editor. An accepted choice pops back to
            // depth 1 with only CreateInvoiceView left.
            pushScreens(coordinator, {QStringLiteral("CreateInvoiceView"),
                                      QStringLiteral("ItemsServicesListView")});
        }

        // Declared before the model because the model is built with its address, and members are
        // built in declaration order.
        Coordinator coordinator;
        ItemsServicesListViewModel model;
        // Failures are reported through QtTest, so an inconsistent model signal fails the test
        // that is running.
        QAbstractItemModelTester itemsTester;
        QAbstractItemModelTester servicesTester;
    };

    // Adds two items (Desk in EUR, Chair in USD) and two services (Design in USD, Delivery in
    // EUR), in that store order. Each kind mixes currencies, so a test can tell filtering by
    // currency apart from splitting by kind.
    static void seed(StoreFixture &f)
    {
        f.store->createItemService(line("Desk", true, Currency::EUR));
        f.store->createItemService(line("Design", false, Currency::USD));
        f.store->createItemService(line("Chair", true, Currency::USD));
        f.store->createItemService(line("Delivery", false, Currency::EUR));
    }

    // Searches the stored lines by name and returns null when no line matches.
    static ItemServiceEntity *named(StoreFixture &f, const QString &name)
    {
        for (ItemServiceEntity *line : f.store->fetchItemServices())
            if (line->nameText() == name)
                return line;
        return nullptr;
    }

private slots:
    // Both segments list every stored line of their kind in store order, whatever the
    // currency, in both modes.
    void segments()
    {
        StoreFixture f;
        seed(f);
        // Chair and Design are in USD, yet they appear even in EUR choosing mode. So the segments
        // are not filtered by currency; only a tap is checked against it.
        for (const ItemServiceViewType type :
             {choosing(Currency::EUR), ItemServiceViewType::editItemsOrServices()}) {
            List list(f, type);
            QCOMPARE(namesOf(list.model.items()), (QStringList{"Desk", "Chair"}));
            QCOMPARE(namesOf(list.model.services()), (QStringList{"Design", "Delivery"}));
            QCOMPARE(list.model.shownList(), list.model.items());
            QSignalSpy switched(&list.model, &ItemsServicesListViewModel::offerSelectionChanged);
            // Index 1 selects services. The switch emits offerSelectionChanged once and makes
            // services the shown list.
            list.model.setOfferSelectionIndex(1);
            QCOMPARE(switched.size(), 1);
            QCOMPARE(list.model.shownList(), list.model.services());
            QVERIFY(!list.model.shouldShowAlert());
        }
    }

    void loadingFails()
    {
        QTemporaryDir dir;
        // A folder where the store file should be: the store cannot open.
        QDir(dir.path()).mkpath("CoreDataModel.sqlite");
        CoreDataManager broken(dir.filePath("CoreDataModel.sqlite"));
        QVERIFY(!broken.isOpen());
        // A null coordinator is enough because nothing here navigates. The failed fetch must
        // surface as the load alert and leave the items segment empty.
        ItemsServicesListViewModel list(ItemServiceViewType::editItemsOrServices(), {}, &broken,
                                        nullptr);
        QVERIFY(list.shouldShowAlert());
        QCOMPARE(list.alert().title, "Failed to Load Data");
        QCOMPARE(list.alert().subtitle, "Unable to fetch items and services. Please try again.");
        QCOMPARE(list.items()->count(), 0);
    }

    void choosingInTheDocumentsCurrency_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");

        // The message is left empty for an accepted line because only a refused row compares the
        // alert text.
        QTest::newRow("same currency") << "Desk" << true << "";
        QTest::newRow("another currency")
            << "Chair" << false << "This item has USD currency, but invoice currency is EUR.";
        QTest::newRow("a service in another currency")
            << "Design" << false << "This item has USD currency, but invoice currency is EUR.";
        // Nameless has its currency cleared to NULL, and the message shows the missing currency as
        // '-'.
        QTest::newRow("no currency")
            << "Nameless" << false << "This item has - currency, but invoice currency is EUR.";
    }

    // A line in the document's currency is handed to the document and the list closes;
    // another is refused with the alert and the list stays.
    void choosingInTheDocumentsCurrency()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QFETCH(QString, message);

        StoreFixture f;
        seed(f);
        // Nameless is created in EUR, then its currency is cleared in SQL behind the store.
        // Reopening makes the store read back the NULL.
        f.store->createItemService(line("Nameless", true, Currency::EUR));
        f.sideExec("UPDATE item_service SET currency = NULL WHERE name = 'Nameless'");
        f.reopen();
        List list(f, choosing(Currency::EUR));
        BusRecorder bus;
        ItemServiceEntity *target = named(f, name);
        list.model.selectRow(target);

        QCOMPARE(list.model.shouldShowAlert(), !accepted);
        // Accepting a line pops the list, taking the path from depth 2 to 1. A refusal leaves the
        // list on the path.
        QCOMPARE(list.coordinator.depth(), accepted ? 1 : 2);
        if (accepted) {
            // Exactly one selectedItemService post is expected, and it carries the tapped line as
            // its object.
            QCOMPARE(bus.names(), QList<AppNotification>{AppNotification::selectedItemService});
            QCOMPARE(bus.objectAt(0), target);
        } else {
            QVERIFY(bus.posts.isEmpty());
            QCOMPARE(list.model.alert().title, "Currency mismatch");
            QCOMPARE(list.model.alert().subtitle, message);
        }
    }

    // A second tap while the list closes hands nothing more and pops nothing beneath.
    void secondTapOnTheWayOut()
    {
        StoreFixture f;
        seed(f);
        List list(f, choosing(Currency::EUR));
        BusRecorder bus;
        ItemServiceEntity *desk = named(f, "Desk");
        // The second tap, back and addNew all arrive after the list has already popped. One post
        // and a path holding only the editor show that each was ignored, rather than posting again
        // or popping the editor.
        list.model.selectRow(desk);
        list.model.selectRow(desk);
        list.model.back();
        list.model.addNew();
        QCOMPARE(bus.posts.size(), 1);
        QCOMPARE(list.coordinator.pathIds(), QStringList{"CreateInvoiceView"});
    }

    // Managing, a tap opens the line in the form, as the segment's kind.
    void managingOpensTheForm()
    {
        StoreFixture f;
        seed(f);
        List list(f, ItemServiceViewType::editItemsOrServices());
        BusRecorder bus;
        // With the services segment showing, the form is opened with offerType 'services'.
        list.model.setOfferSelectionIndex(1);
        ItemServiceEntity *design = named(f, "Design");
        list.model.selectRow(design);
        QCOMPARE(list.coordinator.pathIds().constLast(), "AddNewItemServiceView");
        // The stand-in holds the arguments the real form gets.
        const QVariantMap arguments = list.coordinator.path()
                                          .constLast()
                                          ->destination()
                                          .properties.value("arguments")
                                          .toMap();
        QCOMPARE(arguments.value("itemService").value<QObject *>(), design);
        QCOMPARE(arguments.value("offerType").toString(), "services");
        QVERIFY(bus.posts.isEmpty());

        // addNew opens an empty form of the shown segment's kind: there is no itemService argument
        // and offerType stays 'services'.
        list.model.addNew();
        const QVariantMap fresh = list.coordinator.path()
                                      .constLast()
                                      ->destination()
                                      .properties.value("arguments")
                                      .toMap();
        QVERIFY(!fresh.contains("itemService"));
        QCOMPARE(fresh.value("offerType").toString(), "services");
    }

    // A row acts only on a line the list shows, and opens it as the kind it is: a row left
    // from an earlier state of the list (its line deleted, or of the other segment) cannot
    // open a line in the other kind's form, nor one that only documents keep.
    void rowsActOnListedLinesOnly()
    {
        StoreFixture f;
        seed(f);
        ItemServiceEntity *desk = named(f, "Desk");
        InvoiceInput document = StoreFixture::invoice("1", StoreFixture::day(1));
        // Desk is used by an invoice, so deleting it later hides it instead of removing its row.
        // The final hidden = 1 count confirms this.
        document.itemOrServices = {desk};
        f.store->createInvoice(document);
        List list(f, ItemServiceViewType::editItemsOrServices());
        // Returns the arguments of the form on top of the path, or an empty map when the form is
        // not on top, so a refused tap reads as empty.
        const auto opened = [&list] {
            return list.coordinator.pathIds().constLast() == "AddNewItemServiceView"
                       ? list.coordinator.path()
                             .constLast()
                             ->destination()
                             .properties.value("arguments")
                             .toMap()
                       : QVariantMap();
        };
        // Desk is tapped while services show, but it still opens as 'items': the line's own kind
        // decides, not the segment.
        list.model.setOfferSelectionIndex(1);
        list.model.selectRow(desk);
        QCOMPARE(opened().value("itemService").value<QObject *>(), desk);
        QCOMPARE(opened().value("offerType").toString(), "items");
        list.coordinator.pop();

        // After the delete, Desk has left both segments, and tapping it from either segment must
        // leave the list on top.
        list.model.deleteLine(desk);
        QVERIFY(desk->isHidden());
        list.model.setOfferSelectionIndex(0);
        list.model.selectRow(desk);
        list.model.setOfferSelectionIndex(1);
        list.model.selectRow(desk);
        QCOMPARE(list.coordinator.pathIds().constLast(), "ItemsServicesListView");
        // Deleting the stale line again raises no alert and keeps the single hidden Desk row.
        list.model.deleteLine(desk);
        QVERIFY(!list.model.shouldShowAlert());
        QCOMPARE(f.sideCount("item_service WHERE name = 'Desk' AND hidden = 1"), 1);
    }

    void created_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::addColumn<bool>("isItem");
        QTest::addColumn<Currency>("currency");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("services");

        // Choosing in EUR takes a new EUR item and ignores a USD one, while managing takes any
        // currency. A new line is appended after the existing lines of its kind.
        QTest::newRow("choosing, same currency")
            << true << true << Currency::EUR << QStringList{"Desk", "Chair", "New"}
            << QStringList{"Design", "Delivery"};
        QTest::newRow("choosing, another currency")
            << true << true << Currency::USD << QStringList{"Desk", "Chair"}
            << QStringList{"Design", "Delivery"};
        QTest::newRow("managing, any currency")
            << false << false << Currency::JPY << QStringList{"Desk", "Chair"}
            << QStringList{"Design", "Delivery", "New"};
    }

    void created()
    {
        QFETCH(bool, choose);
        QFETCH(bool, isItem);
        QFETCH(Currency, currency);
        QFETCH(QStringList, items);
        QFETCH(QStringList, services);

        StoreFixture f;
        seed(f);
        List list(f, choose ? choosing(Currency::EUR) : ItemServiceViewType::editItemsOrServices());
        ItemServiceEntity *fresh = f.store->createItemService(line("New", isItem, currency));
        // Storing the line alone does not change the list, as the reload test shows. The
        // createItemService post carrying the entity is what adds it.
        NotificationService::post(AppNotification::createItemService, objectOf(fresh));
        QCOMPARE(namesOf(list.model.items()), items);
        QCOMPARE(namesOf(list.model.services()), services);
    }

    void updated_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Currency>("currency");
        QTest::addColumn<QStringList>("items");

        // Choosing drops a line moved out of the document's currency. Managing keeps it in place
        // under its new name.
        QTest::newRow("choosing, moved to another currency")
            << true << "Desk" << Currency::GBP << QStringList{"Chair"};
        QTest::newRow("managing, moved to another currency")
            << false << "Desk" << Currency::GBP << QStringList{"Desk!", "Chair"};
        QTest::newRow("choosing, stays in the currency")
            << true << "Desk" << Currency::EUR << QStringList{"Desk!", "Chair"};
    }

    void updated()
    {
        QFETCH(bool, choose);
        QFETCH(QString, name);
        QFETCH(Currency, currency);
        QFETCH(QStringList, items);

        StoreFixture f;
        seed(f);
        List list(f, choose ? choosing(Currency::EUR) : ItemServiceViewType::editItemsOrServices());
        ItemServiceEntity *target = named(f, name);
        // The trailing '!' shows whether the list took the updated values or kept the old ones.
        ItemServiceInput input = line(name + "!", true, currency);
        f.store->updateItemService(target, input);
        NotificationService::post(AppNotification::updateItemsServices, objectOf(target));
        QCOMPARE(namesOf(list.model.items()), items);
    }

    // An update of a line the list does not show yet adds it when its currency is taken;
    // a line whose kind changed moves to the other segment.
    void updatedLineNotListed()
    {
        StoreFixture f;
        seed(f);
        List list(f, choosing(Currency::EUR));
        // Later was created after the list loaded and was never announced as created. Its update
        // adds it at the end because it is in the document's currency.
        ItemServiceEntity *later = f.store->createItemService(line("Later", true, Currency::EUR));
        NotificationService::post(AppNotification::updateItemsServices, objectOf(later));
        QCOMPARE(namesOf(list.model.items()), (QStringList{"Desk", "Chair", "Later"}));

        ItemServiceEntity *desk = named(f, "Desk");
        // Desk becomes a service, so its update removes it from items and appends it to services.
        f.store->updateItemService(desk, line("Desk", false, Currency::EUR));
        NotificationService::post(AppNotification::updateItemsServices, objectOf(desk));
        QCOMPARE(namesOf(list.model.items()), (QStringList{"Chair", "Later"}));
        QCOMPARE(namesOf(list.model.services()), (QStringList{"Design", "Delivery", "Desk"}));
    }

    void withoutAnEntityReloads_data()
    {
        QTest::addColumn<AppNotification>("name");
        QTest::addColumn<QVariant>("object");
        // None of these posts carries a line: one has no object, one a string and one a QObject
        // that is not a line. Each must make the list reload from the store instead.
        QTest::newRow("created, none") << AppNotification::createItemService << QVariant();
        QTest::newRow("updated, a text") << AppNotification::updateItemsServices << QVariant("x");
        QTest::newRow("deleted, another object")
            << AppNotification::deleteItemService << QVariant::fromValue<QObject *>(this);
    }

    void withoutAnEntityReloads()
    {
        QFETCH(AppNotification, name);
        QFETCH(QVariant, object);

        StoreFixture f;
        seed(f);
        List list(f, ItemServiceViewType::editItemsOrServices());
        f.store->createItemService(line("Quiet", true, Currency::EUR));
        // Quiet is stored but not listed yet, so only a reload can add it.
        QCOMPARE(list.model.items()->count(), 2);
        NotificationService::post(name, object);
        QCOMPARE(namesOf(list.model.items()), (QStringList{"Desk", "Chair", "Quiet"}));
    }

    // The document editor hands its lines over in whatever form it holds them; the list
    // marks those rows, and only those, across both segments.
    void openerHandsSelectedLines_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("marked");
        const QStringList both{"Desk", "Delivery"};
        QTest::newRow("list built in QML") << "variantList" << both;
        QTest::newRow("C++ list of lines") << "lineList" << both;
        QTest::newRow("C++ list of objects") << "objectList" << both;
        QTest::newRow("list model of the lines") << "model" << both;
        QTest::newRow("a single line") << "single" << QStringList{"Desk"};
        // Chair is deleted before the list loads, and a name string or a foreign QObject is not a
        // line. Only Delivery stays marked.
        QTest::newRow("deleted and foreign entries left out") << "mixed" << QStringList{"Delivery"};
        // In the 'absent' case no branch sets value, so the model receives an invalid QVariant.
        QTest::newRow("nothing handed over") << "absent" << QStringList{};
        QTest::newRow("no line") << "null" << QStringList{};
    }
    void openerHandsSelectedLines()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, marked);
        StoreFixture f;
        seed(f);
        ItemServiceEntity *desk = named(f, "Desk");
        ItemServiceEntity *delivery = named(f, "Delivery");
        ItemServiceEntity *chair = named(f, "Chair");
        ItemServiceListModel editorLines;
        editorLines.assign({desk, delivery});
        QObject foreign;

        QVariant value;
        if (form == "variantList")
            value = QVariantList{objectOf(desk), objectOf(delivery)};
        else if (form == "lineList")
            value = QVariant::fromValue(QList<ItemServiceEntity *>{desk, delivery});
        else if (form == "objectList")
            value = QVariant::fromValue(QObjectList{desk, delivery});
        else if (form == "model")
            value = QVariant::fromValue(static_cast<QObject *>(&editorLines));
        else if (form == "single")
            value = objectOf(desk);
        else if (form == "mixed") {
            f.store->deleteItemService(chair);
            value = QVariantList{objectOf(chair), QStringLiteral("Desk"),
                                 QVariant::fromValue(&foreign), objectOf(delivery)};
        } else if (form == "null")
            value = QVariant::fromValue(static_cast<QObject *>(nullptr));

        // The handed lines are resolved before the model is built. Marks are then read through
        // IsSelectedRole, items first and then services, so the expected names run in that order.
        List list(f, choosing(Currency::EUR), ItemsServicesListViewModel::linesFrom(value));
        QStringList shown;
        for (ItemServiceListModel *segment : {list.model.items(), list.model.services()}) {
            for (int row = 0; row < segment->count(); ++row) {
                if (segment->data(segment->index(row), ItemServiceListModel::IsSelectedRole)
                        .toBool())
                    shown << segment->at(row)->nameText();
            }
        }
        QCOMPARE(shown, marked);
    }

    // A line deleted through the form leaves the list and the document's selection.
    void deletedThroughTheForm()
    {
        StoreFixture f;
        seed(f);
        ItemServiceEntity *desk = named(f, "Desk");
        // Desk and Delivery are preselected, and Desk is row 0 of items.
        List list(f, choosing(Currency::EUR), {desk, named(f, "Delivery")});
        QVERIFY(list.model.isSelected(desk));
        QCOMPARE(list.model.items()->data(list.model.items()->index(0),
                                          ItemServiceListModel::IsSelectedRole),
                 QVariant(true));
        f.store->deleteItemService(desk);
        // The delete notification removes Desk from the items segment and from the selection,
        // leaving Delivery as the one selected line.
        NotificationService::post(AppNotification::deleteItemService, objectOf(desk));
        QCOMPARE(namesOf(list.model.items()), QStringList{"Chair"});
        QCOMPARE(list.model.selectedItemService().size(), 1);
        QVERIFY(!list.model.isSelected(desk));
    }

    // The row's delete button removes the line from its own kind's segment, whatever
    // segment shows, and announces nothing.
    void deleteByTheLinesKind()
    {
        StoreFixture f;
        seed(f);
        List list(f, ItemServiceViewType::editItemsOrServices());
        BusRecorder bus;
        // Desk is deleted while services show, yet it leaves the items segment. Nothing is posted,
        // and the table drops from 4 rows to 3 because Desk is in no document.
        list.model.setOfferSelectionIndex(1);
        list.model.deleteLine(named(f, "Desk"));
        QCOMPARE(namesOf(list.model.items()), QStringList{"Chair"});
        QCOMPARE(namesOf(list.model.services()), (QStringList{"Design", "Delivery"}));
        QVERIFY(bus.posts.isEmpty());
        QCOMPARE(f.sideCount("item_service"), 3);

        list.model.deleteLine(named(f, "Chair"));
        // Deleting the last item empties the segment, and the tester checks the removal signals
        // along the way.
        QCOMPARE(list.model.items()->count(), 0);
    }

    void deleteRefused()
    {
        StoreFixture f;
        seed(f);
        List list(f, ItemServiceViewType::editItemsOrServices());
        // RAISE(ABORT) makes every delete on the table fail, so the store's delete reports
        // failure.
        f.sideExec("CREATE TRIGGER refuse BEFORE DELETE ON item_service "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        list.model.deleteLine(named(f, "Design"));
        // A refused delete raises an alert naming the line's kind, keeps the row listed and leaves
        // all four rows stored.
        QVERIFY(list.model.shouldShowAlert());
        QCOMPARE(list.model.alert().title, "Deletion Failed");
        QCOMPARE(list.model.alert().subtitle, "Unable to delete the service. Please try again.");
        QCOMPARE(namesOf(list.model.services()), (QStringList{"Design", "Delivery"}));
        QCOMPARE(f.sideCount("item_service"), 4);
    }

    // Lines without an id all match each other.
    void linesWithoutId()
    {
        StoreFixture f;
        // A and C are given a null id, while B keeps whatever id line() set.
        for (const char *name : {"A", "B", "C"}) {
            ItemServiceInput input = line(name, true, Currency::EUR);
            if (QLatin1String(name) != QLatin1String("B"))
                input.id = QUuid();
            f.store->createItemService(input);
        }
        ItemServiceEntity *a = named(f, "A");
        List list(f, ItemServiceViewType::editItemsOrServices(), {a});
        // Preselecting A also marks C, since both have no id, while B stays unmarked.
        QVERIFY(list.model.isSelected(named(f, "C")));
        QVERIFY(!list.model.isSelected(named(f, "B")));
        // Deleting A also takes C with it, leaving B alone in items.
        list.model.deleteLine(a);
        QCOMPARE(namesOf(list.model.items()), QStringList{"B"});
    }

    // The handlers go with the list.
    void handlersEndWithTheList()
    {
        StoreFixture f;
        seed(f);
        // Once the model is destroyed, later posts of the notifications it handled must not reach
        // it. The test passes by running to the end without crashing.
        auto *list = new ItemsServicesListViewModel(ItemServiceViewType::editItemsOrServices(), {},
                                                    f.store.get(), nullptr);
        delete list;
        ItemServiceEntity *fresh = f.store->createItemService(line("New", true, Currency::EUR));
        NotificationService::post(AppNotification::createItemService, objectOf(fresh));
        NotificationService::post(AppNotification::deleteItemService);
    }

    void cellTexts_data()
    {
        // plant is an SQL SET clause applied to the stored row before it is read back. An empty
        // clause leaves the row as created.
        QTest::addColumn<QString>("plant");
        QTest::addColumn<DiscountType>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("discountTax");
        QTest::addColumn<QString>("total");

        // Percentage discounts show with '%'. Flat discounts show the amount followed by the
        // currency code, with a typed sign or code left out: '€100' and '100 EUR' both read '100
        // EUR'.
        QTest::newRow("percentage")
            << "discount = '10', tax = '5', total = '9.50'" << DiscountType::percentage << "Desk"
            << "Dis: 10%, Tax: 5% - "
            << "EUR 9.50";
        QTest::newRow("flat amount")
            << "discount = '3', total = '7.00'" << DiscountType::flatAmount << "Desk"
            << "Dis: 3 EUR, Tax: 0% - "
            << "EUR 7.00";
        QTest::newRow("flat amount typed with its sign")
            << QStringLiteral("discount = '€100', total = '0.00'") << DiscountType::flatAmount
            << "Desk"
            << "Dis: 100 EUR, Tax: 0% - "
            << "EUR 0.00";
        QTest::newRow("flat amount typed with its code")
            << "discount = '100 EUR', total = '0.00'" << DiscountType::flatAmount << "Desk"
            << "Dis: 100 EUR, Tax: 0% - "
            << "EUR 0.00";
        // On an untouched row the total of 10 comes from line() as created.
        QTest::newRow("none") << "" << DiscountType::none << "Desk"
                              << "Dis: 0%, Tax: 0% - "
                              << "EUR 10";
        // With every column NULL, the name reads 'No name', the currency falls back to USD and the
        // total to 0.0.
        QTest::newRow("all absent")
            << "name = NULL, discount = NULL, tax = NULL, currency = NULL, total = NULL, "
               "discount_type = NULL"
            << DiscountType::none << "No name"
            << "Dis: 0%, Tax: 0% - "
            << "USD 0.0";
        // A field left blank in the form is stored empty, and reads as one left out.
        QTest::newRow("all saved empty") << "discount = '', tax = '', currency = '', total = ''"
                                         << DiscountType::percentage << "Desk"
                                         << "Dis: 0%, Tax: 0% - "
                                         << "USD 0.0";
        // An empty currency falls back to USD, the same as NULL.
        QTest::newRow("flat with an empty currency")
            << "currency = '', discount = '2'" << DiscountType::flatAmount << "Desk"
            << "Dis: 2 USD, Tax: 0% - "
            << "USD 10";
        QTest::newRow("flat without currency")
            << "currency = NULL, discount = '2'" << DiscountType::flatAmount << "Desk"
            << "Dis: 2 USD, Tax: 0% - "
            << "USD 10";
        // Values are shown as stored: '%1' and '%2' stay literal and are not substituted, and 1e3
        // is not rewritten as 1000.
        QTest::newRow("stored as typed")
            << "discount = '%1', tax = '%2', total = '1e3'" << DiscountType::percentage << "Desk"
            << "Dis: %1%, Tax: %2% - "
            << "EUR 1e3";
    }

    void cellTexts()
    {
        QFETCH(QString, plant);
        QFETCH(DiscountType, type);
        QFETCH(QString, name);
        QFETCH(QString, discountTax);
        QFETCH(QString, total);

        StoreFixture f;
        ItemServiceInput input = line("Desk", true, Currency::EUR);
        input.discountType = type;
        f.store->createItemService(input);
        // The store reopens so it rereads the row changed under it.
        if (!plant.isEmpty()) {
            f.sideExec("UPDATE item_service SET " + plant);
            f.reopen();
        }
        // The fixture holds only this one line, so the first fetched line is it.
        ItemServiceEntity *stored = f.store->fetchItemServices().constFirst();
        QCOMPARE(ItemServiceViewCellFormat::nameText(stored), name);
        QCOMPARE(ItemServiceViewCellFormat::discountTaxText(stored), discountTax);
        QCOMPARE(ItemServiceViewCellFormat::currencyTotalText(stored), total);
    }
};

// Runs with a QCoreApplication but no GUI, unlike the validator tests, which create no application
// at all.
QTEST_GUILESS_MAIN(TestItemsServicesList)
#include "tst_itemsserviceslist.moc"
