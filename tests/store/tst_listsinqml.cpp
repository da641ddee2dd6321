/*
 * Shows the service's lists to QML as a screen would see them. A store with a client, a catalogue
 * item and two invoices is handed to a QML object whose rows binding walks allInvoices by count
 * and at(). The binding reads each document's number, client, lines and paid state. The test then
 * changes these through the service and the store and checks that the binding picks up each
 * change.
 */
#include "InvoiceDataBaseService.h"
#include "StoreFixture.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

// Links the store module's QML plugin into the test so that the import in the QML below resolves.
Q_IMPORT_QML_PLUGIN(Quorvel_StorePlugin)

// The published lists as a screen sees them: a Repeater over a list model whose
// delegates read the document, its client and its lines.
class TestListsInQml : public QObject
{
    Q_OBJECT

private slots:
    void delegatesReadTheDocuments()
    {
        StoreFixture f;
        InvoiceDataBaseService service(f.store.get());
        // The client and the item are made on the store directly, not through the service.
        ClientEntity *client = f.store->createClient(StoreFixture::client(QStringLiteral("Fjord")));
        ItemServiceEntity *chair =
            f.store->createItemService(StoreFixture::item(QStringLiteral("Chair")));
        InvoiceInput input = StoreFixture::invoice(QStringLiteral("12"), StoreFixture::day(5));
        input.client = client;
        input.itemOrServices = {chair};
        // Invoice 12 holds the client and the chair; 13 has neither.
        service.createInvoice(input);
        service.createInvoice(StoreFixture::invoice(QStringLiteral("13"), StoreFixture::day(6)));

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        // Each row reads number|client name or -|line names|paid, and rows are joined by
        // semicolons.
        component.setData(R"(
            import QtQml
            import Quorvel.Store
            QtObject {
                required property InvoiceDataBaseService service
                property var rows: {
                    const out = []
                    const list = service.allInvoices
                    for (let i = 0; i < list.count; ++i) {
                        const d = list.at(i)
                        out.push(d.invoiceNumber + "|" + (d.client ? d.client.clientName : "-") + "|"
                                 + d.itemService.map(l => l.name).join(",") + "|" + d.isPaid)
                    }
                    return out.join(";")
                }
            })",
                          QUrl());
        // service is a required property, so it must be given at creation; without it creation
        // fails and errorString says why.
        QVariantMap properties{{QStringLiteral("service"), QVariant::fromValue(&service)}};
        std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
        QVERIFY2(object, qPrintable(component.errorString()));
        // 13 is listed ahead of 12.
        QCOMPARE(object->property("rows").toString(),
                 QStringLiteral("13|-||false;12|Fjord|Chair|false"));

        // Bindings follow the entities: a paid change, a renamed line, a renamed client; a
        // client deleted while the document holds it stays on the document.
        service.setPaid(true, input.id);
        ItemServiceInput rename = StoreFixture::item(QStringLiteral("Oak chair"));
        f.store->updateItemService(chair, rename);
        f.store->updateClient(client, StoreFixture::client(QStringLiteral("Fjord AS")));
        f.store->deleteClient(client);
        // 13 reads as before, while 12 shows the paid state, the renamed line and the renamed
        // client.
        QCOMPARE(object->property("rows").toString(),
                 QStringLiteral("13|-||false;12|Fjord AS|Oak chair|true"));
    }
};

QTEST_MAIN(TestListsInQml)
#include "tst_listsinqml.moc"
