/*
 * Reads the stored dates and the PDF path back as optionals: a date equal to the noDate sentinel,
 * or an absent PDF text, gives no value.
 */
#include "InvoiceEntity.h"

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

std::optional<QUrl> InvoiceEntity::pdfFilePath() const
{
    if (!m_texts.has(PdfFilePath))
        return std::nullopt;
    // A PDF text that is present but empty gives an empty QUrl, not nullopt.
    return QUrl(m_texts.text(PdfFilePath));
}
