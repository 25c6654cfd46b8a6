#pragma once
// What the base library needs to know about the calling thread before the thread classes
// exist: its id for log lines, and its description when it is one of the system's threads.

#include "adt/adt_strings.h"

namespace adt {

// The calling thread's POSIX id.
unsigned long CurrentThreadId();

// Appends the calling thread's description and returns true when the caller is one of the
// system's own threads; false (appending nothing) otherwise. Installed by the thread layer.
using ThreadDescriptionProc = bool (*)(StringBuffer& out);
void SetThreadDescriptionProc(ThreadDescriptionProc proc);
bool CurrentThreadDescription(StringBuffer& out);

} // namespace adt
