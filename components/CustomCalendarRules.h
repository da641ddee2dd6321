#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// How the date-range calendar turns a period into marked days and marked days back into
// a period. All day arithmetic is on calendar days of the local time zone, so neither a
// time of day on the bounds nor a daylight-saving change moves a day.
namespace CustomCalendarRules {

struct DateRange
{
    QDateTime lower;
    QDateTime upper;

    friend bool operator==(const DateRange &, const DateRange &) = default;
};

// The period of whole days from `first` to `last`: midnight (the day's first moment,
// where a clock change skips midnight) of each.
DateRange dayRange(QDate first, QDate last);

// The days a period covers, from the day of its lower bound through the day of its
// upper bound; none for no period or one whose bounds are reversed.
QList<QDate> markedDays(const std::optional<DateRange> &range);

// Whether a day lies within the period.
bool isMarked(QDate day, const std::optional<DateRange> &range);

// The period for a whole new set of marked days, given the period before the change.
std::optional<DateRange> rangeForMarkedDays(const QList<QDate> &markedDays,
                                            const std::optional<DateRange> &current);

// The period after one tap on `day`, which marks it when it was unmarked and unmarks it
// otherwise. The same result as rangeForMarkedDays() over the changed set, without
// listing the days of a long period.
std::optional<DateRange> rangeAfterTap(QDate day, const std::optional<DateRange> &current);

} // namespace CustomCalendarRules

// The rules for the calendar in QML. A period is an object {lower, upper} of dates, or
// null for none; days are given as year, month (1 to 12) and day.
class CustomCalendarSelection : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE bool isMarked(int year, int month, int day, const QVariant &range) const;
    Q_INVOKABLE QVariant rangeAfterTap(int year, int month, int day, const QVariant &range) const;
    Q_INVOKABLE QVariant range(const QDateTime &lower, const QDateTime &upper) const;

    static std::optional<CustomCalendarRules::DateRange> fromVariant(const QVariant &range);
    static QVariant toVariant(const std::optional<CustomCalendarRules::DateRange> &range);
};
