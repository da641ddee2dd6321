#include "CoreDataManager.h"
#include "DirectoryScreens.h"
#include "InvoiceEntity.h"
#include "ItemServiceEntity.h"
#include "NotificationService.h"
#include "ScreenTestSetup.h"
#include "TestAnimationSpeed.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtQml/qqmlextensionplugin.h>

#include <optional>

Q_IMPORT_QML_PLUGIN(Quorvel_StorePlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_ServicesPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_NavigationPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_ComponentsPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_DirectoryPlugin)

// What the catalogue screen test reads and plants behind the screens' back, through the
// context property "catalogue": the process-wide store's lines, a store that refuses
// writes, and the lines handed to a document.
class CatalogueScreenSupport : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList chosen READ chosen NOTIFY chosenChanged)

public:
    CatalogueScreenSupport()
    {
        connect(NotificationService::instance(), &NotificationService::posted, this,
                [this](AppNotification name, const QVariant &object) {
                    if (name != AppNotification::selectedItemService)
                        return;
                    if (auto *line = qobject_cast<ItemServiceEntity *>(object.value<QObject *>()))
                        m_chosen.append(line->nameText());
                    emit chosenChanged();
                });
    }

    QStringList chosen() const { return m_chosen; }

    // The stored line with the name: its texts, or an empty map when there is none.
    Q_INVOKABLE QVariantMap stored(const QString &name) const
    {
        for (ItemServiceEntity *line : CoreDataManager::shared()->fetchItemServices()) {
            if (line->nameText() != name)
                continue;
            return {{"entity", QVariant::fromValue(line)},
                    {"isItem", line->isItem()},
                    {"price", line->priceText()},
                    {"quantity", line->quantityText()},
                    {"discountType", line->discountTypeText()},
                    {"discount", line->discountText()},
                    {"tax", line->taxText()},
                    {"currency", line->currencyText()},
                    {"total", line->totalText()}};
        }
        return {};
    }
    Q_INVOKABLE int storedCount() const
    {
        return int(CoreDataManager::shared()->fetchItemServices().size());
    }

    // A new item with the name, on as many stored invoices.
    Q_INVOKABLE void addLineOnDocuments(const QString &name, int documents)
    {
        addKindOnDocuments(name, true, documents);
    }
    // A new item or service with the name, on as many stored invoices.
    Q_INVOKABLE void addKindOnDocuments(const QString &name, bool isItem, int documents)
    {
        ItemServiceInput item;
        item.id = QUuid::createUuid();
        item.isItem = isItem;
        item.name = name;
        item.price = QStringLiteral("10");
        item.quantity = QStringLiteral("1");
        item.currency = Currency::EUR;
        item.total = QStringLiteral("10.00"); // as the form writes it
        ItemServiceEntity *line = CoreDataManager::shared()->createItemService(item);
        for (int i = 0; i < documents; ++i) {
            InvoiceInput input;
            input.id = QUuid::createUuid();
            input.number = QStringLiteral("L%1").arg(i + 1);
            input.currency = QStringLiteral("EUR");
            input.total = 10;
            input.itemOrServices = {line};
            CoreDataManager::shared()->createInvoice(input);
        }
    }
    // How many stored documents hold a line with the name.
    Q_INVOKABLE int documentsHolding(const QString &name) const
    {
        int holding = 0;
        for (const InvoiceEntity *document : CoreDataManager::shared()->fetchInvoices()) {
            for (const ItemServiceEntity *line : document->itemService())
                holding += line->nameText() == name ? 1 : 0;
        }
        return holding;
    }

    // Every document's lines as the file holds them: number, name, kind, price, total and
    // whether the line has left the catalogue.
    Q_INVOKABLE QStringList documentLines() const
    {
        QSqlQuery query(sideDatabase());
        if (!query.exec(QStringLiteral(
                "SELECT invoice.invoice_number, item_service.name, item_service.is_item,"
                " item_service.price, item_service.total, item_service.hidden"
                " FROM invoice_item JOIN invoice ON invoice.pk = invoice_item.invoice_pk"
                " JOIN item_service ON item_service.pk = invoice_item.item_pk"
                " ORDER BY invoice.pk, invoice_item.rowid")))
            qFatal("%s", qPrintable(query.lastError().text()));
        QStringList lines;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < 6; ++i)
                values << query.value(i).toString();
            lines << values.join(u'|');
        }
        return lines;
    }

    // While held, the animations stand still, or move at 1/slowdown of the test speed:
    // the test acts in the middle of one.
    Q_INVOKABLE void holdAnimations(double slowdown)
    {
        m_held.reset();
        m_held.emplace(slowdown);
    }
    Q_INVOKABLE void releaseAnimations() { m_held.reset(); }

    // While set, the database refuses every write to the catalogue.
    Q_INVOKABLE void refuseWrites(bool refuse)
    {
        QSqlQuery query(sideDatabase());
        for (const char *operation : {"INSERT", "UPDATE", "DELETE"}) {
            const QString trigger = QStringLiteral("refuse_%1").arg(QLatin1String(operation));
            const QString sql =
                refuse ? QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON item_service BEGIN "
                                        "SELECT RAISE(ABORT, 'refused'); END")
                             .arg(trigger, QLatin1String(operation))
                       : QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger);
            if (!query.exec(sql))
                qFatal("%s", qPrintable(query.lastError().text()));
        }
    }

signals:
    void chosenChanged();

private:
    static QSqlDatabase sideDatabase()
    {
        QSqlDatabase db = QSqlDatabase::contains("catalogue-side")
                              ? QSqlDatabase::database("catalogue-side")
                              : QSqlDatabase::addDatabase("QSQLITE", "catalogue-side");
        db.setDatabaseName(CoreDataManager::shared()->databasePath());
        if (!db.open())
            qFatal("cannot reach the store file");
        return db;
    }

    QStringList m_chosen;
    std::optional<AnimationsHeld> m_held;
};

class Setup : public ScreenTestSetup
{
    Q_OBJECT

public:
    Setup()
        : ScreenTestSetup(QStringLiteral("directory"), [this](QQmlEngine *engine) {
              registerCatalogueScreens();
              engine->rootContext()->setContextProperty(QStringLiteral("catalogue"), &m_support);
          })
    {}

private:
    CatalogueScreenSupport m_support;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_catalogue_qml, Setup)
#include "tst_catalogue_qml.moc"
