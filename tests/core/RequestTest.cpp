// A request's life: states and queues, its result stream, cancelling, uploads and the
// server's notes and timings.

#include "RequestTestSupport.h"

#include "core/Error.h"

#include "adt/adt_tagged.h"

#include <cstring>
#include <vector>

namespace {

using RequestLife = RequestQueuesTest;

TEST_F(RequestLife, StatesMoveTheRequestThroughTheQueues)
{
    BodyRequest r(10, "body");
    int considered = processed_requests.considered;
    r.asyncSend();
    EXPECT_EQ(r.getState(), Request::QUEUED);
    EXPECT_EQ(requests_to_send.getTop(), &r);
    r.changeState(Request::SENDING);
    EXPECT_EQ(r.sendCount, 1);
    r.header.id = 41;
    r.changeState(Request::SENT);
    EXPECT_TRUE(requests_to_send.isEmpty());
    EXPECT_EQ(requests_to_recive.get(41), &r);
    r.changeState(Request::DONE);
    EXPECT_TRUE(r.finished);
    EXPECT_TRUE(requests_to_recive.isEmpty());
    EXPECT_EQ(processed_requests.considered, considered + 1);
    EXPECT_TRUE(processed_requests.isEmpty());
    EXPECT_THROW(r.changeState(7), adt::Exception);
}

TEST_F(RequestLife, NoPossibleConnectionFailsAtOnce)
{
    is_connection_possible = false;
    BodyRequest r(1);
    r.asyncSend();
    EXPECT_EQ(r.getState(), Request::ERROR_RESULT);
    EXPECT_TRUE(requests_to_send.isEmpty());
    EXPECT_STREQ(r.errorText.c_str(), "Подключение к серверу невозможно");
    EXPECT_STREQ(r.errorDetail.c_str(), "rqNo: 0 rq: 1");
}

TEST_F(RequestLife, ResultStreamEndsFailsAndWaitsForMoreInsteadOfSpinning)
{
    BodyRequest r(10);
    char buf[8];
    sendOut(r, 5);
    r.processChunk(const_cast<char*>("abcdef"), 6);
    r.changeState(Request::RECEIVING);
    EXPECT_EQ(r.read(buf, 4), 4);
    EXPECT_EQ(r.read(buf, 8), 2);
    // Everything received so far is read: without a connection to wait on, the read fails
    // instead of spinning on a request that is still receiving.
    EXPECT_EQ(r.read(buf, 8), -1);
    // With a connection, the read waits until the next chunk or the final state.
    static BodyRequest* pending = nullptr;
    static int turns = 0;
    pending = &r;
    turns = 0;
    core::netlink::waitStep = [](unsigned) {
        if (++turns == 3)
            pending->processChunk(const_cast<char*>("XY"), 2);
        if (turns == 5)
            pending->changeState(Request::DONE);
        return true;
    };
    EXPECT_EQ(r.read(buf, 8), 2);
    EXPECT_EQ(std::memcmp(buf, "XY", 2), 0);
    EXPECT_EQ(turns, 3);
    EXPECT_EQ(r.read(buf, 8), 0);
    EXPECT_EQ(turns, 5);
    EXPECT_EQ(r.read(buf, 8), 0);
    EXPECT_THROW(r.read(buf, 0), adt::Exception);

    BodyRequest failed(10);
    sendOut(failed, 6);
    failed.cancel(nullptr, nullptr, nullptr);
    EXPECT_EQ(failed.read(buf, 8), -1);
    EXPECT_EQ(failed.Read(buf, 8), 0u);
}

TEST_F(RequestLife, CancelFailsARunningRequestAndTellsTheServer)
{
    BodyRequest r(10);
    sendOut(r, 12);
    r.sendChunk(const_cast<char*>("up"), 2);
    r.cancel("пользователь", "extra", "detail");
    EXPECT_EQ(r.getState(), Request::ERROR_RESULT);
    EXPECT_TRUE(r.canceled);
    EXPECT_STREQ(r.errorText.c_str(), "Запрос прерван: пользователь");
    adt::LongString text, details;
    r.getError(text, details);
    EXPECT_STREQ(details.c_str(), "extra\ndetail");
    EXPECT_FALSE(bool(chunks_to_send));
    EXPECT_EQ(canceled_requests.get(), 12u);

    BodyRequest done(10);
    sendOut(done, 13);
    done.changeState(Request::DONE);
    done.cancel("late", nullptr, nullptr);
    EXPECT_EQ(done.getState(), Request::DONE);
    EXPECT_TRUE(done.errorText.IsEmpty());
    EXPECT_EQ(canceled_requests.get(), 0u);
}

TEST_F(RequestLife, ResendableCodes)
{
    struct Case {
        int code;
        bool resendable;
    } cases[] = {{504, false}, {505, true}, {501, false}, {511, false}, {512, false}, {1, true}};
    for (const Case& c : cases)
        EXPECT_EQ(BodyRequest(c.code).isResendable(), c.resendable) << c.code;
}

TEST_F(RequestLife, ProgressTracesKeepTheFirstHundred)
{
    BodyRequest r(501);
    adt::MemoryBuffer block;
    {
        adt::TaggedBufferWriter w(block);
        for (int i = 0; i < 101; ++i) {
            adt::StringBuffer t;
            t << "trace " << i;
            w.PutUtf8(14, adt::LongString(t));
        }
        w.PutUtf8(1, adt::LongString("caption"));
    }
    r.processServerRequestState(block);
    ASSERT_EQ(r.traces.size(), 100u);
    EXPECT_STREQ(r.traces.back().c_str(), "trace 99");
    // A broken note is logged, never thrown at the connection.
    adt::MemoryBuffer broken;
    broken.Assign("\x0e\x10zz", 4);
    EXPECT_NO_THROW(r.processServerRequestState(broken));
}

class Pieces : public core::IChunkContainer {
public:
    explicit Pieces(std::vector<std::string> pieces, bool failAtEnd = false)
        : _pieces(std::move(pieces)), _fail(failAtEnd)
    {
    }
    bool nextChunk(adt::MemoryBuffer& chunk, adt::OwnedPtr<core::IError>& error) override
    {
        if (_next < _pieces.size()) {
            chunk.Assign(_pieces[_next].data(), _pieces[_next].size());
            ++_next;
            return true;
        }
        if (_fail)
            error = core::ErrorImpl::create(adt::LongString("диск недоступен"));
        return !_fail;
    }

private:
    std::vector<std::string> _pieces;
    size_t _next = 0;
    bool _fail;
};

TEST_F(RequestLife, UploadChunks)
{
    BodyRequest fresh(11);
    EXPECT_FALSE(fresh.sendChunk(const_cast<char*>("x"), 1));
    BodyRequest r(11);
    sendOut(r, 21);
    EXPECT_TRUE(r.sendChunk(const_cast<char*>("x"), 1));
    EXPECT_TRUE(r.sendChunk(nullptr, 0));
    EXPECT_EQ(chunks_to_send.count, 2);
    chunks_to_send.clear();

    // An empty first piece queues only the end marker.
    EXPECT_TRUE(r.sendChunk(adt::SharedPtr<core::IChunkContainer>(new Pieces({}))));
    std::unique_ptr<ChunkedRequestParam> end(chunks_to_send.getTop());
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->data.IsEmpty());
    EXPECT_FALSE(bool(chunks_to_send));

    // Pieces of two uploads take turns; each ends with its marker.
    BodyRequest other(11);
    sendOut(other, 22);
    r.sendChunk(adt::SharedPtr<core::IChunkContainer>(new Pieces({"a1", "a2"})));
    other.sendChunk(adt::SharedPtr<core::IChunkContainer>(new Pieces({"b1"})));
    std::string order;
    while (ChunkedRequestParam* p = chunks_to_send.getTop()) {
        order += std::to_string(p->requestId) + ":" + std::string(reinterpret_cast<char*>(p->data.Data()), p->data.Size()) + " ";
        delete p;
    }
    EXPECT_EQ(order, "21:a1 22:b1 21:a2 22: 21: ");

    // A failing source cancels its request with the source's text.
    r.sendChunk(adt::SharedPtr<core::IChunkContainer>(new Pieces({"c1"}, true)));
    delete chunks_to_send.getTop();
    EXPECT_EQ(chunks_to_send.getTop(), nullptr);
    EXPECT_EQ(r.getState(), Request::ERROR_RESULT);
    EXPECT_STREQ(r.errorText.c_str(), "Запрос прерван: диск недоступен");
}

TEST_F(RequestLife, ServerTimeTrace)
{
    BodyRequest r(1);
    TimeTrace t;
    t.w[0] = 100;
    t.w[2] = 130;
    t.w[4] = 200;
    r.setServerTimeTrace(t);
    EXPECT_EQ(r.serverTimeTrace.w[5], 30u);
    EXPECT_EQ(r.serverTimeTrace.w[6], 70u);
    TimeTrace later;
    later.w[4] = 500;
    later.w[5] = 9;
    r.setServerTimeTrace(later);
    EXPECT_EQ(r.serverTimeTrace.w[4], 200u);
    EXPECT_EQ(r.serverTimeTrace.w[5], 9u);
}

TEST_F(RequestLife, LocalCompletionAndResultAccess)
{
    BodyRequest r(10);
    r.receivedSend(const_cast<char*>("local"), 5);
    EXPECT_EQ(r.getState(), Request::DONE);
    EXPECT_EQ(r.synchronous, 1);
    adt::MemoryBuffer copy, moved;
    r.getResultContent(copy);
    r.swapResultContent(moved);
    EXPECT_EQ(copy.Size(), 5u);
    EXPECT_EQ(moved.Size(), 5u);
    EXPECT_TRUE(r.result.IsEmpty());
}

} // namespace
