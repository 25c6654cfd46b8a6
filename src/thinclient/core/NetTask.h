#pragma once
// Work that waits for the server: a net task owns one request, is handed to the
// connection (ServerConnection::addNetTask) and polled once per network turn until its
// request is final; then its completion hook runs and the connection's task queue
// deletes it. Most tasks report to a RequestCallback, which keeps the tasks reporting to
// it so that its death detaches them and cancels their requests.

#include "core/AsyncTask.h"
#include "core/Request.h"

#include "adt/adt_array.h"
#include "adt/adt_list.h"
#include "adt/adt_membuf.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"

namespace core {

class NetTaskQueue;
class RequestCallback;

class NetTask : public AsyncTask {
public:
    NetTask() = default;
    ~NetTask() override = default;

    virtual void execute() {}
    virtual void error(const adt::LongString& text, const adt::LongString& detail);
    // True while a step of the connection or a synchronous wait is working on the task's
    // request: the queue then leaves the task for a later pass.
    virtual bool inUse() const { return false; }

    NetTaskQueue* ownerQueue = nullptr;
    int32_t taskType = 0;

private:
    friend class NetTaskQueue;
    // Set while the queue runs the task's poll, so that a nested loop stepping the
    // network neither runs its hook again nor deletes it under the running hook.
    bool _polling = false;
};

// Owns its tasks. One instance lives in the server connection.
class NetTaskQueue {
public:
    NetTaskQueue() = default;
    NetTaskQueue(const NetTaskQueue&) = delete;
    NetTaskQueue& operator=(const NetTaskQueue&) = delete;
    ~NetTaskQueue() { _tasks.Clear(); }

    // Polls the task once: a finished one is deleted at once, any other waits at the tail.
    void add(NetTask* task);
    // One polling pass; tasks added during the pass are reached in the same pass.
    void idle();
    // True while the queue HOLDS tasks, false when it holds none: the sense is inverted
    // against the name, and the main window's close check relies on it (it waits while
    // this answers true).
    bool isEmpty() const { return !_tasks.IsEmpty(); }
    size_t count() const;

private:
    bool poll(NetTask* task);

    adt::GenericList _tasks;
};

// A net task that is its own request.
class RequestTask : public NetTask, public Request {
public:
    RequestTask(int code, double nodeId);
    ~RequestTask() override = default;

    bool isComplete() override;
    bool inUse() const override { return _ref_count > 0; }
    // Queues the request; false ends the task without a request.
    virtual bool start();
    // Reads the concatenated result chunks as tagged elements.
    void getResultReader(adt::TaggedBufferReader& reader) const;
};

class RequestCallbackTask : public RequestTask {
public:
    explicit RequestCallbackTask(RequestCallback* callback);
    RequestCallbackTask(int code, double nodeId, RequestCallback* callback);
    ~RequestCallbackTask() override;

    void processChunk(char* data, unsigned size) override;
    void processServerRequestState(adt::MemoryBuffer& message) override;
    void checkChunkSendings() override;
    void execute() override;
    void error(const adt::LongString& text, const adt::LongString& detail) override;

    void attachCallback(RequestCallback* callback);
    void detachCallback(const RequestCallback* callback);
    // Shows the failure (when there is one) through the global async error queue.
    void postError() const;
    RequestCallback* callback() const { return _callback; }

    RequestCallback* _callback = nullptr;
    adt::LongString failureText;
    adt::LongString failureDetail;

private:
    bool inFlight() const { return state >= QUEUED && state <= RECEIVING; }
};

class RequestCallback {
public:
    RequestCallback() = default;
    RequestCallback(const RequestCallback&) = delete;
    RequestCallback& operator=(const RequestCallback&) = delete;
    virtual ~RequestCallback();

    // The defaults detach the task; overrides read the result or the error first.
    virtual void requestComplete(RequestCallbackTask* task);
    virtual void requestError(RequestCallbackTask* task);
    // True when the chunk was consumed and is not to be stored in the request.
    virtual bool requestChunk(RequestCallbackTask* task, const void* data, unsigned size);
    // True when the message was consumed.
    virtual bool requestState(RequestCallbackTask* task, adt::MemoryBuffer& message);
    virtual void requestCheckChunkSending(RequestCallbackTask* task);
    virtual void registerRequest(RequestCallbackTask* request);
    virtual void detachRequest(RequestCallbackTask* request);

    // Detaches every task, cancelling the requests still in flight.
    void cleanup();
    void cancelRequests(const char* text);

    // The tasks reporting here, in registration order; not owned.
    class TaskList {
    public:
        bool find(const RequestCallbackTask* task) const;
        int indexFromBack(const RequestCallbackTask* task) const;
        void append(RequestCallbackTask* task) { _items.pushBack(task); }
        void removeAt(size_t index) { _items.deleteAt(index); }
        size_t size() const { return _items.count(); }
        RequestCallbackTask* operator[](size_t index) const { return _items[index]; }
        void clear() { _items.clear(); }

    private:
        adt::Array<RequestCallbackTask*> _items;
    };
    TaskList _requestTasks;
};

// A receiver for one task whose creator waits until waitState leaves 2.
class RequestCallbackTaskWaiter : public RequestCallback {
public:
    void requestComplete(RequestCallbackTask* task) override;
    void requestError(RequestCallbackTask* task) override;
    void detachRequest(RequestCallbackTask* request) override;

    adt::MemoryBuffer result;
    adt::LongString failureText;
    adt::LongString failureDetail;
    int32_t waitState = 2; // 2 waiting, 1 completed, 0 failed
};

// Reads up to the first element of tag 2 and takes its text as the label.
bool getTraceLabel(adt::TaggedReader& reader, adt::LongString& label);

} // namespace core
