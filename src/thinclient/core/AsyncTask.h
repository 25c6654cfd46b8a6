#pragma once
// Work that must wait (for the server, a script, another object) is an object that the GUI
// thread polls: an AsyncTask in a queue, asked isComplete() once per main-loop turn and
// deleted by the queue when it answers true.

#include "adt/adt_list.h"

#include <cstddef>

namespace core {

class AsyncTask : public adt::ListItem {
public:
    AsyncTask() = default;
    ~AsyncTask() override = default;
    virtual bool isComplete() = 0;
};

// Owns its tasks: a finished task is deleted by the queue, and so is every task still in
// it when the queue dies.
class AsyncTaskQueue {
public:
    AsyncTaskQueue() = default;
    AsyncTaskQueue(const AsyncTaskQueue&) = delete;
    AsyncTaskQueue& operator=(const AsyncTaskQueue&) = delete;
    ~AsyncTaskQueue() { _tasks.Clear(); }

    // Asks the task once at once: a finished task is deleted there and then, any other one
    // (also one that throws) waits at the tail.
    void launch(AsyncTask* task);
    void pushBack(AsyncTask* task) { _tasks.PushBack(task); }
    // One polling pass in queue order; tasks added during the pass are reached in it too.
    // An exception from a task ends the pass and leaves the task queued.
    void idle();

    bool isEmpty() const noexcept { return _tasks.IsEmpty(); }
    size_t count() const;
    bool contains(AsyncTask* task) const { return _tasks.Contains(task); }

private:
    adt::LinkedList<AsyncTask> _tasks;
};

extern AsyncTaskQueue globalATQ;

// The task of an owner object that is polled through owner->isAsyncTaskComplete(). Owner
// and task forget each other whichever goes first: the task's destructor calls
// owner->notifyFreeAsyncTask(), and the dying owner sets the task's owner to null, which
// makes the queue drop the task at its next poll. isComplete() may be specialised per owner.
template <class T>
class FreeNotifyAsyncTask : public AsyncTask {
public:
    explicit FreeNotifyAsyncTask(T* owner) : owner(owner) {}
    ~FreeNotifyAsyncTask() override
    {
        if (owner)
            owner->notifyFreeAsyncTask();
    }
    bool isComplete() override { return owner == nullptr || owner->isAsyncTaskComplete(); }

    T* owner;
};

} // namespace core
