#pragma once

// What the writes of every entity share: one transaction per change, and the checks that
// the objects handed in are this store's live records.

#include "CoreDataManager.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

// One write transaction; rolled back unless committed.
class CoreDataManager::Transaction
{
public:
    explicit Transaction(const CoreDataManager &store) : m_store(store), m_db(db(store))
    {
        m_store.requireWritable();
        if (!m_db.transaction())
            m_store.fail(m_db.lastError());
        // Every write counts itself in the store's identity row, so that every write-ahead log
        // the program writes holds the identity of the store it was written for.
        try {
            QSqlQuery count(m_db);
            if (!count.exec(
                    QStringLiteral("UPDATE store_identity SET writes = writes + 1 WHERE pk = 1")))
                m_store.fail(count.lastError());
            if (count.numRowsAffected() != 1)
                throw StoreError(StoreError::storeDomain, StoreError::databaseFailure,
                                 QStringLiteral("The store holds no identity of its own; nothing "
                                                "was changed."));
        } catch (...) {
            m_db.rollback();
            throw;
        }
    }
    ~Transaction()
    {
        if (!m_committed)
            m_db.rollback();
    }
    void commit()
    {
        if (!m_db.commit())
            m_store.fail(m_db.lastError());
        m_committed = true;
    }
    // The connection: a store read on a worker has it once the whole read is done.
    static QSqlDatabase db(const CoreDataManager &store)
    {
        store.joinCatalogue();
        return QSqlDatabase::database(store.m_connectionName, false);
    }

private:
    const CoreDataManager &m_store;
    QSqlDatabase m_db;
    bool m_committed = false;
};

namespace StoreInternals {

inline StoreError recordMissing()
{
    return StoreError(StoreError::storeDomain, StoreError::recordMissing,
                      QStringLiteral("The record no longer exists in the store."));
}

// A client or catalogue line deleted while documents hold it is theirs alone: it is never
// edited, nor chosen for another document. Its code is the missing record's, as it is gone
// for everyone but those documents.
inline StoreError keptForDocuments()
{
    return StoreError(StoreError::storeDomain, StoreError::recordMissing,
                      QStringLiteral("It was deleted and is kept only for the documents that "
                                     "use it, so it can no longer be changed. Nothing was "
                                     "changed."));
}

// A write meant for one record must have changed exactly that row (a database that skipped
// it, or changed more, has not stored what the objects would show): otherwise the write
// fails, and its transaction is rolled back.
inline void requireOneRow(const QSqlQuery &query)
{
    const int rows = query.numRowsAffected();
    if (rows != 1)
        throw StoreError(StoreError::storeDomain, StoreError::databaseFailure,
                         QStringLiteral("The store changed %1 rows where one record was meant; "
                                        "nothing was changed.")
                             .arg(rows));
}

// The records of a list that are in the lists: a record deleted while documents hold it is
// kept for them alone.
template <typename Entity> QList<Entity *> listed(const QList<Entity *> &records)
{
    if (std::none_of(records.begin(), records.end(),
                     [](const Entity *record) { return record->isHidden(); }))
        return records;
    QList<Entity *> shown;
    shown.reserve(records.size());
    for (Entity *record : records) {
        if (!record->isHidden())
            shown.append(record);
    }
    return shown;
}

} // namespace StoreInternals

template <typename Entity> inline void CoreDataManager::checkLive(const Entity *entity) const
{
    if (!entity || entity->m_deleted || entity->m_rowId <= 0 || entity->parent() != this)
        throw StoreInternals::recordMissing();
}

template <typename Entity> inline void CoreDataManager::checkEditable(const Entity *entity) const
{
    checkLive(entity);
    if (entity->m_hidden)
        throw StoreInternals::keptForDocuments();
}
