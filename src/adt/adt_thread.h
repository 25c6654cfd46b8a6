#pragma once
// Worker threads stopped cooperatively: a stop request sets a flag and the
// thread ends at its next idle point, where ThreadDeath is thrown and caught
// at the top of the thread. Task lists own started threads and delete the
// finished ones. Every blocking wait of the base library passes idle points.
#include "adt/adt_array.h"
#include "adt/adt_mutex.h"
#include "adt/adt_strings.h"

#include <atomic>
#include <cstdint>
#include <pthread.h>

namespace adt {

class GenericTaskList;
class IdleHook;

// Thrown at an idle point to end a thread; deliberately not a std::exception.
class ThreadDeath {};

class Condition {
public:
    Condition();
    ~Condition();
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    void Wait(Mutex& mutex);
    void Signal();
    void Broadcast();

private:
    pthread_cond_t _cond;
};

class Thread {
public:
    enum State { PASSIVE = 0, STARTING = 1, RUNNING = 2, BLOCKING = 3, FINISHED = 4 };

    Thread();
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    virtual void GetThreadDescription(StringBuffer& out);
    virtual void ThreadInitialize() {}
    virtual void ThreadBody() = 0;
    virtual void ThreadFinalize() {}
    virtual void Idle();

    int Start();
    void Terminate();
    void NotifyBlocking(const char* what);
    void NotifyEndBlocking();
    void LogError(const char* text);
    static unsigned long CurrentThreadKey();
    bool EqualsToKey(unsigned long key) const;

    // Called at the start of every thread before ThreadInitialize.
    static void (*OnBeforeThreadInitialize)(Thread*);

    struct Friend {
        static void* ThreadStartProc(void* arg);
    };

    int op = 0;
    int type = 0;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> bodyStarted{false};
    bool keepObject = false;
    std::atomic<int> state{PASSIVE};
    std::atomic<unsigned long> handle{0};
    uint32_t id = 0;
    uint32_t idleCount = 0;
    GenericTaskList* task_list = nullptr;
    Thread* next_in_list = nullptr;
    Thread* next_running = nullptr;
    IdleHook* idle_hook = nullptr;
    const char* blockingText = nullptr;
    uint32_t iteratorCount = 0;

private:
    friend class GenericTaskList;
    void ExecuteBody();
    void ExecuteFinalize();

    std::atomic<bool> _joined{false};
    Thread* original_this;
};

// Runs at each idle point of the thread that created it, newest hook first.
class IdleHook {
public:
    IdleHook();
    ~IdleHook();
    IdleHook(const IdleHook&) = delete;
    IdleHook& operator=(const IdleHook&) = delete;

    virtual void Idle() = 0;

    IdleHook* next;
    Thread* thread;
};

class GenericTask {
public:
    explicit GenericTask(Thread* t = nullptr) : thread_ptr(t) {}
    void Start();
    void Destroy();

    Thread* thread_ptr;
};

class GenericTaskList {
public:
    GenericTaskList();
    ~GenericTaskList();
    GenericTaskList(const GenericTaskList&) = delete;
    GenericTaskList& operator=(const GenericTaskList&) = delete;

    void Start(Thread* thread);
    Thread* PopFinished();
    void DeleteFinished();
    void StopAll();
    void DetachAll();
    unsigned Count();
    bool IsEmpty();

private:
    Thread* _first = nullptr;
    Mutex _mutex{"GenericTaskList"};
};

template <class T>
class TaskList : public GenericTaskList {
public:
    void Start(T* thread) { GenericTaskList::Start(thread); }
    T* PopFinished() { return static_cast<T*>(GenericTaskList::PopFinished()); }
};

// Locks the process-wide list of running threads for its lifetime.
class RunningThreadListLock {
public:
    RunningThreadListLock();
    ~RunningThreadListLock();
    RunningThreadListLock(const RunningThreadListLock&) = delete;
    RunningThreadListLock& operator=(const RunningThreadListLock&) = delete;
};

// Walks a snapshot of the running threads.
class RunnigThreadIterator {
public:
    RunnigThreadIterator();
    ~RunnigThreadIterator();
    RunnigThreadIterator(const RunnigThreadIterator&) = delete;
    RunnigThreadIterator& operator=(const RunnigThreadIterator&) = delete;

    Thread* Current() const { return current; }
    void Next();

    Thread* current = nullptr;
    int index = 0;
    Array<Thread*> threads;
};

Thread* CurrentThread();
void Idle();
void Sleep(unsigned ms);
void SetCurrentThreadName(const char* name);
void UnlinkThread(Thread* thread);

} // namespace adt
