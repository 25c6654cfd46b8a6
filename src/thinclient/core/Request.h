#pragma once
// One call of the client to the application server: a request code, the node it concerns,
// a body of tagged parameters, and what comes back (result chunks, the final result,
// progress notes from the server, errors). A request moves through the global queues of
// RequestQueue.h by its state; only the GUI thread touches it, except for the reference
// count and the id counter.

#include "core/IChunkContainer.h"
#include "core/IInputStream.h"

#include "adt/adt_list.h"
#include "adt/adt_membuf.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_stream.h"
#include "adt/adt_strings.h"

#include <atomic>
#include <cstdint>
#include <vector>

class RequestQueue;

namespace core {
class IError;
}

// The server's timings of a result: eight 32-bit words.
struct TimeTrace {
    uint32_t w[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

// The wire header of a request and where its body and extra parameters are.
struct Query {
    uint32_t id = 0;
    uint32_t code = 0;
    double nodeId = 0;
    int32_t param = 0;
    const void* body = nullptr;
    uint32_t bodySize = 0;
    const void* extra = nullptr;
    uint32_t extraSize = 0;
};

// The 20 header bytes on the wire: id, code, node id, parameter word, little-endian.
constexpr unsigned REQUEST_HEADER_SIZE = 20;
void storeRequestHeader(const Query& query, uint32_t id, unsigned char out[REQUEST_HEADER_SIZE]);

// One level of a server progress report.
struct ServerRequestState {
    int32_t levelStamp = 0;
    int32_t changeStamp = 0;
    int32_t captionStamp = 0;
    adt::LongString caption;
    int32_t instructionStamp = 0;
    adt::LongString instruction;
    int32_t textStamp = 0;
    adt::LongString text;
    int32_t progressMin = 0;
    int32_t progressMax = 100;
    int32_t progressPos = 0;
    int32_t progressWord = 0;
    std::vector<adt::LongString> lines;
};

// What a request hands to the request history.
struct PerformanceRequestStat {
    int32_t id;
    double tableId;
    double filterId;
    double formId;
    int32_t code;
    int32_t number;
    int32_t contextWord1;
    int32_t contextWord2;
    int32_t datamodelId;
    int32_t datasourceId;
    int32_t userId;
    uint32_t createdAt;
    uint32_t queuedAt;
    uint32_t sendingAt;
    uint32_t sentAt;
    uint32_t resultAt;
    uint32_t changedAt;
    uint64_t bodySize;
    uint64_t receivedBytes;
    uint32_t recordCount;
    bool failed;
    int32_t contextWord3;
    bool contextByte1;
    int32_t sendCount;
    uint32_t w5;
    uint32_t w6;
    uint32_t w7;
    int32_t createdFrame;
    int32_t queuedFrame;
    int32_t firstChunkFrame;
    int32_t doneFrame;
    int64_t contextWordA;
    int64_t contextWordB;
    bool contextByte2;
    int32_t contextWord4;
};

// One outgoing piece of an upload; empty data ends the request's upload.
class ChunkedRequestParam : public adt::ListItem {
public:
    explicit ChunkedRequestParam(uint32_t id) : requestId(id) {}
    ~ChunkedRequestParam() override;

    // The first piece of a source: null without a source; the end marker when the source
    // fails or is empty (the error, if any, in error).
    static ChunkedRequestParam* create(uint32_t id, adt::SharedPtr<core::IChunkContainer>& source,
                                       adt::OwnedPtr<core::IError>& error);
    // The piece after this one, read from its source; null when it has none.
    ChunkedRequestParam* next(adt::OwnedPtr<core::IError>& error);

    uint32_t requestId;
    adt::MemoryBuffer data;
    adt::SharedPtr<core::IChunkContainer> source;

private:
    void fill(adt::SharedPtr<core::IChunkContainer>& from, adt::OwnedPtr<core::IError>& error);
};

class Request : public core::IInputStream, public adt::InputStream, public adt::ListItem {
public:
    enum State {
        INACTIVE = 0,
        QUEUED = 1,
        SENDING = 2,
        SENT = 3,
        RECEIVING = 4,
        DONE = 5,
        ERROR_RESULT = 6,
    };

    Request();
    Request(int code, double nodeId);
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
    ~Request() override;

    int64_t AddRef() override;
    int64_t Release() override;
    int read(char* buf, int size) override;
    void close() override;
    virtual void getDebugInfo(adt::StringBuffer& out);
    virtual bool asynErrorListWrite();
    virtual bool silentErrorLog();
    unsigned int Read(void* buf, unsigned int size) override;
    virtual void processResult(bool error);
    virtual void processChunk(char* data, unsigned size);
    virtual void processResultInfo(void* data, unsigned size);
    virtual void processServerRequestState(adt::MemoryBuffer& block);
    virtual void checkChunkSendings();
    virtual void receivedSend(void* data, unsigned size);
    virtual void changeState(int newState);
    virtual void trace(int state);

    void asyncSend() { changeState(QUEUED); }
    bool waitResult(bool finalOnly);
    void cancel(const char* reason, const char* extra, const char* detail);
    void breakRequest(const char* text, const char* extra, const char* detail);
    bool sendChunk(char* data, int size);
    bool sendChunk(adt::SharedPtr<core::IChunkContainer> source);
    void getResultContent(adt::MemoryBuffer& out) const;
    void swapResultContent(adt::MemoryBuffer& out);
    void getResultInfo(adt::MemoryBuffer& out) const;
    void getError(adt::LongString& text, adt::LongString& details) const;
    void getPerformanceRequestStat(PerformanceRequestStat& stat) const;
    void chunkRecived();
    void setServerTimeTrace(TimeTrace& trace);
    bool isResendable() const;

    static uint32_t GenerateRequestID();
    static void createVirtualRequest(int code, PerformanceRequestStat& stat);

    int getState() const { return state; }
    // The queue the request is linked into, or null.
    RequestQueue* queue() const { return _queue; }

    int32_t number;
    bool finished = false;
    int32_t resendCount = 0;
    bool heavy = false;
    Query header;
    int32_t datamodelId = 0;
    int32_t datasourceId = 0;
    int32_t userId = 0;
    double tableId = 0;
    double filterId = 0;
    int64_t contextWordA = 0;
    double formId = 0;
    int64_t contextWordB = 0;
    int32_t contextWord1 = 0;
    int64_t receivedBytes = 0;
    uint32_t recordCount = 0;
    int32_t contextWord3 = 0;
    bool contextByte1 = false;
    int32_t contextWord2 = 0;
    bool contextByte2 = false;
    int32_t contextWord4 = 0;
    adt::LongString text;
    adt::MemoryBuffer params;
    int32_t synchronous = 0;
    adt::MemoryBuffer result;
    adt::MemoryBuffer resultInfo;
    bool autoFree = false;
    std::atomic<int64_t> _ref_count{0};
    bool silentErrorLogFlag = false;
    uint32_t readPosition = 0;
    int32_t state = INACTIVE;
    adt::LongString errorText;
    adt::LongString errorExtra;
    adt::LongString errorDetail;
    std::vector<adt::LongString> traces;
    uint32_t createdAt = 0;
    uint32_t queuedAt = 0;
    uint32_t sendingAt = 0;
    uint32_t sentAt = 0;
    uint32_t resultAt = 0;
    uint32_t changedAt = 0;
    int32_t createdFrame = 0;
    int32_t queuedFrame = 0;
    int32_t firstChunkFrame = 0;
    int32_t doneFrame = 0;
    int32_t chunkCount = 0;
    bool canceled = false;
    TimeTrace serverTimeTrace;
    int32_t sendCount = 0;

private:
    friend class RequestQueue;
    // Waits, stepping the network, until the result has grown past `have` bytes or the
    // request is final; false when the network cannot make progress.
    bool waitForMore(size_t have);
    void failChunk(const char* text, const char* breakText, const char* extra);

    RequestQueue* _queue = nullptr;
};

// The millisecond clock as the requests and queues keep it: 32 bits that wrap.
uint32_t requestClock();
