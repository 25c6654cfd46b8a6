#include "core/RequestQueue.h"

#include "core/Error.h"

#include "adt/adt_log.h"

#include <cstdio>

RequestQueue requests_to_send;
RequestQueue requests_to_recive;
RequestQueue processed_requests;
RequestQueue heavy_requests;
ChunkQueue chunks_to_send;
CanceledRequestQueue canceled_requests;

RequestQueue::~RequestQueue()
{
    for (adt::ListItem* i = _list.head; i; i = i->next)
        static_cast<Request*>(i)->_queue = nullptr;
    _list.UnlinkAll();
}

void RequestQueue::link(Request* request, bool front)
{
    if (request->_queue)
        request->_queue->remove(request);
    if (front)
        _list.PushFront(request);
    else
        _list.PushBack(request);
    request->_queue = this;
    ++count;
}

void RequestQueue::unlink(Request* request)
{
    _list.UnlinkItem(request);
    request->_queue = nullptr;
    --count;
}

void RequestQueue::add(Request* request)
{
    ADT_ASSERT(request);
    link(request, request->synchronous == 1);
    ++considered;
}

int RequestQueue::getCount() const
{
    int n = 0;
    for (adt::ListItem* i = _list.head; i; i = i->next)
        ++n;
    return n;
}

bool RequestQueue::hasSyncRequest() const
{
    Request* top = getTop();
    return top && top->synchronous == 1;
}

Request* RequestQueue::get(uint32_t request_id) const
{
    ADT_ASSERT(request_id!=0);
    for (adt::ListItem* i = _list.head; i; i = i->next) {
        auto* r = static_cast<Request*>(i);
        if (r->header.id == request_id)
            return r;
    }
    return nullptr;
}

void RequestQueue::remove(Request* item)
{
    ADT_ASSERT(item != 0);
    if (item->_queue == this)
        unlink(item);
}

void RequestQueue::moveTo(Request& request, RequestQueue& target)
{
    remove(&request);
    target.add(&request);
}

void RequestQueue::moveAllTo(RequestQueue& target)
{
    for (adt::ListItem* i = _list.head; i; i = i->next)
        static_cast<Request*>(i)->_queue = &target;
    target._list.Merge(_list);
    target.count += count;
    count = 0;
}

void RequestQueue::freeAll(Request* keep)
{
    if (lockNesting != 0)
        return;
    for (adt::ListItem* i = _list.head; i; i = i->next) {
        auto* r = static_cast<Request*>(i);
        if (r == keep || r->_ref_count > 0)
            return;
    }
    while (auto* r = static_cast<Request*>(_list.head)) {
        unlink(r);
        delete r;
    }
}

void RequestQueue::getDebugInfo(adt::StringBuffer& out) const
{
    bool first = true;
    for (adt::ListItem* i = _list.head; i; i = i->next) {
        if (!first)
            out << "\n";
        first = false;
        static_cast<Request*>(i)->getDebugInfo(out);
    }
}

bool RequestQueue::hasActivity()
{
    return !requests_to_recive.isEmpty() || bool(chunks_to_send) || bool(canceled_requests) ||
           !requests_to_send.isEmpty();
}

void RequestQueue::cancelIncompleteRequests(const char* reason)
{
    adt::Vector<Request*> collected;
    adt::ListItem* i = _list.head;
    while (i) {
        auto* r = static_cast<Request*>(i);
        i = i->next;
        if (r->header.id && chunks_to_send.remove(r->header.id)) {
            unlink(r);
            collected.PushBack(r);
        }
    }
    for (Request* r : collected)
        r->cancel(reason ? reason : "Отмена незавершенных запросов", nullptr, nullptr);
}

void RequestQueue::getFrequentlyResended(int maxResends, adt::Vector<Request*>& out)
{
    adt::ListItem* i = _list.head;
    while (i) {
        auto* r = static_cast<Request*>(i);
        i = i->next;
        if (!r->isResendable() || r->resendCount >= maxResends) {
            unlink(r);
            out.PushBack(r);
        }
    }
}

void RequestQueue::reSend(RequestQueue& from, unsigned maxAgeMs)
{
    uint32_t now = requestClock();
    while (Request* r = from.last()) {
        from.unlink(r);
        uint32_t age = r->sentAt > now ? now - r->sentAt - 1 : now - r->sentAt;
        if (age > maxAgeMs) {
            r->errorText = "соединение с сервером было разорвано";
            char detail[128];
            std::snprintf(detail, sizeof detail, "запрос выполнялся: %ums", age);
            r->errorDetail = detail;
            r->processResult(true);
            r->changeState(Request::ERROR_RESULT);
            continue;
        }
        adt::StringBuffer line;
        line << "Resending request(id:" << r->header.id << " rq:" << r->header.code << ")";
        adt::WriteLog(adt::Dbg, line);
        ++r->resendCount;
        // The result starts over: what came before the break would otherwise be
        // followed by the whole result once more.
        r->result.Clear();
        r->resultInfo.Clear();
        r->readPosition = 0;
        r->chunkCount = 0;
        link(r, true);
    }
}

void ChunkQueue::add(ChunkedRequestParam* param)
{
    _list.PushBack(param);
    ++count;
}

ChunkedRequestParam* ChunkQueue::getTop()
{
    auto* param = static_cast<ChunkedRequestParam*>(_list.PopFront());
    if (!param)
        return nullptr;
    adt::OwnedPtr<core::IError> error;
    ChunkedRequestParam* following = param->next(error);
    if (error) {
        --count;
        Request* request = param->requestId ? requests_to_recive.get(param->requestId) : nullptr;
        delete following;
        delete param;
        if (request)
            request->cancel(error->what(), error->getExtraText(), error->getDetailing());
        return nullptr;
    }
    if (following)
        _list.PushBack(following);
    else
        --count;
    return param;
}

bool ChunkQueue::remove(uint32_t requestId)
{
    bool any = false;
    adt::ListItem* i = _list.head;
    while (i) {
        auto* p = static_cast<ChunkedRequestParam*>(i);
        i = i->next;
        if (p->requestId == requestId) {
            _list.UnlinkItem(p);
            delete p;
            --count;
            any = true;
        }
    }
    return any;
}

void ChunkQueue::clear()
{
    _list.Clear();
    count = 0;
}

uint32_t CanceledRequestQueue::get()
{
    if (_ids.empty())
        return 0;
    uint32_t id = _ids.front();
    _ids.pop_front();
    return id;
}
