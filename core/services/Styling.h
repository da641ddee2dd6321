#pragma once

#include <QColor>
#include <QDateTime>
#include <QGradientStops>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Shared drawing values and small helpers used by the screens and the document pages.

namespace DateFormatter {
// Dates on documents, lists and the editor: "d MMM, yyyy" in US English ("5 Mar, 2025"),
// in the machine's time zone, whatever the machine's language.
QString displayDate(const QDateTime &dateTime);
QString displayDate(const QDate &date);
} // namespace DateFormatter

namespace Gradients {
// The green stops of the paid share of the reports chart, and the blue ones of the unpaid.
const QGradientStops &paidStops();
const QGradientStops &unpaidStops();
// The light background of the main screens: grayF5F5F5 at the top, white from 0.4 down.
const QGradientStops &screenBackgroundStops();
// The centre of the chart's angular gradients, in unit coordinates of the shape.
QPointF angularCenter();
} // namespace Gradients

namespace AppBundle {
// The application's display name; "Quorvel" when none is set.
QString displayName();
} // namespace AppBundle

// The same values for QML: Styling.displayDate(date), Styling.paidGradientStops
// (a list of {position, color}), Styling.fontFamily, Styling.displayName.
class Styling : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QVariantList paidGradientStops READ paidGradientStops CONSTANT)
    Q_PROPERTY(QVariantList unpaidGradientStops READ unpaidGradientStops CONSTANT)
    Q_PROPERTY(QVariantList screenBackgroundStops READ screenBackgroundStops CONSTANT)
    Q_PROPERTY(QPointF angularGradientCenter READ angularGradientCenter CONSTANT)
    Q_PROPERTY(bool hasNoBottomSafeArea READ hasNoBottomSafeArea CONSTANT)

public:
    explicit Styling(QObject *parent = nullptr);

    Q_INVOKABLE QString displayDate(const QDateTime &dateTime) const;

    static QString fontFamily();
    static QString displayName();
    static QVariantList paidGradientStops();
    static QVariantList unpaidGradientStops();
    static QVariantList screenBackgroundStops();
    static QPointF angularGradientCenter();
    // A desktop window has no bottom safe-area inset.
    static bool hasNoBottomSafeArea() { return true; }

    // Gradient stops as QML reads them: a list of {position, color}.
    static QVariantList toVariant(const QGradientStops &stops);
};
