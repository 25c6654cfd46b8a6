#include "core/ChildProcess.h"

#include "core/Timeouts.h"

#include "adt/adt_array.h"
#include "adt/adt_log.h"
#include "adt/adt_rcobject.h"

#include <cerrno>
#include <sys/wait.h>

namespace core {

namespace {

constexpr double kCheckSeconds = 3.0;

class ChildProcessWaiter {
public:
    struct Entry {
        adt::LongString message;
        int pid = 0;
        int status = 0;
        bool done = false;
        ChildDoneProc proc = nullptr;
        void* argument = nullptr;
    };

    adt::Array<Entry> entries;
};

adt::UniquePtr<ChildProcessWaiter> waiter;

void logEnding(const ChildProcessWaiter::Entry& e)
{
    adt::StringBuffer line;
    if (WIFSIGNALED(e.status))
        line << e.message << ": child process was ended because of the unhandled Signal " << WTERMSIG(e.status);
    else if (WIFEXITED(e.status) && WEXITSTATUS(e.status) != 0)
        line << e.message << ": child process was unexpectedly exited with exit code " << WEXITSTATUS(e.status);
    else
        return;
    adt::WriteLog(adt::Err, line);
}

void check(void*)
{
    if (!waiter)
        return;
    // Handlers may register further children: walk by index over a growing list.
    for (size_t i = 0; i < waiter->entries.count(); ++i) {
        ChildProcessWaiter::Entry& e = waiter->entries[i];
        if (e.done)
            continue;
        int status = 0;
        pid_t r = waitpid(e.pid, &status, WNOHANG);
        if (r == 0)
            continue;
        e.done = true;
        ChildDoneProc proc = e.proc;
        void* argument = e.argument;
        if (r < 0) {
            int error = errno;
            if (proc) {
                proc(-1, argument);
                continue;
            }
            adt::StringBuffer line;
            line << waiter->entries[i].message << ": child process wait error (errno " << error << ")";
            adt::WriteLog(adt::Err, line);
            continue;
        }
        e.status = status;
        if (proc)
            proc(status, argument);
        else
            logEnding(waiter->entries[i]);
    }
    for (const auto& e : waiter->entries) {
        if (!e.done) {
            repeatTimeout(kCheckSeconds, check, nullptr);
            return;
        }
    }
    waiter.free();
}

void add(int pid, adt::StringView message, ChildDoneProc proc, void* argument)
{
    if (!waiter)
        waiter = new ChildProcessWaiter;
    ChildProcessWaiter::Entry& e = waiter->entries.emplaceBack();
    e.message = adt::LongString(message);
    e.pid = pid;
    e.proc = proc;
    e.argument = argument;
    repeatTimeout(kCheckSeconds, check, nullptr);
}

} // namespace

void waitForChildProcessAsync(int pid, adt::StringView message)
{
    add(pid, message, nullptr, nullptr);
}

void watchChildProcess(int pid, adt::StringView message, ChildDoneProc done, void* argument)
{
    add(pid, message, done, argument);
}

size_t watchedChildCount()
{
    if (!waiter)
        return 0;
    size_t n = 0;
    for (const auto& e : waiter->entries)
        n += !e.done;
    return n;
}

} // namespace core
