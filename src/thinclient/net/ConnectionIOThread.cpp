#include "net/ConnectionIOThread.h"

#include "net/ServerConnection.h"

#include "core/RequestQueue.h"

#include "adt/adt_compress.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "adt/adt_thread.h"

#include <cstring>

namespace {

constexpr uint32_t FLAG_NO_BODY = 1;
constexpr uint32_t FLAG_LAST_CHUNK = 2;
constexpr uint32_t FLAG_RESULT_INFO = 4;
constexpr unsigned kCompressMin = 255;
constexpr unsigned kErrorBodyWaitMs = 200;
constexpr int kStateNotesPerYield = 97;
constexpr uint32_t kYieldAfterMs = 97;

// Sets a flag for its lifetime.
class Raised {
public:
    explicit Raised(bool& flag) : _flag(flag) { _flag = true; }
    ~Raised() { _flag = false; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool& _flag;
};

// Holds a reference to a request while it lives: the task queue leaves the request's task
// alone meanwhile.
class Held {
public:
    explicit Held(Request& r) : _r(r) { _r.AddRef(); }
    ~Held() { _r.Release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    Request& _r;
};

void logDump(adt::LogLevel level, const std::exception& e)
{
    adt::StringBuffer text;
    adt::Exception::dump(e, text);
    adt::WriteLog(level, text);
}

// An error body ends at its last text; the element after it belongs to the stream and is
// handed back. hasMore says whether another element may be looked at.
template <class HasMore>
void readErrorBody(adt::TaggedReader& reader, adt::LongString& text, adt::LongString& extra, adt::LongString& detail,
                   HasMore hasMore)
{
    adt::LongString* parts[3] = {&text, &extra, &detail};
    bool first = true;
    while (hasMore(first)) {
        first = false;
        adt::Tag tag = reader.NextTag();
        if (tag == 0)
            return;
        if (tag == 19) {
            uint32_t kind;
            reader.GetRaw(&kind, sizeof kind);
            if (kind > 2)
                return;
            if (reader.NextTag() != 3) {
                reader.TagBack();
                return;
            }
            reader.GetUtf8(*parts[kind]);
            continue;
        }
        if (tag == 3) {
            reader.GetUtf8(text);
            return;
        }
        adt::StringBuffer line;
        line << "tagContent or tagContentType required, but tag " << static_cast<unsigned>(tag) << " received";
        adt::WriteLog(adt::Warn, line);
        reader.TagBack();
        return;
    }
}

} // namespace

void readError(adt::TaggedReader& reader, adt::LongString& text, adt::LongString& extra, adt::LongString& detail)
{
    readErrorBody(reader, text, extra, detail, [](bool) { return true; });
}

void readError(adt::StreamTaggedReader& reader, adt::LongString& text, adt::LongString& extra,
               adt::LongString& detail)
{
    readErrorBody(reader, text, extra, detail, [&](bool) { return reader.HasNextData(); });
}

// ---------------------------------------------------------------------------

void ConnectionIOThread::initialize()
{
    ADT_ASSERT(connection);
    MainLoopIteration::initialize();
}

void ConnectionIOThread::fail(const std::exception& e)
{
    connection->setError(e, CONNECTION_UNEXPECTED_ERROR);
    logDump(adt::Err, e);
}

// ---------------------------------------------------------------------------
// Sending

SendingThread::SendingThread(ServerConnection* connection)
    : ConnectionIOThread(1, connection), writer(&connection->stream(), kBufferSize)
{
}

void SendingThread::initialize()
{
    ConnectionIOThread::initialize();
}

void SendingThread::iterationStep()
{
    ADT_ASSERT(connection);
    if (_writing || connection->isLoggingOut() || connection->getConnectionState() != CS_CONNECTED)
        return;
    Raised writing(_writing);
    try {
        uint32_t now = requestClock();
        uint32_t idle = now - connection->lastTrafficTime();
        if (idle >= kPingIdleMs && (!requests_to_recive.isEmpty() || idle >= kPingAlwaysMs)) {
            connection->setLastTrafficTime(now);
            if (connection->rebalancingSupported())
                connection->requireRebalance();
            adt::WriteLog(adt::Info, "SendingThread::PING");
            writer.PutEmpty(6);
            writer.Flush();
        }
        if (canceled_requests) {
            uint32_t id = canceled_requests.get();
            if (id) {
                writer.Put<uint32_t>(15, id);
                writer.Flush();
                adt::StringBuffer line;
                line << "Request canceled [" << id << "]";
                adt::WriteLog(adt::Warn, line);
            }
        }
        if (chunks_to_send)
            send();
        else if (requests_to_send &&
                 (requests_to_recive.count < kMaxAwaitedReplies || requests_to_send.hasSyncRequest()))
            send();
        connection->rebalanceAfterSending();
    } catch (const std::exception& e) {
        fail(e);
    } catch (const adt::ThreadDeath&) {
        adt::WriteLog(adt::Err, "SendingThread death");
        throw;
    }
}

bool SendingThread::mayCompress(const Query& query, adt::MemoryBuffer& packed)
{
    if (!connection->connectionInfo().serverAcceptsCompressed || query.bodySize <= kCompressMin)
        return false;
    adt::MemoryOutputStream out(packed);
    adt::CompressionStream zip(out, adt::Zlib);
    zip.Write(query.body, query.bodySize);
    zip.Flush();
    // Worth it only when it saves more than a few hundred bytes and more than a twentieth.
    size_t saved = query.bodySize > packed.Size() ? query.bodySize - packed.Size() : 0;
    return saved > kCompressMin && saved * 20 > query.bodySize;
}

void SendingThread::send()
{
    if (chunks_to_send) {
        if (ChunkedRequestParam* chunk = chunks_to_send.getTop()) {
            std::unique_ptr<ChunkedRequestParam> owned(chunk);
            writer.Put<uint32_t>(88, chunk->requestId);
            if (!chunk->data.IsEmpty())
                writer.Put(3, chunk->data);
            else
                writer.PutEmpty(89);
            writer.Flush();
        }
    }
    for (int i = 0; i < kMaxRequestsPerSend; ++i) {
        Request* r = requests_to_send.getTop();
        if (!r)
            break;
        Held held(*r);
        ++sendedRequestCount;
        r->changeState(Request::SENDING);
        r->header.id = r->header.id ? Request::GenerateRequestID() : static_cast<uint32_t>(r->number);
        adt::MemoryBuffer packed;
        bool compressed = mayCompress(r->header, packed);
        unsigned char header[REQUEST_HEADER_SIZE];
        storeRequestHeader(r->header, r->header.id, header);
        if (r->header.extra && r->header.extraSize) {
            writer.PutRaw(123, header, sizeof header);
            writer.PutRaw(122, r->header.extra, r->header.extraSize);
        }
        writer.PutRaw(1, header, sizeof header);
        const void* body = r->header.body;
        uint32_t bodySize = r->header.bodySize;
        r->changeState(Request::SENT);
        if (compressed)
            writer.PutRaw(86, packed.Data(), packed.Size());
        else
            writer.PutRaw(3, bodySize ? body : nullptr, bodySize);
    }
    writer.Flush();
}

void SendingThread::flush()
{
    if (_writing || !connection || connection->isLoggingOut() || connection->getConnectionState() != CS_CONNECTED)
        return;
    Raised writing(_writing);
    try {
        if (chunks_to_send) {
            send();
        } else if (requests_to_send) {
            if (requests_to_recive.count >= kMaxAwaitedReplies && !requests_to_send.hasSyncRequest()) {
                adt::StringBuffer line;
                line << "Delayed send " << requests_to_send.count << " request(s). Waiting "
                     << requests_to_recive.count << " requests";
                adt::WriteLog(adt::Info, line);
            } else {
                send();
            }
        }
    } catch (const std::exception& e) {
        fail(e);
    }
}

void SendingThread::finalize()
{
    while (Request* r = requests_to_send.getTop())
        r->changeState(Request::ERROR_RESULT);
}

// ---------------------------------------------------------------------------
// Receiving

ReceivingThread::ReceivingThread(ServerConnection* connection)
    : ConnectionIOThread(2, connection), reader(&connection->stream())
{
}

ReceivingThread::~ReceivingThread()
{
    releaseCurrent();
}

void ReceivingThread::initialize()
{
    ConnectionIOThread::initialize();
}

void ReceivingThread::iterationStep()
{
    if (working)
        return;
    ADT_ASSERT(connection);
    if (connection->isLoggingOut() || connection->getConnectionState() != CS_CONNECTED)
        return;
    working = true;
    try {
        receive();
        working = false;
    } catch (const CloseConnectionException& e) {
        working = false;
        releaseCurrent();
        logDump(adt::Warn, e);
        connection->closeConnection();
        if (!connection->isKilledByServer() && !connection->isLoggingOut()) {
            connection->cleanupRequests();
            connection->setState(CS_RECONNECT);
        }
    } catch (const std::exception& e) {
        working = false;
        releaseCurrent();
        fail(e);
    } catch (const adt::ThreadDeath&) {
        working = false;
        releaseCurrent();
        adt::WriteLog(adt::Err, "ReceivingThread death");
        throw;
    }
}

void ReceivingThread::releaseCurrent()
{
    if (_current) {
        _current->Release();
        _current = nullptr;
    }
}

Request* ReceivingThread::lookup(uint32_t id)
{
    // A current request that has left the receive queue (finished, cancelled) no longer
    // takes results.
    if (_current && _current->header.id == id && _current->queue() == &requests_to_recive)
        return _current;
    releaseCurrent();
    if (id == 0)
        return nullptr;
    Request* r = requests_to_recive.get(id);
    if (r) {
        r->AddRef();
        _current = r;
    }
    return r;
}

void ReceivingThread::readHeader(ResultHeader& h)
{
    unsigned char raw[RESULT_HEADER_SIZE];
    reader.GetRaw(raw, sizeof raw);
    std::memcpy(&h.id, raw, 4);
    std::memcpy(&h.code, raw + 4, 4);
    std::memcpy(&h.flags, raw + 8, 4);
    std::memcpy(h.trace.w, raw + 12, sizeof h.trace.w);
}

void ReceivingThread::inflateBody()
{
    adt::MemoryBuffer packed;
    reader.Get(packed);
    adt::CompressionMemoryStream in(packed);
    resultBuffer.SetSize(0);
    unsigned char piece[1024];
    while (unsigned n = in.Read(piece, sizeof piece))
        resultBuffer.Append(piece, n);
}

void ReceivingThread::readChunkBody(Request* request, const ResultHeader& h)
{
    adt::Tag tag = reader.NextTag();
    if (tag == 86) {
        inflateBody();
    } else {
        if (tag != 3)
            adt::ThrowInvalidTag(3, tag);
        reader.Get(resultBuffer);
    }
    request->processChunk(reinterpret_cast<char*>(resultBuffer.Data()), static_cast<unsigned>(resultBuffer.Size()));
    if (h.flags & FLAG_RESULT_INFO) {
        adt::MemoryBuffer info;
        reader.Get(79, info);
        request->processResultInfo(info.Data(), static_cast<unsigned>(info.Size()));
    }
}

void ReceivingThread::receiveChunk()
{
    ResultHeader h;
    readHeader(h);
    Request* request = lookup(h.id);
    if (!request) {
        adt::StringBuffer line;
        line << "result header skiped id: " << h.id << " rq: " << h.code;
        adt::WriteLog(adt::Info, line);
        return;
    }
    request->chunkRecived();
    if (h.flags & FLAG_NO_BODY)
        request->processChunk(nullptr, 0);
    else
        readChunkBody(request, h);
    if (request->getState() == Request::SENT && (h.flags & FLAG_LAST_CHUNK))
        request->changeState(Request::RECEIVING);
}

void ReceivingThread::receive()
{
    uint32_t remembered = connection->lastTrafficTime();
    int notes = 0;
    try {
        while (yieldTick != connection->turn() && reader.HasNextData()) {
            if (connection->lastTrafficTime() == remembered)
                connection->setLastTrafficTime(requestClock());
            adt::Tag tag = reader.NextTag();
            switch (tag) {
            case 2:
                receiveChunk();
                break;
            case 4: {
                ResultHeader h;
                readHeader(h);
                Request* request = lookup(h.id);
                if (!request) {
                    adt::StringBuffer line;
                    line << "result skiped id: " << h.id << " rq: " << h.code;
                    adt::WriteLog(adt::Info, line);
                    break;
                }
                request->processResult(false);
                request->setServerTimeTrace(h.trace);
                request->changeState(Request::DONE);
                releaseCurrent();
                break;
            }
            case 5: {
                ResultHeader h;
                readHeader(h);
                Request* request = lookup(h.id);
                // The body is there at once as a rule; its first element is waited for a
                // little, the rest is taken only as far as it has arrived.
                auto hasMore = [&](bool first) {
                    return reader.HasNextData() || (first && connection->stream().WaitForRead(kErrorBodyWaitMs));
                };
                if (request) {
                    readErrorBody(reader, request->errorText, request->errorExtra, request->errorDetail, hasMore);
                    connection->processError(request, &h.trace, nullptr);
                    releaseCurrent();
                } else {
                    adt::LongString text, extra, detail;
                    readErrorBody(reader, text, extra, detail, hasMore);
                    adt::StringBuffer line;
                    line << "error result skipped id: " << h.id << " rq: " << h.code << " e:(" << text << ","
                         << extra << "," << detail << ")";
                    adt::WriteLog(adt::Err, line);
                }
                break;
            }
            case 16:
                throw CloseConnectionException();
            case 18: {
                ResultHeader h;
                readHeader(h);
                Request* request = lookup(h.id);
                if (request) {
                    adt::MemoryBuffer block;
                    reader.Get(3, block);
                    request->processServerRequestState(block);
                } else if (reader.NextTag() != 3) {
                    reader.TagBack();
                }
                if (notes % kStateNotesPerYield == kStateNotesPerYield - 1 &&
                    requestClock() - connection->lastTrafficTime() > kYieldAfterMs)
                    yieldTick = connection->turn();
                ++notes;
                break;
            }
            case 58: {
                adt::MemoryTaggedReader block;
                reader.Get(block);
                applyChangeNotification(block);
                break;
            }
            case 63: {
                auto* message = new ImMessage;
                try {
                    reader.Get(message->data);
                } catch (...) {
                    delete message;
                    throw;
                }
                connection->queueImMessage(message);
                break;
            }
            case 72:
                connection->markKilledByServer();
                throw CloseConnectionException();
            case 103:
                adt::WriteLog(adt::Info, "ReceivingThread::PONG");
                break;
            default:
                break;
            }
        }
    } catch (...) {
        releaseCurrent();
        throw;
    }
    // The task queue runs between passes and may delete a finished request.
    releaseCurrent();
    // A large buffer is kept while results are still coming: freeing and faulting in a
    // chunk-sized buffer at every pass would cost more than the copy it serves.
    if (resultBuffer.Size() > kResultBufferKeep && requests_to_recive.isEmpty())
        resultBuffer.Clear();
    if (!reader.HasNextData() && connection->stream().Eof())
        throw CloseConnectionException();
}

void ReceivingThread::applyChangeNotification(adt::TaggedReader& block)
{
    while (adt::Tag tag = block.NextTag()) {
        switch (tag) {
        case 1: {
            unsigned char head[12];
            block.GetRaw(head, sizeof head);
            double id;
            uint32_t count;
            std::memcpy(&id, head, 8);
            std::memcpy(&count, head + 8, 4);
            adt::MemoryBuffer rows;
            block.Get(2, rows);
            if (rows.Size() != uint64_t(count) * 32)
                adt::ThrowInvalidTagSize(2, static_cast<unsigned>(uint64_t(count) * 32), static_cast<unsigned>(rows.Size()));
            net::hooks::replicate(id, rows.Data(), count);
            break;
        }
        case 3: {
            double nodeId;
            block.GetRaw(&nodeId, sizeof nodeId);
            net::hooks::refreshNode(nodeId);
            break;
        }
        case 5:
            net::hooks::refreshAllNodes();
            break;
        case 6: {
            if (block.NextTag() == 3) {
                double ignored;
                block.GetRaw(&ignored, sizeof ignored);
            } else {
                block.TagBack();
            }
            break;
        }
        default:
            break;
        }
    }
}

void ReceivingThread::finalize()
{
    releaseCurrent();
    while (Request* r = requests_to_recive.getTop())
        r->changeState(Request::ERROR_RESULT);
}
