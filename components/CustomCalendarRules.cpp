/*
 * Converts between a period of two QDateTime bounds and the local calendar days it marks, and
 * works out the period after a set of marked days changes or after a single tap. Bounds it builds
 * are each day's first moment. Two marked days always become the span between them, and a day
 * marked outside a longer period starts a new one-day period. CustomCalendarSelection maps QML's
 * {lower, upper} object or null to std::optional and back around these rules.
 */
#include "CustomCalendarRules.h"

#include <QVariantMap>

#include <algorithm>

namespace CustomCalendarRules {

namespace {

QDate dayOf(const QDateTime &moment)
{
    return moment.toLocalTime().date();
}

std::optional<DateRange> oneDay(QDate day)
{
    if (!day.isValid())
        return std::nullopt;
    return dayRange(day, day);
}

} // namespace

DateRange dayRange(QDate first, QDate last)
{
    return {first.startOfDay(), last.startOfDay()};
}

QList<QDate> markedDays(const std::optional<DateRange> &range)
{
    QList<QDate> days;
    if (!range || !range->lower.isValid() || !range->upper.isValid())
        return days;
    const QDate last = dayOf(range->upper);
    // The isValid() test ends the walk if addDays() leaves the range of valid dates.
    for (QDate day = dayOf(range->lower); day.isValid() && day <= last; day = day.addDays(1))
        days.append(day);
    return days;
}

bool isMarked(QDate day, const std::optional<DateRange> &range)
{
    if (!range || !day.isValid() || !range->lower.isValid() || !range->upper.isValid())
        return false;
    return dayOf(range->lower) <= day && day <= dayOf(range->upper);
}

std::optional<DateRange> rangeForMarkedDays(const QList<QDate> &marked,
                                            const std::optional<DateRange> &current)
{
    QList<QDate> days;
    for (const QDate &day : marked) {
        if (day.isValid())
            days.append(day);
    }
    std::sort(days.begin(), days.end());
    // Sorting then removing adjacent equals makes a day listed twice count once.
    days.erase(std::unique(days.begin(), days.end()), days.end());

    switch (days.size()) {
    case 0:
        return std::nullopt;
    case 1:
        return oneDay(days.first());
    case 2:
        // Two days span everything between them: 3 May and 7 May give 3–7 May.
        return dayRange(days.first(), days.last());
    default:
        break;
    }
    // More than two days arise when a day is added to a longer period, and the added day, the
    // first one outside it, starts anew: with 3–5 May current, marking 9 May gives 9 May alone.
    if (!current)
        return oneDay(days.first());
    for (const QDate &day : days) {
        if (!isMarked(day, current))
            return oneDay(day);
    }
    // The tap unmarked a day inside the period.
    return std::nullopt;
}

std::optional<DateRange> rangeAfterTap(QDate day, const std::optional<DateRange> &current)
{
    if (!day.isValid())
        return current;
    if (!current || !current->lower.isValid() || !current->upper.isValid())
        return oneDay(day);
    const QDate first = dayOf(current->lower);
    const QDate last = dayOf(current->upper);
    // Reversed bounds count as zero days, and isMarked() is then false for every day.
    const qint64 count = first <= last ? first.daysTo(last) + 1 : 0;

    if (isMarked(day, current)) {
        // One day fewer.
        switch (count - 1) {
        case 0:
            return std::nullopt;
        case 1:
            // Two days less the tapped one leaves the other: in 3–4 May, tapping 3 May leaves 4
            // May.
            return oneDay(day == first ? last : first);
        case 2:
            // Of three days, the middle one or an end was unmarked; the other two remain.
            if (day == first)
                return dayRange(first.addDays(1), last);
            if (day == last)
                return dayRange(first, last.addDays(-1));
            // Tapping the middle of 3–5 May leaves 3 and 5 May, whose span is again 3–5 May, as
            // rangeForMarkedDays() gives for two days.
            return dayRange(first, last);
        default:
            // Unmarking any day of a period of four days or more clears it, matching
            // rangeForMarkedDays() when every remaining day lies inside the current period.
            return std::nullopt;
        }
    }
    // One day more.
    switch (count + 1) {
    case 1:
        return oneDay(day);
    case 2:
        // A single day plus a tapped day becomes the span between them: 3 May then 9 May gives 3–9
        // May.
        return dayRange(std::min(day, first), std::max(day, first));
    default:
        // With two or more days already marked, the tapped outside day stands alone.
        return oneDay(day);
    }
}

} // namespace CustomCalendarRules

using namespace CustomCalendarRules;

std::optional<DateRange> CustomCalendarSelection::fromVariant(const QVariant &range)
{
    // QML's null or an undefined value means no period.
    if (!range.isValid() || range.isNull())
        return std::nullopt;
    const QVariantMap map = range.toMap();
    const QDateTime lower = map.value(QStringLiteral("lower")).toDateTime();
    const QDateTime upper = map.value(QStringLiteral("upper")).toDateTime();
    if (!lower.isValid() || !upper.isValid())
        return std::nullopt;
    return DateRange{lower, upper};
}

QVariant CustomCalendarSelection::toVariant(const std::optional<DateRange> &range)
{
    if (!range)
        return QVariant::fromValue(nullptr);
    return QVariantMap{{QStringLiteral("lower"), range->lower},
                       {QStringLiteral("upper"), range->upper}};
}

bool CustomCalendarSelection::isMarked(int year, int month, int day, const QVariant &range) const
{
    return CustomCalendarRules::isMarked(QDate(year, month, day), fromVariant(range));
}

QVariant CustomCalendarSelection::rangeAfterTap(int year, int month, int day,
                                                const QVariant &range) const
{
    return toVariant(
        CustomCalendarRules::rangeAfterTap(QDate(year, month, day), fromVariant(range)));
}

QVariant CustomCalendarSelection::range(const QDateTime &lower, const QDateTime &upper) const
{
    if (!lower.isValid() || !upper.isValid())
        return QVariant::fromValue(nullptr);
    return toVariant(DateRange{lower, upper});
}
