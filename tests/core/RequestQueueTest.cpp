// The process-wide request queues: order, parking and freeing, putting requests back
// after a broken connection, and cancelling unfinished uploads.

#include "RequestTestSupport.h"

#include "support/FakeClock.h"

namespace {

using RequestQueues = RequestQueuesTest;

TEST_F(RequestQueues, SynchronousRequestsGoFirstNewestFirst)
{
    BodyRequest a(1), b(1), s1(1), s2(1);
    RequestQueue q;
    q.add(&a);
    q.add(&b);
    s1.synchronous = 1;
    s2.synchronous = 1;
    q.add(&s1);
    EXPECT_EQ(q.getTop(), &s1);
    EXPECT_TRUE(q.hasSyncRequest());
    q.add(&s2);
    EXPECT_EQ(q.getTop(), &s2);
    EXPECT_EQ(q.getCount(), 4);
    EXPECT_EQ(q.count, 4);
    EXPECT_EQ(q.considered, 4);
    EXPECT_THROW(q.get(0), adt::Exception);
    q.remove(&s2);
    q.remove(&s1);
    EXPECT_EQ(q.getTop(), &a);
    RequestQueue other;
    q.moveAllTo(other);
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(other.count, 2);
    EXPECT_EQ(other.getTop(), &a);
    other.remove(&a);
    other.remove(&b);
}

TEST_F(RequestQueues, FreeAllDeletesOnlyWhenNothingHoldsThem)
{
    RequestQueue q;
    auto* a = new BodyRequest(1);
    auto* b = new BodyRequest(1);
    q.add(a);
    q.add(b);
    q.freeAll(a);
    EXPECT_EQ(q.count, 2);
    b->AddRef();
    q.freeAll(nullptr);
    EXPECT_EQ(q.count, 2);
    b->Release();
    {
        RequestQueueLock lock(q);
        q.freeAll(nullptr);
        EXPECT_EQ(q.count, 2);
    }
    q.freeAll(nullptr);
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(q.count, 0);
}

TEST_F(RequestQueues, ReSendKeepsOrderRenumbersAndFailsTheOldOnes)
{
    velt::test::FakeClock clock;
    BodyRequest old(1), first(1), second(1), notResendable(501);
    sendOut(old, 1);
    clock.advance(5);
    sendOut(first, 2);
    sendOut(second, 3);
    sendOut(notResendable, 4);
    first.processChunk(const_cast<char*>("partial"), 7);
    BodyRequest waiting(1);
    waiting.asyncSend();

    requests_to_send.reSend(requests_to_recive, 0);
    EXPECT_EQ(old.getState(), Request::ERROR_RESULT);
    EXPECT_STREQ(old.errorText.c_str(), "соединение с сервером было разорвано");
    EXPECT_STREQ(old.errorDetail.c_str(), "запрос выполнялся: 5ms");
    ASSERT_EQ(requests_to_send.getCount(), 4);
    Request* r = requests_to_send.getTop();
    EXPECT_EQ(r, &first);
    EXPECT_EQ(first.resendCount, 1);
    // What came before the break is not kept: the whole result comes again.
    EXPECT_TRUE(first.result.IsEmpty());
    EXPECT_EQ(static_cast<Request*>(r->next), &second);
    EXPECT_EQ(static_cast<Request*>(r->next->next), &notResendable);
    EXPECT_EQ(static_cast<Request*>(r->next->next->next), &waiting);

    adt::Vector<Request*> out;
    requests_to_send.getFrequentlyResended(1, out);
    EXPECT_EQ(out.Count(), 3);
    EXPECT_EQ(requests_to_send.getTop(), &waiting);
}

TEST_F(RequestQueues, ReSendAgeWrapsWithTheClock)
{
    velt::test::FakeClock clock;
    clock.advance(int64_t(0x100000000) - 1000000 - 10); // 10 ms before the 32-bit tick wraps
    BodyRequest r(1);
    sendOut(r, 9);
    clock.advance(20);
    requests_to_send.reSend(requests_to_recive, 100);
    EXPECT_EQ(requests_to_send.getTop(), &r);
}

TEST_F(RequestQueues, CancellingUnfinishedUploadsKeepsTheOthers)
{
    BodyRequest uploading(11), plain(10);
    sendOut(uploading, 31);
    sendOut(plain, 32);
    uploading.sendChunk(const_cast<char*>("x"), 1);
    requests_to_recive.cancelIncompleteRequests(nullptr);
    EXPECT_EQ(uploading.getState(), Request::ERROR_RESULT);
    EXPECT_STREQ(uploading.errorText.c_str(), "Запрос прерван: Отмена незавершенных запросов");
    EXPECT_EQ(requests_to_recive.getTop(), &plain);
    EXPECT_FALSE(bool(chunks_to_send));
    EXPECT_EQ(canceled_requests.get(), 31u);
    EXPECT_EQ(canceled_requests.get(), 0u);
}

TEST_F(RequestQueues, ActivityCoversEveryQueue)
{
    EXPECT_FALSE(RequestQueue::hasActivity());
    canceled_requests.add(3);
    EXPECT_TRUE(RequestQueue::hasActivity());
    canceled_requests.clear();
    BodyRequest r(1);
    r.asyncSend();
    EXPECT_TRUE(RequestQueue::hasActivity());
}

} // namespace
