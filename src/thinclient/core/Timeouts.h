#pragma once
// Timers of the GUI thread as the core services use them: the clipboard's waiting steps and
// event pump and the child-process watcher arm zero- or short-delay timeouts. The toolkit
// installs its own timer functions at start-up; until then a small list of our own serves,
// run by runTimeouts() on the clock seam.

namespace core {

using TimeoutHandler = void (*)(void*);

struct TimeoutDriver {
    // Arms the timer of this handler and argument, re-arming one that is already armed.
    void (*repeat)(double seconds, TimeoutHandler handler, void* argument);
    // Disarms every armed timer whose handler and argument match; a null handler matches
    // any handler and a null argument any argument; both null remove nothing.
    void (*remove)(TimeoutHandler handler, void* argument);
};

// Replaces the timer functions; null restores the built-in list.
void setTimeoutDriver(const TimeoutDriver* driver);

void addTimeout(double seconds, TimeoutHandler handler, void* argument);
void repeatTimeout(double seconds, TimeoutHandler handler, void* argument);
void removeTimeout(TimeoutHandler handler, void* argument);

// The built-in list: runs once every timer that is due by adt::Clock(); timers armed while
// they run wait for the next call. Returns how many ran.
int runTimeouts();
// Whether the built-in list holds an armed timer of this handler and argument.
bool hasTimeout(TimeoutHandler handler, void* argument);
// Milliseconds until the built-in list's next timer is due (0 when one is due), or -1.
long nextTimeoutDelay();

} // namespace core
