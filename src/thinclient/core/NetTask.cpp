#include "core/NetTask.h"

#include "core/AsyncErrorQueue.h"

#include "adt/adt_exception.h"
#include "adt/adt_log.h"

#include <new>

namespace core {

namespace {

// The text and details of a failure inside a receiver's hook.
void describeFailure(const std::exception& e, bool memoryText, adt::LongString& text, adt::StringBuffer& details)
{
    if (auto* d = dynamic_cast<const adt::DetailedException*>(&e)) {
        text = d->Text();
        details << d->ExtraText();
        details.Delimiter();
    } else if (memoryText && dynamic_cast<const std::bad_alloc*>(&e)) {
        text = "Недостаточно памяти для выполнения операции";
    } else {
        text = e.what();
    }
    adt::Exception::dumpStackTrace(e, details, "Callstack:");
}

void logFailure(const adt::LongString& text, const adt::StringBuffer& details)
{
    adt::WriteLog(adt::Err, text);
    adt::WriteLog(adt::Err, details);
}

} // namespace

// ---------------------------------------------------------------------------

void NetTask::error(const adt::LongString&, const adt::LongString&) {}

bool NetTaskQueue::poll(NetTask* task)
{
    task->_polling = true;
    bool complete;
    try {
        complete = task->isComplete();
    } catch (...) {
        // A hook that threw would throw again on every later pass: the task is dropped
        // and the failure goes on to the connection's turn, which logs it.
        task->_polling = false;
        if (task->prev || task->next || _tasks.head == task)
            _tasks.UnlinkItem(task);
        delete task;
        throw;
    }
    task->_polling = false;
    return complete;
}

void NetTaskQueue::add(NetTask* task)
{
    if (poll(task)) {
        delete task;
        return;
    }
    _tasks.PushBack(task);
}

void NetTaskQueue::idle()
{
    adt::ListItem* item = _tasks.head;
    while (item) {
        auto* task = static_cast<NetTask*>(static_cast<AsyncTask*>(item));
        // A hook that runs a nested loop must not see its task completed or deleted
        // under it, whether the hook is the task's own poll or one the connection's
        // steps called on its request.
        if (task->_polling || task->inUse()) {
            item = item->next;
            continue;
        }
        if (!task->ownerQueue)
            task->ownerQueue = this;
        if (poll(task)) {
            adt::ListItem* following = item->next;
            _tasks.UnlinkItem(item);
            delete task;
            item = following;
        } else {
            item = item->next;
        }
    }
}

size_t NetTaskQueue::count() const
{
    size_t n = 0;
    for (adt::ListItem* i = _tasks.head; i; i = i->next)
        ++n;
    return n;
}

// ---------------------------------------------------------------------------

RequestTask::RequestTask(int code, double nodeId) : Request(code, nodeId) {}

bool RequestTask::isComplete()
{
    switch (state) {
    case DONE:
        execute();
        return true;
    case ERROR_RESULT: {
        adt::LongString text, detail;
        getError(text, detail);
        error(text, detail);
        return true;
    }
    case INACTIVE:
        return !start();
    default:
        return false;
    }
}

bool RequestTask::start()
{
    asyncSend();
    return true;
}

void RequestTask::getResultReader(adt::TaggedBufferReader& reader) const
{
    reader.SetBuffer(result);
}

// ---------------------------------------------------------------------------

RequestCallbackTask::RequestCallbackTask(RequestCallback* callback) : RequestCallbackTask(0, 0, callback) {}

RequestCallbackTask::RequestCallbackTask(int code, double nodeId, RequestCallback* callback)
    : RequestTask(code, nodeId), _callback(callback)
{
    if (_callback)
        _callback->registerRequest(this);
}

RequestCallbackTask::~RequestCallbackTask()
{
    try {
        if (_callback)
            _callback->detachRequest(this);
    } catch (...) {
    }
    _callback = nullptr;
    if (inFlight())
        cancel(nullptr, nullptr, nullptr);
}

void RequestCallbackTask::processChunk(char* data, unsigned size)
{
    bool consumed = false;
    try {
        consumed = _callback && _callback->requestChunk(this, data, size);
    } catch (const std::exception& e) {
        adt::LongString failure;
        adt::StringBuffer details;
        describeFailure(e, true, failure, details);
        logFailure(failure, details);
        globalAsyncErrors.add(failure, details);
        cancel(failure.c_str(), nullptr, details.c_str());
        return;
    }
    if (consumed)
        receivedBytes += size;
    else
        Request::processChunk(data, size);
}

void RequestCallbackTask::processServerRequestState(adt::MemoryBuffer& message)
{
    try {
        if (_callback && _callback->requestState(this, message))
            return;
        Request::processServerRequestState(message);
    } catch (const std::exception& e) {
        adt::LongString failure;
        adt::StringBuffer details;
        describeFailure(e, false, failure, details);
        logFailure(failure, details);
    }
}

void RequestCallbackTask::checkChunkSendings()
{
    if (_callback)
        _callback->requestCheckChunkSending(this);
}

void RequestCallbackTask::execute()
{
    if (_callback)
        _callback->requestComplete(this);
}

void RequestCallbackTask::error(const adt::LongString& text, const adt::LongString& detail)
{
    if (!_callback)
        return;
    failureText = text;
    failureDetail = detail;
    _callback->requestError(this);
}

void RequestCallbackTask::attachCallback(RequestCallback* callback)
{
    if (callback == _callback)
        return;
    if (_callback)
        _callback->detachRequest(this);
    _callback = nullptr;
    if (inFlight())
        cancel(nullptr, nullptr, nullptr);
    _callback = callback;
    if (_callback)
        _callback->registerRequest(this);
}

void RequestCallbackTask::detachCallback(const RequestCallback* callback)
{
    ADT_ASSERT(_callback == callback);
    _callback = nullptr;
    if (inFlight())
        cancel(nullptr, nullptr, nullptr);
}

void RequestCallbackTask::postError() const
{
    if (!failureText.IsEmpty() || !failureDetail.IsEmpty())
        globalAsyncErrors.add(failureText, failureDetail);
}

// ---------------------------------------------------------------------------

bool RequestCallback::TaskList::find(const RequestCallbackTask* task) const
{
    for (RequestCallbackTask* t : _items)
        if (t == task)
            return true;
    return false;
}

int RequestCallback::TaskList::indexFromBack(const RequestCallbackTask* task) const
{
    for (size_t i = _items.count(); i-- > 0;)
        if (_items[i] == task)
            return static_cast<int>(i);
    return -1;
}

RequestCallback::~RequestCallback()
{
    try {
        cleanup();
    } catch (...) {
    }
}

void RequestCallback::requestComplete(RequestCallbackTask* task)
{
    detachRequest(task);
}

void RequestCallback::requestError(RequestCallbackTask* task)
{
    detachRequest(task);
}

bool RequestCallback::requestChunk(RequestCallbackTask*, const void*, unsigned)
{
    return false;
}

bool RequestCallback::requestState(RequestCallbackTask*, adt::MemoryBuffer&)
{
    return false;
}

void RequestCallback::requestCheckChunkSending(RequestCallbackTask*) {}

void RequestCallback::registerRequest(RequestCallbackTask* request)
{
    ADT_ASSERT(request != nullptr);
    ADT_ASSERT(!_requestTasks.find(request));
    _requestTasks.append(request);
}

void RequestCallback::detachRequest(RequestCallbackTask* request)
{
    ADT_ASSERT(request != nullptr);
    int index = _requestTasks.indexFromBack(request);
    if (index < 0)
        ADT_ASSERT(false);
    _requestTasks.removeAt(static_cast<size_t>(index));
    request->detachCallback(this);
}

void RequestCallback::cleanup()
{
    // Cancelling may run code that looks at the list: detach from a copy.
    TaskList tasks;
    for (size_t i = 0; i < _requestTasks.size(); ++i)
        tasks.append(_requestTasks[i]);
    _requestTasks.clear();
    for (size_t i = 0; i < tasks.size(); ++i)
        tasks[i]->detachCallback(this);
}

void RequestCallback::cancelRequests(const char* text)
{
    for (size_t i = 0; i < _requestTasks.size(); ++i)
        _requestTasks[i]->cancel(text, nullptr, nullptr);
}

// ---------------------------------------------------------------------------

void RequestCallbackTaskWaiter::requestComplete(RequestCallbackTask* task)
{
    task->getResultContent(result);
    waitState = 1;
    RequestCallback::detachRequest(task);
}

void RequestCallbackTaskWaiter::requestError(RequestCallbackTask* task)
{
    failureText = task->failureText;
    failureDetail = task->failureDetail;
    waitState = 0;
    RequestCallback::detachRequest(task);
}

void RequestCallbackTaskWaiter::detachRequest(RequestCallbackTask* request)
{
    if (waitState == 2) {
        failureText = "Запрос отменен";
        waitState = 0;
    }
    RequestCallback::detachRequest(request);
}

// ---------------------------------------------------------------------------

bool getTraceLabel(adt::TaggedReader& reader, adt::LongString& label)
{
    while (adt::Tag tag = reader.NextTag()) {
        if (tag == 2) {
            reader.GetUtf8(label);
            return true;
        }
    }
    return false;
}

} // namespace core
