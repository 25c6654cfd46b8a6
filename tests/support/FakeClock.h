#pragma once
// A clock for tests: replaces the monotonic tick and the wall clock of adt (adt/adt_clock.h)
// for the object's lifetime, so time-dependent code is driven by set() and advance() instead
// of sleeping. One at a time per process.
#include <cstdint>

namespace velt::test {

class FakeClock {
public:
    // Starts at 2024-01-02 10:00:00.000 local time, monotonic tick 1,000,000.
    FakeClock();
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    // Moves both clocks forward.
    void advance(int64_t ms);
    // Sets the wall clock to a local calendar time; the monotonic tick is not touched.
    void setLocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0);
    int64_t monotonic() const;
    int64_t wallClockMillis() const;
};

} // namespace velt::test
