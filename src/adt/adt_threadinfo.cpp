#include "adt/adt_threadinfo.h"

#include <atomic>
#include <pthread.h>

namespace adt {

static std::atomic<ThreadDescriptionProc> threadDescriptionProc{nullptr};

unsigned long CurrentThreadId()
{
    return static_cast<unsigned long>(pthread_self());
}

void SetThreadDescriptionProc(ThreadDescriptionProc proc)
{
    threadDescriptionProc.store(proc);
}

bool CurrentThreadDescription(StringBuffer& out)
{
    ThreadDescriptionProc proc = threadDescriptionProc.load();
    return proc && proc(out);
}

} // namespace adt
