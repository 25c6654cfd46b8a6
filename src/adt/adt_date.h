#pragma once
// Dates as day numbers counted from 30 December 1899 (day 0) and date-times
// as doubles whose fraction is the time of day, in the proleptic Gregorian
// calendar; conversions to calendar fields, local clock readings and Unix and
// Windows file times.
#include "adt/adt_clock.h"

#include <cstdint>
#include <ctime>

namespace adt {

extern const unsigned char days_in_month[13];
extern const int days_since_year[13];
extern const char* const month_names[13];

bool LeapYear(int year);
int DaysInMonth(int month, int year);
bool ValidDate(int day, int month, int year);
const char* MonthName(int month);

// Day number of the calendar fields (not validated: out-of-range days count on).
int CreateDate(const TimeInfo& ti);
double CreateDateTime(const TimeInfo& ti);
void ConvertFromTm(TimeInfo* ti, const tm& rec);

class Date {
public:
    Date() noexcept : value(0) {}
    explicit Date(int dayNumber) noexcept : value(dayNumber) {}
    explicit Date(const TimeInfo& ti) : value(CreateDate(ti)) {}
    Date(int year, int month, int day);
    explicit Date(const tm& rec);

    void Set(const TimeInfo& ti) { value = CreateDate(ti); }
    // Day first: the reverse order of the constructor.
    void Set(int day, int month, int year);

    void Decode(TimeInfo* ti) const;
    int Day() const;
    int Month() const;
    int Year() const;
    // 1 Monday ... 7 Sunday.
    int DayOfWeek() const;

    operator int() const noexcept { return value; }

    int value;
};

class DateTime {
public:
    DateTime() noexcept : value(0) {}
    DateTime(double v) noexcept : value(v) {}
    explicit DateTime(const TimeInfo& ti) : value(CreateDateTime(ti)) {}
    explicit DateTime(const tm& rec);

    void Set(const TimeInfo& ti) { value = CreateDateTime(ti); }
    void Decode(TimeInfo* ti) const;
    void Decode(tm* rec) const;
    Date DateOf() const;
    double TotalSeconds() const { return value * 86400.0; }
    double TotalMillis() const { return value * 86400000.0; }
    static double TotalMillis(double days) { return days * 86400000.0; }

    int64_t asUnixTimestamp(bool fromLocal) const;
    uint64_t asWindowsFileEpochTimestamp(bool fromLocal) const;
    static uint64_t unixTimestampToWindowsFileEpochTimestamp(long t);
    static long windowsFileEpochTimestampToUnixTimestamp(unsigned long ticks);

    operator double() const noexcept { return value; }

    double value;
};

Date CurrentDate();
DateTime CurrentDateTime();
// Nanoseconds part of the monotonic clock, a seed for random generators.
uint32_t GetInitialRandomValue();
// Seconds west of UTC of the local time zone.
long TimeZoneDeltaSeconds();

} // namespace adt
