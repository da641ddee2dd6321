/*
 * Implements the shared date format, the fixed gradient tables and the display name, and the
 * Styling singleton that hands the same values to QML. The QML getters only forward to the
 * namespace functions, converting gradient stops into lists of maps on each call; the stop tables
 * themselves are built once as function-local statics.
 */
#include "Styling.h"

#include "AssetResource.h"
#include "QuorvelFonts.h"

#include <QGuiApplication>
#include <QLocale>
#include <QVariantMap>

namespace {

const QLocale &displayLocale()
{
    // A fixed locale, so month names stay English whatever language the machine uses.
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

const QString displayFormat = QStringLiteral("d MMM, yyyy");

} // namespace

QString DateFormatter::displayDate(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return {};
    // The instant is moved to local time before formatting, so a UTC time late in the evening can
    // show as the next day east of UTC.
    return displayLocale().toString(dateTime.toLocalTime(), displayFormat);
}

QString DateFormatter::displayDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    return displayLocale().toString(date, displayFormat);
}

const QGradientStops &Gradients::paidStops()
{
    static const QGradientStops stops{
        {0.0, QColor::fromRgbF(0.30f, 0.85f, 0.39f)},
        {0.62, QColor::fromRgbF(0.61f, 1.0f, 0.67f)},
        {1.0, QColor::fromRgbF(0.24f, 0.80f, 0.34f)},
    };
    return stops;
}

const QGradientStops &Gradients::unpaidStops()
{
    static const QGradientStops stops{
        {0.0, QColor::fromRgbF(0.27f, 0.39f, 1.0f)},
        {0.62, QColor::fromRgbF(0.62f, 0.86f, 0.98f)},
        {1.0, QColor::fromRgbF(0.73f, 0.80f, 0.98f)},
    };
    return stops;
}

const QGradientStops &Gradients::screenBackgroundStops()
{
    static const QGradientStops stops{
        {0.0, ColorResource::grayF5F5F5().color()},
        {0.4, QColor(Qt::white)},
    };
    return stops;
}

QPointF Gradients::angularCenter()
{
    return {1.0, 0.1};
}

QString AppBundle::displayName()
{
    const QString name = QGuiApplication::applicationDisplayName();
    // Falls back to the fixed name when the application never set a display name.
    return name.isEmpty() ? QStringLiteral("Quorvel") : name;
}

Styling::Styling(QObject *parent) : QObject(parent)
{
    QuorvelFonts::loadTextFaces();
}

QString Styling::displayDate(const QDateTime &dateTime) const
{
    return DateFormatter::displayDate(dateTime);
}

QString Styling::fontFamily()
{
    return QuorvelFonts::family();
}

QString Styling::displayName()
{
    return AppBundle::displayName();
}

QVariantList Styling::toVariant(const QGradientStops &stops)
{
    QVariantList list;
    // Each stop becomes one map, e.g. {0.62, colour} turns into {position: 0.62, color: colour}.
    for (const auto &[position, color] : stops)
        list.append(
            QVariantMap{{QStringLiteral("position"), position}, {QStringLiteral("color"), color}});
    return list;
}

QVariantList Styling::paidGradientStops()
{
    return toVariant(Gradients::paidStops());
}

QVariantList Styling::unpaidGradientStops()
{
    return toVariant(Gradients::unpaidStops());
}

QVariantList Styling::screenBackgroundStops()
{
    return toVariant(Gradients::screenBackgroundStops());
}

QPointF Styling::angularGradientCenter()
{
    return Gradients::angularCenter();
}
