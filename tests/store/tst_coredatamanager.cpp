/*
 * Qt Test cases for CoreDataManager, the store that keeps a business profile, clients, catalogue
 * lines and documents (invoices and estimates) in an SQLite file and hands them out as QObject
 * entities. Most cases build a store through StoreFixture, change it, call reopen() and check that
 * the file reads back what the live objects showed. Many run twice: once opened on the calling
 * thread, once through openInBackground, which reads on a worker. Fault cases plant triggers,
 * schema edits or file permissions beside the store and require each write to throw a StoreError
 * while rows and objects stay as they were. The same binary also serves as the unprivileged child
 * of readOnlyStore: main() sends the --open-read-only arguments to openReadOnly before any test
 * runs.
 */
#include "StoreFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDriver>

#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <limits>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Collects the invoice number texts in list order, so display-order checks can compare whole
// sequences at once.
QList<QString> numbersOf(const QList<InvoiceEntity *> &documents)
{
    QList<QString> numbers;
    for (const InvoiceEntity *d : documents)
        numbers << d->invoiceNumberText();
    return numbers;
}

// Quotes a present text and writes the word absent otherwise, so an absent field and an empty one
// give different lines: absent versus two quote marks.
QString shown(const std::optional<QString> &text)
{
    return text ? u'"' + *text + u'"' : QStringLiteral("absent");
}

// Everything the store's objects say, as lines of text: the same store read two ways
// must give the same lines.
QStringList contentsOf(CoreDataManager &store)
{
    // One line per record plus the two next numbers; two stores that hold the same data must give
    // equal lists, element for element and in the same order.
    QStringList lines;
    // The image is hex-encoded so every byte, zero bytes included, takes part in the comparison; a
    // store without a profile adds no line for it at all.
    if (const BusinessProfileEntity *p = store.fetchBusinessProfile())
        lines << QStringList{shown(p->ownerName()),   shown(p->email()),
                             shown(p->phoneNumber()), shown(p->bankDetails()),
                             shown(p->country()),     shown(p->city()),
                             shown(p->street()),      shown(p->apartment()),
                             shown(p->postalCode()),  QString::fromLatin1(p->imageData().toHex())}
                     .join(u' ');
    // Clients and catalogue lines appear in the order the fetch methods return them, so a change
    // of order between two reads shows as a difference too.
    for (const ClientEntity *c : store.fetchClients())
        lines << QStringList{c->id().toString(),    shown(c->clientName()),
                             shown(c->email()),     shown(c->phoneNumber()),
                             shown(c->fax()),       shown(c->bankDetails()),
                             shown(c->country()),   shown(c->city()),
                             shown(c->street()),    shown(c->apartment()),
                             shown(c->postalCode())}
                     .join(u' ');
    for (const ItemServiceEntity *i : store.fetchItemServices())
        lines << QStringList{i->id().toString(),   QString::number(i->isItem()),
                             shown(i->name()),     shown(i->price()),
                             shown(i->quantity()), shown(i->discountType()),
                             shown(i->discount()), shown(i->tax()),
                             shown(i->currency()), shown(i->total())}
                     .join(u' ');
    for (const InvoiceEntity *d : store.fetchInvoices()) {
        // The total is printed with 17 significant digits, enough for any double to read back to
        // the same value, so a rounding in storage shows; a missing date, due date or client gets
        // its own words instead of an empty field.
        QStringList texts{d->id().toString(),
                          shown(d->invoiceNumber()),
                          d->invoiceDate() ? d->invoiceDate()->toString(Qt::ISODateWithMs)
                                           : QStringLiteral("no date"),
                          d->dueDate() ? d->dueDate()->toString(Qt::ISODateWithMs)
                                       : QStringLiteral("no due date"),
                          shown(d->freeField()),
                          shown(d->currency()),
                          shown(d->discount()),
                          shown(d->tax()),
                          QString::number(d->total(), 'g', 17),
                          QString::number(d->isPaid()),
                          QString::number(d->isInvoice()),
                          d->pdfFilePathValue().toString(),
                          shown(d->type()),
                          d->client() ? d->client()->clientNameText()
                                      : QStringLiteral("no client")};
        // The document's lines are listed by name in their held order, so a link that moved to
        // another record, or a changed order, changes the text.
        for (const ItemServiceEntity *line : d->itemService())
            texts << QStringLiteral("line ") + line->nameText();
        lines << texts.join(u' ');
    }
    // The next numbers of both kinds close the list, so damage that only alters numbering still
    // shows.
    lines << QStringLiteral("next invoice ") + store.nextInvoiceNumber(true)
          << QStringLiteral("next estimate ") + store.nextInvoiceNumber(false);
    return lines;
}

// The unique_ptr takes ownership of either kind of store, so the store is closed when the caller's
// pointer goes out of scope.
std::unique_ptr<CoreDataManager> openStore(const QString &path, bool onAWorker)
{
    return std::unique_ptr<CoreDataManager>(onAWorker ? CoreDataManager::openInBackground(path)
                                                      : new CoreDataManager(path));
}

// Runs the operation and returns the StoreError it throws; a call that does not throw yields an
// error with an empty domain and code -1, which then meets the caller's comparisons. Exceptions of
// other types pass through.
template <typename F> StoreError expectFailure(F &&operation)
{
    try {
        operation();
    } catch (const StoreError &error) {
        return error;
    }
    return StoreError(QString(), -1, QStringLiteral("no failure"));
}
} // namespace

// QTest runs the private slots in declaration order; each _data slot supplies rows to the test of
// the same name, and the private static helpers build the rows and the damaged store for
// sharedIds.
class TestCoreDataManager : public QObject
{
    Q_OBJECT

private slots:
    // A new store holds no profile, client, line or document, numbers both kinds from 1, and
    // saveContext on it must not throw, since QTest fails a test on an escaped exception.
    void emptyStore()
    {
        StoreFixture f;
        QVERIFY(f.store->isOpen());
        QCOMPARE(f.store->fetchBusinessProfile(), nullptr);
        QVERIFY(f.store->fetchClients().isEmpty());
        QVERIFY(f.store->fetchItemServices().isEmpty());
        QVERIFY(f.store->fetchInvoices().isEmpty());
        QCOMPARE(f.store->nextInvoiceNumber(true), QStringLiteral("1"));
        QCOMPARE(f.store->nextInvoiceNumber(false), QStringLiteral("1"));
        f.store->saveContext();
    }

    // Only one profile may exist: create-or-update and plain create both return the first object,
    // and an input whose imageData is reset removes the stored logo.
    void businessProfileStaysSingle()
    {
        StoreFixture f;
        BusinessProfileInput input;
        input.ownerName = QStringLiteral("Atelier Nord");
        input.email = QStringLiteral("hello@atelier.example");
        input.phoneNumber = QStringLiteral("");
        input.imageData = QByteArray("\x89PNG...", 7);
        BusinessProfileEntity *created = f.store->createOrUpdateBusinessProfile(input);
        QVERIFY(created);
        QCOMPARE(created->image(), std::optional<QByteArray>(QByteArray("\x89PNG...", 7)));

        // The spy checks that an update touching several fields emits changed once, not once per
        // field.
        QSignalSpy changed(created, &BusinessProfileEntity::changed);
        input.ownerName = QStringLiteral("Atelier Sør");
        input.imageData.reset(); // an input without a logo removes the stored one
        QCOMPARE(f.store->createOrUpdateBusinessProfile(input), created);
        QCOMPARE(changed.count(), 1);
        // Creating again updates the one profile instead of storing a second.
        input.email = QStringLiteral("post@atelier.example");
        QCOMPARE(f.store->createBusinessProfile(input), created);
        // Three writes, one row: the business_profile table in the file counts 1.
        QCOMPARE(f.sideCount(QStringLiteral("business_profile")), 1);
        QCOMPARE(f.store->fetchBusinessProfile(), created);

        // After reopen the profile is built from the file, so the later name, the later email and
        // the missing image must have been written, not only held in memory.
        f.reopen();
        BusinessProfileEntity *reloaded = f.store->fetchBusinessProfile();
        QVERIFY(reloaded);
        QCOMPARE(reloaded->ownerName(), std::optional<QString>(QStringLiteral("Atelier Sør")));
        QCOMPARE(reloaded->email(), std::optional<QString>(QStringLiteral("post@atelier.example")));
        QVERIFY(!reloaded->image().has_value());
    }

    // Given texts are stored as given, even empty or null, while fields never set stay absent;
    // each pass checks the objects, and the reopen at the end of the first pass makes the second
    // read the file.
    void absentAndEmptyStayDistinct()
    {
        StoreFixture f;
        BusinessProfileInput input;
        input.ownerName = QString(); // a null text is still a given text: stored empty
        input.email = QStringLiteral("a@b.example");
        input.phoneNumber = QStringLiteral("");
        input.bankDetails = QString();
        f.store->createOrUpdateBusinessProfile(input);
        for (int pass = 0; pass < 2; ++pass) {
            BusinessProfileEntity *p = f.store->fetchBusinessProfile();
            QCOMPARE(p->ownerName(), std::optional<QString>(QString()));
            QVERIFY(p->ownerName().has_value() && !p->ownerName()->isNull());
            QCOMPARE(p->phoneNumber(), std::optional<QString>(QString()));
            QVERIFY(p->bankDetails().has_value());
            // Country, city and image were never set on the input, so they stay absent rather than
            // empty.
            QVERIFY(!p->country().has_value());
            QVERIFY(!p->city().has_value());
            QVERIFY(!p->image().has_value());
            // The Text accessors turn an absent field into an empty text, so only the optional
            // accessors can tell the two cases apart.
            QCOMPARE(p->countryText(), QString());
            f.reopen();
        }
    }

    // A 100000-character text, several scripts with emoji, combining and zero-width characters,
    // SQL-looking text and control characters must all come back unchanged, along with a price
    // text longer than a double holds and the largest double as a total.
    void textsOfAnyLengthAndScript()
    {
        StoreFixture f;
        const QStringList texts = {
            QString(100000, u'x'),
            QString::fromUtf8("Ελληνικά Кириллица עברית العربية 中文 日本語 "
                              "🧾💶"),
            QString::fromUtf8(
                "e\u0301 combining, \u200b zero width, \"quotes\" 'and' ; DROP TABLE client; --"),
            QStringLiteral("line one\nline two\r\n\ttabbed"),
        };
        for (const QString &text : texts) {
            ClientInput input = StoreFixture::client(text);
            input.bankDetails = text;
            f.store->createClient(input);
            // The price is kept as text: it has more digits than a double holds exactly, so any
            // numeric conversion on the way would change what comes back.
            ItemServiceInput item =
                StoreFixture::item(text, QStringLiteral("99999999999999999999999999.99"));
            f.store->createItemService(item);
        }
        InvoiceInput huge = StoreFixture::invoice(QStringLiteral("1"), StoreFixture::day(1));
        huge.total = std::numeric_limits<double>::max();
        huge.freeField = texts.first();
        f.store->createInvoice(huge);
        f.reopen();
        const QList<ClientEntity *> clients = f.store->fetchClients();
        QCOMPARE(clients.size(), texts.size());
        // Clients and catalogue lines come back in creation order here, which lets one index pair
        // each record with the text it was made from.
        for (int i = 0; i < texts.size(); ++i) {
            QCOMPARE(clients.at(i)->clientNameText(), texts.at(i));
            QCOMPARE(clients.at(i)->bankDetailsText(), texts.at(i));
            QCOMPARE(f.store->fetchItemServices().at(i)->priceText(),
                     QStringLiteral("99999999999999999999999999.99"));
        }
        QCOMPARE(f.store->fetchInvoices().first()->total(), std::numeric_limits<double>::max());
        QCOMPARE(f.store->fetchInvoices().first()->freeFieldText(), texts.first());
    }

    // A client's id is fixed at creation, and a client a document holds is only hidden when
    // deleted, until that document goes.
    void clients()
    {
        StoreFixture f;
        ClientEntity *client = f.store->createClient(StoreFixture::client(QStringLiteral("Fjord")));
        const QUuid id = client->id();
        QVERIFY(!id.isNull());
        ClientInput change = StoreFixture::client(QStringLiteral("Fjord AS"));
        // The fixture gives each client input a new id, so the update is offered a different id,
        // which the checks below show is ignored.
        QVERIFY(change.id != id);
        QCOMPARE(f.store->updateClient(client, change), client);
        QCOMPARE(client->id(), id); // an update never changes the identity
        QCOMPARE(client->clientNameText(), QStringLiteral("Fjord AS"));

        InvoiceInput input = StoreFixture::invoice(QStringLiteral("1"), StoreFixture::day(1));
        input.client = client;
        InvoiceEntity *document = f.store->createInvoice(input);
        QCOMPARE(document->client(), client);

        QSignalSpy documentChanged(document, &InvoiceEntity::changed);
        // Deleting a held client takes it off fetchClients but keeps the object alive and linked;
        // the document does not emit changed because nothing it shows changed.
        f.store->deleteClient(client);
        // The document holds it: the client leaves the list and stays for the document.
        QVERIFY(!client->isDeleted());
        QVERIFY(client->isHidden());
        QVERIFY(f.store->fetchClients().isEmpty());
        QCOMPARE(document->client(), client);
        QCOMPARE(documentChanged.count(), 0);
        QCOMPARE(f.store->fetchInvoices().size(), 1);
        // With the document it goes.
        f.store->deleteInvoice(input.id);
        QVERIFY(client->isDeleted());
        QCOMPARE(f.sideCount(QStringLiteral("client")), 0);

        // The deleted client can be neither changed nor deleted again, nor used.
        for (const auto &operation : std::initializer_list<std::function<void()>>{
                 [&] { f.store->updateClient(client, change); },
                 [&] { f.store->deleteClient(client); },
                 [&] { f.store->updateClient(nullptr, change); },
                 [&] { f.store->createInvoice(input); }}) {
            // Updating or deleting the deleted client, updating a null client, and creating a
            // document that names the deleted client must each fail with recordMissing in the
            // store's own domain.
            const StoreError error = expectFailure(operation);
            QCOMPARE(error.domain(), StoreError::storeDomain);
            QCOMPARE(error.code(), int(StoreError::recordMissing));
        }
        // The failed updates leave the object's last name in place.
        QCOMPARE(client->clientNameText(), QStringLiteral("Fjord AS"));

        // After reopen neither the document nor the hidden client comes back.
        f.reopen();
        QVERIFY(f.store->fetchClients().isEmpty());
        QVERIFY(f.store->fetchInvoices().isEmpty());
    }

    // A delete leaves no link to a record that is gone, also over the connection a store read
    // on a worker makes afterwards: a record made later takes a freed key, and must not find
    // the deleted one's links after a reopen. A client or line that a document holds stays
    // for it, and keeps its key.
    void deletesRemoveTheirLinks_data()
    {
        // Each row names what is deleted and whether the store is read on a worker after the first
        // reopen; the worker rows get a suffix so row names stay unique.
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<bool>("onAWorker");
        for (const bool onAWorker : {false, true}) {
            const QByteArray where = onAWorker ? ", read on a worker" : "";
            QTest::newRow("a client" + where) << "client" << onAWorker;
            QTest::newRow("a document" + where) << "document" << onAWorker;
            QTest::newRow("a catalogue line" + where) << "line" << onAWorker;
        }
    }

    void deletesRemoveTheirLinks()
    {
        QFETCH(QString, deleted);
        QFETCH(bool, onAWorker);
        StoreFixture f;
        ClientEntity *fjord = f.store->createClient(StoreFixture::client(QStringLiteral("Fjord")));
        ClientEntity *vik = f.store->createClient(StoreFixture::client(QStringLiteral("Vik")));
        ItemServiceEntity *chair =
            f.store->createItemService(StoreFixture::item(QStringLiteral("Chair")));
        ItemServiceEntity *desk =
            f.store->createItemService(StoreFixture::item(QStringLiteral("Desk")));
        InvoiceInput first = StoreFixture::invoice(QStringLiteral("1"), StoreFixture::day(1));
        first.client = fjord;
        first.itemOrServices = {chair};
        f.store->createInvoice(first);
        InvoiceInput second = StoreFixture::invoice(QStringLiteral("2"), StoreFixture::day(2));
        second.client = vik;
        second.itemOrServices = {chair, desk};
        f.store->createInvoice(second);

        // The last of each kind is deleted, so that the next record made takes its key.
        f.readOnAWorker = onAWorker;
        // Reopening here makes the delete and the later create run against a store read from the
        // file, on a worker when the row asks for it.
        f.reopen();
        CoreDataManager &store = *f.store;
        // Both clients and both lines are held by a document, so whichever is last in the fetched
        // list survives as a hidden record that keeps its key.
        if (deleted == u"client") {
            store.deleteClient(store.fetchClients().last());
            store.createClient(StoreFixture::client(QStringLiteral("Later")));
        } else if (deleted == u"document") {
            store.deleteInvoice(second.id);
            // Document 3 has no client and no lines; if it reused document 2's key and document
            // 2's link rows had survived, it would show document 2's client or lines.
            store.createInvoice(StoreFixture::invoice(QStringLiteral("3"), StoreFixture::day(3)));
        } else {
            store.deleteItemService(store.fetchItemServices().last());
            store.createItemService(StoreFixture::item(QStringLiteral("Later")));
        }
        f.reopen();

        QStringList links;
        for (const InvoiceEntity *document : f.store->fetchInvoices()) {
            QStringList names{document->invoiceNumberText(),
                              document->client() ? document->client()->clientNameText()
                                                 : QStringLiteral("no client")};
            for (const ItemServiceEntity *line : document->itemService())
                names << line->nameText();
            links << names.join(u' ');
        }
        // Documents come newest date first: with document 2 gone, document 3 of day 3 leads with
        // nothing linked; otherwise document 2 keeps its client and both lines.
        const QStringList expected = deleted == u"document"
                                         ? QStringList{"3 no client", "1 Fjord Chair"}
                                         : QStringList{"2 Vik Chair Desk", "1 Fjord Chair"};
        QCOMPARE(links, expected);
        // Link rows: one for document 1 plus two for document 2 make 3; deleting document 2 leaves
        // 1, since document 3 has none.
        QCOMPARE(f.sideCount(QStringLiteral("invoice_item")), deleted == u"document" ? 1 : 3);
    }

    // An update sets every field to a text no other field holds; after a reopen each field
    // reads back its own, so a value written into another field's column shows.
    void updatesKeepEveryField_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mark");
        // Each record kind runs with an ASCII mark and with a Greek and Chinese mark, so a column
        // mix-up and a lossy text encoding are both caught.
        for (const char *kind : {"profile", "client", "catalogue line"}) {
            QTest::addRow("%s, plain texts", kind) << QString::fromLatin1(kind) << "after";
            QTest::addRow("%s, other scripts", kind) << QString::fromLatin1(kind)
                                                     << QString::fromUtf8("Ωμέγα "
                                                                          "中文");
        }
    }

    void updatesKeepEveryField()
    {
        QFETCH(QString, kind);
        QFETCH(QString, mark);
        StoreFixture f;
        QVariantMap expected; // property name -> value after the update
        // Builds a field's value as its property name, a space and the mark, and records it as
        // expected; the update's call for the same field overwrites the earlier entry, so only the
        // update's values remain to check.
        const auto text = [&expected](const char *field, const QString &m) {
            const QString value = QLatin1String(field) + QLatin1Char(' ') + m;
            expected.insert(QLatin1String(field), value);
            return value;
        };
        // The fields a profile and a client share.
        const auto contact = [&text](auto &in, const QString &m) {
            in.email = text("email", m);
            in.phoneNumber = text("phoneNumber", m);
            in.bankDetails = text("bankDetails", m);
            in.country = text("country", m);
            in.city = text("city", m);
            in.street = text("street", m);
            in.apartment = text("apartment", m);
            in.postalCode = text("postalCode", m);
        };

        if (kind == u"profile") {
            const auto input = [&](const QString &m) {
                BusinessProfileInput in;
                in.ownerName = text("ownerName", m);
                contact(in, m);
                // The logo bytes are the mark's UTF-8, so the image too differs between the first
                // write and the update.
                in.imageData = m.toUtf8();
                expected.insert(QStringLiteral("image"), m.toUtf8());
                return in;
            };
            f.store->createOrUpdateBusinessProfile(input(QStringLiteral("before")));
            f.store->createOrUpdateBusinessProfile(input(mark));
        } else if (kind == u"client") {
            const auto input = [&](const QString &m) {
                ClientInput in;
                // Each input gets a fresh id, so create and update are offered different ones.
                in.id = QUuid::createUuid();
                in.clientName = text("clientName", m);
                in.fax = text("fax", m);
                contact(in, m);
                return in;
            };
            ClientEntity *client = f.store->createClient(input(QStringLiteral("before")));
            f.store->updateClient(client, input(mark));
        } else {
            // The catalogue inputs flip isItem, discountType and currency between the two calls,
            // so fields that are not free text are checked as well; the expected strings are what
            // those properties read back.
            const auto input = [&](const QString &m, bool before) {
                ItemServiceInput in;
                in.id = QUuid::createUuid();
                in.isItem = before;
                in.name = text("name", m);
                in.price = text("price", m);
                in.quantity = text("quantity", m);
                in.discountType = before ? DiscountType::none : DiscountType::flatAmount;
                in.discount = text("discount", m);
                in.tax = text("tax", m);
                in.currency = before ? Currency::EUR : Currency::NOK;
                in.total = text("total", m);
                expected.insert(QStringLiteral("isItem"), before);
                expected.insert(QStringLiteral("discountType"),
                                before ? QStringLiteral("None") : QStringLiteral("Flat amount"));
                expected.insert(QStringLiteral("currency"),
                                before ? QStringLiteral("EUR") : QStringLiteral("NOK"));
                return in;
            };
            ItemServiceEntity *line =
                f.store->createItemService(input(QStringLiteral("before"), true));
            f.store->updateItemService(line, input(mark, false));
        }

        // After reopen the one record of the row's kind is taken; value(0) gives null on an empty
        // list, which the following QVERIFY reports.
        f.reopen();
        QObject *record = nullptr;
        if (kind == u"profile")
            record = f.store->fetchBusinessProfile();
        else if (kind == u"client")
            record = f.store->fetchClients().value(0);
        else
            record = f.store->fetchItemServices().value(0);
        QVERIFY(record);
        // Each expected key is read through QObject::property, so every entity must expose a
        // property under exactly that name; the failure message shows what was read and what was
        // expected.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(
                record->property(qPrintable(it.key())) == it.value(),
                qPrintable(QStringLiteral("%1 reads back \"%2\", not \"%3\"")
                               .arg(it.key(), record->property(qPrintable(it.key())).toString(),
                                    it.value().toString())));
    }

    void catalogueLinesAreSharedByDocuments()
    {
        StoreFixture f;
        ItemServiceEntity *chair =
            f.store->createItemService(StoreFixture::item(QStringLiteral("Chair")));
        ItemServiceEntity *table =
            f.store->createItemService(StoreFixture::item(QStringLiteral("Table")));
        InvoiceInput a = StoreFixture::invoice(QStringLiteral("1"), StoreFixture::day(1));
        a.itemOrServices = {chair, table, chair}; // a repeated line is stored once
        InvoiceInput b = StoreFixture::invoice(QStringLiteral("2"), StoreFixture::day(2));
        b.itemOrServices = {chair};
        InvoiceEntity *first = f.store->createInvoice(a);
        InvoiceEntity *second = f.store->createInvoice(b);
        // The repeated chair is stored once and the first-seen order kept: chair, then table.
        QCOMPARE(first->itemService(), QList<ItemServiceEntity *>({chair, table}));

        // A catalogue line is one object shared by every document that holds it, so editing it
        // changes both documents and emits changed once on a holder.
        QSignalSpy firstChanged(first, &InvoiceEntity::changed);
        ItemServiceInput edit =
            StoreFixture::item(QStringLiteral("Oak chair"), QStringLiteral("15"));
        edit.discountType = DiscountType::flatAmount;
        edit.currency = Currency::NOK;
        // The update returns the same object and keeps its own id, although the edit input carries
        // another.
        QCOMPARE(f.store->updateItemService(chair, edit), chair);
        QCOMPARE(second->itemService().first()->nameText(), QStringLiteral("Oak chair"));
        QCOMPARE(chair->discountTypeText(), QStringLiteral("Flat amount"));
        QCOMPARE(chair->currencyText(), QStringLiteral("NOK"));
        QCOMPARE(firstChanged.count(), 1);
        QVERIFY(chair->id() != edit.id);

        // A line deleted from the catalogue stays on the document that holds it, until the
        // document no longer does.
        f.store->deleteItemService(table);
        // The deleted table stays on document a but leaves the catalogue list.
        QCOMPARE(first->itemService(), QList<ItemServiceEntity *>({chair, table}));
        QCOMPARE(f.store->fetchItemServices(), QList<ItemServiceEntity *>({chair}));
        a.itemOrServices = {chair};
        // Once no document holds it, the hidden line is deleted for good and further updates fail
        // with recordMissing.
        f.store->updateInvoice(a);
        QVERIFY(table->isDeleted());
        QCOMPARE(expectFailure([&] { f.store->updateItemService(table, edit); }).code(),
                 int(StoreError::recordMissing));

        // After a reopen the lines are again the very catalogue objects.
        f.reopen();
        const QList<ItemServiceEntity *> catalogue = f.store->fetchItemServices();
        QCOMPARE(catalogue.size(), 1);
        // Each document's lines must equal the one-line catalogue as pointers, so reopen made no
        // second object for the chair.
        for (InvoiceEntity *document : f.store->fetchInvoices())
            QCOMPARE(document->itemService(), catalogue);
        // Two link rows remain: the chair on each document.
        QCOMPARE(f.sideCount(QStringLiteral("invoice_item")), 2);
    }

    // A reopened store makes its catalogue objects on first need; whatever asks first, the
    // catalogue keeps its store order, each document its chosen lines, and both hold the
    // very same objects.
    void catalogueAfterReopen_data()
    {
        // first names what touches the catalogue first after reopen; catalogue and secondLines
        // give the expected catalogue names and document two's lines once that has happened.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QStringList>("catalogue");
        QTest::addColumn<QStringList>("secondLines");
        QTest::addColumn<bool>("onAWorker");
        for (const bool onAWorker : {false, true}) {
            auto name = [onAWorker](const char *text) {
                return QByteArray(text) + (onAWorker ? ", read on a worker" : "");
            };
            QTest::newRow(name("catalogue").constData())
                << "catalogue" << QStringList({"A", "B", "C"}) << QStringList({"B"}) << onAWorker;
            QTest::newRow(name("a document's lines").constData())
                << "lines" << QStringList({"A", "B", "C"}) << QStringList({"B"}) << onAWorker;
            // Creating D before any read adds a fourth line at the end of the catalogue.
            QTest::newRow(name("a new catalogue line").constData())
                << "create" << QStringList({"A", "B", "C", "D"}) << QStringList({"B"}) << onAWorker;
            // Clearing document two's lines before any read leaves its list empty.
            QTest::newRow(name("a document's new lines").constData())
                << "update" << QStringList({"A", "B", "C"}) << QStringList() << onAWorker;
            QTest::newRow(name("a deleted document").constData())
                << "delete" << QStringList({"A", "B", "C"}) << QStringList({"B"}) << onAWorker;
            QTest::newRow(name("made ahead in slices").constData())
                << "slices" << QStringList({"A", "B", "C"}) << QStringList({"B"}) << onAWorker;
            QTest::newRow(name("a slice made ahead, then a new catalogue line").constData())
                << "slice, create" << QStringList({"A", "B", "C", "D"}) << QStringList({"B"})
                << onAWorker;
            QTest::newRow(name("a deleted client").constData())
                << "deleteClient" << QStringList({"A", "B", "C"}) << QStringList({"B"})
                << onAWorker;
        }
    }

    void catalogueAfterReopen()
    {
        QFETCH(QString, first);
        QFETCH(QStringList, catalogue);
        QFETCH(QStringList, secondLines);
        QFETCH(bool, onAWorker);
        StoreFixture f;
        f.readOnAWorker = onAWorker;
        ClientEntity *client = f.store->createClient(StoreFixture::client(QStringLiteral("Ann")));
        QList<ItemServiceEntity *> items;
        for (const char *name : {"A", "B", "C"})
            items << f.store->createItemService(StoreFixture::item(QString::fromLatin1(name)));
        InvoiceInput one = StoreFixture::invoice(QStringLiteral("1"), StoreFixture::day(1));
        // Document one holds C before A, the reverse of catalogue order, so a read that returned
        // lines by key order would show.
        one.itemOrServices = {items[2], items[0]};
        one.client = client;
        InvoiceInput two = StoreFixture::invoice(QStringLiteral("2"), StoreFixture::day(2));
        two.itemOrServices = {items[1]};
        f.store->createInvoice(one);
        f.store->createInvoice(two);

        f.reopen();
        // Finds a document by id in a fresh fetch, or returns null when none has it.
        auto document = [&f](const QUuid &id) -> InvoiceEntity * {
            for (InvoiceEntity *d : f.store->fetchInvoices())
                if (d->id() == id)
                    return d;
            return nullptr;
        };
        auto names = [](const QList<ItemServiceEntity *> &lines) {
            QStringList texts;
            for (const ItemServiceEntity *line : lines)
                texts << line->nameText();
            return texts;
        };
        if (first == u"catalogue") {
            QCOMPARE(names(f.store->fetchItemServices()), catalogue);
        } else if (first == u"lines") {
            QCOMPARE(names(document(one.id)->itemService()), QStringList({"C", "A"}));
        } else if (first == u"create") {
            f.store->createItemService(StoreFixture::item(QStringLiteral("D")));
        } else if (first == u"slices") {
            // prepareItemObjects makes up to n more catalogue objects and returns true once all
            // exist: with three lines, 1 and 1 leave one to make, 5 finishes, and a later call
            // stays true.
            QVERIFY(!f.store->prepareItemObjects(1));
            QVERIFY(!f.store->prepareItemObjects(1));
            QVERIFY(f.store->prepareItemObjects(5));
            QVERIFY(f.store->prepareItemObjects(5));
        } else if (first == u"slice, create") {
            // Two of three lines are made ahead; the test requires that after creating D a single
            // slice of 1 completes all four.
            QVERIFY(!f.store->prepareItemObjects(2));
            f.store->createItemService(StoreFixture::item(QStringLiteral("D")));
            QVERIFY(f.store->prepareItemObjects(1));
        } else if (first == u"update") {
            two.itemOrServices.clear();
            f.store->updateInvoice(two);
        } else if (first == u"delete") {
            f.store->deleteInvoice(two.id);
        } else {
            // Deleting the client only hides her, since document one holds her.
            f.store->deleteClient(f.store->fetchClients().first());
        }

        // Checked twice: first on the objects made after the access above, then again after the
        // reopen at the end of the pass.
        for (int pass = 0; pass < 2; ++pass) {
            const QList<ItemServiceEntity *> all = f.store->fetchItemServices();
            QCOMPARE(names(all), catalogue);
            const QList<ItemServiceEntity *> lines = document(one.id)->itemService();
            QCOMPARE(names(lines), QStringList({"C", "A"}));
            // The document's lines must be the very catalogue objects, compared as pointers, not
            // merely lines with equal names.
            QCOMPARE(lines, QList<ItemServiceEntity *>({all[2], all[0]}));
            if (first == u"delete") {
                QVERIFY(!document(two.id));
            } else {
                QCOMPARE(names(document(two.id)->itemService()), secondLines);
                for (ItemServiceEntity *line : document(two.id)->itemService())
                    QVERIFY(all.contains(line));
            }
            // Each catalogue line knows the documents that use it.
            QCOMPARE(all[0]->invoice(), QList<InvoiceEntity *>({document(one.id)}));
            f.reopen();
        }
    }

    void displayOrder()
    {
        StoreFixture f;
        // Each entry gives a number text (nullptr gives an absent number), a day, and whether the
        // document has an invoice date at all.
        struct Doc
        {
            const char *number;
            int day;
            bool dated;
        };
        const Doc docs[] = {
            {"9", 5, true},     {"10", 5, true},  {"12a", 5, true},
            {nullptr, 5, true}, {"3", 9, true},   {"100", 1, true},
            {"50", 0, false},   {" 11", 5, true}, {"2", 5, true},
        };
        // An undated entry gets an invalid QDateTime, so its day value plays no part.
        for (const Doc &d : docs) {
            InvoiceInput input =
                StoreFixture::invoice(d.number ? QString::fromLatin1(d.number) : QString(),
                                      d.dated ? StoreFixture::day(d.day) : QDateTime());
            f.store->createInvoice(input);
        }
        // Date descending; on the same date the larger number first; "12a", an absent
        // number and " 11" (not trimmed for sorting) count as 0 and keep their store order.
        const QList<QString> expected = {"3", "10", "9", "2", "12a", "", " 11", "100", "50"};
        // Worked order: day 9 holds only 3; day 5 holds 10, 9 and 2 by value, then the unreadable
        // 12a, the absent number and the one with a leading space in creation order; 100 on day 1
        // follows despite its larger value because the date decides first; the undated 50 is last.
        QCOMPARE(numbersOf(f.store->fetchInvoices()), expected);
        f.reopen();
        QCOMPARE(numbersOf(f.store->fetchInvoices()), expected);
    }

    void numbering_data()
    {
        // Each row lists invoice and estimate numbers to create and the next number expected for
        // each kind, before and after a reopen.
        QTest::addColumn<QStringList>("invoiceNumbers");
        QTest::addColumn<QStringList>("estimateNumbers");
        QTest::addColumn<QString>("nextInvoice");
        QTest::addColumn<QString>("nextEstimate");

        QTest::newRow("none") << QStringList() << QStringList() << "1"
                              << "1";
        QTest::newRow("kinds numbered apart") << QStringList({"4"}) << QStringList() << "5"
                                              << "1";
        // The number with a leading space and trailing tab counts as 12 once its blanks are
        // trimmed and A-3 is skipped, so 12 + 1 gives 13; the single estimate 2 gives 3.
        QTest::newRow("blanks trimmed, letters skipped")
            << QStringList({"7", " 12\t", "A-3"}) << QStringList({"2"}) << "13"
            << "3";
        QTest::newRow("negative") << QStringList({"-5"}) << QStringList() << "-4"
                                  << "1";
        QTest::newRow("leading zeros") << QStringList({"0009"}) << QStringList() << "10"
                                       << "1";
        // A trailing line break is not trimmed, so that number is unreadable and the highest
        // readable invoice number is 3.
        QTest::newRow("line break not trimmed") << QStringList({"8\n", "3"}) << QStringList() << "4"
                                                << "1";
        QTest::newRow("decimal point unreadable")
            << QStringList({"5.0", "1"}) << QStringList() << "2"
            << "1";
        QTest::newRow("beyond 64 bits unreadable")
            << QStringList({"99999999999999999999", "6"}) << QStringList() << "7"
            << "1";
        // The next number after the largest 64-bit value is still produced, as text one above it,
        // rather than wrapping to a negative value.
        QTest::newRow("largest 64-bit number")
            << QStringList({"9223372036854775807"}) << QStringList() << "9223372036854775808"
            << "1";
        QTest::newRow("plus sign") << QStringList({"+41"}) << QStringList() << "42"
                                   << "1";
        // Digits of other scripts and a number followed by a no-break space are unreadable, so
        // only 2 counts and 3 comes next.
        QTest::newRow("digits of other scripts unreadable")
            << QStringList({QString::fromUtf8("\uff19"), QString::fromUtf8("\u0663"),
                            QString::fromUtf8("4\u00a0"), "2"})
            << QStringList() << "3"
            << "1";
    }

    void numbering()
    {
        QFETCH(QStringList, invoiceNumbers);
        QFETCH(QStringList, estimateNumbers);
        QFETCH(QString, nextInvoice);
        QFETCH(QString, nextEstimate);
        StoreFixture f;
        // All numbers are created on one date; the third argument makes them invoices or
        // estimates, which are numbered apart.
        for (const QString &n : invoiceNumbers)
            f.store->createInvoice(StoreFixture::invoice(n, StoreFixture::day(1), true));
        for (const QString &n : estimateNumbers)
            f.store->createInvoice(StoreFixture::invoice(n, StoreFixture::day(1), false));
        QCOMPARE(f.store->nextInvoiceNumber(true), nextInvoice);
        QCOMPARE(f.store->nextInvoiceNumber(false), nextEstimate);
        // The numbers read back from the file count the same.
        f.reopen();
        QCOMPARE(f.store->nextInvoiceNumber(true), nextInvoice);
        QCOMPARE(f.store->nextInvoiceNumber(false), nextEstimate);
    }

    void numberingFollowsChanges()
    {
        StoreFixture f;
        f.store->createInvoice(StoreFixture::invoice(QStringLiteral("3"), StoreFixture::day(1)));
        QCOMPARE(f.store->nextInvoiceNumber(true), QStringLiteral("4"));
        InvoiceInput second = StoreFixture::invoice(QStringLiteral("9"), StoreFixture::day(2));
        f.store->createInvoice(second);
        QCOMPARE(f.store->nextInvoiceNumber(true), QStringLiteral("10"));
        // Renumbering 9 to 20 raises the next number to 21 at once, so numbering follows updates,
        // not only creations.
        second.number = QStringLiteral("20");
        f.store->updateInvoice(second);
        QCOMPARE(f.store->nextInvoiceNumber(true), QStringLiteral("21"));
        second.isInvoice = false; // converted the other way: now numbered with estimates
        f.store->updateInvoice(second);
        // After the conversion the invoices hold only 3, next 4, and the estimates only 20, next
        // 21.
        QCOMPARE(f.store->nextInvoiceNumber(true), QStringLiteral("4"));
        QCOMPARE(f.store->nextInvoiceNumber(false), QStringLiteral("21"));
        // Deleting the only estimate sends estimate numbering back to 1.
        f.store->deleteInvoice(second.id);
        QCOMPARE(f.store->nextInvoiceNumber(false), QStringLiteral("1"));
    }

    void readInteger_data()
    {
        // Cases for the strict parser: an optional sign and ASCII digits within the 64-bit range;
        // anything else is unreadable, including a leading space, which numbering nonetheless
        // accepts.
        QTest::addColumn<QString>("text");
        QTest::addColumn<qlonglong>("value");
        QTest::addColumn<bool>("readable");
        QTest::newRow("plain") << "42" << 42ll << true;
        QTest::newRow("minus") << "-7" << -7ll << true;
        QTest::newRow("plus") << "+7" << 7ll << true;
        QTest::newRow("max") << "9223372036854775807" << std::numeric_limits<qlonglong>::max()
                             << true;
        QTest::newRow("min") << "-9223372036854775808" << std::numeric_limits<qlonglong>::min()
                             << true;
        // One above the maximum is refused rather than wrapped to the minimum.
        QTest::newRow("max plus one") << "9223372036854775808" << 0ll << false;
        QTest::newRow("lone sign") << "-" << 0ll << false;
        QTest::newRow("empty") << "" << 0ll << false;
        QTest::newRow("space") << " 1" << 0ll << false;
        QTest::newRow("point") << "1.0" << 0ll << false;
        QTest::newRow("double sign") << "--1" << 0ll << false;
        QTest::newRow("fullwidth digit") << QString::fromUtf8("\uff11") << 0ll << false;
    }

    void readInteger()
    {
        QFETCH(QString, text);
        QFETCH(qlonglong, value);
        QFETCH(bool, readable);
        // An unreadable text gives no value at all, not 0, so the value is compared only when one
        // is expected.
        const std::optional<qint64> read = CoreDataManager::readInteger(text);
        QCOMPARE(read.has_value(), readable);
        if (readable)
            QCOMPARE(*read, value);
    }

    void updatesAndPaidState()
    {
        StoreFixture f;
        ItemServiceEntity *chair =
            f.store->createItemService(StoreFixture::item(QStringLiteral("Chair")));
        ItemServiceEntity *desk =
            f.store->createItemService(StoreFixture::item(QStringLiteral("Desk")));
        InvoiceInput input =
            StoreFixture::invoice(QStringLiteral("5"), StoreFixture::day(3), false);
        input.itemOrServices = {chair, desk};
        input.isPaid = true;
        InvoiceEntity *estimate = f.store->createInvoice(input);
        QVERIFY(estimate->isPaid());

        // Converting: the same record becomes an invoice, keeps its id and paid state;
        // the lines are replaced whole.
        input.isInvoice = true;
        // Setting isPaid false in the update does not unpay the document: updateInvoice keeps the
        // stored paid state, which only setInvoicePaid changes.
        input.isPaid = false;
        input.number = QStringLiteral("6");
        input.itemOrServices = {desk};
        input.type = TemplateType::corporate;
        QCOMPARE(f.store->updateInvoice(input), estimate);
        QVERIFY(estimate->isInvoice());
        QVERIFY(estimate->isPaid());
        QCOMPARE(estimate->id(), input.id);
        QCOMPARE(estimate->itemService(), QList<ItemServiceEntity *>({desk}));
        QCOMPARE(estimate->typeText(), QStringLiteral("corporate"));
        // The chair, no longer on any document, has lost its link back to the converted one.
        QVERIFY(chair->invoice().isEmpty());

        // setInvoicePaid is the call that changes the paid state, and the change must survive
        // reopen.
        f.store->setInvoicePaid(false, input.id);
        QVERIFY(!estimate->isPaid());
        f.reopen();
        InvoiceEntity *reloaded = f.store->fetchInvoices().first();
        QVERIFY(reloaded->isInvoice() && !reloaded->isPaid());
        QCOMPARE(reloaded->invoiceNumberText(), QStringLiteral("6"));
        // Dates and the PDF path survive reopen; the due date is the fixture's, fourteen days
        // after the invoice date.
        QCOMPARE(reloaded->invoiceDate(), std::optional<QDateTime>(StoreFixture::day(3)));
        QCOMPARE(reloaded->dueDate(), std::optional<QDateTime>(StoreFixture::day(3).addDays(14)));
        QCOMPARE(reloaded->pdfFilePath(), std::optional<QUrl>(input.pdfFilePath));
        QCOMPARE(reloaded->itemService().size(), 1);
    }

    void missingDocuments()
    {
        StoreFixture f;
        f.store->createInvoice(StoreFixture::invoice(QStringLiteral("1"), StoreFixture::day(1)));
        // An id no document in this store has.
        const QUuid unknown = QUuid::fromString(u"6f9619ff-8b86-d011-b42d-00c04fc964ff");

        InvoiceInput update = StoreFixture::invoice(QStringLiteral("2"), StoreFixture::day(1));
        update.id = unknown;
        // Update and paid report an unknown id with different domains and codes; the paid error
        // names the id in upper-case hex.
        const StoreError notFound = expectFailure([&] { f.store->updateInvoice(update); });
        QCOMPARE(notFound.domain(), QStringLiteral("Invoice not found"));
        QCOMPARE(notFound.code(), 0);

        const StoreError paid = expectFailure([&] { f.store->setInvoicePaid(true, unknown); });
        QCOMPARE(paid.domain(), QStringLiteral("InvoiceError"));
        QCOMPARE(paid.code(), 404);
        QCOMPARE(paid.localizedDescription(),
                 QStringLiteral("Invoice not found with id 6F9619FF-8B86-D011-B42D-00C04FC964FF"));

        f.store->deleteInvoice(unknown); // succeeds and changes nothing
        QCOMPARE(f.store->fetchInvoices().size(), 1);

        // Creating a document with an id already stored fails as a database failure, since the id
        // column is unique, and adds no row.
        InvoiceInput twin = StoreFixture::invoice(QStringLiteral("3"), StoreFixture::day(1));
        twin.id = f.store->fetchInvoices().first()->id();
        QCOMPARE(expectFailure([&] { f.store->createInvoice(twin); }).code(),
                 int(StoreError::databaseFailure));
        QCOMPARE(f.sideCount(QStringLiteral("invoice")), 1);

        InvoiceEntity *document = f.store->fetchInvoices().first();
        // Deleting by id marks the object deleted and removes its row from the file.
        f.store->deleteInvoice(document->id());
        QVERIFY(document->isDeleted());
        QVERIFY(f.store->fetchInvoices().isEmpty());
        QCOMPARE(f.sideCount(QStringLiteral("invoice")), 0);
    }

    // A write the database refuses half-way leaves the file and the objects as they were,
    // and a retry then stores the change exactly once.
    void failedChangesLeaveNoTrace()
    {
        StoreFixture f;
        ItemServiceEntity *chair =
            f.store->createItemService(StoreFixture::item(QStringLiteral("Chair")));
        InvoiceInput input = StoreFixture::invoice(QStringLiteral("1"), StoreFixture::day(1));
        input.itemOrServices = {chair};

        // This trigger lets the invoice row go in but aborts at its first line, so the invoice
        // insert has to be rolled back with it, and the trigger's message must reach the error
        // text.
        f.sideExec(QStringLiteral("CREATE TRIGGER refuse_lines BEFORE INSERT ON invoice_item "
                                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        const StoreError error = expectFailure([&] { f.store->createInvoice(input); });
        QCOMPARE(error.code(), int(StoreError::databaseFailure));
        QVERIFY2(error.localizedDescription().contains(u"disk full"),
                 qPrintable(error.localizedDescription()));
        QVERIFY(f.store->fetchInvoices().isEmpty());
        QVERIFY(chair->invoice().isEmpty());
        // No invoice row: the half-done insert was undone, and the chair has no link to a document
        // that never came to be.
        QCOMPARE(f.sideCount(QStringLiteral("invoice")), 0);
        f.sideExec(QStringLiteral("DROP TRIGGER refuse_lines"));
        // With the trigger dropped the same input succeeds, exactly once.
        InvoiceEntity *document = f.store->createInvoice(input);
        QCOMPARE(f.sideCount(QStringLiteral("invoice")), 1);

        // An abort on every invoice update makes both a renumbering and setInvoicePaid fail with a
        // positive code.
        f.sideExec(QStringLiteral("CREATE TRIGGER refuse_updates BEFORE UPDATE ON invoice "
                                  "BEGIN SELECT RAISE(ABORT, 'read-only medium'); END"));
        InvoiceInput edit = input;
        edit.number = QStringLiteral("99");
        edit.itemOrServices = {};
        QVERIFY(expectFailure([&] { f.store->updateInvoice(edit); }).code() > 0);
        QVERIFY(expectFailure([&] { f.store->setInvoicePaid(true, input.id); }).code() > 0);
        // The object keeps its number, its lines and its unpaid state after both failures.
        QCOMPARE(document->invoiceNumberText(), QStringLiteral("1"));
        QCOMPARE(document->itemService(), QList<ItemServiceEntity *>({chair}));
        QVERIFY(!document->isPaid());
        f.sideExec(QStringLiteral("DROP TRIGGER refuse_updates"));

        f.sideExec(QStringLiteral("CREATE TRIGGER refuse_profile BEFORE INSERT ON business_profile "
                                  "BEGIN SELECT RAISE(ABORT, 'no'); END"));
        BusinessProfileInput profile;
        profile.ownerName = QStringLiteral("Nord");
        QVERIFY(expectFailure([&] { f.store->createOrUpdateBusinessProfile(profile); }).code() > 0);
        QCOMPARE(f.store->fetchBusinessProfile(), nullptr);
        f.sideExec(QStringLiteral("DROP TRIGGER refuse_profile"));

        // After reopen the file agrees with the objects: one document numbered 1, unpaid, and no
        // profile.
        f.reopen();
        QCOMPARE(numbersOf(f.store->fetchInvoices()), QList<QString>({"1"}));
        QVERIFY(!f.store->fetchInvoices().first()->isPaid());
        QCOMPARE(f.store->fetchBusinessProfile(), nullptr);
    }

    // A write meant for one record changes exactly that record, or fails, rolled back, with
    // the store's error: a row the database skipped (here a planted trigger makes it skip the
    // row) or a record deleted behind the program's back leaves the file and the objects as
    // they were.
    void writesChangeExactlyTheirRecord_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("planted");
        // RAISE(IGNORE) makes SQLite skip the row silently with no error, so the store can notice
        // the lost write only from the number of rows changed.
        const auto skips = [](const char *when, const char *table) {
            return QStringLiteral("CREATE TRIGGER skips BEFORE %1 ON %2 BEGIN SELECT RAISE(IGNORE);"
                                  " END")
                .arg(QLatin1String(when), QLatin1String(table));
        };
        QTest::newRow("a new client, skipped") << "create client" << skips("INSERT", "client");
        QTest::newRow("a new catalogue line, skipped")
            << "create item" << skips("INSERT", "item_service");
        QTest::newRow("a new document, skipped") << "create invoice" << skips("INSERT", "invoice");
        QTest::newRow("a new document's line, skipped")
            << "create invoice" << skips("INSERT", "invoice_item");
        QTest::newRow("a changed document's line, skipped")
            << "update invoice" << skips("INSERT", "invoice_item");
        QTest::newRow("the first profile, skipped")
            << "create profile" << skips("INSERT", "business_profile");
        QTest::newRow("a changed client, skipped") << "update client" << skips("UPDATE", "client");
        // Rows deleted directly in the file leave the store's objects standing for rows that are
        // gone.
        QTest::newRow("a client deleted behind its back") << "update client"
                                                          << "DELETE FROM client";
        QTest::newRow("a client deleted twice") << "delete client"
                                                << "DELETE FROM client";
        QTest::newRow("a catalogue line deleted behind its back") << "update item"
                                                                  << "DELETE FROM item_service";
        QTest::newRow("a catalogue line deleted twice") << "delete item"
                                                        << "DELETE FROM item_service";
        QTest::newRow("a document deleted behind its back") << "update invoice"
                                                            << "DELETE FROM invoice";
        // Here the document is known to the store but its row is gone, so its delete must fail,
        // unlike a delete by an id the store never had, which succeeds.
        QTest::newRow("a document deleted twice") << "delete invoice"
                                                  << "DELETE FROM invoice";
        QTest::newRow("a document deleted before it is paid") << "mark paid"
                                                              << "DELETE FROM invoice";
    }

    void writesChangeExactlyTheirRecord()
    {
        QFETCH(QString, operation);
        QFETCH(QString, planted);
        StoreFixture f;
        ClientEntity *client = f.store->createClient(StoreFixture::client(QStringLiteral("Ada")));
        ItemServiceEntity *desk =
            f.store->createItemService(StoreFixture::item(QStringLiteral("Desk")));
        InvoiceInput input = StoreFixture::invoice(QStringLiteral("1"), StoreFixture::day(1));
        input.client = client;
        f.store->createInvoice(input);
        // The planted statement runs after the setup writes, so only the operation under test
        // meets it.
        f.sideExec(planted);
        // Row counts of all five tables as they stand in the file.
        const auto counts = [&f] {
            QList<qint64> rows;
            for (const char *table :
                 {"business_profile", "client", "item_service", "invoice", "invoice_item"})
                rows << f.sideCount(QString::fromLatin1(table));
            return rows;
        };
        const QList<qint64> rowsBefore = counts();
        // A snapshot of what the objects say, to compare once the operation has failed.
        const QStringList objectsBefore = contentsOf(*f.store);

        InvoiceInput edit = input;
        edit.number = QStringLiteral("2");
        edit.itemOrServices = {desk};
        InvoiceInput added = StoreFixture::invoice(QStringLiteral("3"), StoreFixture::day(2));
        added.itemOrServices = {desk};
        BusinessProfileInput profile;
        profile.ownerName = QStringLiteral("Nord");
        // The row's operation name picks one closure; all capture the fixture and inputs by
        // reference.
        const QHash<QString, std::function<void()>> operations = {
            {"create client",
             [&] { f.store->createClient(StoreFixture::client(QStringLiteral("Bo"))); }},
            {"update client",
             [&] { f.store->updateClient(client, StoreFixture::client(QStringLiteral("Bo"))); }},
            {"delete client", [&] { f.store->deleteClient(client); }},
            {"create item",
             [&] { f.store->createItemService(StoreFixture::item(QStringLiteral("Lamp"))); }},
            {"update item",
             [&] { f.store->updateItemService(desk, StoreFixture::item(QStringLiteral("Lamp"))); }},
            {"delete item", [&] { f.store->deleteItemService(desk); }},
            {"create invoice", [&] { f.store->createInvoice(added); }},
            {"update invoice", [&] { f.store->updateInvoice(edit); }},
            {"mark paid", [&] { f.store->setInvoicePaid(true, input.id); }},
            {"delete invoice", [&] { f.store->deleteInvoice(input.id); }},
            {"create profile", [&] { f.store->createOrUpdateBusinessProfile(profile); }},
        };
        QVERIFY(operations.contains(operation));
        // A call that does not throw yields an error with an empty domain, which the next check
        // rejects.
        const StoreError error = expectFailure(operations.value(operation));
        QVERIFY2(!error.domain().isEmpty(), "the write did not fail");
        QVERIFY(!error.localizedDescription().isEmpty());
        // Neither the rows nor the objects changed.
        QCOMPARE(counts(), rowsBefore);
        QCOMPARE(contentsOf(*f.store), objectsBefore);
        // After reopen the file still has the same counts, so nothing was left pending to be
        // written on close.
        f.reopen();
        QCOMPARE(counts(), rowsBefore);
    }

    void profileRowVanished()
    {
        StoreFixture f;
        BusinessProfileInput profile;
        profile.ownerName = QStringLiteral("Nord");
        BusinessProfileEntity *entity = f.store->createOrUpdateBusinessProfile(profile);
        // The row vanishes behind the store; the next update finds no row to change, must fail
        // with the profile's own domain and code, and leaves the object's old name.
        f.sideExec(QStringLiteral("DELETE FROM business_profile"));
        profile.ownerName = QStringLiteral("Sør");
        const StoreError error =
            expectFailure([&] { f.store->createOrUpdateBusinessProfile(profile); });
        QCOMPARE(error.domain(), QStringLiteral("BusinessProfileError"));
        QCOMPARE(error.code(), 500);
        QCOMPARE(error.localizedDescription(),
                 QStringLiteral("Failed to retrieve existing BusinessProfileEntity."));
        QCOMPARE(entity->ownerNameText(), QStringLiteral("Nord"));
    }

    void unusableStoreFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("onAWorker");
        for (const bool onAWorker : {false, true}) {
            const QByteArray where = onAWorker ? ", read on a worker" : "";
            QTest::newRow("not a database" + where) << "garbage" << onAWorker;
            QTest::newRow("newer version" + where) << "newer" << onAWorker;
            QTest::newRow("negative version" + where) << "negative" << onAWorker;
            QTest::newRow("folder cannot be made" + where) << "no-folder" << onAWorker;
        }
    }

    void unusableStoreFiles()
    {
        QFETCH(QString, kind);
        QFETCH(bool, onAWorker);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("CoreDataModel.sqlite"));
        QByteArray before;
        // 8192 bytes of z have no SQLite header; they are kept to prove the refused open overwrote
        // nothing.
        if (kind == u"garbage") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            before = QByteArray(8192, 'z');
            file.write(before);
        } else if (kind == u"newer" || kind == u"negative") {
            {
                // A real store is made first, then given a user_version the store does not accept:
                // 99, or -3.
                CoreDataManager older(path);
                QVERIFY(older.isOpen());
            }
            {
                QSqlDatabase db =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
                db.setDatabaseName(path);
                QVERIFY(db.open());
                QSqlQuery(db).exec(
                    QStringLiteral("PRAGMA user_version = %1").arg(kind == u"newer" ? 99 : -3));
                // The checkpoint moves all of the log into the main file, so the byte snapshot
                // taken next holds the whole store.
                QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
                db.close();
            }
            // The connection is removed only after its QSqlDatabase has left scope, because Qt
            // warns if a connection is removed while still in use.
            QSqlDatabase::removeDatabase(QStringLiteral("newer"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            before = file.readAll();
        } else {
            // A plain file stands where the store's folder should be.
            QFile blocker(dir.filePath(QStringLiteral("blocked")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.write("x");
            blocker.close();
            // The store's folder would have to be made where a file stands, so opening cannot
            // create it.
            path = dir.filePath(QStringLiteral("blocked/CoreDataModel.sqlite"));
        }

        // The store must log its refusal as an info message; ignoreMessage keeps it out of the
        // output and fails the test if it never comes.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Core Data error: ")));
        const std::unique_ptr<CoreDataManager> opened = openStore(path, onAWorker);
        CoreDataManager &store = *opened;
        // The object exists but is not open; each operation below, reads included, must then throw
        // unavailable with a description.
        QVERIFY(!store.isOpen());
        const QList<std::function<void()>> operations = {
            [&] { store.saveContext(); },
            [&] { store.fetchBusinessProfile(); },
            [&] { store.fetchClients(); },
            [&] { store.fetchItemServices(); },
            [&] { store.fetchInvoices(); },
            [&] { store.nextInvoiceNumber(true); },
            [&] { store.createClient(StoreFixture::client(QStringLiteral("A"))); },
            [&] {
                store.createInvoice(
                    StoreFixture::invoice(QStringLiteral("1"), StoreFixture::day(1)));
            },
            [&] { store.deleteInvoice(QUuid::createUuid()); },
        };
        for (const auto &operation : operations) {
            const StoreError error = expectFailure(operation);
            QCOMPARE(error.domain(), StoreError::storeDomain);
            QCOMPARE(error.code(), int(StoreError::unavailable));
            QVERIFY(!error.localizedDescription().isEmpty());
        }
        // The missing-folder case has no snapshot to compare.
        if (!before.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), before); // nothing was overwritten
        }
    }

    // A store with rows made to share ids (one id stored as data and as text, which the
    // unique key holds apart; clients or catalogue lines, which have no unique key; or a
    // document table that lost its unique key, rebuilt by hand or put together from copies):
    // several rows answering to one id would let paid or delete reach another row than the one
    // on the screen, so such a store is refused at open like any damaged one, and left as it
    // was. Rows that keep ids of their own, or have none, still open.
    void sharedIds_data()
    {
        QTest::addColumn<QStringList>("planted");
        QTest::addColumn<bool>("loose"); // the invoice table is made again without its unique key
        QTest::addColumn<QString>("sharedIn"); // what the refusal names; empty: opens
        QTest::addColumn<bool>("onAWorker");
        // The same rows are added once for each way of opening, with the worker rows named apart.
        for (const bool onAWorker : {false, true})
            sharedIdRows(onAWorker);
    }

    void sharedIds()
    {
        QFETCH(QStringList, planted);
        QFETCH(bool, loose);
        QFETCH(QString, sharedIn);
        QFETCH(bool, onAWorker);
        StoreFixture f;
        f.readOnAWorker = onAWorker;
        // A QVERIFY failing inside the helper returns only from the helper, so the test checks for
        // that failure before going on.
        sharedIdStore(f, planted, loose);
        if (QTest::currentTestFailed())
            return;
        // The store and its write-ahead log: a refused store writes to neither.
        const auto files = [&f] {
            QList<QByteArray> contents;
            // A missing file reads as absent, so a log created by a refused open would also show
            // as a change.
            for (const QString &name : {f.path(), f.path() + QStringLiteral("-wal")}) {
                QFile file(name);
                contents << (file.open(QIODevice::ReadOnly) ? file.readAll() : "absent");
            }
            return contents;
        };
        const QList<QByteArray> before = files();

        // Rows that keep distinct ids, or have none, must open with all three documents, the one
        // client and the one line.
        if (sharedIn.isEmpty()) {
            QVERIFY(f.reopen()->isOpen());
            QCOMPARE(f.store->fetchInvoices().size(), 3);
            QCOMPARE(f.store->fetchClients().size(), 1);
            QCOMPARE(f.store->fetchItemServices().size(), 1);
            return;
        }
        // The refusal must be logged, with text naming the table where ids are shared.
        QTest::ignoreMessage(
            QtInfoMsg, QRegularExpression(QStringLiteral("^Core Data error: .* ") + sharedIn));
        QVERIFY(!f.reopen()->isOpen());
        const StoreError error = expectFailure([&] { f.store->fetchInvoices(); });
        QCOMPARE(error.code(), int(StoreError::unavailable));
        // The store is closed before the files are compared, so anything written on close would be
        // caught as well.
        f.store.reset();
        QCOMPARE(files(), before); // nothing was written
    }

private:
    // Adds the planted-change rows; CAST(id AS TEXT) stores the same bytes as text, which SQLite
    // never counts equal to a blob, so the unique key lets it pass; the upgrade rows first strip
    // the newer schema parts and set user_version 1.
    static void sharedIdRows(bool onAWorker)
    {
        // Returns the address of the new row so each caller can stream into it through the
        // dereferenced pointer.
        auto row = [onAWorker](const char *name) {
            return &QTest::newRow(
                qPrintable(QString::fromLatin1(name) +
                           (onAWorker ? QStringLiteral(", read on a worker") : QString())));
        };

        *row("three documents share one id")
            << QStringList{QStringLiteral("UPDATE invoice SET id ="
                                          " (SELECT id FROM invoice WHERE invoice_number = 'E1')")}
            << true << QStringLiteral("table invoice is not the one Quorvel makes") << onAWorker;
        *row("one id stored as data and as text")
            << QStringList{QStringLiteral(
                   "UPDATE invoice SET id = (SELECT CAST(id AS TEXT) FROM invoice"
                   " WHERE invoice_number = 'E1') WHERE invoice_number = 'I2'")}
            << false << QStringLiteral("table invoice share") << onAWorker;
        *row("a store to be upgraded, three documents share one id")
            << QStringList{QStringLiteral("DROP INDEX invoice_client"),
                           QStringLiteral("DROP INDEX invoice_item_item"),
                           QStringLiteral("DROP TABLE store_identity"),
                           QStringLiteral("DROP INDEX client_hidden"),
                           QStringLiteral("DROP INDEX item_service_hidden"),
                           QStringLiteral("ALTER TABLE client DROP COLUMN hidden"),
                           QStringLiteral("ALTER TABLE item_service DROP COLUMN hidden"),
                           QStringLiteral("PRAGMA user_version = 1"),
                           QStringLiteral("UPDATE invoice SET id ="
                                          " (SELECT id FROM invoice WHERE invoice_number = 'I1')")}
            << true << QStringLiteral("table invoice is not the one Quorvel makes") << onAWorker;
        *row("a store to be upgraded, one id stored as data and as text")
            << QStringList{QStringLiteral("DROP INDEX invoice_client"),
                           QStringLiteral("DROP INDEX invoice_item_item"),
                           QStringLiteral("DROP TABLE store_identity"),
                           QStringLiteral("DROP INDEX client_hidden"),
                           QStringLiteral("DROP INDEX item_service_hidden"),
                           QStringLiteral("ALTER TABLE client DROP COLUMN hidden"),
                           QStringLiteral("ALTER TABLE item_service DROP COLUMN hidden"),
                           QStringLiteral("PRAGMA user_version = 1"),
                           QStringLiteral(
                               "UPDATE invoice SET id = (SELECT CAST(id AS TEXT) FROM invoice"
                               " WHERE invoice_number = 'E1') WHERE invoice_number = 'I2'")}
            << false << QStringLiteral("table invoice share") << onAWorker;
        *row("two clients share one id")
            << QStringList{QStringLiteral(
                   "INSERT INTO client (id, client_name) SELECT id, 'Copy' FROM client")}
            << false << QStringLiteral("table client share") << onAWorker;
        *row("two catalogue lines share one id")
            << QStringList{QStringLiteral("INSERT INTO item_service (id, is_item, name)"
                                          " SELECT id, is_item, 'Copy' FROM item_service")}
            << false << QStringLiteral("table item_service share") << onAWorker;
        *row("every row keeps an id of its own")
            << QStringList{} << false << QString() << onAWorker;
        *row("documents without ids") << QStringList{QStringLiteral("UPDATE invoice SET id = NULL")}
                                      << false << QString() << onAWorker;
    }

    // A store, its invoice table made again without its unique key when loose, with the
    // planted changes made.
    static void sharedIdStore(StoreFixture &f, const QStringList &planted, bool loose)
    {
        // Three documents I1, E1 (an estimate) and I2, one client and one line give the planted
        // statements something to duplicate.
        f.store->createClient(StoreFixture::client(QStringLiteral("Ada")));
        f.store->createItemService(StoreFixture::item(QStringLiteral("Desk")));
        f.store->createInvoice(StoreFixture::invoice(QStringLiteral("I1"), StoreFixture::day(1)));
        f.store->createInvoice(
            StoreFixture::invoice(QStringLiteral("E1"), StoreFixture::day(2), false));
        f.store->createInvoice(StoreFixture::invoice(QStringLiteral("I2"), StoreFixture::day(3)));
        // The store is closed before its tables are rebuilt underneath it.
        f.store.reset();

        // The invoice table is made again without its unique key, as a hand edit would.
        f.sideExec(QStringLiteral("SELECT 1"));
        QString create;
        {
            // The table's own CREATE statement is read back, so the rebuilt table matches it in
            // every column but the key.
            QSqlQuery query(QSqlDatabase::database(QStringLiteral("fixture-side")));
            QVERIFY(
                query.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'invoice'")));
            QVERIFY(query.next());
            create = query.value(0).toString();
        }
        // Guards the text replacement below: if the stored definition spelled the key differently,
        // the rebuild would keep it without notice.
        QVERIFY(create.contains(QLatin1String("id BLOB UNIQUE")));
        create.replace(QLatin1String("id BLOB UNIQUE"), QLatin1String("id BLOB"))
            .replace(QLatin1String("CREATE TABLE invoice"), QLatin1String("CREATE TABLE loose"));
        // SQLite cannot drop a column constraint in place, so the rows are copied into a table
        // made without UNIQUE and it is renamed; dropping the old table drops its indexes, hence
        // invoice_client is made again.
        const QStringList rebuild =
            loose ? QStringList{create, QStringLiteral("INSERT INTO loose SELECT * FROM invoice"),
                                QStringLiteral("DROP TABLE invoice"),
                                QStringLiteral("ALTER TABLE loose RENAME TO invoice"),
                                QStringLiteral("CREATE INDEX invoice_client ON invoice(client_pk)")}
                  : QStringList();
        // The planted statements run after the rebuild, so on a loose table they can give several
        // rows one id.
        for (const QString &sql : rebuild + planted)
            f.sideExec(sql);
        // The checkpoint leaves no pending log, and closing the connection lets the reopen be the
        // first to touch the file.
        f.sideExec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QSqlDatabase::database(QStringLiteral("fixture-side")).close();
    }

private slots:
    // Programs starting on the same new store at the same moment all open it: the second
    // finds the tables the first made.
    void simultaneousFirstStarts()
    {
        // Twelve rounds in fresh folders, because a race between first starts need not show on
        // every try.
        for (int round = 0; round < 12; ++round) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("CoreDataModel.sqlite"));
            std::atomic<int> opened{0};
            std::atomic<int> ready{0};
            QStringList failures;
            QMutex failuresLock;
            // Each thread counts itself ready and spins until all three are, so the three opens
            // begin as close together as possible.
            auto start = [&] {
                ++ready;
                while (ready < 3)
                    std::this_thread::yield();
                CoreDataManager store(path);
                // A read-only open counts as a failure: every start must get a writable store.
                if (store.isOpen() && !store.isReadOnly()) {
                    ++opened;
                } else {
                    // Three threads may fail at once, so the list is appended under the lock.
                    QMutexLocker locker(&failuresLock);
                    failures << QStringLiteral("not opened");
                }
            };
            std::thread first(start), second(start), third(start);
            first.join();
            second.join();
            third.join();
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
            QCOMPARE(opened.load(), 3);
            // The file is whole, and nothing of it was taken for a left-over and set aside.
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                            QStringLiteral("first-starts"));
                db.setDatabaseName(path);
                QVERIFY(db.open());
                QSqlQuery check(db);
                // integrity_check answers a single row reading ok for an intact file.
                QVERIFY(check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next());
                QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
            }
            QSqlDatabase::removeDatabase(QStringLiteral("first-starts"));
            // No KeptStore folder: no start took another's fresh file for a left-over to set
            // aside.
            QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("KeptStore"))));
        }
    }

    // A text cut inside a character (a lone half of a UTF-16 pair) reads the same from the
    // objects and after a reopen, with the half replaced, and the next character kept.
    void loneSurrogatesAreReplacedAlike_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("kept");
        // 0xD83D and 0xDE00 are the high and low halves of one UTF-16 pair; alone, either must
        // become the replacement character.
        const QChar high(0xD83D), low(0xDE00), replacement(QChar::ReplacementCharacter);
        QTest::newRow("high half before a letter")
            << QStringLiteral("Caf") + high + QStringLiteral("e")
            << QStringLiteral("Caf") + replacement + QStringLiteral("e");
        QTest::newRow("high half at the end")
            << QStringLiteral("Nord") + high << QStringLiteral("Nord") + replacement;
        QTest::newRow("low half first")
            << QString(low) + QStringLiteral("AS") << QString(replacement) + QStringLiteral("AS");
        // Of two high halves only the first is unpaired; the second pairs with the low half after
        // it and stays.
        QTest::newRow("two high halves then a pair")
            << QString(high) + high + low + QStringLiteral("!")
            << QString(replacement) + high + low + QStringLiteral("!");
        QTest::newRow("whole pair stays")
            << QStringLiteral("ok ") + high + low << QStringLiteral("ok ") + high + low;
    }

    // The text goes into optional and required fields of every record kind, and all six reads must
    // agree before and after reopen.
    void loneSurrogatesAreReplacedAlike()
    {
        QFETCH(QString, written);
        QFETCH(QString, kept);
        StoreFixture f;
        ClientInput client = StoreFixture::client(QStringLiteral("Nord"));
        client.clientName = written;
        client.city = written;
        f.store->createClient(client);
        ItemServiceInput item = StoreFixture::item(written);
        f.store->createItemService(item);
        InvoiceInput invoice = StoreFixture::invoice(QStringLiteral("1"), StoreFixture::day(1));
        invoice.freeField = written;
        f.store->createInvoice(invoice);
        BusinessProfileInput profile;
        profile.ownerName = written;
        profile.street = written;
        f.store->createOrUpdateBusinessProfile(profile);

        auto read = [&] {
            return QStringList{f.store->fetchClients().first()->clientNameText(),
                               *f.store->fetchClients().first()->city(),
                               f.store->fetchItemServices().first()->nameText(),
                               *f.store->fetchInvoices().first()->freeField(),
                               f.store->fetchBusinessProfile()->ownerNameText(),
                               *f.store->fetchBusinessProfile()->street()};
        };
        const QStringList expected(6, kept);
        QCOMPARE(read(), expected);
        f.reopen();
        QCOMPARE(read(), expected);
    }

    // A store that cannot be written shows what it holds; every change fails, saying why,
    // and the file stays as it was. Run in a child process without the rights of root,
    // since root may write a read-only file.
    void readOnlyStore_data()
    {
        // Each row picks which of the file, its folder or its index file the child cannot write,
        // plus the way of opening.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("onAWorker");
        for (const bool onAWorker : {false, true}) {
            const QByteArray where = onAWorker ? ", read on a worker" : "";
            QTest::newRow("read-only file" + where) << "file" << onAWorker;
            QTest::newRow("read-only file in a writable folder" + where)
                << "file-only" << onAWorker;
            QTest::newRow("read-only folder" + where) << "folder" << onAWorker;
            // Not upgraded, and read as an earlier version wrote it.
            QTest::newRow("read-only file of store version 3" + where) << "version 3" << onAWorker;
            QTest::newRow("an index file beside it that cannot be written" + where)
                << "shm" << onAWorker;
        }
    }

    void readOnlyStore()
    {
        QFETCH(QString, kind);
        QFETCH(bool, onAWorker);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/CoreDataModel.sqlite");
        {
            // A normal store with one client and one document numbered 7 is written and closed
            // first.
            CoreDataManager store(path);
            store.createClient(StoreFixture::client(QStringLiteral("Nord")));
            store.createInvoice(StoreFixture::invoice(QStringLiteral("7"), StoreFixture::day(1)));
        }
        // Removes the hidden columns and their indexes and marks the file user_version 3, so the
        // read-only open meets a store it would otherwise upgrade.
        if (kind == u"version 3") {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            for (const char *sql :
                 {"DROP INDEX client_hidden", "DROP INDEX item_service_hidden",
                  "ALTER TABLE client DROP COLUMN hidden",
                  "ALTER TABLE item_service DROP COLUMN hidden", "PRAGMA user_version = 3"})
                QVERIFY(QSqlQuery(db).exec(QString::fromLatin1(sql)));
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("older"));
        }
        QByteArray before;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            before = file.readAll();
        }
        // Permission bits do not stop root, so under root the paths the child must write are
        // handed to the unprivileged user.
        const bool root = ::geteuid() == 0;
        constexpr uid_t nobody = StoreFixture::unprivileged;
        // QTemporaryDir makes its folder for its owner only; 0755 lets the child's user reach the
        // store inside.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
        if (kind == u"file" || kind == u"version 3") {
            // 0444 makes the store file itself unwritable, for the child's user and for its owner
            // alike.
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
        } else if (kind == u"file-only") {
            // The child's user may write in the folder, so only the file being read-only stops the
            // changes.
            if (root)
                QVERIFY(::chown(QFile::encodeName(folder).constData(), nobody, nobody) == 0);
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
        } else if (kind == u"shm") {
            // The file, its log and its folder may be written, but the index SQLite keeps of
            // the log beside them (left by another user's program) may not.
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                            QStringLiteral("index-file"));
                db.setDatabaseName(path);
                QVERIFY(db.open());
                // The driver handle wraps the raw sqlite3 pointer; its type name is checked before
                // the cast.
                const QVariant handle = db.driver()->handle();
                QVERIFY(qstrcmp(handle.typeName(), "sqlite3*") == 0);
                // With the checkpoint on close turned off, SQLite leaves the -wal and -shm files
                // after the close, so an -shm file remains to lock down.
                QCOMPARE(sqlite3_db_config(*static_cast<sqlite3 *const *>(handle.constData()),
                                           SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr),
                         SQLITE_OK);
                QSqlQuery query(db);
                // A read in write-ahead mode makes the connection create and use the -shm index.
                QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM client")) && query.next());
                // The query is released before close, so the connection has nothing open when it
                // closes.
                query = QSqlQuery();
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("index-file"));
            const QString index = path + QStringLiteral("-shm");
            QVERIFY(QFile::exists(index));
            if (root) {
                for (const QString &name : {folder, path, path + QStringLiteral("-wal")})
                    QVERIFY(::chown(QFile::encodeName(name).constData(), nobody, nobody) == 0);
            }
            // Only the index stays writable by nobody but root, as if another user's program had
            // left it.
            QVERIFY(::chmod(QFile::encodeName(index).constData(), 0444) == 0);
        } else {
            // The file may be written, but SQLite cannot make its journal beside it.
            if (root)
                QVERIFY(::chown(QFile::encodeName(path).constData(), nobody, nobody) == 0);
            // With the folder at 0555 the file may be written, but no journal or log can be made
            // beside it.
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        }
        QProcess child;
        StoreFixture::runUnprivileged(child);
        // The child is this same executable with a flag and the path; main() sends it to
        // openReadOnly instead of the tests.
        child.start(QCoreApplication::applicationFilePath(),
                    {onAWorker ? QStringLiteral("--open-read-only-on-a-worker")
                               : QStringLiteral("--open-read-only"),
                     path});
        // Thirty seconds to finish, so a child that hangs fails the test rather than blocking it.
        QVERIFY(child.waitForFinished(30000));
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        const QString messages = QString::fromUtf8(child.readAllStandardError());
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        ::chmod(QFile::encodeName(path).constData(), 0644);
        // Permissions were restored just above, so the temporary folder can be removed and the
        // file read back; a nonzero exit means the store did not open, and the child's stderr is
        // shown.
        QVERIFY2(child.exitCode() == 0, qPrintable(messages));
        QVERIFY2(
            messages.contains(QRegularExpression(QStringLiteral("Core Data error: .*read-only"))),
            qPrintable(messages));
        const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
        // openReadOnly prints the first document's number, not a count: 7 is the number given at
        // setup.
        QCOMPARE(lines.value(0), QStringLiteral("open read-only; clients 1; documents 7"));
        // One status line and seven refusals, one per change openReadOnly tries; each must carry
        // code 4 and say the store is read-only.
        QCOMPARE(lines.size(), 8);
        for (const QString &line : lines.mid(1))
            QVERIFY2(line.startsWith(QStringLiteral("refused 4: The store at ")) &&
                         line.contains(QStringLiteral("is read-only")),
                     qPrintable(line));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is byte for byte as it was before the child ran.
        QCOMPARE(file.readAll(), before);
    }

    // The application reads its store on a worker thread. That read finds what a read on
    // this thread finds: every field, absent and empty texts, documents without a date or a
    // client, lines in their chosen order, rows whose keys are far apart. Its objects live on
    // this thread, and changes made afterwards are written and read back.
    void readOnAWorkerFindsTheSame()
    {
        StoreFixture f;
        BusinessProfileInput profile;
        profile.ownerName = QStringLiteral("Nord AS");
        profile.email = QString();
        profile.phoneNumber = QStringLiteral("");
        profile.city = QStringLiteral("Tromsø");
        profile.street = QStringLiteral("Storgata 1");
        // The logo contains zero bytes, which the hex line in contentsOf keeps.
        profile.imageData = QByteArray("\x89PNG\r\n\x1a\n\0\1", 10);
        f.store->createOrUpdateBusinessProfile(profile);
        ClientEntity *near = f.store->createClient(StoreFixture::client(QStringLiteral("Near")));
        ClientInput far = StoreFixture::client(QStringLiteral("Far"));
        far.fax = QStringLiteral("+47 1");
        far.postalCode = QStringLiteral("9008");
        ClientEntity *farClient = f.store->createClient(far);
        QList<ItemServiceEntity *> items;
        for (const char *name : {"A", "B", "C"})
            items << f.store->createItemService(StoreFixture::item(QString::fromLatin1(name)));
        ItemServiceInput service =
            StoreFixture::item(QStringLiteral("Fitting"), QStringLiteral("45.50"));
        service.isItem = false;
        items << f.store->createItemService(service);

        InvoiceInput first = StoreFixture::invoice(QStringLiteral("7"), StoreFixture::day(1));
        first.client = farClient;
        first.itemOrServices = {items[2], items[0], items[3]};
        first.freeField = QStringLiteral("Thanks");
        first.total = 21.49;
        f.store->createInvoice(first);
        InvoiceInput estimate =
            StoreFixture::invoice(QStringLiteral(" 0012 "), StoreFixture::day(2), false);
        // An estimate with a padded number and no due date at all.
        estimate.dueDate = QDateTime();
        estimate.itemOrServices = {items[1]};
        f.store->createInvoice(estimate);
        InvoiceInput paid = StoreFixture::invoice(QStringLiteral("8"), StoreFixture::day(3));
        paid.client = near;
        paid.isPaid = true;
        f.store->createInvoice(paid);
        // The store is closed so the keys can be rewritten directly in the file.
        f.store.reset();
        // Keys far apart: the far client, item C and the first document get large ones.
        for (const char *sql : {"UPDATE invoice SET client_pk = 100000 WHERE client_pk ="
                                " (SELECT pk FROM client WHERE client_name = 'Far')",
                                "UPDATE client SET pk = 100000 WHERE client_name = 'Far'",
                                "UPDATE invoice_item SET item_pk = 900000 WHERE item_pk ="
                                " (SELECT pk FROM item_service WHERE name = 'C')",
                                "UPDATE item_service SET pk = 900000 WHERE name = 'C'",
                                "UPDATE invoice_item SET invoice_pk = 700000 WHERE invoice_pk ="
                                " (SELECT pk FROM invoice WHERE invoice_number = '7')",
                                "UPDATE invoice SET pk = 700000 WHERE invoice_number = '7'"})
            f.sideExec(QString::fromLatin1(sql));
        // The loop above moved each referencing column before the key it points at, while its
        // subquery could still find the old key; closing the side connection lets the stores below
        // read the rewritten file.
        QSqlDatabase::database(QStringLiteral("fixture-side")).close();

        // The read on this thread is the reference; its lines are first checked for held line
        // order, the missing due date, the missing client and the estimate numbering.
        const QStringList here = contentsOf(*openStore(f.path(), false));
        const QString firstRow = here.filter(QStringLiteral("\"7\"")).value(0);
        QVERIFY2(firstRow.endsWith(QStringLiteral("Far line C line A line Fitting")),
                 qPrintable(firstRow));
        const QString estimateRow = here.filter(QStringLiteral("\" 0012 \"")).value(0);
        QVERIFY2(estimateRow.contains(QStringLiteral(" no due date ")) &&
                     estimateRow.endsWith(QStringLiteral("no client line B")),
                 qPrintable(estimateRow));
        // The padded number counts as 12 once trimmed, so the next estimate is 13.
        QVERIFY(here.contains(QStringLiteral("next estimate 13")));

        // The worker read must give the same lines, and every object it made must belong to this
        // thread.
        std::unique_ptr<CoreDataManager> store = openStore(f.path(), true);
        QCOMPARE(contentsOf(*store), here);
        for (const QObject *object : store->children())
            QCOMPARE(object->thread(), QThread::currentThread());

        store->createClient(StoreFixture::client(QStringLiteral("Later")));
        store->setInvoicePaid(true, first.id);
        store.reset();
        const QStringList after = contentsOf(*openStore(f.path(), true));
        QCOMPARE(after.filter(QStringLiteral("\"Later\"")).size(), 1);
        // In the first document's line the two 1s after the total are its paid and invoice flags,
        // so the paid change was written.
        QVERIFY(after.filter(QStringLiteral("\"7\"")).value(0).contains(QStringLiteral(" 1 1 ")));
    }

    // The catalogue of a store read on a worker is taken up by this thread's event loop
    // without anyone asking for it; whoever waits for it is told once, and at once when it
    // is there already.
    void catalogueReadOnAWorkerArrivesByItself()
    {
        StoreFixture f;
        ItemServiceEntity *desk =
            f.store->createItemService(StoreFixture::item(QStringLiteral("Desk")));
        f.store->createItemService(StoreFixture::item(QStringLiteral("Lamp")));
        InvoiceInput document = StoreFixture::invoice(QStringLiteral("1"), StoreFixture::day(1));
        document.itemOrServices = {desk};
        f.store->createInvoice(document);
        f.store.reset();

        std::unique_ptr<CoreDataManager> store(CoreDataManager::openInBackground(f.path()));
        QObject context;
        int told = 0;
        // Registered before the catalogue is in, the callback is not run at once.
        store->afterCatalogueRead(&context, [&told] { ++told; });
        QCOMPARE(told, 0);
        // QTRY_COMPARE runs this thread's event loop until told reaches 1 or its timeout passes,
        // so the catalogue arrives with no fetch made.
        QTRY_COMPARE(told, 1);
        // The test requires one slice of 1 to leave work and the next to finish, although the
        // catalogue rows have already arrived.
        QVERIFY(!store->prepareItemObjects(1));
        QVERIFY(store->prepareItemObjects(1));
        QCOMPARE(store->fetchInvoices().first()->itemService().first()->nameText(),
                 QStringLiteral("Desk"));
        int toldAgain = 0;
        // Registered after arrival, a callback runs at once and exactly once, and the first one is
        // not called again.
        store->afterCatalogueRead(&context, [&toldAgain] { ++toldAgain; });
        QCOMPARE(toldAgain, 1);
        QCOMPARE(told, 1);
    }

    // A store written by each earlier version of the schema opens, keeps every record, and is
    // brought to the present schema, with an identity of its own.
    void upgradesAnOlderStore_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("leftWithItsLog"); // its program ended before closing it
        QTest::addColumn<int>("writesBefore");    // counted in its identity; -1: it has none
        // Each row names the SQL file of an older schema, whether its program ended without
        // closing it, and the writes its identity counted.
        QTest::newRow("store version 1") << "store-v1.sql" << false << -1;
        QTest::newRow("store version 2") << "store-v2.sql" << false << -1;
        QTest::newRow("store version 2, left with its write-ahead log")
            << "store-v2.sql" << true << -1;
        QTest::newRow("store version 3") << "store-v3.sql" << false << 41;
    }

    void upgradesAnOlderStore()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, leftWithItsLog);
        QFETCH(int, writesBefore);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("CoreDataModel.sqlite"));
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            if (leftWithItsLog) {
                // Every row then lies in the log, and the close leaves it beside the file.
                QVERIFY(QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode = WAL")));
                const QVariant handle = db.driver()->handle();
                QVERIFY(qstrcmp(handle.typeName(), "sqlite3*") == 0);
                QCOMPARE(sqlite3_db_config(*static_cast<sqlite3 *const *>(handle.constData()),
                                           SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr),
                         SQLITE_OK);
            }
            // The fixture SQL is split at semicolons and whole comment lines are dropped before
            // each statement runs.
            QFile file(QStringLiteral(QUORVEL_SOURCE_DIR "/tests/store/fixtures/") + fixture);
            QVERIFY(file.open(QIODevice::ReadOnly));
            for (const QString &statement : QString::fromUtf8(file.readAll()).split(u';')) {
                QString sql;
                for (const QString &line : statement.split(u'\n'))
                    if (!line.trimmed().startsWith(QStringLiteral("--")))
                        sql += line + u'\n';
                if (!sql.trimmed().isEmpty())
                    QVERIFY2(QSqlQuery(db).exec(sql), qPrintable(sql));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("v1"));
        // Only the case left with its log has a non-empty -wal beside the file.
        QCOMPARE(QFileInfo(path + QStringLiteral("-wal")).size() > 0, leftWithItsLog);

        auto store = std::make_unique<CoreDataManager>(path);
        QVERIFY(store->isOpen());
        // The store and its log were kept aside before the log was applied.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("KeptStore")))
                     .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                     .size(),
                 leftWithItsLog ? 1 : 0);
        // An absent phone and an empty bank detail stay distinct through the upgrade.
        QCOMPARE(store->fetchBusinessProfile()->ownerNameText(), QStringLiteral("Atelier Nord"));
        QVERIFY(!store->fetchBusinessProfile()->phoneNumber().has_value());
        QCOMPARE(store->fetchBusinessProfile()->bankDetails(), std::optional<QString>(QString()));
        const QList<InvoiceEntity *> documents = store->fetchInvoices();
        QCOMPARE(documents.size(), 1);
        QCOMPARE(documents.first()->client(), store->fetchClients().first());
        QCOMPARE(documents.first()->itemService(), store->fetchItemServices());
        QVERIFY(documents.first()->isPaid());
        QCOMPARE(documents.first()->id(),
                 QUuid::fromRfc4122(QByteArray::fromHex("8F9619FF8B86D011B42D00C04FC964FF")));
        // The next invoice number 8 follows the highest invoice number the fixture holds.
        QCOMPARE(store->nextInvoiceNumber(true), QStringLiteral("8"));

        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("PRAGMA user_version")) && query.next());
        // The upgraded file carries the schema version of the present code, and both link indexes
        // exist.
        QCOMPARE(query.value(0).toInt(), CoreDataManager::schemaVersion());
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' "
                                          "AND name IN ('invoice_client', 'invoice_item_item')")) &&
                query.next());
        QCOMPARE(query.value(0).toInt(), 2);
        // One identity row with a 16-byte id.
        QVERIFY(query.exec(QStringLiteral("SELECT count(*), length(id) FROM store_identity")) &&
                query.next());
        QCOMPARE(query.value(0).toInt(), 1);
        QCOMPARE(query.value(1).toInt(), 16);
        // The upgrade is one write like any other: it counts itself in an identity the store
        // had already, so that the log it leaves is taken for this store's.
        if (writesBefore >= 0) {
            QVERIFY(query.exec(QStringLiteral("SELECT writes FROM store_identity")) &&
                    query.next());
            QCOMPARE(query.value(0).toInt(), writesBefore + 1);
        }
        // Every record kept is in the lists.
        QVERIFY(query.exec(QStringLiteral("SELECT (SELECT sum(hidden) FROM client),"
                                          " (SELECT sum(hidden) FROM item_service)")) &&
                query.next());
        // A hidden sum of 0 for clients and for lines: every upgraded record is listed.
        QCOMPARE(query.value(0).toInt(), 0);
        QCOMPARE(query.value(1).toInt(), 0);
        QVERIFY(query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next());
        // The upgrade leaves the store in write-ahead mode.
        QCOMPARE(query.value(0).toString(), QStringLiteral("wal"));
        // The query is finished and the handle dropped before removeDatabase, so the connection is
        // no longer in use.
        query.finish();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        // The upgraded store passes its own checks when it is opened again.
        store.reset();
        // Opening the upgraded store a second time must pass its checks without a further upgrade.
        store = std::make_unique<CoreDataManager>(path);
        QVERIFY(store->isOpen());
        QCOMPARE(store->fetchInvoices().first()->client()->clientNameText(),
                 QStringLiteral("Fjord AS"));
    }
};

// The child of readOnlyStore(): opens the store and tries every kind of change.
int openReadOnly(const QString &path, bool onAWorker)
{
    // Exits with 1 if the store did not open; otherwise prints its state and one line per
    // attempted change, the output readOnlyStore reads.
    const std::unique_ptr<CoreDataManager> opened = openStore(path, onAWorker);
    CoreDataManager &store = *opened;
    if (!store.isOpen())
        return 1;
    // The documents field shows the first document's number text, or nothing when there is none.
    std::printf("open%s; clients %d; documents %s\n", store.isReadOnly() ? " read-only" : "",
                int(store.fetchClients().size()),
                qPrintable(store.fetchInvoices().value(0)
                               ? store.fetchInvoices().first()->invoiceNumberText()
                               : QString()));
    // The client and document are taken before any change is tried; with no document the id is
    // null.
    ClientEntity *client = store.fetchClients().value(0);
    const QUuid document =
        store.fetchInvoices().value(0) ? store.fetchInvoices().first()->id() : QUuid();
    const QList<std::function<void()>> changes = {
        [&] { store.createClient(StoreFixture::client(QStringLiteral("Sør"))); },
        [&] { store.updateClient(client, StoreFixture::client(QStringLiteral("Vest"))); },
        [&] { store.deleteClient(client); },
        [&] { store.createItemService(StoreFixture::item(QStringLiteral("Chair"))); },
        [&] { store.createOrUpdateBusinessProfile(BusinessProfileInput()); },
        [&] { store.setInvoicePaid(true, document); },
        [&] { store.deleteInvoice(document); },
    };
    // Each change prints changed or its refusal code and text; only StoreError is caught, so any
    // other exception ends the child.
    for (const auto &change : changes) {
        try {
            change();
            std::printf("changed\n");
        } catch (const StoreError &error) {
            std::printf("refused %d: %s\n", error.code(), qPrintable(error.localizedDescription()));
        }
    }
    return 0;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // With exactly a flag and a path the binary acts as readOnlyStore's child and runs no tests.
    if (argc == 3 && qstrcmp(argv[1], "--open-read-only") == 0)
        return openReadOnly(QString::fromLocal8Bit(argv[2]), false);
    if (argc == 3 && qstrcmp(argv[1], "--open-read-only-on-a-worker") == 0)
        return openReadOnly(QString::fromLocal8Bit(argv[2]), true);
    TestCoreDataManager test;
    // Lets QTest resolve test data paths against this source file.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_coredatamanager.moc"
