#include "DatePickerRules.h"

#include <QLocale>

#include <algorithm>

int DatePickerRules::daysInMonth(int year, int month)
{
    return QDate(std::clamp(year, firstYear, lastYear), std::clamp(month, 1, 12), 1).daysInMonth();
}

QDateTime DatePickerRules::withDay(const QDateTime &current, int year, int month, int day)
{
    const int y = std::clamp(year, firstYear, lastYear);
    const int m = std::clamp(month, 1, 12);
    const int d = std::clamp(day, 1, daysInMonth(y, m));
    const QDate date(y, m, d);
    const QTime time = current.isValid() ? current.toLocalTime().time() : QTime(0, 0);
    QDateTime result(date, time);
    if (!result.isValid()) {
        // The time falls into the gap of a clock change: count the time from the day's
        // first moment instead, which lands just after the gap.
        result = date.startOfDay().addSecs(QTime(0, 0).secsTo(time));
    }
    return result;
}

int DatePickerWheel::daysInMonth(int year, int month) const
{
    return DatePickerRules::daysInMonth(year, month);
}

QDateTime DatePickerWheel::withDay(const QDateTime &current, int year, int month, int day) const
{
    return DatePickerRules::withDay(current, year, month, day);
}

QString DatePickerWheel::monthName(int month) const
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale.monthName(std::clamp(month, 1, 12), QLocale::ShortFormat);
}
