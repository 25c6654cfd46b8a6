#include "adt/adt_date.h"

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace adt {

const unsigned char days_in_month[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const int days_since_year[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
const char* const month_names[13] = {"",       "Январь",   "Февраль", "Март",    "Апрель",
                                     "Май",    "Июнь",     "Июль",    "Август",  "Сентябрь",
                                     "Октябрь", "Ноябрь", "Декабрь"};

namespace {

constexpr int kDay1 = -693593; // 1 January of year 1
constexpr int kDays400 = 146097;
constexpr int kDays100 = 36524;
constexpr int kDays4 = 1461;

int dayNumber(int year, int month, int day)
{
    // Counted wide: fields from outside may lie far beyond any calendar.
    int64_t y = static_cast<int64_t>(year) - 1;
    int64_t n = 365 * y + y / 4 - y / 100 + y / 400 + day - 693594;
    if (month >= 1 && month <= 12) {
        n += days_since_year[month];
        if (month > 2 && LeapYear(year))
            ++n;
    }
    return static_cast<int>(n);
}

// Fills day, month and year; nothing before 1 January of year 1.
void decodeDay(int n, TimeInfo* ti)
{
    if (n < kDay1)
        return;
    int64_t k = static_cast<int64_t>(n) - kDay1;
    int year = 1 + 400 * static_cast<int>(k / kDays400);
    k %= kDays400;
    int c = static_cast<int>(k / kDays100);
    if (c == 4)
        c = 3;
    k -= c * kDays100;
    year += 100 * c;
    year += 4 * static_cast<int>(k / kDays4);
    k %= kDays4;
    int y = static_cast<int>(k / 365);
    if (y == 4)
        y = 3;
    k -= y * 365;
    year += y;
    int month = 1;
    while (true) {
        int len = DaysInMonth(month, year);
        if (k < len)
            break;
        k -= len;
        ++month;
    }
    ti->year = year;
    ti->month = month;
    ti->day = static_cast<int>(k) + 1;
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

bool ValidDate(int day, int month, int year)
{
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(month, year);
}

const char* MonthName(int month)
{
    return month >= 1 && month <= 12 ? month_names[month] : "";
}

int CreateDate(const TimeInfo& ti)
{
    return dayNumber(ti.year, ti.month, ti.day);
}

double CreateDateTime(const TimeInfo& ti)
{
    int n = CreateDate(ti);
    double t = (ti.msec + 1000.0 * ti.sec + 60000.0 * ti.min + 3600000.0 * ti.hour) / 86400000.0;
    return n < 0 ? n - t : n + t;
}

void ConvertFromTm(TimeInfo* ti, const tm& rec)
{
    ADT_ASSERT(ti);
    *ti = TimeInfo{};
    ti->sec = rec.tm_sec;
    ti->min = rec.tm_min;
    ti->hour = rec.tm_hour;
    ti->day = rec.tm_mday;
    ti->month = rec.tm_mon + 1;
    ti->year = rec.tm_year + 1900;
}

Date::Date(int year, int month, int day) : value(dayNumber(year, month, day)) {}

Date::Date(const tm& rec) : value(dayNumber(rec.tm_year + 1900, rec.tm_mon + 1, rec.tm_mday)) {}

void Date::Set(int day, int month, int year)
{
    value = dayNumber(year, month, day);
}

void Date::Decode(TimeInfo* ti) const
{
    if (!ti)
        return;
    *ti = TimeInfo{};
    decodeDay(value, ti);
}

int Date::Day() const
{
    TimeInfo ti{};
    decodeDay(value, &ti);
    return ti.day;
}

int Date::Month() const
{
    TimeInfo ti{};
    decodeDay(value, &ti);
    return ti.month;
}

int Date::Year() const
{
    TimeInfo ti{};
    decodeDay(value, &ti);
    return ti.year;
}

int Date::DayOfWeek() const
{
    int r = static_cast<int>((static_cast<int64_t>(value) + 5) % 7);
    if (r < 0)
        r += 7;
    return r + 1;
}

DateTime::DateTime(const tm& rec)
{
    TimeInfo ti;
    ConvertFromTm(&ti, rec);
    value = CreateDateTime(ti);
}

void DateTime::Decode(TimeInfo* ti) const
{
    if (!ti)
        return;
    *ti = TimeInfo{};
    double whole = std::trunc(value);
    if (!(std::fabs(whole) < 2147483647.0))
        return; // beyond any calendar day
    int d = static_cast<int>(whole);
    auto ms = static_cast<int64_t>(std::fabs(value - whole) * 86400000.0 + 0.5);
    if (ms > 86399999) {
        decodeDay(d + 1, ti);
        return;
    }
    decodeDay(d, ti);
    ti->hour = static_cast<int>(ms / 3600000);
    ti->min = static_cast<int>(ms / 60000 - 60 * ti->hour);
    ti->sec = static_cast<int>((ms % 60000) / 1000);
    ti->msec = static_cast<int>(ms % 1000);
}

void DateTime::Decode(tm* rec) const
{
    ADT_ASSERT(rec);
    TimeInfo ti;
    Decode(&ti);
    memset(rec, 0, sizeof(*rec));
    rec->tm_year = ti.year - 1900;
    rec->tm_mon = ti.month - 1;
    rec->tm_mday = ti.day;
    rec->tm_hour = ti.hour;
    rec->tm_min = ti.min;
    rec->tm_sec = ti.sec;
}

Date DateTime::DateOf() const
{
    // Values no day number can hold (or NaN) have no date.
    if (!(std::fabs(value) < 2147483647.0))
        return Date();
    double whole = std::trunc(value);
    int d = static_cast<int>(whole);
    auto ms = static_cast<int64_t>(std::fabs(value - whole) * 86400000.0 + 0.5);
    return Date(ms >= 86400000 ? d + 1 : d);
}

int64_t DateTime::asUnixTimestamp(bool fromLocal) const
{
    auto t = static_cast<int64_t>((value - 25569.0) * 86400.0);
    if (fromLocal)
        t += TimeZoneDeltaSeconds();
    return t;
}

uint64_t DateTime::asWindowsFileEpochTimestamp(bool fromLocal) const
{
    uint64_t ticks = static_cast<uint64_t>((value + 109205.0) * 10000000.0) * 86400u;
    if (fromLocal)
        ticks += static_cast<uint64_t>(static_cast<int64_t>(TimeZoneDeltaSeconds()) * 10000000);
    return ticks;
}

uint64_t DateTime::unixTimestampToWindowsFileEpochTimestamp(long t)
{
    return static_cast<uint64_t>(static_cast<int64_t>(t) * 10000000 + 116444736000000000LL);
}

long DateTime::windowsFileEpochTimestampToUnixTimestamp(unsigned long ticks)
{
    return static_cast<long>(ticks / 10000000u) - 11644473600L;
}

Date CurrentDate()
{
    TimeInfo ti;
    CurrentTimeInfo(&ti);
    return Date(ti);
}

DateTime CurrentDateTime()
{
    TimeInfo ti;
    CurrentTimeInfo(&ti);
    return DateTime(ti);
}

uint32_t GetInitialRandomValue()
{
    timespec ts;
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0)
        ThrowLastErrorFmt("clock_gettime(CLOCK_MONOTONIC, &ts)");
    return static_cast<uint32_t>(ts.tv_nsec);
}

long TimeZoneDeltaSeconds()
{
    static std::once_flag loaded;
    if (timezone == 0)
        std::call_once(loaded, [] { tzset(); });
    return timezone;
}

} // namespace adt
