#pragma once

#include "BusinessProfileEntity.h"
#include "ClientEntity.h"
#include "CoreDataManager.h"
#include "InvoiceEntity.h"
#include "ItemServiceEntity.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>

// A store in a temporary folder, with helpers to build inputs and to reach the SQLite
// file behind the store's back (to plant failures or look at what was written).
class StoreFixture
{
public:
    StoreFixture() { reopen(); }
    ~StoreFixture()
    {
        store.reset();
        QSqlDatabase::removeDatabase(QStringLiteral("fixture-side"));
    }

    QString path() const { return dir.filePath(QStringLiteral("store/CoreDataModel.sqlite")); }

    CoreDataManager *reopen()
    {
        store.reset();
        dropPlantedTriggers();
        store.reset(readOnAWorker ? CoreDataManager::openInBackground(path())
                                  : new CoreDataManager(path()));
        return store.get();
    }

    // Whether reopen() opens the store as the application does, on a worker thread.
    bool readOnAWorker = false;

    // Runs SQL on a second connection to the same file.
    void sideExec(const QString &sql)
    {
        QSqlDatabase db = QSqlDatabase::contains(QStringLiteral("fixture-side"))
                              ? QSqlDatabase::database(QStringLiteral("fixture-side"))
                              : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                          QStringLiteral("fixture-side"));
        db.setDatabaseName(path());
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
    }

    // The triggers a test plants to make writes fail are the test's, not the store's: a store
    // holding a trigger is refused at open, so they go before the store is opened again.
    void dropPlantedTriggers()
    {
        if (!QFile::exists(path()))
            return;
        QStringList triggers;
        {
            QSqlDatabase db = QSqlDatabase::contains(QStringLiteral("fixture-side"))
                                  ? QSqlDatabase::database(QStringLiteral("fixture-side"))
                                  : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                              QStringLiteral("fixture-side"));
            db.setDatabaseName(path());
            if (!db.open())
                return;
            QSqlQuery query(db);
            query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"));
            while (query.next())
                triggers << query.value(0).toString();
        }
        for (const QString &name : std::as_const(triggers))
            sideExec(QStringLiteral("DROP TRIGGER \"%1\"").arg(name));
        // Closed again, so that the store's own close is its file's last, as without a test.
        QSqlDatabase::database(QStringLiteral("fixture-side"), false).close();
    }

    qint64 sideCount(const QString &table)
    {
        QSqlDatabase db = QSqlDatabase::contains(QStringLiteral("fixture-side"))
                              ? QSqlDatabase::database(QStringLiteral("fixture-side"))
                              : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                          QStringLiteral("fixture-side"));
        db.setDatabaseName(path());
        if (!db.open())
            return -1;
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT count(*) FROM ") + table) || !query.next())
            return -1;
        return query.value(0).toLongLong();
    }

    static ClientInput client(const QString &name)
    {
        ClientInput input;
        input.id = QUuid::createUuid();
        input.clientName = name;
        input.email = name.toLower() + QStringLiteral("@example.com");
        return input;
    }

    static ItemServiceInput item(const QString &name, const QString &price = QStringLiteral("10"))
    {
        ItemServiceInput input;
        input.id = QUuid::createUuid();
        input.isItem = true;
        input.name = name;
        input.price = price;
        input.quantity = QStringLiteral("1");
        input.discountType = DiscountType::none;
        input.discount = QStringLiteral("0");
        input.tax = QStringLiteral("0");
        input.currency = Currency::EUR;
        input.total = price;
        return input;
    }

    static InvoiceInput invoice(const QString &number, const QDateTime &date, bool isInvoice = true)
    {
        InvoiceInput input;
        input.id = QUuid::createUuid();
        input.number = number;
        input.invoiceDate = date;
        input.dueDate = date.addDays(14);
        input.currency = QStringLiteral("EUR");
        input.discount = QStringLiteral("0");
        input.tax = QStringLiteral("0");
        input.total = 100;
        input.pdfFilePath = QUrl::fromLocalFile(QStringLiteral("/tmp/invoice_X.pdf"));
        input.type = TemplateType::classic;
        input.isInvoice = isInvoice;
        return input;
    }

    // The account a child of the test runs as when the test runs as the administrator (who
    // may write any file), so that files it may only read are read-only to it.
    static constexpr uid_t unprivileged = 65534;
    static void runUnprivileged(QProcess &child)
    {
        if (::geteuid() == 0)
            child.setChildProcessModifier([] {
                if (::setgid(unprivileged) != 0 || ::setuid(unprivileged) != 0)
                    ::_exit(3);
            });
    }

    static QDateTime day(int d) { return QDateTime(QDate(2025, 3, d), QTime(9, 0), Qt::UTC); }

    QTemporaryDir dir;
    std::unique_ptr<CoreDataManager> store;
};
