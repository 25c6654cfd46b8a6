#include "adt/adt_thread.h"

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_hooks.h"
#include "adt/adt_log.h"
#include "adt/adt_threadinfo.h"

#include <cerrno>
#include <ctime>

namespace adt {

void (*Thread::OnBeforeThreadInitialize)(Thread*) = nullptr;
static const HookRegistrar threadStartRegistrar(Thread::OnBeforeThreadInitialize, "adt::Thread::OnBeforeThreadInitialize");

namespace {

// The running-thread list: a plain lock, held only for list operations.
pthread_mutex_t runningThreadMutex = PTHREAD_MUTEX_INITIALIZER;
Thread* first_running_thread = nullptr;

void linkRunning(Thread* t)
{
    RunningThreadListLock lock;
    t->next_running = first_running_thread;
    first_running_thread = t;
}

void unlinkRunningLocked(Thread* t)
{
    for (Thread** p = &first_running_thread; *p; p = &(*p)->next_running) {
        if (*p == t) {
            *p = t->next_running;
            t->next_running = nullptr;
            return;
        }
    }
}

// The log asks for the description of the calling thread.
bool describeCurrentThread(StringBuffer& out)
{
    Thread* t = CurrentThread();
    if (!t)
        return false;
    t->GetThreadDescription(out);
    return true;
}

const bool descriptionInstalled = [] {
    SetThreadDescriptionProc(describeCurrentThread);
    return true;
}();

void logException(const std::exception& e)
{
    StringBuffer text;
    Exception::dump(e, text);
    WriteLog(Err, text);
}

} // namespace

Condition::Condition()
{
    pthread_cond_init(&_cond, nullptr);
}

Condition::~Condition()
{
    pthread_cond_destroy(&_cond);
}

void Condition::Wait(Mutex& mutex)
{
    pthread_cond_wait(&_cond, mutex.native());
}

void Condition::Signal()
{
    pthread_cond_signal(&_cond);
}

void Condition::Broadcast()
{
    pthread_cond_broadcast(&_cond);
}

RunningThreadListLock::RunningThreadListLock()
{
    pthread_mutex_lock(&runningThreadMutex);
}

RunningThreadListLock::~RunningThreadListLock()
{
    pthread_mutex_unlock(&runningThreadMutex);
}

Thread::Thread() : original_this(this)
{
    (void)descriptionInstalled;
}

Thread::~Thread()
{
    ADT_ASSERT(original_this == this);
    ADT_ASSERT(task_list == 0);
    unsigned long h = handle.load();
    if (h && !_joined.exchange(true))
        pthread_detach(static_cast<pthread_t>(h));
}

int Thread::Start()
{
    int s = state.load();
    if (s > PASSIVE)
        return s;
    state = STARTING;
    pthread_t h;
    int rc = pthread_create(&h, nullptr, &Thread::Friend::ThreadStartProc, this);
    if (rc != 0) {
        state = PASSIVE;
        return rc;
    }
    handle = static_cast<unsigned long>(h);
    return 0;
}

void Thread::Terminate()
{
    unsigned long h = handle.load();
    int s = state.load();
    if (s == PASSIVE || !h || _joined.load())
        return;
    stopRequested = true;
    if (_joined.exchange(true))
        return;
    if (pthread_join(static_cast<pthread_t>(h), nullptr) != 0) {
        LogError("abnormal thread termination\n");
        pthread_cancel(static_cast<pthread_t>(h));
        UnlinkThread(this);
    }
}

void Thread::Idle()
{
    ADT_ASSERT(original_this==this);
    ++idleCount;
    if (stopRequested)
        throw ThreadDeath();
    for (IdleHook* h = idle_hook; h; h = h->next)
        h->Idle();
}

void Thread::NotifyBlocking(const char* what)
{
    blockingText = what;
    state = BLOCKING;
}

void Thread::NotifyEndBlocking()
{
    state = RUNNING;
    blockingText = nullptr;
}

void Thread::GetThreadDescription(StringBuffer& out)
{
    out << " id: " << id << " type: " << type << " op: " << op;
}

void Thread::LogError(const char* text)
{
    StringBuffer line;
    line << text;
    GetThreadDescription(line);
    WriteLog(Err, line);
}

unsigned long Thread::CurrentThreadKey()
{
    return static_cast<unsigned long>(pthread_self());
}

bool Thread::EqualsToKey(unsigned long key) const
{
    return handle.load() == key;
}

void Thread::ExecuteBody()
{
    linkRunning(this);
    try {
        if (OnBeforeThreadInitialize)
            OnBeforeThreadInitialize(this);
        state = RUNNING;
        ThreadInitialize();
        bodyStarted = true;
        ThreadBody();
    } catch (const ThreadDeath&) {
    } catch (const std::exception& e) {
        logException(e);
    } catch (...) {
        LogError("thread terminated by unknown exception");
    }
}

void Thread::ExecuteFinalize()
{
    try {
        ThreadFinalize();
    } catch (const ThreadDeath&) {
    } catch (const std::exception& e) {
        logException(e);
    } catch (...) {
        keepObject = true;
        LogError("unknown exception in thread finalize");
    }
}

void* Thread::Friend::ThreadStartProc(void* arg)
{
    auto* thread = static_cast<Thread*>(arg);
    ADT_ASSERT(thread);
    // The creator stores the handle after pthread_create returns; the
    // thread must find itself in the running list before that.
    thread->handle = static_cast<unsigned long>(pthread_self());
    if (!thread->stopRequested) {
        thread->ExecuteBody();
        if (thread->bodyStarted)
            thread->ExecuteFinalize();
        UnlinkThread(thread);
    }
    thread->state = FINISHED;
    return nullptr;
}

IdleHook::IdleHook() : next(nullptr), thread(CurrentThread())
{
    ADT_ASSERT(thread);
    next = thread->idle_hook;
    thread->idle_hook = this;
}

IdleHook::~IdleHook()
{
    ADT_ASSERT(thread->idle_hook == this);
    thread->idle_hook = next;
}

void GenericTask::Start()
{
    ADT_ASSERT(thread_ptr);
    thread_ptr->Start();
}

void GenericTask::Destroy()
{
    if (thread_ptr)
        thread_ptr->Terminate();
}

GenericTaskList::GenericTaskList() = default;

GenericTaskList::~GenericTaskList()
{
    MutexLocker lock(_mutex);
    for (Thread* t = _first; t; t = t->next_in_list)
        t->stopRequested = true;
    while (Thread* t = _first) {
        _first = t->next_in_list;
        t->next_in_list = nullptr;
        t->task_list = nullptr;
        t->Terminate();
        if (!t->keepObject)
            delete t;
    }
}

void GenericTaskList::Start(Thread* thread)
{
    ADT_ASSERT(thread);
    ADT_ASSERT(thread->state==Thread::PASSIVE);
    ADT_ASSERT(thread->task_list==0);
    {
        MutexLocker lock(_mutex);
        thread->next_in_list = _first;
        _first = thread;
        thread->task_list = this;
    }
    thread->Start();
}

Thread* GenericTaskList::PopFinished()
{
    MutexLocker lock(_mutex);
    Thread* result = nullptr;
    Thread** p = &_first;
    while (Thread* t = *p) {
        if (t->state.load() == Thread::FINISHED) {
            *p = t->next_in_list;
            t->next_in_list = nullptr;
            t->task_list = nullptr;
            if (!t->keepObject && !result)
                result = t;
            if (result)
                break;
        } else {
            p = &t->next_in_list;
        }
    }
    return result;
}

void GenericTaskList::DeleteFinished()
{
    while (Thread* t = PopFinished())
        delete t;
}

void GenericTaskList::StopAll()
{
    MutexLocker lock(_mutex);
    for (Thread* t = _first; t; t = t->next_in_list)
        t->stopRequested = true;
}

void GenericTaskList::DetachAll()
{
    MutexLocker lock(_mutex);
    while (Thread* t = _first) {
        _first = t->next_in_list;
        t->next_in_list = nullptr;
        t->task_list = nullptr;
    }
}

unsigned GenericTaskList::Count()
{
    MutexLocker lock(_mutex);
    unsigned n = 0;
    for (Thread* t = _first; t; t = t->next_in_list)
        ++n;
    return n;
}

bool GenericTaskList::IsEmpty()
{
    MutexLocker lock(_mutex);
    return _first == nullptr;
}

RunnigThreadIterator::RunnigThreadIterator()
{
    threads.reserve(64);
    {
        RunningThreadListLock lock;
        for (Thread* t = first_running_thread; t; t = t->next_running) {
            ++t->iteratorCount;
            threads.pushBack(t);
        }
    }
    current = threads.count() ? threads[0] : nullptr;
}

RunnigThreadIterator::~RunnigThreadIterator()
{
    RunningThreadListLock lock;
    for (size_t i = 0; i < threads.count(); ++i)
        --threads[i]->iteratorCount;
}

void RunnigThreadIterator::Next()
{
    ++index;
    current = static_cast<size_t>(index) < threads.count() ? threads[static_cast<size_t>(index)] : nullptr;
}

Thread* CurrentThread()
{
    unsigned long self = static_cast<unsigned long>(pthread_self());
    RunningThreadListLock lock;
    Thread* prev = nullptr;
    for (Thread* t = first_running_thread; t; prev = t, t = t->next_running) {
        if (t->handle.load() == self) {
            if (prev) {
                prev->next_running = t->next_running;
                t->next_running = first_running_thread;
                first_running_thread = t;
            }
            return t;
        }
    }
    return nullptr;
}

void Idle()
{
    if (Thread* t = CurrentThread())
        t->Idle();
}

void Sleep(unsigned ms)
{
    unsigned left = ms;
    do {
        Idle();
        unsigned slice = left < 500 ? left : 500;
        timespec ts{static_cast<time_t>(slice / 1000), static_cast<long>(slice % 1000) * 1000000L};
        while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
        }
        left -= slice;
    } while (left > 0);
}

void SetCurrentThreadName(const char* name)
{
    pthread_setname_np(pthread_self(), name ? name : "");
}

void UnlinkThread(Thread* thread)
{
    RunningThreadListLock lock;
    unlinkRunningLocked(thread);
}

} // namespace adt
