#pragma once

#include "BusinessProfileInput.h"
#include "ClientInput.h"
#include "InvoiceInput.h"
#include "ItemServiceInput.h"
#include "PackedTexts.h"
#include "StoreError.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QThread;
class BusinessProfileEntity;
class ClientEntity;
class InvoiceEntity;
class ItemServiceEntity;

// The local store: one SQLite file holding the business profile, the clients, the
// catalogue and the documents. Every stored row is one live object, loaded when the store
// opens and shared by everyone who reads it. Operations are synchronous and run on the
// GUI thread; each change is one transaction, so a failed operation leaves the file and
// the objects as they were and throws a StoreError.
class CoreDataManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The store is created by the application")

public:
    // The largest stored profile picture read as the logo: the size limit of a picked file.
    // A larger one is no logo any pick made, and is never read into memory.
    static constexpr qint64 maxProfileImageBytes = 200LL * 1024 * 1024;

    // The process-wide store in the application's data folder, created on first use.
    static CoreDataManager *shared();
    // The file of the process-wide store: <AppDataLocation>/CoreDataModel.sqlite.
    static QString defaultDatabasePath();

    // The process-wide store, opened like openInBackground(): the application starts it so
    // as soon as it starts, and shared() then returns this one.
    static CoreDataManager *openSharedInBackground();
    // Closes the process-wide store at the program's end, once its read is done: its log is
    // written back into its file. Nothing of it is used after this.
    static void closeShared();

    // Opens (creating or upgrading) the store at the path. When that fails it prints
    // "Core Data error: " and the reason, and every operation then throws.
    explicit CoreDataManager(const QString &databasePath, QObject *parent = nullptr);
    // The same store, but the file is opened and read on a worker thread while this one
    // goes on: the objects are made here when first asked for (the call waits for the
    // read), or as soon as this thread's event loop is free after the read. The catalogue
    // and the documents' lines are read last, after the rows the lists show.
    static CoreDataManager *openInBackground(const QString &databasePath,
                                             QObject *parent = nullptr);
    ~CoreDataManager() override;

    bool isOpen() const;
    // Open, but the file or its folder cannot be written: every change throws a StoreError
    // (code StoreError::readOnly) that says so.
    bool isReadOnly() const;
    QString databasePath() const { return m_path; }
    // The schema version this build writes.
    static int schemaVersion();

    // Every change is written when its operation returns, so there is never anything
    // pending: on an open store this returns at once and cannot fail. On a store that
    // could not be opened it throws that failure.
    void saveContext();

    // Business profile, clients and catalogue.
    BusinessProfileEntity *fetchBusinessProfile();
    BusinessProfileEntity *createBusinessProfile(const BusinessProfileInput &input);
    BusinessProfileEntity *createOrUpdateBusinessProfile(const BusinessProfileInput &input);
    QList<ClientEntity *> fetchClients();
    ClientEntity *createClient(const ClientInput &input);
    ClientEntity *updateClient(ClientEntity *client, const ClientInput &input);
    void deleteClient(ClientEntity *client);
    QList<ItemServiceEntity *> fetchItemServices();
    ItemServiceEntity *createItemService(const ItemServiceInput &input);
    ItemServiceEntity *updateItemService(ItemServiceEntity *itemService,
                                         const ItemServiceInput &input);
    void deleteItemService(ItemServiceEntity *itemService);

    // Documents.
    QList<InvoiceEntity *> fetchInvoices();
    QString nextInvoiceNumber(bool isInvoice);
    InvoiceEntity *createInvoice(const InvoiceInput &input);
    InvoiceEntity *updateInvoice(const InvoiceInput &input);
    void setInvoicePaid(bool isPaid, const QUuid &id);
    void deleteInvoice(const QUuid &id);

    // The catalogue's objects are made from the rows read at open when first needed. This
    // makes up to count of them ahead, for spreading that work over idle moments; true once
    // all are made.
    bool prepareItemObjects(int count);
    // Runs the action on this thread once the catalogue's rows are read, at once when they
    // are; a store opened on this thread has read them when its constructor returns.
    void afterCatalogueRead(QObject *context, std::function<void()> action);

    // A document number read as a whole number: an optional sign and ASCII digits only,
    // within the 64-bit range; anything else gives no value.
    static std::optional<qint64> readInteger(QStringView text);

signals:
    void catalogueRowsRead();

private:
    class Transaction;
    class Reader;
    struct Rows;
    struct Catalogue;
    struct Opening;
    struct InBackground
    {};

    CoreDataManager(const QString &databasePath, InBackground, QObject *parent);
    // What a read of the file gave, made into this store's objects.
    void adoptRows(Rows &rows);
    void adoptCatalogue(Catalogue &catalogue);
    // For a store read on a worker: waits for the rows the lists show (or the catalogue
    // too) and makes their objects, once.
    void joinRows() const;
    void joinCatalogue() const;
    // Waits until the worker reading the file has ended.
    void waitForReader();
    // The worker's connection ended with its read: this thread's is made like it.
    void connectHere(const Catalogue &catalogue);
    StoreError readOnlyError() const;
    void requireWritable() const;
    // Makes all the catalogue's objects not made yet (see prepareItemObjects()): a store of
    // many documents holds many more lines, which the first screen does not show.
    void makeItemObjects();
    void requireOpen() const;
    [[noreturn]] void fail(const class QSqlError &error) const;
    void exec(class QSqlQuery &query) const;
    void writeInvoiceLinks(qint64 invoiceRowId, const QList<ItemServiceEntity *> &lines);
    // The hidden records that the document holds and no other document does, once it holds
    // only the client and lines given (none for a deleted document).
    struct Released
    {
        QList<ClientEntity *> clients;
        QList<ItemServiceEntity *> items;
    };
    Released releasedBy(const InvoiceEntity *document, const ClientEntity *client,
                        const QList<ItemServiceEntity *> &lines) const;
    // Removes them from the file, inside the caller's transaction.
    void removeReleased(const Released &released);
    // A record removed from the file leaves the store's objects (it stays valid, marked).
    void forgetRemoved(ClientEntity *client);
    void forgetRemoved(ItemServiceEntity *item);
    void forgetRemoved(const Released &released);
    // Throws unless the entity is a live record of this store.
    template <typename Entity> void checkLive(const Entity *entity) const;
    // Throws unless it is also one of the lists' records: a record deleted while documents
    // hold it stays as they hold it, and no write changes it.
    template <typename Entity> void checkEditable(const Entity *entity) const;
    // A document may hold a hidden record only if it held it before (document, null for a new
    // one): nothing hidden is chosen anew.
    void checkLinks(const InvoiceInput &input, const InvoiceEntity *document,
                    QList<ItemServiceEntity *> *lines) const;
    void bindInvoice(class QSqlQuery &query, const InvoiceInput &input) const;
    static void applyInvoice(InvoiceEntity *document, const InvoiceInput &input,
                             const QList<ItemServiceEntity *> &lines);
    static void readNumber(InvoiceEntity *invoice);
    InvoiceEntity *findInvoice(const QUuid &id) const;
    void numbersChanged();
    QList<InvoiceEntity *>
    documentsWhere(const std::function<bool(const InvoiceEntity *)> &test) const;

    friend class ClientEntity;
    friend class InvoiceEntity;
    friend class ItemServiceEntity;

    QString m_path;
    QString m_connectionName;
    std::optional<StoreError> m_openError;
    bool m_readOnly = false;

    TextSlab m_textSlab; // the texts of the rows loaded at open
    BusinessProfileEntity *m_profile = nullptr;
    QList<ClientEntity *> m_clients;           // store order
    QList<ItemServiceEntity *> m_itemServices; // store order
    // The catalogue rows read at open whose objects are not made yet, in store order, and
    // the documents' lines among them (the document, the row's place), in stored order.
    struct ItemRow
    {
        qint64 rowId = 0;
        QUuid id;
        bool isItem = false;
        bool hidden = false;
        PackedTexts<8>::Packed texts;
    };
    std::vector<ItemRow> m_itemRows;
    std::vector<std::pair<InvoiceEntity *, qint32>> m_lineRows;
    std::vector<ItemServiceEntity *> m_madeItems; // made ahead, for the first rows
    // The documents as read, in store order, until their lines are linked.
    std::vector<InvoiceEntity *> m_loadedInvoices;
    // A read running on a worker, and what it handed over so far.
    std::shared_ptr<Opening> m_opening;
    std::unique_ptr<QThread> m_worker;
    QList<InvoiceEntity *> m_invoices; // store order
    QHash<QUuid, InvoiceEntity *> m_invoicesById;
    // The largest readable number of estimates [0] and invoices [1], once computed.
    struct LargestNumber
    {
        bool known = false;
        std::optional<qint64> value;
    };
    LargestNumber m_largestNumber[2];
};
