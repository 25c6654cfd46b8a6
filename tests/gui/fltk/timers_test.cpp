// Toolkit timeouts on the frame tick.
#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_system.h"

namespace {

std::vector<std::string> fired;

void cbA(void* d) { fired.push_back(std::string("A") + (d ? static_cast<const char*>(d) : "")); }
void cbB(void* d) { fired.push_back(std::string("B") + (d ? static_cast<const char*>(d) : "")); }

class TimersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fired.clear();
        frameTick = 1000;
        GuiMainLoopProcessTimers(); // settles the last tick
    }
    void TearDown() override
    {
        Fl::remove_timeout(cbA, nullptr);
        Fl::remove_timeout(cbB, nullptr);
    }
    void run(uint32_t tick)
    {
        frameTick = tick;
        GuiMainLoopProcessTimers();
    }
};

TEST_F(TimersTest, ZeroDelayBecomesActiveFirstAndFiresOnTheNextTick)
{
    Fl::add_timeout(0, cbA);
    run(1001);
    EXPECT_TRUE(fired.empty());
    run(1001); // same tick: nothing runs
    EXPECT_TRUE(fired.empty());
    run(1002);
    EXPECT_EQ(fired, (std::vector<std::string>{"A"}));
    run(1003);
    EXPECT_EQ(fired.size(), 1u) << "fires once";
}

TEST_F(TimersTest, DueTimersFireInSlotOrder)
{
    Fl::add_timeout(0.5, cbA);
    Fl::add_timeout(0.1, cbB);
    run(1001);
    run(2000);
    EXPECT_EQ(fired, (std::vector<std::string>{"A", "B"}));
}

TEST_F(TimersTest, RearmingWithinATurnKeepsOneTimerWithTheLaterDelay)
{
    Fl::add_timeout(0.01, cbA);
    Fl::repeat_timeout(1.0, cbA);
    run(1001);
    run(1100);
    EXPECT_TRUE(fired.empty());
    run(2000);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(TimersTest, RemoveMatchesCallbackOrDataButNotNeither)
{
    static char x[] = "x", y[] = "y";
    Fl::add_timeout(0, cbA, x);
    Fl::add_timeout(0, cbB, x);
    Fl::add_timeout(0, cbA, y);
    Fl::remove_timeout(nullptr, nullptr);
    run(1001);
    Fl::remove_timeout(nullptr, x);
    run(1002);
    EXPECT_EQ(fired, (std::vector<std::string>{"Ay"}));
    fired.clear();
    Fl::add_timeout(0, cbA, x);
    Fl::add_timeout(0, cbA, y);
    Fl::remove_timeout(cbA, nullptr);
    run(1003);
    run(1004);
    EXPECT_TRUE(fired.empty());
}

void rearm(void*)
{
    fired.push_back("R");
    Fl::remove_timeout(rearm, nullptr);
    Fl::repeat_timeout(0, rearm);
}

TEST_F(TimersTest, SelfRearmingCallbackFiresOncePerRun)
{
    Fl::add_timeout(0, rearm);
    run(1001);
    run(1002);
    run(1003);
    run(1004);
    EXPECT_EQ(fired.size(), 3u);
    Fl::remove_timeout(rearm, nullptr);
}

TEST_F(TimersTest, TickWrapAroundKeepsDelays)
{
    run(0xfffffff0u);
    Fl::add_timeout(0.05, cbA);
    run(0xfffffff1u);
    run(0x0000000fu); // 31 ms later, across the wrap
    EXPECT_TRUE(fired.empty());
    run(0x00000030u); // 64 ms later
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(TimersTest, ThrowingCallbackIsDroppedAndOthersWait)
{
    static bool thrown;
    thrown = false;
    Fl::add_timeout(0, [](void*) {
        thrown = true;
        throw std::runtime_error("boom");
    });
    Fl::add_timeout(0, cbA);
    run(1001);
    EXPECT_THROW(run(1002), std::runtime_error);
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(fired.empty());
    thrown = false;
    run(1003);
    EXPECT_EQ(fired.size(), 1u);
    run(1004);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_FALSE(thrown) << "the throwing timer was dropped";
}

TEST_F(TimersTest, NegativeDelayRunsAsSoonAsPossible)
{
    Fl::add_timeout(-5, cbA);
    run(1001);
    run(1002);
    EXPECT_EQ(fired.size(), 1u);
}

TEST(ChecksTest, ListAnswersItsThreeCalls)
{
    static char d[] = "d";
    EXPECT_FALSE(Fl::has_check(cbA, d));
    Fl::add_check(cbA, d);
    Fl::add_check(cbA, d);
    EXPECT_TRUE(Fl::has_check(cbA, d));
    Fl::remove_check(cbA, d);
    EXPECT_FALSE(Fl::has_check(cbA, d));
}

} // namespace
