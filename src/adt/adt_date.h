#pragma once
// Dates as the whole system counts them: day 0 is 30 December 1899, and a
// date-time is a double whose fraction is the time of day (0.5 is noon). For
// days before day 0 the fraction still counts forward from midnight.
// Proleptic Gregorian calendar from year 1.

#include "adt/adt_clock.h"

namespace adt {

bool LeapYear(int year);
int DaysInMonth(int month, int year);

// Day number of year, month and day (fields not validated).
int CreateDate(const TimeInfo& ti);
double CreateDateTime(const TimeInfo& ti);

class Date {
public:
    Date() = default;
    explicit Date(int day) : value(day) {}
    Date(int year, int month, int day);

    // Calendar fields; left 0 before 1 January of year 1.
    void Decode(TimeInfo* ti) const;

    int value = 0;
};

class DateTime {
public:
    DateTime() = default;
    explicit DateTime(double v) : value(v) {}
    explicit DateTime(const TimeInfo& ti) : value(CreateDateTime(ti)) {}

    // A time that rounds to 24:00 becomes midnight of the next day.
    void Decode(TimeInfo* ti) const;
    Date DateOf() const;

    double value = 0;
};

} // namespace adt
