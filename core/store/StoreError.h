#pragma once

#include <QString>

#include <exception>

// The failure of a store operation: a domain, a code and a description, like the
// platform errors the rest of the program reports. The program's own three are made by
// the named constructors; everything the database reports arrives in storeDomain.
class StoreError : public std::exception
{
public:
    static inline const QString storeDomain = QStringLiteral("QuorvelStore");

    enum StoreCode {
        unavailable = 1,     // the store file could not be opened
        databaseFailure = 2, // SQLite refused a statement or a commit
        recordMissing = 3,   // the record was deleted or never stored
        readOnly = 4,        // the store file or its folder cannot be written
    };

    StoreError(QString domain, int code, QString description);

    static StoreError businessProfileNotRetrieved();
    static StoreError invoiceNotFound();
    static StoreError invoicePaidStateNotFound(const class QUuid &id);

    const QString &domain() const { return m_domain; }
    int code() const { return m_code; }
    const QString &description() const { return m_description; }
    // The text shown or printed for the failure (the description, or the domain and code
    // when there is no description).
    QString localizedDescription() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_domain;
    int m_code;
    QString m_description;
    QByteArray m_what;
};
