#pragma once
// Worker threads of the client: an OS thread whose type shows in its description, and the
// one pool of them that the program stops at exit. Workers hand results back through
// objects that an async task on the GUI thread polls, never through the GUI's queues.

#include "adt/adt_thread.h"

namespace core {

// Kinds of worker threads; their users choose the values.
enum StdThreadType : int {
    THREAD_TYPE_DEFAULT = 0,
};

class Thread : public adt::Thread {
public:
    explicit Thread(StdThreadType threadType) { type = threadType; }
};

extern adt::TaskList<Thread> globalThreadPool;

} // namespace core
