#include "adt/adt_clock.h"

#include "adt/adt_exception.h"

#include <atomic>
#include <ctime>

namespace adt {

static std::atomic<const ClockSource*> clockSource{nullptr};

void SetClockSource(const ClockSource* source)
{
    clockSource.store(source, std::memory_order_release);
}

int64_t Clock()
{
    const ClockSource* source = clockSource.load(std::memory_order_acquire);
    if (source && source->monotonicMillis)
        return source->monotonicMillis();
    timespec ts;
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0)
        ThrowLastErrorFmt("clock_gettime(CLOCK_MONOTONIC, &ts)");
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t WallClockMillis()
{
    const ClockSource* source = clockSource.load(std::memory_order_acquire);
    if (source && source->wallClockMillis)
        return source->wallClockMillis();
    timespec ts;
    if (clock_gettime(CLOCK_REALTIME, &ts) != 0)
        ThrowLastErrorFmt("clock_gettime(CLOCK_REALTIME, &ts)");
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void CurrentTimeInfo(TimeInfo* ti)
{
    if (!ti)
        return;
    *ti = TimeInfo{};
    int64_t ms = WallClockMillis();
    int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    time_t t = static_cast<time_t>(seconds);
    tm local;
    if (!localtime_r(&t, &local))
        return;
    ti->msec = static_cast<int>(ms - seconds * 1000);
    ti->sec = local.tm_sec;
    ti->min = local.tm_min;
    ti->hour = local.tm_hour;
    ti->day = local.tm_mday;
    ti->month = local.tm_mon + 1;
    ti->year = local.tm_year + 1900;
}

} // namespace adt
