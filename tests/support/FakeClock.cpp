#include "support/FakeClock.h"

#include "adt/adt_clock.h"

#include <atomic>
#include <ctime>
#include <stdexcept>

namespace velt::test {

namespace {
std::atomic<int64_t> monotonicNow{0};
std::atomic<int64_t> wallNow{0};
std::atomic<bool> installed{false};

int64_t readMonotonic() { return monotonicNow.load(); }
int64_t readWall() { return wallNow.load(); }

const adt::ClockSource fakeSource{readMonotonic, readWall};
} // namespace

FakeClock::FakeClock()
{
    if (installed.exchange(true))
        throw std::logic_error("FakeClock: one at a time");
    monotonicNow = 1000000;
    setLocalTime(2024, 1, 2, 10, 0, 0, 0);
    adt::SetClockSource(&fakeSource);
}

FakeClock::~FakeClock()
{
    adt::SetClockSource(nullptr);
    installed = false;
}

void FakeClock::advance(int64_t ms)
{
    monotonicNow += ms;
    wallNow += ms;
}

void FakeClock::setLocalTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    time_t seconds = mktime(&t);
    wallNow = static_cast<int64_t>(seconds) * 1000 + msec;
}

int64_t FakeClock::monotonic() const
{
    return monotonicNow.load();
}

int64_t FakeClock::wallClockMillis() const
{
    return wallNow.load();
}

} // namespace velt::test
