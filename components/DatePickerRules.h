#pragma once

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The wheel date picker of the date overlay turns its three wheels (month, day, year)
// into a date here.
namespace DatePickerRules {

inline constexpr int firstYear = 1900;
inline constexpr int lastYear = 2200;

int daysInMonth(int year, int month);

// `current` moved to the given day, keeping its time of day. A day past the end of the
// month falls back to the month's last day (31 April becomes 30 April), a year or month
// out of the wheels' span is brought back into it. Where the kept time does not exist on
// the new day (a clock change), the moment just after the gap is taken.
QDateTime withDay(const QDateTime &current, int year, int month, int day);

} // namespace DatePickerRules

class DatePickerWheel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(int firstYear READ firstYear CONSTANT)
    Q_PROPERTY(int lastYear READ lastYear CONSTANT)

public:
    using QObject::QObject;

    int firstYear() const { return DatePickerRules::firstYear; }
    int lastYear() const { return DatePickerRules::lastYear; }

    Q_INVOKABLE int daysInMonth(int year, int month) const;
    Q_INVOKABLE QDateTime withDay(const QDateTime &current, int year, int month, int day) const;
    // The three-letter English month names the month wheel shows.
    Q_INVOKABLE QString monthName(int month) const;
};
