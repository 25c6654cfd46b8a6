#pragma once
// The clocks every layer reads: a monotonic millisecond tick for intervals and timeouts, and
// the wall clock (local calendar time) that log lines and dates use. Both come from one
// replaceable source so that tests can set and advance time instead of sleeping.

#include <cstdint>

namespace adt {

// Local calendar time broken into fields.
struct TimeInfo {
    int msec;  // 0-999
    int sec;
    int min;
    int hour;
    int day;   // 1-31
    int month; // 1-12
    int year;  // full year
};

// Milliseconds of the monotonic clock.
int64_t Clock();

// Local wall-clock time; all fields 0 when the conversion fails. Nothing for a null pointer.
void CurrentTimeInfo(TimeInfo* ti);

// Milliseconds since 1970-01-01 00:00 UTC.
int64_t WallClockMillis();

// Where the clocks come from. A null member keeps the system's clock for that reading.
struct ClockSource {
    int64_t (*monotonicMillis)();
    int64_t (*wallClockMillis)(); // UTC; converted to local time with the system's time zone
};

// Replaces the clocks for the whole process (tests); null restores the system clocks.
// The source must stay valid until it is replaced.
void SetClockSource(const ClockSource* source);

} // namespace adt
