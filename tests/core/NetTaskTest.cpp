// Net tasks and their receivers: completion and failure hooks, chunks consumed by the
// receiver, receivers that die first, waiters, and the task queue's polling.

#include "RequestTestSupport.h"

#include "core/AsyncErrorQueue.h"
#include "core/NetTask.h"

#include <new>

namespace {

using NetTasks = RequestQueuesTest;

class Recorder : public core::RequestCallback {
public:
    void requestComplete(core::RequestCallbackTask* task) override
    {
        ++completed;
        core::RequestCallback::requestComplete(task);
    }
    void requestError(core::RequestCallbackTask* task) override
    {
        ++failed;
        lastError = task->failureText;
        core::RequestCallback::requestError(task);
    }
    bool requestChunk(core::RequestCallbackTask*, const void*, unsigned size) override
    {
        if (throwOnChunk)
            throw std::bad_alloc();
        consumed += size;
        return consume;
    }

    int completed = 0;
    int failed = 0;
    unsigned consumed = 0;
    bool consume = false;
    bool throwOnChunk = false;
    adt::LongString lastError;
};

class Probe : public core::RequestCallbackTask {
public:
    Probe(core::RequestCallback* cb, int* deaths = nullptr) : RequestCallbackTask(10, 1, cb), _deaths(deaths) {}
    ~Probe() override
    {
        if (_deaths)
            ++*_deaths;
    }

private:
    int* _deaths;
};

class NeverStarts : public core::RequestTask {
public:
    explicit NeverStarts(int* deaths) : RequestTask(10, 0), _deaths(deaths) {}
    ~NeverStarts() override { ++*_deaths; }
    bool start() override { return false; }
    void execute() override { ADD_FAILURE() << "execute"; }
    void error(const adt::LongString&, const adt::LongString&) override { ADD_FAILURE() << "error"; }

private:
    int* _deaths;
};

TEST_F(NetTasks, QueuePollsCompletesAndDeletes)
{
    core::NetTaskQueue queue;
    EXPECT_FALSE(queue.isEmpty()); // inverted: false while the queue holds nothing
    int deaths = 0;
    queue.add(new NeverStarts(&deaths));
    EXPECT_EQ(deaths, 1);
    Recorder rec;
    auto* task = new Probe(&rec, &deaths);
    queue.add(task);
    EXPECT_TRUE(queue.isEmpty()); // true as soon as one task waits
    EXPECT_EQ(task->getState(), Request::QUEUED);
    queue.idle();
    EXPECT_EQ(task->ownerQueue, &queue);
    sendOut(*task, 50);
    task->processChunk(const_cast<char*>("abc"), 3);
    task->changeState(Request::DONE);
    queue.idle();
    EXPECT_EQ(rec.completed, 1);
    EXPECT_EQ(rec.consumed, 3u);
    EXPECT_EQ(deaths, 2);
    EXPECT_FALSE(queue.isEmpty());
    EXPECT_EQ(rec._requestTasks.size(), 0u);
}

TEST_F(NetTasks, NoConnectionFailsOnTheNextPass)
{
    is_connection_possible = false;
    core::NetTaskQueue queue;
    Recorder rec;
    queue.add(new Probe(&rec));
    EXPECT_EQ(rec.failed, 0);
    queue.idle();
    EXPECT_EQ(rec.failed, 1);
    EXPECT_STREQ(rec.lastError.c_str(), "Подключение к серверу невозможно");
}

TEST_F(NetTasks, ReceiverThatDiesFirstCancelsAndHearsNothing)
{
    core::NetTaskQueue queue;
    int deaths = 0;
    Probe* a;
    Probe* b;
    {
        Recorder rec;
        a = new Probe(&rec, &deaths);
        b = new Probe(&rec, &deaths);
        queue.add(a);
        queue.add(b);
        sendOut(*a, 61);
    }
    EXPECT_EQ(a->getState(), Request::ERROR_RESULT);
    EXPECT_EQ(b->getState(), Request::ERROR_RESULT);
    EXPECT_EQ(a->callback(), nullptr);
    queue.idle();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(canceled_requests.get(), 61u);
}

TEST_F(NetTasks, ConsumedChunksAreCountedNotStored)
{
    Recorder rec;
    rec.consume = true;
    Probe task(&rec);
    sendOut(task, 70);
    task.processChunk(const_cast<char*>("12345"), 5);
    task.processChunk(const_cast<char*>("678"), 3);
    EXPECT_TRUE(task.result.IsEmpty());
    EXPECT_EQ(task.receivedBytes, 8);
}

TEST_F(NetTasks, ReceiverFailingOnAChunkCancelsAndPostsTheError)
{
    core::globalAsyncErrors.clear();
    core::NetTaskQueue queue;
    Recorder rec;
    rec.throwOnChunk = true;
    auto* task = new Probe(&rec);
    queue.add(task);
    sendOut(*task, 80);
    task->processChunk(const_cast<char*>("x"), 1);
    EXPECT_EQ(task->getState(), Request::ERROR_RESULT);
    ASSERT_FALSE(core::globalAsyncErrors.isEmpty());
    EXPECT_STREQ(core::globalAsyncErrors.entries()[0].text.c_str(), "Недостаточно памяти для выполнения операции");
    queue.idle();
    EXPECT_EQ(rec.failed, 1);
    EXPECT_STREQ(rec.lastError.c_str(), "Запрос прерван: Недостаточно памяти для выполнения операции");
    core::globalAsyncErrors.clear();
}

TEST_F(NetTasks, Waiters)
{
    {
        core::NetTaskQueue queue;
        core::RequestCallbackTaskWaiter waiter, other;
        auto* task = new Probe(nullptr);
        task->attachCallback(&waiter);
        queue.add(task);
        task->attachCallback(&other);
        EXPECT_EQ(waiter.waitState, 0);
        EXPECT_STREQ(waiter.failureText.c_str(), "Запрос отменен");
        queue.idle();
        EXPECT_EQ(other.waitState, 0);
    }
    {
        core::NetTaskQueue queue;
        core::RequestCallbackTaskWaiter waiter;
        auto* task = new Probe(nullptr);
        task->attachCallback(&waiter);
        queue.add(task);
        sendOut(*task, 90);
        task->breakRequest("отказ сервера", nullptr, "подробно");
        queue.idle();
        EXPECT_EQ(waiter.waitState, 0);
        EXPECT_STREQ(waiter.failureText.c_str(), "отказ сервера");
        EXPECT_STREQ(waiter.failureDetail.c_str(), "подробно");
    }
    {
        core::NetTaskQueue queue;
        core::RequestCallbackTaskWaiter waiter;
        auto* task = new Probe(nullptr);
        task->attachCallback(&waiter);
        queue.add(task);
        sendOut(*task, 91);
        task->processChunk(const_cast<char*>("ok"), 2);
        task->changeState(Request::DONE);
        queue.idle();
        EXPECT_EQ(waiter.waitState, 1);
        EXPECT_EQ(waiter.result.Size(), 2u);
    }
}

// A hook that steps the network again (a modal window) must not see its own task polled
// or deleted under it.
class Reentrant : public core::RequestCallback {
public:
    void requestComplete(core::RequestCallbackTask* task) override
    {
        ++calls;
        queue->idle();
        core::RequestCallback::requestComplete(task);
    }
    core::NetTaskQueue* queue = nullptr;
    int calls = 0;
};

TEST_F(NetTasks, NestedPassSkipsTheTaskWhoseHookRuns)
{
    core::NetTaskQueue queue;
    Reentrant rec;
    rec.queue = &queue;
    int deaths = 0;
    auto* task = new Probe(&rec, &deaths);
    queue.add(task);
    sendOut(*task, 95);
    task->changeState(Request::DONE);
    queue.idle();
    EXPECT_EQ(rec.calls, 1);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(queue.isEmpty());
}

class Throwing : public core::RequestCallback {
public:
    void requestComplete(core::RequestCallbackTask*) override { throw adt::Exception("hook failed"); }
};

TEST_F(NetTasks, TaskWhoseHookThrowsIsDropped)
{
    core::NetTaskQueue queue;
    Throwing rec;
    int deaths = 0;
    auto* task = new Probe(&rec, &deaths);
    queue.add(task);
    sendOut(*task, 96);
    task->changeState(Request::DONE);
    EXPECT_THROW(queue.idle(), adt::Exception);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(queue.isEmpty());
}

TEST(TraceLabel, FindsTheFirstLabelElement)
{
    adt::MemoryTaggedWriter w;
    w.PutUtf8(1, adt::LongString("other"));
    w.PutUtf8(2, adt::LongString("метка"));
    adt::MemoryBuffer bytes;
    w.AssignTo(bytes);
    adt::TaggedBufferReader r(bytes);
    adt::LongString label("unchanged");
    EXPECT_TRUE(core::getTraceLabel(r, label));
    EXPECT_STREQ(label.c_str(), "метка");
    adt::TaggedBufferReader empty(bytes.Data(), 0);
    EXPECT_FALSE(core::getTraceLabel(empty, label));
    EXPECT_STREQ(label.c_str(), "метка");
}

} // namespace
