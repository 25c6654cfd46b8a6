#include "core/AsyncErrorQueue.h"
#include "core/AsyncTask.h"
#include "core/CompleteWaiter.h"
#include "core/ExecutionSequence.h"
#include "core/Hooks.h"
#include "core/MainLoopIteration.h"
#include "core/Task.h"

#include "CoreTestUtil.h"

#include "adt/adt_tagged.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace {

struct CountingTask : core::AsyncTask {
    int completeOnPass;
    int* polls;
    int* deleted;
    CountingTask(int pass, int* p, int* d) : completeOnPass(pass), polls(p), deleted(d) {}
    ~CountingTask() override { ++*deleted; }
    bool isComplete() override { return ++*polls >= completeOnPass; }
};

struct Owner {
    core::FreeNotifyAsyncTask<Owner>* task = nullptr;
    bool done = false;
    bool isAsyncTaskComplete() const { return done; }
    void notifyFreeAsyncTask() { task = nullptr; }
};

std::string s(const adt::LongString& t)
{
    return t.c_str();
}

} // namespace

TEST(AsyncTaskQueue, PollsInOrderAndDeletesFinishedTasks)
{
    core::AsyncTaskQueue queue;
    int pollsA = 0, pollsB = 0, deleted = 0;
    queue.launch(new CountingTask(1, &pollsA, &deleted)); // done at launch: never queued
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(queue.isEmpty());

    pollsA = 0;
    queue.launch(new CountingTask(4, &pollsA, &deleted)); // first poll at launch
    queue.launch(new CountingTask(2, &pollsB, &deleted));
    queue.idle();
    EXPECT_EQ(queue.count(), 1u);
    queue.idle();
    EXPECT_EQ(queue.count(), 1u);
    queue.idle();
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(deleted, 3);
}

TEST(AsyncTaskQueue, ThrowingTaskStaysQueuedAndOwnerLinksClear)
{
    struct Throwing : core::AsyncTask {
        int left = 1;
        bool isComplete() override
        {
            if (left-- > 0)
                throw adt::Exception("boom");
            return true;
        }
    };
    core::AsyncTaskQueue queue;
    queue.pushBack(new Throwing);
    EXPECT_THROW(queue.idle(), adt::Exception);
    EXPECT_EQ(queue.count(), 1u);
    queue.idle();
    EXPECT_TRUE(queue.isEmpty());
    // One that throws at launch is queued all the same (ASan would report it lost).
    EXPECT_THROW(queue.launch(new Throwing), adt::Exception);
    EXPECT_EQ(queue.count(), 1u);
    queue.idle();
    EXPECT_TRUE(queue.isEmpty());

    Owner owner;
    owner.task = new core::FreeNotifyAsyncTask<Owner>(&owner);
    queue.pushBack(owner.task);
    queue.idle();
    EXPECT_NE(owner.task, nullptr);
    owner.done = true;
    queue.idle();
    EXPECT_EQ(owner.task, nullptr); // the dying task told its owner

    // An owner that goes first leaves a task the queue drops.
    auto* orphan = new core::FreeNotifyAsyncTask<Owner>(nullptr);
    queue.pushBack(orphan);
    queue.idle();
    EXPECT_TRUE(queue.isEmpty());
}

TEST(AsyncErrorQueue, AddsOnlyWhatHasText)
{
    coretest::LogCapture log;
    core::AsyncErrorQueue q;
    q.add(adt::LongString());
    q.add(adt::LongString(), adt::LongString());
    EXPECT_TRUE(q.isEmpty());
    q.add(adt::LongString(), adt::LongString("detail"));
    EXPECT_EQ(q.entries().count(), 1u);

    q.add(adt::LongString("prefix: "), std::bad_alloc());
    EXPECT_EQ(s(q.entries().back().text), "prefix: Недостаточно памяти для выполнения операции");

    q.add(adt::DetailedException("text", "extra", "detailing"));
    EXPECT_EQ(s(q.entries().back().text), "text");
    EXPECT_EQ(s(q.entries().back().detail).rfind("extra\ndetailing\nCallstack:", 0), 0u);

    ScriptError se{"script", "where"};
    q.add(adt::LongString("P "), se);
    EXPECT_EQ(s(q.entries().back().text), "P script");
    EXPECT_EQ(log.count(adt::Err), 2u); // the two exception forms
}

TEST(AsyncErrorQueue, IdleShowsInOrderAndSetsTheExitCode)
{
    static std::vector<std::string> shown;
    static std::vector<int> codes;
    shown.clear();
    codes.clear();
    core::hooks::errorDialog = [](const char* text, const char*, bool) { shown.push_back(text); };
    core::hooks::setApplicationExitCode = [](int code) { codes.push_back(code); };

    core::AsyncErrorQueue q;
    q.add(adt::LongString("first"));
    q.add(adt::LongString("Узел не найден"));
    q.idle();
    EXPECT_EQ(shown, (std::vector<std::string>{"first", "Узел не найден"}));
    EXPECT_EQ(codes, (std::vector<int>{1, 11}));
    EXPECT_TRUE(q.isEmpty());
    core::hooks::resetAll();
}

TEST(AsyncErrorList, CollectsAndPops)
{
    AsyncErrorList list;
    list.put(nullptr);
    list.add("");
    list.put("a");
    list.add("b");
    EXPECT_EQ(list.count(), 2);
    char small[1] = {'x'};
    list.getErrors(small, 1);
    EXPECT_EQ(small[0], 0);
    char buf[4];
    list.getErrors(buf, sizeof buf);
    EXPECT_STREQ(buf, "ab\r");
    adt::LongString text;
    list.pop(text);
    EXPECT_EQ(s(text), "ab\r\n");
    list.pop(text);
    EXPECT_EQ(s(text), "");
    EXPECT_EQ(list.count(), 2);
}

TEST(Task, ProgressAndServerState)
{
    core::Task t;
    t.progressMin(10);
    t.progressMax(10);
    EXPECT_EQ(t.progress(), 0);
    t.progressMin(0);
    t.progressMax(200);
    t.progressPos(50);
    EXPECT_DOUBLE_EQ(t.progress(), 0.25);

    adt::MemoryTaggedWriter w;
    w.PutUtf8(1, adt::LongString("Загрузка"));
    w.PutUtf8(2, adt::LongString("шаг"));
    w.Put(7, int32_t(99)); // not ours: skipped
    w.Put(4, int32_t(5));
    w.Put(5, int32_t(15));
    w.Put(6, int32_t(7));
    w.PutUtf8(8, adt::LongString("подождите"));
    adt::MemoryBuffer state;
    w.AssignTo(state);
    t.processRequestState(state);
    EXPECT_EQ(s(t.caption()), "Загрузка");
    EXPECT_EQ(s(t.text()), "шаг");
    EXPECT_EQ(s(t.instruction()), "подождите");
    EXPECT_EQ(t.progressMin(), 5);
    EXPECT_EQ(t.progressMax(), 15);
    EXPECT_EQ(t.progressPos(), 7);
}

TEST(CompleteWaiter, LinksBreakFromEitherSide)
{
    auto* waiter = new core::CompleteWaiter;
    auto* a = new core::CompleteNotifier;
    core::CompleteNotifier b;
    a->attachCompleteWaiter(waiter);
    b.attachCompleteWaiter(waiter);
    EXPECT_EQ(waiter->callbacks().count(), 2u);
    delete a;
    EXPECT_EQ(waiter->callbacks().count(), 1u);

    b.notifyWaiterForComplete(); // the default detaches
    EXPECT_EQ(b.waiter(), nullptr);
    EXPECT_TRUE(waiter->callbacks().isEmpty());

    b.attachCompleteWaiter(waiter);
    delete waiter;
    EXPECT_EQ(b.waiter(), nullptr);

    core::CompleteWaiter w2;
    core::CompleteNotifier c;
    c.attachCompleteWaiter(&w2);
    EXPECT_THROW(w2.registerCompleteCallback(&c), adt::Exception);
    EXPECT_THROW(w2.registerCompleteCallback(nullptr), adt::Exception);
    core::CompleteNotifier stranger;
    EXPECT_THROW(w2.detachCompleteCallback(&stranger), adt::Exception);
}

TEST(ExecutionSequence, LatestErrorFirst)
{
    struct Seq : core::ExecutionSequence {
        void process() override {}
        bool active() const override { return false; }
    } seq;
    EXPECT_NO_THROW(seq.throwError());
    seq.setError("a", nullptr);
    seq.setError("b", "d");
    adt::LongString text, detail;
    seq.getError(text, detail);
    EXPECT_EQ(s(text), "b\na");
    EXPECT_EQ(s(detail), "d");
    EXPECT_THROW(seq.throwError(), adt::DetailedException);
    seq.clearError();
    EXPECT_FALSE(seq.isError());
    seq.setError("only", "");
    EXPECT_THROW(seq.throwError(), adt::Exception);
}

TEST(MainLoopIteration, StatesGoOneWay)
{
    struct Stepper : MainLoopIteration {
        int steps = 0;
        void iterationStep() override { ++steps; }
    } m;
    m.iterate();
    EXPECT_EQ(m.steps, 0);
    m.start();
    EXPECT_EQ(m.state(), MainLoopIteration::Running);
    m.iterate();
    m.stop();
    m.start(); // a stopped object is not restarted
    m.iterate();
    EXPECT_EQ(m.steps, 1);
    EXPECT_EQ(m.state(), MainLoopIteration::Stopped);
}
