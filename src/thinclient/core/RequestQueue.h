#pragma once
// The process-wide queues requests travel through: waiting to be sent, waiting for their
// results, finished, and heavy requests held for a connection of their own; beside them
// the outgoing upload pieces and the ids whose cancellation the server must still hear.
// Only the GUI thread touches them.

#include "core/Request.h"

#include "adt/adt_list.h"
#include "adt/adt_strings.h"
#include "adt/adt_vector.h"

#include <cstdint>
#include <deque>

// Links requests without owning them; only freeAll deletes, and it runs only on the
// queue of finished requests marked autoFree.
class RequestQueue {
public:
    RequestQueue() = default;
    RequestQueue(const RequestQueue&) = delete;
    RequestQueue& operator=(const RequestQueue&) = delete;
    ~RequestQueue();

    // At the end; a synchronous request at the front.
    void add(Request* request);
    void considerRequest() { ++considered; }
    Request* getTop() const { return static_cast<Request*>(_list.head); }
    Request* last() const { return static_cast<Request*>(_list.tail); }
    explicit operator bool() const { return !_list.IsEmpty(); }
    bool isEmpty() const { return _list.IsEmpty(); }
    int getCount() const;
    bool hasSyncRequest() const;
    Request* get(uint32_t request_id) const;
    void remove(Request* item);
    void moveTo(Request& request, RequestQueue& target);
    void moveAllTo(RequestQueue& target);
    // Deletes every request, unless the queue is locked, one of them is referenced or
    // keep is among them.
    void freeAll(Request* keep);
    void getDebugInfo(adt::StringBuffer& out) const;
    static bool hasActivity();
    void cancelIncompleteRequests(const char* reason);
    void getFrequentlyResended(int maxResends, adt::Vector<Request*>& out);
    void reSend(RequestQueue& from, unsigned maxAgeMs);

    template <class F>
    void forEach(F f) const
    {
        for (adt::ListItem* i = _list.head; i; i = i->next)
            f(static_cast<Request*>(i));
    }

    int32_t count = 0;
    int32_t considered = 0;
    int32_t lockNesting = 0;

private:
    void link(Request* request, bool front);
    void unlink(Request* request);

    adt::GenericList _list;
};

// Keeps freeAll from emptying the queue while a synchronous wait looks at it.
class RequestQueueLock {
public:
    explicit RequestQueueLock(RequestQueue& queue) : _queue(queue) { ++_queue.lockNesting; }
    ~RequestQueueLock() { --_queue.lockNesting; }
    RequestQueueLock(const RequestQueueLock&) = delete;
    RequestQueueLock& operator=(const RequestQueueLock&) = delete;

private:
    RequestQueue& _queue;
};

// Owns the pieces it holds.
class ChunkQueue {
public:
    ChunkQueue() = default;
    ChunkQueue(const ChunkQueue&) = delete;
    ChunkQueue& operator=(const ChunkQueue&) = delete;
    ~ChunkQueue() { _list.Clear(); }

    void add(ChunkedRequestParam* param);
    // The next piece to send, owned by the caller; its source's following piece goes to
    // the end, so that the uploads of several requests take turns.
    ChunkedRequestParam* getTop();
    bool remove(uint32_t requestId);
    explicit operator bool() const { return !_list.IsEmpty(); }
    void clear();

    int32_t count = 0;

private:
    adt::GenericList _list;
};

class CanceledRequestQueue {
public:
    void add(uint32_t id) { _ids.push_back(id); }
    // The oldest id, or 0 when none.
    uint32_t get();
    explicit operator bool() const { return !_ids.empty(); }
    void clear() { _ids.clear(); }

private:
    std::deque<uint32_t> _ids;
};

extern RequestQueue requests_to_send;
extern RequestQueue requests_to_recive;
extern RequestQueue processed_requests;
extern RequestQueue heavy_requests;
extern ChunkQueue chunks_to_send;
extern CanceledRequestQueue canceled_requests;
