#include "adt/adt_thread.h"

#include "adt/adt_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

using namespace adt;

namespace {

std::mutex logMutex;
std::vector<std::string> logLines;

void captureLog(LogLevel level, const char* text)
{
    std::lock_guard<std::mutex> lock(logMutex);
    logLines.push_back(std::to_string(level) + ":" + text);
}

struct LogCapture {
    LogCapture()
    {
        logLines.clear();
        SetLogWriter(captureLog);
    }
    ~LogCapture() { SetLogWriter(nullptr); }
    std::vector<std::string> lines()
    {
        std::lock_guard<std::mutex> lock(logMutex);
        return logLines;
    }
};

// Waits for a condition in bounded steps.
template <class F>
bool eventually(F f)
{
    for (int i = 0; i < 2000; ++i) {
        if (f())
            return true;
        Sleep(1);
    }
    return false;
}

std::atomic<int> destroyed{0};

class Worker : public Thread {
public:
    enum Mode { Spin, Throw, ThrowOther, FinalizeOther, Quick };
    explicit Worker(Mode m) : mode(m) {}
    ~Worker() override { ++destroyed; }
    void ThreadBody() override
    {
        running = true;
        if (mode == Throw)
            throw std::runtime_error("broken job");
        if (mode == ThrowOther)
            throw 42;
        while (mode == Spin)
            adt::Idle();
    }
    void ThreadFinalize() override
    {
        if (mode == FinalizeOther)
            throw 7;
    }
    Mode mode;
    std::atomic<bool> running{false};
};

class CountingHook : public IdleHook {
public:
    void Idle() override { ++count; }
    int count = 0;
};

} // namespace

TEST(Thread, StopAllEndsWorkersSilentlyAndListsDeleteThem)
{
    LogCapture log;
    destroyed = 0;
    {
        TaskList<Worker> list;
        auto* a = new Worker(Worker::Spin);
        auto* b = new Worker(Worker::Spin);
        list.Start(a);
        list.Start(b);
        EXPECT_EQ(a->Start(), a->state.load()); // a second start starts nothing
        ASSERT_TRUE(eventually([&] { return a->running && b->running; }));
        EXPECT_EQ(list.Count(), 2u);
        list.StopAll();
        ASSERT_TRUE(eventually([&] { return a->state == Thread::FINISHED && b->state == Thread::FINISHED; }));
        list.DeleteFinished();
        EXPECT_TRUE(list.IsEmpty());
    }
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(log.lines().empty());
}

TEST(Thread, FailuresAreLoggedAndTheThreadFinishes)
{
    LogCapture log;
    TaskList<Worker> list;
    auto* failing = new Worker(Worker::Throw);
    auto* odd = new Worker(Worker::ThrowOther);
    auto* keeper = new Worker(Worker::FinalizeOther);
    list.Start(failing);
    list.Start(odd);
    list.Start(keeper);
    ASSERT_TRUE(eventually([&] {
        return failing->state == Thread::FINISHED && odd->state == Thread::FINISHED && keeper->state == Thread::FINISHED;
    }));
    list.DeleteFinished();
    EXPECT_TRUE(list.IsEmpty());
    // the thread whose finalize threw something unknown is kept, not deleted
    EXPECT_TRUE(keeper->keepObject);
    delete keeper;
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    std::string all = lines[0] + lines[1] + lines[2];
    EXPECT_NE(all.find("broken job"), std::string::npos);
    EXPECT_NE(all.find("thread terminated by unknown exception id: 0 type: 0 op: 0"), std::string::npos);
    EXPECT_NE(all.find("unknown exception in thread finalize"), std::string::npos);
}

TEST(Thread, DeleteFinishedKeepsTheRunningOnes)
{
    destroyed = 0;
    TaskList<Worker> list;
    auto* older = new Worker(Worker::Spin);
    auto* old = new Worker(Worker::Spin);
    auto* newest = new Worker(Worker::Quick);
    list.Start(older);
    list.Start(old);
    list.Start(newest);
    ASSERT_TRUE(eventually([&] { return newest->state == Thread::FINISHED && older->running && old->running; }));
    list.DeleteFinished();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(list.Count(), 2u);
    {
        RunnigThreadIterator it;
        int seen = 0;
        for (; it.Current(); it.Next())
            seen += it.Current() == older || it.Current() == old;
        EXPECT_EQ(seen, 2);
    }
    // the list's destructor stops and deletes the rest
}

TEST(Thread, IdlePointsOnTheGuiThreadDoNothing)
{
    EXPECT_EQ(CurrentThread(), nullptr);
    adt::Idle();
    Sleep(0);
}

TEST(Thread, SleepPassesAnIdlePointBeforeEverySlice)
{
    class Sleeper : public Thread {
    public:
        void ThreadBody() override
        {
            CountingHook outer;
            {
                CountingHook inner;
                Sleep(0);
                innerCount = inner.count;
            }
            Sleep(1);
            outerCount = outer.count;
        }
        int innerCount = -1, outerCount = -1;
    } sleeper;
    sleeper.Start();
    ASSERT_TRUE(eventually([&] { return sleeper.state == Thread::FINISHED; }));
    sleeper.Terminate();
    EXPECT_EQ(sleeper.innerCount, 1);
    EXPECT_EQ(sleeper.outerCount, 2);
}
