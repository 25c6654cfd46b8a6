#pragma once
// Return addresses of the calling thread, captured cheaply and symbolised (module, function,
// source line through libdw) only when printed.

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

#include <cstdint>

namespace adt {

class CallStack {
public:
    CallStack();                     // captures the current thread's stack
    explicit CallStack(unsigned);    // empty
    CallStack(const CallStack&) = default;
    CallStack& operator=(const CallStack&) = default;
    CallStack(CallStack&&) noexcept = default;
    CallStack& operator=(CallStack&&) noexcept = default;

    // Appends one line per frame, each after a line feed and `prefix`; the two innermost
    // frames (the capture itself) and the outermost one are never printed.
    void dump(int skip, StringBuffer& out, const char* prefix) const;

    const Array<void*>& addresses() const noexcept { return frames; }

private:
    uint64_t reserved = 0;
    LongString note;
    Array<void*> frames;
};

void InitExceptionCallstackSystem();

} // namespace adt
