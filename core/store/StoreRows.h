#pragma once

// Reading rows straight from SQLite, and the checks made on them as they are read.

#include "PackedTexts.h"
#include "StoreError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace StoreInternals {

// Every row is found again by its id: a store whose table lost its unique key (a file edited
// by hand or put together from copies) could let several rows answer to one id, and a change
// meant for the row on the screen reach another. Such a store is refused as it stands. Rows
// without an id (or with one that is not 16 bytes long, read as none) have no id to share.
inline StoreError sharedIdError(const char *table)
{
    return StoreError(StoreError::storeDomain, StoreError::unavailable,
                      QStringLiteral("it is damaged: rows of its table %1 share one id")
                          .arg(QLatin1String(table)));
}

// Refuses a table whose rows, read one after the other, repeat an id.
class IdCheck
{
public:
    IdCheck(const char *table, qint64 rows) : m_table(table) { m_seen.reserve(qsizetype(rows)); }
    void add(const QUuid &id)
    {
        if (id.isNull())
            return;
        const qsizetype before = m_seen.size();
        m_seen.insert(id);
        if (m_seen.size() == before)
            throw sharedIdError(m_table);
    }

private:
    const char *m_table;
    QSet<QUuid> m_seen;
};

// Reads rows straight from SQLite: opening a store of many thousands of documents
// should take a blink, and the generic row values cost more than the reading itself.
class RowReader
{
public:
    RowReader(sqlite3 *db, const char *sql)
    {
        m_status = sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr);
        if (m_status != SQLITE_OK)
            m_error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    ~RowReader() { sqlite3_finalize(m_statement); }
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // Steps to the next row; false at the end or on an error (see error()).
    bool next()
    {
        if (m_status != SQLITE_OK && m_status != SQLITE_ROW)
            return false;
        m_status = sqlite3_step(m_statement);
        if (m_status == SQLITE_ROW)
            return true;
        if (m_status != SQLITE_DONE)
            m_error = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement)));
        return false;
    }
    // Throws the error that ended the rows, if one did.
    void requireDone() const
    {
        if (!m_error.isEmpty())
            throw StoreError(StoreError::storeDomain, StoreError::databaseFailure, m_error);
    }

    bool isNull(int column) const
    {
        return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    double real(int column) const { return sqlite3_column_double(m_statement, column); }
    std::optional<QByteArrayView> utf8(int column) const
    {
        if (isNull(column))
            return std::nullopt;
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        const int bytes = sqlite3_column_bytes(m_statement, column);
        return QByteArrayView(data ? data : "", data ? bytes : 0);
    }
    QString string(int column) const
    {
        const std::optional<QByteArrayView> value = utf8(column);
        return value ? (value->isEmpty() ? QStringLiteral("") : QString::fromUtf8(*value))
                     : QString();
    }
    QByteArray bytes(int column) const
    {
        if (isNull(column))
            return QByteArray();
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
        const int size = sqlite3_column_bytes(m_statement, column);
        return size > 0 ? QByteArray(data, size) : QByteArray("");
    }
    QUuid uuid(int column) const
    {
        if (sqlite3_column_bytes(m_statement, column) != 16)
            return QUuid();
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
        return QUuid::fromRfc4122(QByteArrayView(data, 16));
    }

private:
    sqlite3_stmt *m_statement = nullptr;
    int m_status = SQLITE_OK;
    QString m_error;
};

template <int N> typename PackedTexts<N>::Utf8Values columns(const RowReader &row, int first)
{
    typename PackedTexts<N>::Utf8Values values;
    for (int i = 0; i < N; ++i)
        values[i] = row.utf8(first + i);
    return values;
}

// The place of each row among the rows read, by its key. Keys are nearly always
// 1..count, so a plain vector serves; a store whose keys are sparse falls back to a hash.
class RowPlaces
{
public:
    template <typename Rows> explicit RowPlaces(const Rows &rows)
    {
        qint64 maxKey = 0;
        for (const auto &row : rows)
            maxKey = std::max(maxKey, row.rowId);
        m_dense = maxKey <= 4 * qint64(rows.size()) + 1024;
        if (m_dense)
            m_vector.assign(size_t(maxKey + 1), -1);
        for (size_t i = 0; i < rows.size(); ++i) {
            const qint64 key = rows[i].rowId;
            if (m_dense && key >= 0)
                m_vector[size_t(key)] = qint32(i);
            else
                m_hash.insert(key, qint32(i));
        }
    }
    // -1 for a key no row has.
    qint32 value(qint64 key) const
    {
        if (m_dense && key >= 0)
            return key < qint64(m_vector.size()) ? m_vector[size_t(key)] : -1;
        return m_hash.value(key, -1);
    }

private:
    bool m_dense = true;
    std::vector<qint32> m_vector;
    QHash<qint64, qint32> m_hash;
};

qint64 rowCount(sqlite3 *db, const char *table);

} // namespace StoreInternals
