#pragma once
// The sending and receiving steps of a logged-in connection. Despite the names they are
// not threads: the connection's turn calls them on the GUI thread, and each does a
// bounded piece of work.

#include "net/LoggableStreams.h"

#include "core/MainLoopIteration.h"
#include "core/Request.h"

#include "adt/adt_membuf.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"

#include <cstdint>
#include <exception>

class ServerConnection;

constexpr unsigned RESULT_HEADER_SIZE = 44;

class ConnectionIOThread : public MainLoopIteration {
public:
    ConnectionIOThread(int kind, ServerConnection* connection) : kind(kind), connection(connection) {}

    void initialize() override;

    int32_t kind;                 // 1 sending, 2 receiving
    ServerConnection* connection; // not owned

protected:
    // A failure of the step: the connection fails with the exception's text.
    void fail(const std::exception& e);
};

class SendingThread : public ConnectionIOThread {
public:
    static constexpr unsigned kBufferSize = 32768;
    static constexpr int kMaxRequestsPerSend = 16;
    static constexpr int kMaxAwaitedReplies = 8;
    static constexpr uint32_t kPingIdleMs = 30000;
    static constexpr uint32_t kPingAlwaysMs = 600000;

    explicit SendingThread(ServerConnection* connection);

    void initialize() override;
    void iterationStep() override;
    void finalize() override;
    void send();
    void flush();

    LoggableStreamTaggedWriter writer;

private:
    bool mayCompress(const Query& query, adt::MemoryBuffer& packed);

    // Set while the step writes: a hook called from it that runs a nested loop must not
    // write between a request's header and its body.
    bool _writing = false;
};

class ReceivingThread : public ConnectionIOThread {
public:
    static constexpr size_t kResultBufferKeep = 10240;

    explicit ReceivingThread(ServerConnection* connection);
    ~ReceivingThread() override;

    void initialize() override;
    void iterationStep() override;
    void finalize() override;
    void receive();
    void applyChangeNotification(adt::TaggedReader& block);
    bool isWorking() const { return working; }

    LoggableStreamTaggedReader reader;
    adt::MemoryBuffer resultBuffer;
    bool working = false;
    uint32_t yieldTick = 0xFFFFFFFFu;

private:
    struct ResultHeader {
        uint32_t id;
        uint32_t code;
        uint32_t flags;
        TimeTrace trace;
    };
    void readHeader(ResultHeader& h);
    // The request of a result, from the receive queue; keeps one reference to it.
    Request* lookup(uint32_t id);
    void releaseCurrent();
    void receiveChunk();
    void readChunkBody(Request* request, const ResultHeader& h);
    void inflateBody();

    Request* _current = nullptr;
};

// Reads the body of an error result: kind-and-text pairs, or one lone text. Stops at the
// first element that is not part of it and leaves that element to the caller.
void readError(adt::TaggedReader& reader, adt::LongString& text, adt::LongString& extra, adt::LongString& detail);
// The same over a live stream: only what has arrived is looked at.
void readError(adt::StreamTaggedReader& reader, adt::LongString& text, adt::LongString& extra,
               adt::LongString& detail);
