#include "adt/adt_date.h"

#include <cmath>
#include <cstring>

namespace adt {

namespace {

const int days_since_year[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
const unsigned char days_in_month[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr int kFirstDay = -693593; // 1 January of year 1

void decodeDay(int n, TimeInfo* ti)
{
    if (n < kFirstDay)
        return;
    int t = n - kFirstDay;
    int year = 1;
    year += t / 146097 * 400;
    t %= 146097;
    int centuries = t / 36524;
    t %= 36524;
    if (centuries == 4) {
        centuries = 3;
        t += 36524;
    }
    year += centuries * 100;
    year += t / 1461 * 4;
    t %= 1461;
    int years = t / 365;
    t %= 365;
    if (years == 4) {
        years = 3;
        t += 365;
    }
    year += years;
    int month = 1;
    for (;;) {
        int len = DaysInMonth(month, year);
        if (t < len)
            break;
        t -= len;
        ++month;
    }
    ti->year = year;
    ti->month = month;
    ti->day = t + 1;
}

// Splits a date-time into its day and its milliseconds of the day, rounded.
bool split(double x, int& day, long long& ms)
{
    // Values no day number can hold (or NaN) decode to nothing at all.
    if (!(x > -2147483647.0 && x < 2147483647.0))
        return false;
    double d = std::trunc(x);
    day = static_cast<int>(d);
    ms = static_cast<long long>(std::fabs(x - d) * 86400000.0 + 0.5);
    return true;
}

} // namespace

bool LeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int month, int year)
{
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && LeapYear(year) ? 29 : days_in_month[month];
}

int CreateDate(const TimeInfo& ti)
{
    int y = ti.year - 1;
    int n = 365 * y + y / 4 - y / 100 + y / 400 + ti.day - 693594;
    if (ti.month >= 1 && ti.month <= 12) {
        n += days_since_year[ti.month];
        if (ti.month > 2 && LeapYear(ti.year))
            ++n;
    }
    return n;
}

double CreateDateTime(const TimeInfo& ti)
{
    int n = CreateDate(ti);
    double t = (ti.msec + 1000.0 * ti.sec + 60000.0 * ti.min + 3600000.0 * ti.hour) / 86400000.0;
    return n < 0 ? n - t : n + t;
}

Date::Date(int year, int month, int day)
{
    TimeInfo ti{};
    ti.year = year;
    ti.month = month;
    ti.day = day;
    value = CreateDate(ti);
}

void Date::Decode(TimeInfo* ti) const
{
    if (!ti)
        return;
    std::memset(ti, 0, sizeof *ti);
    decodeDay(value, ti);
}

void DateTime::Decode(TimeInfo* ti) const
{
    if (!ti)
        return;
    std::memset(ti, 0, sizeof *ti);
    int day;
    long long ms;
    if (!split(value, day, ms))
        return;
    if (ms > 86399999) {
        decodeDay(day + 1, ti);
        return;
    }
    decodeDay(day, ti);
    ti->hour = static_cast<int>(ms / 3600000);
    ti->min = static_cast<int>(ms / 60000 - 60 * ti->hour);
    ti->sec = static_cast<int>(ms % 60000 / 1000);
    ti->msec = static_cast<int>(ms % 1000);
}

Date DateTime::DateOf() const
{
    int day;
    long long ms;
    if (!split(value, day, ms))
        return Date();
    return Date(ms >= 86400000 ? day + 1 : day);
}

} // namespace adt
