/*
 * Builds store failures from a domain, a code and a description; the three named constructors give
 * the program's own errors.
 */
#include "StoreError.h"

#include <QUuid>

StoreError::StoreError(QString domain, int code, QString description)
    : m_domain(std::move(domain)), m_code(code), m_description(std::move(description))
{
    // Computed once at construction, so what() returns a pointer valid for the object's lifetime.
    m_what = localizedDescription().toUtf8();
}

StoreError StoreError::businessProfileNotRetrieved()
{
    return StoreError(QStringLiteral("BusinessProfileError"), 500,
                      QStringLiteral("Failed to retrieve existing BusinessProfileEntity."));
}

StoreError StoreError::invoiceNotFound()
{
    return StoreError(QStringLiteral("Invoice not found"), 0, QString());
}

StoreError StoreError::invoicePaidStateNotFound(const QUuid &id)
{
    return StoreError(QStringLiteral("InvoiceError"), 404,
                      QStringLiteral("Invoice not found with id ") +
                          id.toString(QUuid::WithoutBraces).toUpper());
}

// With no description, the text is built from domain and code; invoiceNotFound gives "(Invoice not
// found error 0.)".
QString StoreError::localizedDescription() const
{
    if (!m_description.isEmpty())
        return m_description;
    return QStringLiteral("The operation couldn't be completed. (%1 error %2.)")
        .arg(m_domain)
        .arg(m_code);
}
