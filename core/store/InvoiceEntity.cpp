#include "InvoiceEntity.h"

#include "ClientEntity.h"
#include "ItemServiceEntity.h"

namespace {
std::optional<QString> present(const QString &text)
{
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}
} // namespace

InvoiceEntity::InvoiceEntity(QObject *parent) : QObject(parent) {}

std::optional<QString> InvoiceEntity::invoiceNumber() const
{
    return present(m_invoiceNumber);
}

std::optional<QString> InvoiceEntity::freeField() const
{
    return present(m_freeField);
}

std::optional<QString> InvoiceEntity::currency() const
{
    return present(m_currency);
}

std::optional<QString> InvoiceEntity::discount() const
{
    return present(m_discount);
}

std::optional<QString> InvoiceEntity::tax() const
{
    return present(m_tax);
}

std::optional<QString> InvoiceEntity::type() const
{
    return present(m_type);
}

namespace {
std::optional<QDateTime> dateFrom(qint64 ms, qint64 none)
{
    if (ms == none)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}
} // namespace

std::optional<QDateTime> InvoiceEntity::invoiceDate() const
{
    return dateFrom(m_invoiceDateMs, noDate);
}

std::optional<QDateTime> InvoiceEntity::dueDate() const
{
    return dateFrom(m_dueDateMs, noDate);
}

QDateTime InvoiceEntity::invoiceDateValue() const
{
    return invoiceDate().value_or(QDateTime());
}

QDateTime InvoiceEntity::dueDateValue() const
{
    return dueDate().value_or(QDateTime());
}

std::optional<QUrl> InvoiceEntity::pdfFilePath() const
{
    return m_pdfFilePath.isNull() ? std::nullopt : std::optional<QUrl>(QUrl(m_pdfFilePath));
}
