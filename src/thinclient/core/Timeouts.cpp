#include "core/Timeouts.h"

#include "adt/adt_array.h"
#include "adt/adt_clock.h"

#include <cmath>
#include <cstdint>

namespace core {

namespace {

struct Timer {
    int64_t due;
    TimeoutHandler handler;
    void* argument;
};

// Never freed: static objects remove their timers while the program ends.
adt::Array<Timer, true>& timers()
{
    static auto* list = new adt::Array<Timer, true>;
    return *list;
}

// The timers of the pass under way: a handler may remove one that has not run yet.
adt::Array<Timer, true>* runningPass = nullptr;

void builtinRepeat(double seconds, TimeoutHandler handler, void* argument)
{
    if (!handler)
        return;
    int64_t delay = seconds > 0 ? static_cast<int64_t>(std::llround(seconds * 1000.0)) : 0;
    int64_t due = adt::Clock() + delay;
    for (Timer& t : timers()) {
        if (t.handler == handler && t.argument == argument) {
            t.due = due;
            return;
        }
    }
    timers().pushBack(Timer{due, handler, argument});
}

void builtinRemove(TimeoutHandler handler, void* argument)
{
    if (!handler && !argument)
        return;
    auto& list = timers();
    for (size_t i = list.count(); i-- > 0;) {
        const Timer& t = list[i];
        if ((!handler || t.handler == handler) && (!argument || t.argument == argument))
            list.deleteAt(i);
    }
    if (runningPass)
        for (Timer& t : *runningPass)
            if ((!handler || t.handler == handler) && (!argument || t.argument == argument))
                t.handler = nullptr;
}

const TimeoutDriver builtinDriver{builtinRepeat, builtinRemove};
const TimeoutDriver* currentDriver = &builtinDriver;

} // namespace

void setTimeoutDriver(const TimeoutDriver* driver)
{
    currentDriver = driver ? driver : &builtinDriver;
}

void addTimeout(double seconds, TimeoutHandler handler, void* argument)
{
    currentDriver->repeat(seconds, handler, argument);
}

void repeatTimeout(double seconds, TimeoutHandler handler, void* argument)
{
    currentDriver->repeat(seconds, handler, argument);
}

void removeTimeout(TimeoutHandler handler, void* argument)
{
    currentDriver->remove(handler, argument);
}

int runTimeouts()
{
    int64_t now = adt::Clock();
    adt::Array<Timer, true> due;
    auto& list = timers();
    for (size_t i = 0; i < list.count();) {
        if (list[i].due <= now) {
            due.pushBack(list[i]);
            list.deleteAt(i);
        } else {
            ++i;
        }
    }
    adt::Array<Timer, true>* outer = runningPass;
    runningPass = &due;
    int ran = 0;
    try {
        for (size_t i = 0; i < due.count(); ++i) {
            Timer t = due[i];
            if (!t.handler)
                continue;
            due[i].handler = nullptr;
            t.handler(t.argument);
            ++ran;
        }
    } catch (...) {
        runningPass = outer;
        throw;
    }
    runningPass = outer;
    return ran;
}

bool hasTimeout(TimeoutHandler handler, void* argument)
{
    for (const Timer& t : timers())
        if (t.handler == handler && t.argument == argument)
            return true;
    return false;
}

long nextTimeoutDelay()
{
    if (timers().isEmpty())
        return -1;
    int64_t now = adt::Clock();
    int64_t best = INT64_MAX;
    for (const Timer& t : timers())
        best = t.due < best ? t.due : best;
    return best <= now ? 0 : static_cast<long>(best - now);
}

} // namespace core
