#pragma once
// Children the client starts and does not wait for are reaped by a watcher that polls them
// from a timer every three seconds, so the GUI thread never blocks on them.

#include "adt/adt_strings.h"

namespace core {

// Reaps the child and logs a bad ending, each line prefixed by the message.
void waitForChildProcessAsync(int pid, adt::StringView message);

// The same, but the ending is handed to `done` (with waitpid's status, or -1 when the child
// could not be waited for) instead of being logged.
using ChildDoneProc = void (*)(int status, void* argument);
void watchChildProcess(int pid, adt::StringView message, ChildDoneProc done, void* argument);

// Children still watched (tests).
size_t watchedChildCount();

} // namespace core
