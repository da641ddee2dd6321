#include "StoreConnection.h"

#include <QDebug>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>

namespace StoreInternals {

[[noreturn]] void throwSqlError(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    throw StoreError(StoreError::storeDomain, StoreError::databaseFailure, text.trimmed());
}

StoreError refusal(const QString &path, const StoreError &error)
{
    StoreError refused(StoreError::storeDomain, StoreError::unavailable,
                       QStringLiteral("The store at %1 could not be opened: %2")
                           .arg(QDir::toNativeSeparators(path), error.localizedDescription()));
    qInfo().noquote() << QStringLiteral("Core Data error: ") + refused.localizedDescription();
    return refused;
}

StoreError readOnlyErrorAt(const QString &path)
{
    return StoreError(StoreError::storeDomain, StoreError::readOnly,
                      QStringLiteral("The store at %1 is read-only: the documents can be read, "
                                     "but no change can be saved.")
                          .arg(QDir::toNativeSeparators(path)));
}

void printReadOnly(const QString &path)
{
    qInfo().noquote() << QStringLiteral("Core Data error: ") + readOnlyErrorAt(path).description();
}

void closeConnection(const QString &name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool isBusy(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6");
}

} // namespace StoreInternals
