#include "core/AsyncTask.h"

namespace core {

AsyncTaskQueue globalATQ;

void AsyncTaskQueue::launch(AsyncTask* task)
{
    if (!task)
        return;
    bool complete;
    try {
        complete = task->isComplete();
    } catch (...) {
        // Queued as a pass would leave it, so the task is neither lost nor leaked.
        _tasks.PushBack(task);
        throw;
    }
    if (complete) {
        delete task;
        return;
    }
    _tasks.PushBack(task);
}

void AsyncTaskQueue::idle()
{
    adt::ListItem* current = _tasks.head;
    while (current) {
        auto* task = static_cast<AsyncTask*>(current);
        if (!task->isComplete()) {
            current = current->next;
            continue;
        }
        // The neighbour before the task finds the follower even when the dying task's
        // destructor appends to the queue.
        adt::ListItem* before = current->prev;
        _tasks.UnlinkItem(current);
        delete task;
        current = before ? before->next : _tasks.head;
    }
}

size_t AsyncTaskQueue::count() const
{
    size_t n = 0;
    for (adt::ListItem* i = _tasks.head; i; i = i->next)
        ++n;
    return n;
}

} // namespace core
