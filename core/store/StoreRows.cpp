/*
 * Counts a table's rows straight through SQLite, giving 0 when the statement cannot be prepared or
 * yields no row.
 */
#include "StoreRows.h"

namespace StoreInternals {

qint64 rowCount(sqlite3 *db, const char *table)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = QByteArray("SELECT count(*) FROM ") + table;
    qint64 count = 0;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int64(statement, 0);
    // Runs on every path, since finalizing the null statement left by a failed prepare does
    // nothing.
    sqlite3_finalize(statement);
    return count;
}

} // namespace StoreInternals
