#include "core/Timeouts.h"

#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string trace;

void a(void*)
{
    trace += "a";
}

void removesB(void*);

void b(void*)
{
    trace += "b";
}

void removesB(void*)
{
    trace += "r";
    core::removeTimeout(b, nullptr);
}

void rearms(void* count)
{
    trace += "x";
    if (--*static_cast<int*>(count) > 0)
        core::repeatTimeout(0, rearms, count);
}

} // namespace

TEST(Timeouts, BuiltInListRunsDueTimersOnTheClock)
{
    velt::test::FakeClock clock;
    trace.clear();
    core::addTimeout(0.5, a, nullptr);
    core::repeatTimeout(0.1, a, nullptr); // the same pair is re-armed, not added twice
    EXPECT_EQ(core::nextTimeoutDelay(), 100);
    clock.advance(99);
    EXPECT_EQ(core::runTimeouts(), 0);
    clock.advance(1);
    EXPECT_EQ(core::runTimeouts(), 1);
    EXPECT_EQ(core::runTimeouts(), 0);
    EXPECT_EQ(trace, "a");

    // A timer removed by an earlier one of the same pass does not run.
    core::addTimeout(0, removesB, nullptr);
    core::addTimeout(0, b, nullptr);
    core::runTimeouts();
    EXPECT_EQ(trace, "ar");

    // Re-armed from inside itself it runs again on the next pass, not in this one.
    int count = 3;
    core::addTimeout(0, rearms, &count);
    core::runTimeouts();
    EXPECT_EQ(trace, "arx");
    core::runTimeouts();
    core::runTimeouts();
    EXPECT_EQ(trace, "arxxx");
    EXPECT_EQ(core::nextTimeoutDelay(), -1);

    int tag = 0;
    core::addTimeout(1, a, &tag);
    core::removeTimeout(nullptr, nullptr); // matches nothing
    EXPECT_TRUE(core::hasTimeout(a, &tag));
    core::removeTimeout(nullptr, &tag);
    EXPECT_FALSE(core::hasTimeout(a, &tag));
}
