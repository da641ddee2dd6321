#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The rules of the document list row that do not depend on drawing.
namespace InvoiceViewCellRules {

// True when the due day lies before today; the time of day of either moment plays no
// part. A document without a due date is never overdue.
bool isDueDayPassed(const QDateTime &dueDate, const QDateTime &now);

// "black767676" while the document is due today or later, "orangeFF6F00" once the due
// day has passed.
QColor dueDateColor(const QDateTime &dueDate, const QDateTime &now);

// The currency code, a blank and the total with exactly two decimals: "EUR 7.50"; a total
// that is no number shows as "EUR —".
QString totalText(const QString &currencyCode, double totalPrice);

} // namespace InvoiceViewCellRules

// The same rules for the row in QML.
class InvoiceViewCellFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QColor dueDateColor(const QDateTime &dueDate) const;
    Q_INVOKABLE QString dueDateText(const QDateTime &dueDate) const;
    Q_INVOKABLE QString totalText(const QString &currencyCode, double totalPrice) const;
};
