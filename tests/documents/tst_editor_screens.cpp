/*
 * QML tests for the document editor screens, run with the real directory and document screens
 * registered. Setup registers those screens and exposes an EditorSeed to QML as the context
 * property "seed". QML tests call seed's invokable methods to put a profile, clients and line
 * items into the process-wide store, to make that store refuse writes, and to inspect the PDF
 * files the editor produces. Every seed method works on CoreDataManager::shared() or
 * InvoiceDataBaseService::shared(), so what one test writes stays visible to later ones in the
 * same process.
 */
#include "ScreenTestSetup.h"

#include "BusinessProfileEntity.h"
#include "ClientEntity.h"
#include "CoreDataManager.h"
#include "DirectoryScreens.h"
#include "DocumentScreens.h"
#include "InvoiceDataBaseService.h"
#include "InvoiceEntity.h"
#include "ItemServiceEntity.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtQml/qqmlextensionplugin.h>

// Pulls in the statically linked QML modules the screens import, so the engine can resolve them
// without looking for plugin files.
Q_IMPORT_QML_PLUGIN(Quorvel_DocumentsPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_DirectoryPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_NavigationPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_ComponentsPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_ServicesPlugin)
Q_IMPORT_QML_PLUGIN(Quorvel_StorePlugin)

// What the editor test puts into the process-wide store, as the profile form, the client
// list and the catalogue would have, and what it reads back of the files.
class EditorSeed : public QObject
{
    Q_OBJECT
    Q_PROPERTY(InvoiceDataBaseService *lists READ lists CONSTANT)

public:
    // Declared CONSTANT, yet it returns whatever shared() gives on each read.
    InvoiceDataBaseService *lists() const { return InvoiceDataBaseService::shared(); }

    Q_INVOKABLE BusinessProfileEntity *profile(const QString &owner, const QString &email)
    {
        BusinessProfileInput input;
        input.ownerName = owner;
        input.email = email;
        input.country = QStringLiteral("United Kingdom");
        input.phoneNumber = QStringLiteral("+44 20 7946 0958");
        return CoreDataManager::shared()->createOrUpdateBusinessProfile(input);
    }

    // A new id on every call, so two calls with the same name create two separate clients.
    Q_INVOKABLE ClientEntity *client(const QString &name)
    {
        ClientInput input;
        input.id = QUuid::createUuid();
        input.clientName = name;
        input.email = QStringLiteral("accounts@harbour.example");
        input.country = QStringLiteral("Canada");
        return CoreDataManager::shared()->createClient(input);
    }

    // Discount and tax are fixed at zero, and the caller supplies the total, which is stored
    // without being computed here.
    Q_INVOKABLE ItemServiceEntity *line(const QString &name, const QString &price,
                                        const QString &quantity, const QString &total,
                                        const QString &currency)
    {
        ItemServiceInput input;
        input.id = QUuid::createUuid();
        input.isItem = true;
        input.name = name;
        input.price = price;
        input.quantity = quantity;
        input.discountType = DiscountType::percentage;
        input.discount = QStringLiteral("0");
        input.tax = QStringLiteral("0");
        input.currency = currencyOrUSD(currency);
        input.total = total;
        return CoreDataManager::shared()->createItemService(input);
    }

    // A line with a discount of the given type, its text stored as the owner typed it.
    Q_INVOKABLE ItemServiceEntity *discountedLine(const QString &name, const QString &discountType,
                                                  const QString &discount, const QString &currency)
    {
        ItemServiceInput input;
        input.id = QUuid::createUuid();
        input.isItem = true;
        input.name = name;
        input.price = QStringLiteral("500");
        input.quantity = QStringLiteral("1");
        // Any type text other than the raw value of flatAmount, including empty or misspelled
        // text, becomes a percentage discount.
        input.discountType = discountType == rawValue(DiscountType::flatAmount)
                                 ? DiscountType::flatAmount
                                 : DiscountType::percentage;
        input.discount = discount;
        input.tax = QStringLiteral("0");
        input.currency = currencyOrUSD(currency);
        // The total is fixed at 400.00 whatever the discount, so a QML test can tell stored text
        // apart from a recomputed value.
        input.total = QStringLiteral("400.00");
        return CoreDataManager::shared()->createItemService(input);
    }

    Q_INVOKABLE bool fileExists(const QUrl &url) const
    {
        // A URL that isn't a local file gives an empty path and returns false before the file
        // system is consulted.
        return !url.toLocalFile().isEmpty() && QFile::exists(url.toLocalFile());
    }

    Q_INVOKABLE QString pdfText(const QUrl &url) const
    {
        QProcess process;
        // Runs the external pdftotext tool and sends its text to standard output ("-"). It waits
        // at most 20 seconds, and if the tool is missing or slow, the result is whatever output
        // was read, possibly empty.
        process.start(QStringLiteral("pdftotext"), {url.toLocalFile(), QStringLiteral("-")});
        process.waitForFinished(20000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    Q_INVOKABLE bool copyTo(const QUrl &url, const QString &path) const
    {
        // The old file is removed first because QFile::copy will not overwrite an existing file.
        QFile::remove(path);
        return QFile::copy(url.toLocalFile(), path);
    }

    Q_INVOKABLE int storedDocuments()
    {
        return int(CoreDataManager::shared()->fetchInvoices().size());
    }

    // Makes the store file refuse every new or changed document, as a full disk would.
    Q_INVOKABLE bool refuseWrites(bool refuse)
    {
        // Uses its own named connection, reused on later calls, so the triggers are created
        // outside the store's connection but on the same file.
        QSqlDatabase db =
            QSqlDatabase::contains(QStringLiteral("seed-side"))
                ? QSqlDatabase::database(QStringLiteral("seed-side"))
                : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("seed-side"));
        db.setDatabaseName(CoreDataManager::shared()->databasePath());
        if (!db.open())
            return false;
        QSqlQuery query(db);
        // Both triggers are on the invoice table: refuse creates them and false drops them.
        // Creating them twice fails because they already exist, and dropping them without creating
        // them first fails too.
        if (refuse)
            return query.exec(
                       QStringLiteral("CREATE TRIGGER seed_refuse_insert BEFORE INSERT ON "
                                      "invoice BEGIN SELECT RAISE(ABORT, 'disk full'); END")) &&
                   query.exec(
                       QStringLiteral("CREATE TRIGGER seed_refuse_update BEFORE UPDATE ON "
                                      "invoice BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        return query.exec(QStringLiteral("DROP TRIGGER seed_refuse_insert")) &&
               query.exec(QStringLiteral("DROP TRIGGER seed_refuse_update"));
    }
};

class Setup : public ScreenTestSetup
{
    Q_OBJECT

public:
    Setup()
        : ScreenTestSetup(QStringLiteral("documents"), [this](QQmlEngine *engine) {
              // The real client list, catalogue and profile form, as the editor opens them.
              registerDirectoryScreens();
              registerDocumentScreens();
              // m_seed is a member of this Setup, so the pointer given to QML stays valid as long
              // as the Setup does.
              engine->rootContext()->setContextProperty(QStringLiteral("seed"), &m_seed);
          })
    {}

private:
    EditorSeed m_seed;
};

// Runs the QML test cases under the name documents_editor_screens, with Setup preparing each
// engine.
QUICK_TEST_MAIN_WITH_SETUP(documents_editor_screens, Setup)
#include "tst_editor_screens.moc"
