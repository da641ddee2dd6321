/*
 * Holds the date and total rules for the document list row. InvoiceViewCellRules takes "now" as an
 * argument, and the QML singleton forwards to it with the current time.
 */
#include "InvoiceViewCellFormat.h"

#include "Amounts.h"
#include "AssetResource.h"
#include "Styling.h"

#include <QCoreApplication>

bool InvoiceViewCellRules::isDueDayPassed(const QDateTime &dueDate, const QDateTime &now)
{
    if (!dueDate.isValid() || !now.isValid())
        return false;
    // Only calendar days in local time count. A due date of 23:00 yesterday has passed at 00:01
    // today, but 00:00 today has not at 23:59.
    return dueDate.toLocalTime().date() < now.toLocalTime().date();
}

QColor InvoiceViewCellRules::dueDateColor(const QDateTime &dueDate, const QDateTime &now)
{
    return isDueDayPassed(dueDate, now) ? ColorResource::orangeFF6F00().color()
                                        : ColorResource::black767676().color();
}

QString InvoiceViewCellRules::totalText(const QString &currencyCode, double totalPrice)
{
    // The pattern goes through translation, so a language may reorder the code and the amount.
    return QCoreApplication::translate("InvoiceViewCell", "%1 %2")
        .arg(currencyCode, Amounts::twoPlacesText(totalPrice));
}

QColor InvoiceViewCellFormat::dueDateColor(const QDateTime &dueDate) const
{
    return InvoiceViewCellRules::dueDateColor(dueDate, QDateTime::currentDateTime());
}

QString InvoiceViewCellFormat::dueDateText(const QDateTime &dueDate) const
{
    // Only the label is translated. The ": " separator is always appended as is.
    return QCoreApplication::translate("InvoiceViewCell", "Due date") + QStringLiteral(": ") +
           DateFormatter::displayDate(dueDate);
}

QString InvoiceViewCellFormat::totalText(const QString &currencyCode, double totalPrice) const
{
    return InvoiceViewCellRules::totalText(currencyCode, totalPrice);
}
