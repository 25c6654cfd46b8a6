#include "core/Request.h"

#include "core/Error.h"
#include "core/NetLink.h"
#include "core/NetTask.h"
#include "core/RequestInspector.h"
#include "core/RequestQueue.h"

#include "adt/adt_clock.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "adt/adt_tagged.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

std::atomic<uint32_t> requestIdCounter{0};

constexpr uint32_t kLargeRecordCount = 32768;
constexpr int64_t kLargeResultBytes = 16777216;
constexpr unsigned kWaitPollMs = 10;
constexpr int kDangerWaitMs = 14999;

void appendNonEmpty(adt::LongString& target, const char* text)
{
    if (text && *text)
        target.Add(text);
}

} // namespace

uint32_t requestClock()
{
    return static_cast<uint32_t>(adt::Clock());
}

void storeRequestHeader(const Query& query, uint32_t id, unsigned char out[REQUEST_HEADER_SIZE])
{
    std::memcpy(out, &id, 4);
    std::memcpy(out + 4, &query.code, 4);
    std::memcpy(out + 8, &query.nodeId, 8);
    std::memcpy(out + 16, &query.param, 4);
}

// ---------------------------------------------------------------------------
// ChunkedRequestParam

ChunkedRequestParam::~ChunkedRequestParam() = default;

void ChunkedRequestParam::fill(adt::SharedPtr<core::IChunkContainer>& from, adt::OwnedPtr<core::IError>& error)
{
    adt::MemoryBuffer chunk;
    bool ok;
    try {
        ok = from->nextChunk(chunk, error);
    } catch (const std::exception& e) {
        ok = false;
        error = core::ErrorImpl::create(e);
    }
    if (ok && !error && !chunk.IsEmpty()) {
        data.MoveFrom(chunk);
        source = std::move(from);
    }
}

ChunkedRequestParam* ChunkedRequestParam::create(uint32_t id, adt::SharedPtr<core::IChunkContainer>& source,
                                                 adt::OwnedPtr<core::IError>& error)
{
    if (!source)
        return nullptr;
    auto* param = new ChunkedRequestParam(id);
    param->fill(source, error);
    return param;
}

ChunkedRequestParam* ChunkedRequestParam::next(adt::OwnedPtr<core::IError>& error)
{
    if (!source)
        return nullptr;
    adt::SharedPtr<core::IChunkContainer> from = std::move(source);
    auto* param = new ChunkedRequestParam(requestId);
    param->fill(from, error);
    return param;
}

// ---------------------------------------------------------------------------
// Request

uint32_t Request::GenerateRequestID()
{
    return requestIdCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

Request::Request() : number(static_cast<int32_t>(GenerateRequestID()))
{
    createdAt = requestClock();
    createdFrame = globalFrameNo;
    PerformanceRequestStat stat;
    getPerformanceRequestStat(stat);
    requestInspector.requestCreated(stat);
}

Request::Request(int code, double nodeId) : Request()
{
    header.code = static_cast<uint32_t>(code);
    header.nodeId = nodeId;
}

Request::~Request()
{
    // A destructor may not throw: the failed check is logged and dropped.
    try {
        ADT_ASSERT(_ref_count == 0);
    } catch (...) {
    }
    if (header.id)
        chunks_to_send.remove(header.id);
    if (_queue)
        _queue->remove(this);
    if (state != DONE && state != ERROR_RESULT) {
        PerformanceRequestStat stat;
        getPerformanceRequestStat(stat);
        requestInspector.requestRemoved(header.nodeId, stat);
        adt::StringBuffer line;
        line << "Request::~Request() state=" << state << " no=" << number << " id=" << header.id
             << " request=" << header.code;
        adt::WriteLog(adt::Dbg, line);
    }
}

int64_t Request::AddRef()
{
    return _ref_count.fetch_add(1) + 1;
}

int64_t Request::Release()
{
    int64_t r = _ref_count.fetch_sub(1) - 1;
    ADT_ASSERT(r >= 0);
    return r;
}

void Request::close()
{
    result.Clear();
    resultInfo.Clear();
    readPosition = 0;
}

bool Request::asynErrorListWrite()
{
    return false;
}

bool Request::silentErrorLog()
{
    return silentErrorLogFlag;
}

int Request::read(char* buf, int buf_size)
{
    ADT_ASSERT(buf_size>0);
    if (state == ERROR_RESULT)
        return -1;
    while (true) {
        size_t unread = result.Size() - readPosition;
        if (unread > 0) {
            size_t n = std::min<size_t>(unread, static_cast<size_t>(buf_size));
            std::memcpy(buf, result.Data() + readPosition, n);
            readPosition += static_cast<uint32_t>(n);
            return static_cast<int>(n);
        }
        if (state == DONE)
            return 0;
        if (state == ERROR_RESULT || !waitForMore(readPosition))
            return -1;
    }
}

unsigned int Request::Read(void* buf, unsigned int size)
{
    int buf_size = static_cast<int>(std::min<unsigned>(size, 0x7FFFFFFF));
    int n = read(static_cast<char*>(buf), buf_size);
    return n > 0 ? static_cast<unsigned>(n) : 0;
}

namespace {

// Polls until done holds, letting the connection work between polls. The processed
// queue is held so that nothing parked during the wait is deleted under the waiter.
// Holds a reference to the request while it lives.
class RequestHold {
public:
    explicit RequestHold(Request& r) : _r(r) { _r.AddRef(); }
    ~RequestHold() { _r.Release(); }
    RequestHold(const RequestHold&) = delete;
    RequestHold& operator=(const RequestHold&) = delete;

private:
    Request& _r;
};

template <class Done>
bool waitUntil(Request& request, Done done)
{
    processed_requests.freeAll(&request);
    RequestQueueLock lock(processed_requests);
    // A task's request that is waited for is not completed and deleted by a pass of the
    // task queue that runs inside the wait.
    RequestHold hold(request);
    int waited = 0;
    bool warned = false;
    while (!done()) {
        if (!core::netlink::waitStep || !core::netlink::waitStep(kWaitPollMs))
            return false;
        waited += kWaitPollMs;
        if (waited > kDangerWaitMs && !warned) {
            warned = true;
            adt::StringBuffer line;
            line << "danger wait time " << waited << " \r\n";
            requests_to_recive.getDebugInfo(line);
            adt::WriteLog(adt::Warn, line);
        }
    }
    return true;
}

} // namespace

bool Request::waitResult(bool finalOnly)
{
    waitUntil(*this, [&] { return state == DONE || state == ERROR_RESULT || (state == RECEIVING && !finalOnly); });
    return state == DONE || state == RECEIVING;
}

bool Request::waitForMore(size_t have)
{
    // A request still receiving has nothing more to give until another chunk or its
    // final state arrives; waiting only for state 4 would return at once and spin.
    return waitUntil(*this, [&] { return result.Size() > have || state == DONE || state == ERROR_RESULT; });
}

void Request::processResult(bool error)
{
    bool large = recordCount > kLargeRecordCount || receivedBytes > kLargeResultBytes;
    if (!recordCount || !receivedBytes || !large)
        return;
    adt::StringBuffer line;
    line << "[";
    if (error)
        line << "error, ";
    line << "rq: " << header.code << ", rqID: " << header.id;
    if (header.param > 0)
        line << ", s: " << header.param;
    if (header.nodeId != 0)
        line << ", n: " << header.nodeId;
    if (formId != 0)
        line << ", o: " << formId;
    if (filterId != 0)
        line << ", f: " << filterId;
    if (tableId != 0)
        line << ", t: " << tableId;
    if (datamodelId)
        line << ", dmID: " << datamodelId;
    if (datasourceId)
        line << ", dsID: " << datasourceId;
    if (userId)
        line << ", uid: " << userId;
    line << "]" << " Получение большого количества данных: " << recordCount << " записей, "
         << static_cast<long long>(receivedBytes) << " байт";
    adt::WriteLog(adt::Warn, line);
}

void Request::processChunk(char* data, unsigned size)
{
    receivedBytes += size;
    try {
        result.Append(data, size);
    } catch (const adt::DetailedException& e) {
        errorText = "Ошибка выполнения запроса: ";
        breakRequest(e.Text().c_str(), e.ExtraText().c_str(), nullptr);
    } catch (const std::bad_alloc&) {
        result.Clear();
        errorText = "Ошибка выполнения запроса: недостаточно памяти для получения ответа с сервера";
        adt::StringBuffer detail;
        detail << "Номер запроса: " << header.code;
        breakRequest(nullptr, nullptr, detail.c_str());
    } catch (const std::exception& e) {
        errorText = "Ошибка выполнения запроса: ";
        breakRequest(e.what(), nullptr, nullptr);
    }
}

void Request::processResultInfo(void* data, unsigned size)
{
    resultInfo.Assign(data, size);
}

void Request::processServerRequestState(adt::MemoryBuffer& block)
{
    // A malformed note is the server's fault in one request; it must not end the connection.
    try {
        adt::TaggedBufferReader reader(block);
        while (adt::Tag tag = reader.NextTag()) {
            if (tag == 14) {
                adt::LongString line;
                reader.GetUtf8(line);
                if (traces.size() <= 99)
                    traces.push_back(line);
                adt::WriteLog(adt::Info, line);
            } else if (tag == 15) {
                adt::MemoryTaggedReader nested;
                reader.Get(nested);
                adt::LongString label;
                if (core::getTraceLabel(nested, label))
                    requestInspector.traceLabel(label.c_str(), header.nodeId);
            }
        }
    } catch (const std::exception& e) {
        adt::StringBuffer line;
        line << "Request state of rq: " << header.code << " unreadable: " << e.what();
        adt::WriteLog(adt::Warn, line);
    }
}

void Request::checkChunkSendings() {}

void Request::receivedSend(void* data, unsigned size)
{
    synchronous = 1;
    finished = true;
    uint32_t now = requestClock();
    queuedAt = now;
    resultAt = now;
    changedAt = now;
    if (autoFree)
        processed_requests.add(this);
    state = DONE;
    result.Assign(data, size);
    PerformanceRequestStat stat;
    getPerformanceRequestStat(stat);
    requestInspector.requestNotSended(stat);
}

void Request::changeState(int new_state)
{
    ADT_ASSERT(new_state>INACTIVE && new_state<=ERROR_RESULT);
    uint32_t now = requestClock();
    switch (new_state) {
    case QUEUED:
        if (!is_connection_possible) {
            errorText = "Подключение к серверу невозможно";
            adt::StringBuffer detail;
            detail << "rqNo: " << header.id << " rq: " << header.code;
            errorDetail = detail;
            state = ERROR_RESULT;
            return;
        }
        queuedFrame = globalFrameNo;
        queuedAt = sendingAt = sentAt = resultAt = changedAt = now;
        if (heavy && canRebalancingHeavyRequests)
            heavy_requests.add(this);
        else
            requests_to_send.add(this);
        // The state comes first: a flush takes the request at once.
        state = QUEUED;
        if (netActivityCmdOption == 2 && core::netlink::flush)
            core::netlink::flush();
        return;
    case SENDING:
        ++sendCount;
        sendingAt = sentAt = resultAt = changedAt = now;
        state = SENDING;
        return;
    case SENT: {
        PerformanceRequestStat stat;
        getPerformanceRequestStat(stat);
        requestInspector.requestExecuted(header.nodeId, stat, params, header, text.c_str());
        sentAt = resultAt = changedAt = now;
        if (_queue)
            _queue->remove(this);
        requests_to_recive.add(this);
        state = SENT;
        checkChunkSendings();
        return;
    }
    case RECEIVING:
        resultAt = changedAt = now;
        state = RECEIVING;
        return;
    default:
        finished = true;
        doneFrame = globalFrameNo;
        changedAt = now;
        state = new_state;
        trace(new_state);
        if (_queue)
            _queue->remove(this);
        if (header.id)
            chunks_to_send.remove(header.id);
        if (autoFree)
            processed_requests.add(this);
        else
            processed_requests.considerRequest();
        return;
    }
}

void Request::trace(int)
{
    adt::StringBuffer traceText;
    for (const adt::LongString& t : traces)
        traceText << t;
    adt::StringBuffer error;
    for (const adt::LongString* part : {&errorText, &errorExtra, &errorDetail}) {
        if (part->IsEmpty())
            continue;
        if (!error.IsEmpty())
            error << "\r\n";
        error << *part;
    }
    PerformanceRequestStat stat;
    getPerformanceRequestStat(stat);
    requestInspector.requestReady(header.nodeId, stat, params, error.IsEmpty() ? nullptr : error.c_str(), text.c_str(),
                                  traceText.IsEmpty() ? nullptr : traceText.c_str());
}

void Request::cancel(const char* reason, const char* extra, const char* detail)
{
    if (state == DONE || state == ERROR_RESULT)
        return;
    errorText = "Запрос прерван";
    if (reason) {
        errorText.Add(": ");
        errorText.Add(reason);
    }
    breakRequest(nullptr, extra, detail);
}

void Request::breakRequest(const char* text, const char* extra, const char* detail)
{
    if (state == DONE || state == ERROR_RESULT)
        return;
    canceled = true;
    appendNonEmpty(errorText, text);
    appendNonEmpty(errorExtra, extra);
    appendNonEmpty(errorDetail, detail);
    processResult(true);
    uint32_t id = header.id;
    changeState(ERROR_RESULT);
    if (id)
        chunks_to_send.remove(id);
    canceled_requests.add(id);
}

bool Request::sendChunk(char* data, int size)
{
    if (state < QUEUED || state > RECEIVING)
        return false;
    auto* param = new ChunkedRequestParam(header.id);
    if (data && size > 0)
        param->data.Assign(data, static_cast<size_t>(size));
    chunks_to_send.add(param);
    return true;
}

bool Request::sendChunk(adt::SharedPtr<core::IChunkContainer> source)
{
    if (state != SENT)
        return false;
    adt::OwnedPtr<core::IError> error;
    ChunkedRequestParam* param = ChunkedRequestParam::create(header.id, source, error);
    if (error) {
        delete param;
        const char* message = error->what();
        errorText = "Запрос прерван";
        if (message && *message)
            errorText.Add(": ");
        breakRequest(message, error->getExtraText(), error->getDetailing());
        return false;
    }
    if (param)
        chunks_to_send.add(param);
    return true;
}

void Request::getResultContent(adt::MemoryBuffer& out) const
{
    out.Assign(result.Data(), result.Size());
}

void Request::swapResultContent(adt::MemoryBuffer& out)
{
    out.MoveFrom(result);
}

void Request::getResultInfo(adt::MemoryBuffer& out) const
{
    out.Assign(resultInfo.Data(), resultInfo.Size());
}

void Request::getError(adt::LongString& outText, adt::LongString& details) const
{
    outText = errorText;
    details = errorExtra;
    if (!errorExtra.IsEmpty() && !errorDetail.IsEmpty())
        details.Add("\n");
    details += errorDetail;
}

void Request::getPerformanceRequestStat(PerformanceRequestStat& s) const
{
    std::memset(&s, 0, sizeof s);
    s.id = header.id ? static_cast<int32_t>(header.id) : number;
    s.tableId = tableId;
    s.filterId = filterId;
    s.formId = formId;
    s.code = static_cast<int32_t>(header.code);
    s.number = number;
    s.contextWord1 = contextWord1;
    s.contextWord2 = contextWord2;
    s.datamodelId = datamodelId;
    s.datasourceId = datasourceId;
    s.userId = userId;
    s.createdAt = createdAt;
    s.queuedAt = queuedAt;
    s.sendingAt = sendingAt;
    s.sentAt = sentAt;
    s.resultAt = resultAt;
    s.changedAt = changedAt;
    s.bodySize = header.bodySize;
    s.receivedBytes = static_cast<uint64_t>(receivedBytes);
    s.recordCount = recordCount;
    s.failed = state == ERROR_RESULT;
    s.contextWord3 = contextWord3;
    s.contextByte1 = contextByte1;
    s.sendCount = sendCount;
    s.w5 = serverTimeTrace.w[5];
    s.w6 = serverTimeTrace.w[6];
    s.w7 = serverTimeTrace.w[7];
    s.createdFrame = createdFrame;
    s.queuedFrame = queuedFrame;
    s.firstChunkFrame = firstChunkFrame;
    s.doneFrame = doneFrame;
    s.contextWordA = contextWordA;
    s.contextWordB = contextWordB;
    s.contextByte2 = contextByte2;
    s.contextWord4 = contextWord4;
}

void Request::chunkRecived()
{
    if (++chunkCount == 1) {
        firstChunkFrame = globalFrameNo;
        resultAt = requestClock();
    }
}

void Request::setServerTimeTrace(TimeTrace& t)
{
    if (t.w[5] == 0 && t.w[2] > t.w[0])
        t.w[5] = t.w[2] - t.w[0];
    if (t.w[6] == 0 && t.w[4] > t.w[2])
        t.w[6] = t.w[4] - t.w[2];
    uint32_t previousW4 = serverTimeTrace.w[4];
    serverTimeTrace = t;
    if (previousW4 != 0 && previousW4 < t.w[4])
        serverTimeTrace.w[4] = previousW4;
}

bool Request::isResendable() const
{
    switch (header.code) {
    case 501:
    case 504:
    case 511:
    case 512:
        return false;
    default:
        return true;
    }
}

void Request::getDebugInfo(adt::StringBuffer& out)
{
    out << "id: " << header.id << " rq: " << header.code;
    if (formId != 0)
        out << " formId: " << formId;
    if (datamodelId)
        out << " datamodel: " << datamodelId;
    if (tableId != 0)
        out << " tableId: " << tableId;
    if (filterId != 0)
        out << " filterId: " << filterId;
    if (datasourceId)
        out << " uid: " << datasourceId << "(" << userId << ")";
    if (recordCount)
        out << " recordCount: " << recordCount;
    if (header.bodySize)
        out << " sended bytes: " << header.bodySize;
    if (receivedBytes)
        out << " received bytes: " << static_cast<long long>(receivedBytes);
    out << " state:" << state << " canceled:" << (canceled ? 1 : 0) << " error:(" << errorText << "," << errorExtra
        << "," << errorDetail << ")";
}

void Request::createVirtualRequest(int code, PerformanceRequestStat& stat)
{
    std::memset(&stat, 0, sizeof stat);
    stat.id = static_cast<int32_t>(GenerateRequestID());
    stat.code = code;
    uint32_t now = requestClock();
    stat.createdAt = stat.queuedAt = stat.sendingAt = stat.sentAt = stat.resultAt = stat.changedAt = now;
}
