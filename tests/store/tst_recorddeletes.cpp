/*
 * Checks what happens when a client or catalogue line is deleted while documents still hold it.
 * Such a record is hidden: it leaves the client and catalogue lists but stays in the file for its
 * documents, which read, edit, print and report exactly as before. Every write that would change
 * the record or hand it to another document is refused. The record goes from the file when its
 * last document lets it go, or at opening if no document holds it. seed() makes a fixed store,
 * everythingShown() renders every screen's view of each document into strings and storedRows()
 * dumps the file, so each test compares these before and after a change and across a reload.
 */
#include "ReportsFixture.h"

#include "ChooseTemplateViewModel.h"
#include "ClientInvoiceFilterModel.h"
#include "ClientInvoiceReport.h"
#include "ClientInvoicesListViewModel.h"
#include "Coordinator.h"
#include "CreateInvoiceViewModel.h"
#include "CustomCalendarRules.h"
#include "DocumentRowsModel.h"
#include "FileManagerPDFService.h"
#include "ReportAmount.h"
#include "ReportsViewModel.h"
#include "StoreError.h"

#include <QSqlRecord>
#include <QTest>

// Deleting a client or a catalogue line that documents hold: the record leaves the lists,
// and every document that holds it reads, edits, prints and counts as before, after the
// store is opened again. Once no document holds it, it goes from the file.
class tst_RecordDeletes : public QObject
{
    Q_OBJECT

private slots:
    void deleteKeepsDocuments_data();
    void deleteKeepsDocuments();
    void lastDocumentReleasesRecord_data();
    void lastDocumentReleasesRecord();
    void hiddenRecordsCannotBeChosen();
    void hiddenRecordsRefuseEveryWrite_data();
    void hiddenRecordsRefuseEveryWrite();
    void hiddenRecordsLeftGoAtOpening_data();
    void hiddenRecordsLeftGoAtOpening();

private:
    struct Seeded
    {
        ClientEntity *client = nullptr;    // "Key Client"
        ItemServiceEntity *line = nullptr; // "Big job"
        QList<InvoiceEntity *> documents;  // those that hold both
    };
    // Makes a profile, two clients, two lines and documents 1 to 3, then loads the lists.
    static Seeded seed(ReportsFixture &fixture, bool onInvoice, bool onEstimate);
    static QStringList everythingShown(ReportsFixture &fixture);
    static QStringList storedRows(StoreFixture &fixture);
    static qint64 writesCounted(StoreFixture &fixture);
};

namespace {

// Client names in the given order, unsorted, so comparisons also check the order fetchClients
// returns.
QStringList namesOf(const QList<ClientEntity *> &clients)
{
    QStringList names;
    for (const ClientEntity *client : clients)
        names << client->clientNameText();
    return names;
}

// Line names sorted, so comparisons do not depend on the order the lines come in.
QStringList namesOf(const QList<ItemServiceEntity *> &lines)
{
    QStringList names;
    for (const ItemServiceEntity *line : lines)
        names << line->nameText();
    names.sort();
    return names;
}

QStringList numbersOf(const QList<InvoiceEntity *> &documents)
{
    QStringList numbers;
    for (const InvoiceEntity *document : documents)
        numbers << document->invoiceNumberText();
    return numbers;
}

// A catalogue input whose total equals its price, e.g. 1000 for Big job.
ItemServiceInput line(const QString &name, const QString &price)
{
    ItemServiceInput input = StoreFixture::item(name, price);
    input.total = price;
    return input;
}

// The date range given to the reports in everythingShown.
const QDate firstDue(2025, 1, 1);
const QDate lastDue(2025, 12, 31);

} // namespace

tst_RecordDeletes::Seeded tst_RecordDeletes::seed(ReportsFixture &fixture, bool onInvoice,
                                                  bool onEstimate)
{
    // A business profile is needed because everythingShown dereferences the result of
    // fetchBusinessProfile() to print.
    BusinessProfileInput profile;
    profile.ownerName = QStringLiteral("Atelier Nord");
    profile.email = QStringLiteral("hello@atelier.example");
    fixture.store->createOrUpdateBusinessProfile(profile);
    Seeded seeded;
    seeded.client = fixture.client(QStringLiteral("Key Client"));
    ClientEntity *other = fixture.client(QStringLiteral("Other Client"));
    seeded.line = fixture.store->createItemService(line(QStringLiteral("Big job"), "1000"));
    ItemServiceEntity *brochures =
        fixture.store->createItemService(line(QStringLiteral("Printed brochures"), "228.05"));
    // Dates each document by its number, day(1) to day(3); the total is 1228.05, that is 1000 plus
    // 228.05, when both lines are held, and 228.05 for brochures alone.
    const auto add = [&](const QString &number, bool isInvoice, ClientEntity *client,
                         const QList<ItemServiceEntity *> &lines) {
        InvoiceInput input =
            StoreFixture::invoice(number, StoreFixture::day(int(number.toInt())), isInvoice);
        input.client = client;
        input.itemOrServices = lines;
        input.total = lines.size() == 2 ? 1228.05 : 228.05;
        return fixture.service->createInvoice(input);
    };
    if (onInvoice)
        seeded.documents << add(QStringLiteral("1"), true, seeded.client, {seeded.line, brochures});
    if (onEstimate)
        seeded.documents << add(QStringLiteral("2"), false, seeded.client,
                                {seeded.line, brochures});
    // A document that holds neither, in every row.
    add(QStringLiteral("3"), true, other, {brochures});
    // A load, so the lists are in date order, as in a reopened store.
    fixture.service->fetchInvoices();
    return seeded;
}

// What each stored document shows wherever it is shown: its client and lines, its row in
// the documents list, the editor opened on it (totals, client, lines), the template model
// it prints and sends with, the reports with their client rows and each client's list.
QStringList tst_RecordDeletes::everythingShown(ReportsFixture &fixture)
{
    QStringList shown;
    Coordinator coordinator;
    QTemporaryDir pdfs;
    for (InvoiceListModel *list :
         {fixture.service->allInvoices(), fixture.service->allEstimates()}) {
        // Rows are read through DocumentRowsModel, as the documents list shows them.
        DocumentRowsModel rows(false);
        rows.setList(list);
        for (int row = 0; row < rows.rowCount(); ++row) {
            InvoiceEntity *document = rows.entityAt(row);
            shown << QStringLiteral("row %1: %2, %3, [%4]")
                         .arg(row)
                         .arg(document->invoiceNumberText(),
                              document->client() ? document->client()->clientNameText()
                                                 : QStringLiteral("no client"),
                              namesOf(document->itemService()).join(u'|'));
            // An editor opened on the document, as an invoice or as an estimate by its kind.
            const InvoiceViewType type = document->isInvoice()
                                             ? InvoiceViewType::editInvoice(document)
                                             : InvoiceViewType::editEstimate(document);
            CreateInvoiceViewModel editor(type, fixture.store.get(), &coordinator);
            // Pending events are processed so the editor is read after them.
            QCoreApplication::processEvents();
            shown << QStringLiteral("  editor: %1, [%2], subtotal %3, total %4")
                         .arg(editor.client() ? editor.client()->clientNameText()
                                              : QStringLiteral("no client"),
                              namesOf(editor.itemServices()->items()).join(u'|'),
                              editor.subtotalText(), editor.totalText());
            const std::optional<ChooseTemplateInvoiceModel> handed =
                editor.makeChooseTemplateModel();
            // With no template model the document prints nothing, and the print step is skipped.
            if (!handed) {
                shown << QStringLiteral("  prints nothing");
                continue;
            }
            ChooseTemplateViewModel chooser(*handed, type, fixture.service.get(),
                                            FileManagerPDFService(pdfs.path()), &coordinator);
            // The template is built with the stored profile that seed() created.
            const InvoiceTemplateModel printed =
                chooser.makeTemplateModel(*fixture.store->fetchBusinessProfile());
            QStringList items;
            for (const InvoiceItemRowModel &item : printed.items)
                items << item.name + u' ' + item.total;
            shown << QStringLiteral("  prints: bill to %1, [%2], total %3")
                         .arg(printed.header.billTo.name, items.join(u'|'))
                         .arg(printed.summary.total);
        }
    }

    // Report totals over firstDue to lastDue, then one line per client row with that client's own
    // invoice list.
    ReportsViewModel reports(Currency::EUR, fixture.service.get());
    reports.setDateRange(CustomCalendarRules::dayRange(firstDue, lastDue));
    const InvoiceReportModel &totals = reports.invoiceReportModel();
    shown << QStringLiteral("reports: %1 invoices, %2")
                 .arg(totals.totalInvoiceCount)
                 .arg(totals.exactTotal.toFixed2());
    for (const auto &row : reports.clientInvoiceReportModel()->rows()) {
        ClientInvoicesListViewModel list(row.report, fixture.service.get());
        shown << QStringLiteral("  client row %1: %2 invoices, %3; its list [%4]")
                     .arg(row.report.name)
                     .arg(row.report.invoices.size())
                     .arg(row.total.toFixed2(), numbersOf(list.allInvoices()->items()).join(u'|'));
    }
    return shown;
}

void tst_RecordDeletes::deleteKeepsDocuments_data()
{
    QTest::addColumn<bool>("deleteClient");
    QTest::addColumn<bool>("deleteLine");
    QTest::addColumn<bool>("onInvoice");
    QTest::addColumn<bool>("onEstimate");
    const struct
    {
        const char *name;
        bool client, line;
    } deleted[] = {{"a client", true, false}, {"a line", false, true}, {"both", true, true}};
    const struct
    {
        const char *name;
        bool invoice, estimate;
    } users[] = {{"an invoice", true, false},
                 {"an estimate", false, true},
                 {"an invoice and an estimate", true, true},
                 {"no document", false, false}};
    // Three deletions by four kinds of holder give twelve rows, e.g. "a line used by an estimate".
    for (const auto &what : deleted) {
        for (const auto &by : users)
            QTest::addRow("%s used by %s", what.name, by.name)
                << what.client << what.line << by.invoice << by.estimate;
    }
}

void tst_RecordDeletes::deleteKeepsDocuments()
{
    QFETCH(bool, deleteClient);
    QFETCH(bool, deleteLine);
    QFETCH(bool, onInvoice);
    QFETCH(bool, onEstimate);
    ReportsFixture fixture;
    Seeded seeded = seed(fixture, onInvoice, onEstimate);
    // Captured before any delete, to compare with the reopened store.
    const QStringList before = everythingShown(fixture);

    if (deleteClient)
        fixture.store->deleteClient(seeded.client);
    if (deleteLine)
        fixture.store->deleteItemService(seeded.line);
    // Reopening makes everything below come from the file, not from entities in memory.
    fixture.reload();

    // Out of every list, for good.
    QCOMPARE(namesOf(fixture.store->fetchClients()).contains(QStringLiteral("Key Client")),
             !deleteClient);
    QCOMPARE(namesOf(fixture.store->fetchItemServices()).contains(QStringLiteral("Big job")),
             !deleteLine);
    // Every document shows as before.
    QCOMPARE(everythingShown(fixture), before);
    // The record stays in the file only for documents that hold it.
    const bool used = onInvoice || onEstimate;
    // Example: a client used by no document leaves 0 rows, while one used by an invoice keeps its
    // hidden row, 1.
    QCOMPARE(fixture.sideCount(QStringLiteral("client WHERE client_name = 'Key Client'")),
             deleteClient && !used ? 0 : 1);
    QCOMPARE(fixture.sideCount(QStringLiteral("item_service WHERE name = 'Big job'")),
             deleteLine && !used ? 0 : 1);
}

void tst_RecordDeletes::lastDocumentReleasesRecord_data()
{
    QTest::addColumn<QString>("release"); // how each document lets the records go
    QTest::newRow("its documents deleted") << "delete";
    QTest::newRow("its documents edited to another client and without the line") << "edit";
    QTest::newRow("the estimate converted without them") << "convert";
}

void tst_RecordDeletes::lastDocumentReleasesRecord()
{
    QFETCH(QString, release);
    ReportsFixture fixture;
    // Both document 1 and document 2 hold the records, so releasing one is not enough.
    Seeded seeded = seed(fixture, true, true);
    fixture.store->deleteClient(seeded.client);
    fixture.store->deleteItemService(seeded.line);
    fixture.reload();
    QList<InvoiceEntity *> holding;
    // The holders are found by their client's name, which the hidden client still gives after the
    // reload.
    for (InvoiceEntity *document : fixture.store->fetchInvoices()) {
        if (document->client() && document->client()->clientNameText() == u"Key Client")
            holding << document;
    }
    QCOMPARE(holding.size(), 2);
    ClientEntity *hiddenClient = holding.first()->client();
    ClientEntity *other = fixture.clients.value(QStringLiteral("Other Client"));
    // The reloaded client comes back hidden.
    QVERIFY(hiddenClient->isHidden());

    const auto letGo = [&](InvoiceEntity *document) {
        if (release == u"delete") {
            fixture.service->deleteInvoice(document->id());
            return;
        }
        // Keeps the number, date and kind, so only the client and the lines change.
        InvoiceInput input = StoreFixture::invoice(document->invoiceNumberText(),
                                                   *document->invoiceDate(), document->isInvoice());
        input.id = document->id();
        input.client = other;
        // Every line but Big job stays on the document.
        for (ItemServiceEntity *line : document->itemService()) {
            if (line->nameText() != u"Big job")
                input.itemOrServices << line;
        }
        // In convert, only the estimate is converted without the records; the invoice is edited as
        // in edit.
        if (release == u"convert" && !document->isInvoice()) {
            input.isInvoice = true;
            fixture.service->convertEstimateToInvoice(input);
        } else {
            fixture.service->updateInvoice(input);
        }
    };
    // Letting go the first document keeps both for the second.
    letGo(holding.at(release == u"convert" ? 0 : 1));
    QCOMPARE(fixture.sideCount(QStringLiteral("client WHERE client_name = 'Key Client'")), 1);
    QCOMPARE(fixture.sideCount(QStringLiteral("item_service WHERE name = 'Big job'")), 1);
    letGo(holding.at(release == u"convert" ? 1 : 0));
    // Once the second document lets go, both hidden rows leave the file, and the client entity in
    // memory reports isDeleted.
    QCOMPARE(fixture.sideCount(QStringLiteral("client WHERE client_name = 'Key Client'")), 0);
    QCOMPARE(fixture.sideCount(QStringLiteral("item_service WHERE name = 'Big job'")), 0);
    QVERIFY(hiddenClient->isDeleted());

    fixture.reload();
    // After reopening, only the records that were never deleted are listed.
    QCOMPARE(namesOf(fixture.store->fetchClients()), QStringList{"Other Client"});
    QCOMPARE(namesOf(fixture.store->fetchItemServices()), QStringList{"Printed brochures"});
}

// A hidden record stays with the documents that held it and reaches no other: a new
// document, or another document edited, cannot take it; the document that holds it keeps
// it through an edit.
void tst_RecordDeletes::hiddenRecordsCannotBeChosen()
{
    ReportsFixture fixture;
    Seeded seeded = seed(fixture, true, false);
    InvoiceEntity *holder = seeded.documents.first();
    fixture.store->deleteClient(seeded.client);
    fixture.store->deleteItemService(seeded.line);
    // Deleting again changes nothing and succeeds.
    fixture.store->deleteClient(seeded.client);
    fixture.store->deleteItemService(seeded.line);

    InvoiceInput fresh = StoreFixture::invoice(QStringLiteral("9"), StoreFixture::day(9));
    fresh.client = seeded.client;
    // A new document with the hidden client throws StoreError.
    QVERIFY_THROWS_EXCEPTION(StoreError, fixture.service->createInvoice(fresh));
    fresh.client = fixture.clients.value(QStringLiteral("Other Client"));
    // With a visible client, the hidden line alone also makes the create throw.
    fresh.itemOrServices = {seeded.line};
    QVERIFY_THROWS_EXCEPTION(StoreError, fixture.service->createInvoice(fresh));
    InvoiceEntity *other = nullptr;
    for (InvoiceEntity *document : fixture.store->fetchInvoices())
        if (document->invoiceNumberText() == u"3")
            other = document;
    QVERIFY(other);
    InvoiceInput edit = StoreFixture::invoice(QStringLiteral("3"), StoreFixture::day(3));
    edit.id = other->id();
    edit.client = seeded.client;
    // Editing document 3 to take the hidden client throws, and its entity keeps Other Client.
    QVERIFY_THROWS_EXCEPTION(StoreError, fixture.service->updateInvoice(edit));
    QCOMPARE(other->client()->clientNameText(), QStringLiteral("Other Client"));

    // The holder, saved again with the same client and lines, keeps them.
    InvoiceInput same = StoreFixture::invoice(QStringLiteral("1"), StoreFixture::day(1));
    same.id = holder->id();
    same.client = seeded.client;
    same.itemOrServices = holder->itemService();
    fixture.service->updateInvoice(same);
    // Reloaded, the file still links document 1 to Key Client and both lines, while the client
    // list shows only Other Client.
    fixture.reload();
    InvoiceEntity *reread = nullptr;
    for (InvoiceEntity *document : fixture.store->fetchInvoices())
        if (document->invoiceNumberText() == u"1")
            reread = document;
    QVERIFY(reread && reread->client());
    QCOMPARE(reread->client()->clientNameText(), QStringLiteral("Key Client"));
    QCOMPARE(namesOf(reread->itemService()), (QStringList{"Big job", "Printed brochures"}));
    QCOMPARE(namesOf(fixture.store->fetchClients()), QStringList{"Other Client"});
}

// The writes counted in the store's identity.
qint64 tst_RecordDeletes::writesCounted(StoreFixture &fixture)
{
    const QStringList rows = storedRows(fixture).filter(QStringLiteral("store_identity: "));
    // The counter is the row's third column; the result is -1 unless there is exactly one identity
    // row.
    return rows.size() == 1 ? rows.first().section(u'|', 2, 2).toLongLong() : -1;
}

// Every row of the file, each as one line: what a refused write must leave as it was.
QStringList tst_RecordDeletes::storedRows(StoreFixture &fixture)
{
    // A separate connection named rows reads the file beside the store's own connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rows"));
    db.setDatabaseName(fixture.path());
    QStringList rows;
    // If the file cannot be opened, the list is empty.
    if (db.open()) {
        QSqlQuery query(db);
        for (const char *table :
             {"store_identity", "client", "item_service", "invoice", "invoice_item"}) {
            query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < query.record().count(); ++i) {
                    const QVariant value = query.value(i);
                    // Byte arrays are written as hex so each row stays one comparable line.
                    values << (value.metaType() == QMetaType::fromType<QByteArray>()
                                   ? QString::fromLatin1(value.toByteArray().toHex())
                                   : value.toString());
                }
                rows << QString::fromLatin1(table) + QStringLiteral(": ") + values.join(u'|');
            }
        }
    }
    db.close();
    // The handle is released before removeDatabase, which expects no QSqlDatabase still using the
    // connection.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("rows"));
    return rows;
}

void tst_RecordDeletes::hiddenRecordsRefuseEveryWrite_data()
{
    QTest::addColumn<QString>("write");
    // One row per write that the hidden records must refuse.
    QTest::newRow("the hidden client edited") << "update client";
    QTest::newRow("the hidden line edited") << "update line";
    QTest::newRow("the hidden line edited into a service") << "update line kind";
    QTest::newRow("the hidden client on a new document") << "new document client";
    QTest::newRow("the hidden line on another document") << "other document line";
    // Until every line of the catalogue is made, none is linked to its documents; a line made
    // ahead is already a child of the store, and is deleted as a line its documents hold.
    QTest::newRow("a line made ahead of the catalogue, deleted") << "delete made ahead";
}

// A client or line deleted while documents hold it is the documents' alone: every write
// that would change it, or give it to another document, is refused and changes nothing,
// whatever screen or row asks; the documents show it as before.
void tst_RecordDeletes::hiddenRecordsRefuseEveryWrite()
{
    QFETCH(QString, write);
    ReportsFixture fixture;
    Seeded seeded = seed(fixture, true, false);
    // This row deletes a line held by document 1 that was made before the catalogue was loaded.
    if (write == u"delete made ahead") {
        // before is captured after one reload; a second reload gives a store in which no line
        // objects are made yet.
        fixture.reload();
        const QStringList before = everythingShown(fixture);
        fixture.reload();
        // Making one line object returns false, and the only ItemServiceEntity child is then Big
        // job.
        QVERIFY(!fixture.store->prepareItemObjects(1));
        const QList<ItemServiceEntity *> made = fixture.store->findChildren<ItemServiceEntity *>();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first()->nameText(), QStringLiteral("Big job"));
        fixture.store->deleteItemService(made.first());
        // The line made ahead is hidden like any held line and stays in the file for document 1.
        QVERIFY(made.first()->isHidden());
        fixture.reload();
        QCOMPARE(everythingShown(fixture), before);
        QCOMPARE(fixture.sideCount(QStringLiteral("item_service WHERE name = 'Big job'")), 1);
        return;
    }
    fixture.store->deleteClient(seeded.client);
    fixture.store->deleteItemService(seeded.line);
    const QStringList before = everythingShown(fixture);
    // Every stored row, compared after the refused write to show that nothing was written.
    const QStringList stored = storedRows(fixture);
    // Only one stored row holds the line's name.
    QVERIFY(stored.filter(QStringLiteral("Big job")).size() == 1);

    bool refused = false;
    try {
        if (write == u"update client") {
            fixture.store->updateClient(seeded.client,
                                        StoreFixture::client(QStringLiteral("Key Client Ltd")));
        } else if (write.startsWith(u"update line")) {
            ItemServiceInput input = line(QStringLiteral("Big job"), QStringLiteral("1"));
            // update line keeps it an item, while update line kind turns it into a service.
            input.isItem = write != u"update line kind";
            fixture.store->updateItemService(seeded.line, input);
        } else if (write == u"new document client") {
            InvoiceInput fresh = StoreFixture::invoice(QStringLiteral("9"), StoreFixture::day(9));
            fresh.client = seeded.client;
            fixture.service->createInvoice(fresh);
        } else {
            InvoiceEntity *other = nullptr;
            for (InvoiceEntity *document : fixture.store->fetchInvoices())
                if (document->invoiceNumberText() == u"3")
                    other = document;
            QVERIFY(other);
            InvoiceInput edit = StoreFixture::invoice(QStringLiteral("3"), StoreFixture::day(3));
            edit.id = other->id();
            edit.client = other->client();
            // Document 3's lines with the hidden line added.
            edit.itemOrServices = other->itemService() << seeded.line;
            fixture.service->updateInvoice(edit);
        }
    } catch (const StoreError &error) {
        refused = true;
        // The refusal carries code recordMissing and a message saying the record is kept only for
        // its documents.
        QCOMPARE(error.code(), int(StoreError::recordMissing));
        QVERIFY2(
            error.localizedDescription().contains(QStringLiteral("kept only for the documents")),
            qPrintable(error.localizedDescription()));
    }
    // The write must have been refused.
    QVERIFY(refused);
    // The file, the entities and every screen are as before, and they stay so after reopening.
    QCOMPARE(storedRows(fixture), stored);
    QCOMPARE(seeded.client->clientNameText(), QStringLiteral("Key Client"));
    QCOMPARE(seeded.line->priceText(), QStringLiteral("1000"));
    QVERIFY(seeded.line->isItem());
    QCOMPARE(everythingShown(fixture), before);
    fixture.reload();
    QCOMPARE(everythingShown(fixture), before);
}

void tst_RecordDeletes::hiddenRecordsLeftGoAtOpening_data()
{
    QTest::addColumn<QString>("left"); // what is left hidden without a document
    QTest::addColumn<bool>("older");   // in a store of the version before the index
    for (const bool older : {false, true}) {
        // Rows for this version's store and for one marked as version 4.
        const char *store = older ? "a store of version 4" : "this version's store";
        QTest::addRow("a client, in %s", store) << "client" << older;
        QTest::addRow("a line, in %s", store) << "line" << older;
        QTest::addRow("nothing, in %s", store) << "nothing" << older;
    }
}

// A hidden record that no document holds (a crash between two writes, or an earlier
// version, left it) goes when the store is opened, in the opening's one counted write; the
// hidden records that documents hold stay. With none left, the opening writes nothing.
void tst_RecordDeletes::hiddenRecordsLeftGoAtOpening()
{
    QFETCH(QString, left);
    QFETCH(bool, older);
    ReportsFixture fixture;
    Seeded seeded = seed(fixture, true, false);
    fixture.store->deleteClient(seeded.client);
    fixture.store->deleteItemService(seeded.line);
    fixture.client(QStringLiteral("Left Client"));
    fixture.store->createItemService(line(QStringLiteral("Left line"), "5"));
    // Closing the store lets the edits below go to the file directly.
    fixture.store.reset();
    // Marks a record hidden that no document holds, as a crash between two writes could leave it.
    if (left == u"client")
        fixture.sideExec(
            QStringLiteral("UPDATE client SET hidden = 1 WHERE client_name = 'Left Client'"));
    if (left == u"line")
        fixture.sideExec(
            QStringLiteral("UPDATE item_service SET hidden = 1 WHERE name = 'Left line'"));
    // Dropping the two indexes and setting user_version to 4 makes the file look like an older
    // store.
    if (older) {
        fixture.sideExec(QStringLiteral("DROP INDEX client_hidden"));
        fixture.sideExec(QStringLiteral("DROP INDEX item_service_hidden"));
        fixture.sideExec(QStringLiteral("PRAGMA user_version = 4"));
    }
    // The counter before opening; the opening may add at most one.
    const qint64 writes = writesCounted(fixture);
    QVERIFY(writes > 0);
    const QStringList before = storedRows(fixture);

    fixture.reload();
    QVERIFY(fixture.store->isOpen());
    // A hidden record that no document held is gone, e.g. a left client leaves 0 rows for Left
    // Client.
    QCOMPARE(fixture.sideCount(QStringLiteral("client WHERE client_name = 'Left Client'")),
             left == u"client" ? 0 : 1);
    QCOMPARE(fixture.sideCount(QStringLiteral("item_service WHERE name = 'Left line'")),
             left == u"line" ? 0 : 1);
    // The hidden records a document holds stay, and the documents with them.
    QCOMPARE(fixture.sideCount(QStringLiteral("client WHERE client_name = 'Key Client'")), 1);
    QCOMPARE(fixture.sideCount(QStringLiteral("item_service WHERE name = 'Big job'")), 1);
    // Three line links remain: document 1's two lines and document 3's one.
    QCOMPARE(fixture.sideCount(QStringLiteral("invoice_item")), 3);
    // One counted write when anything was to be done, none otherwise.
    const bool wrote = older || left != u"nothing";
    // e.g. nothing left in an older store still counts one write, while nothing left in this
    // version's store counts none.
    QCOMPARE(writesCounted(fixture), writes + (wrote ? 1 : 0));
    // With nothing to do, the file is unchanged row for row.
    if (!wrote)
        QCOMPARE(storedRows(fixture), before);
    // Expected lists, in fetch order for clients and sorted for lines, less the record removed.
    QStringList clients{"Other Client", "Left Client"};
    QStringList lines{"Left line", "Printed brochures"};
    if (left == u"client")
        clients.removeLast();
    if (left == u"line")
        lines.removeFirst();
    QCOMPARE(namesOf(fixture.store->fetchClients()), clients);
    QCOMPARE(namesOf(fixture.store->fetchItemServices()), lines);

    // Opened again, nothing is left to do.
    fixture.reload();
    // The second opening adds no counted write.
    QCOMPARE(writesCounted(fixture), writes + (wrote ? 1 : 0));
}

QTEST_MAIN(tst_RecordDeletes)
#include "tst_recorddeletes.moc"
