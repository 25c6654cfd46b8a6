#include "core/ModalAction.h"

#include "support/FakeClock.h"

#include <gtest/gtest.h>

namespace {

struct Holder : core::ModalActionHolder {
    bool current = true;
    bool isCurrentModalAction() override { return current; }
};

} // namespace

TEST(ModalAction, PhasesAreTimedOnTheClock)
{
    velt::test::FakeClock clock;
    Holder h;
    adt::SharedPtr<core::ModalAction> a(new core::ModalAction(&h));
    clock.advance(100);
    a->start();
    EXPECT_EQ(core::modalActionStack.count(), 1u);
    EXPECT_EQ(a->workTime(), 0u);
    clock.advance(350);
    EXPECT_EQ(a->startTime(), 350u);
    EXPECT_TRUE(a->wantsWaitCursor()); // past the 300 ms threshold
    a->run();
    clock.advance(40);
    a->run(); // keeps the first running time
    clock.advance(10);
    EXPECT_EQ(a->workTime(), 50u);
    a->finish();
    clock.advance(5);
    a->ready();
    EXPECT_EQ(core::modalActionStack.count(), 0u);
    EXPECT_EQ(a->startTime(), 350u);
    EXPECT_EQ(a->workTime(), 50u);
    EXPECT_EQ(a->finishTime(), 5u);
    EXPECT_EQ(a->runTime(), 405u);
    EXPECT_EQ(a->lifeTime(), 505u);
}

TEST(ModalAction, CurrentIsTheTopActionOfACurrentHolder)
{
    velt::test::FakeClock clock;
    EXPECT_EQ(core::modalActionStack.current(), nullptr);
    Holder h1, h2;
    adt::SharedPtr<core::ModalAction> below(new core::ModalAction(&h1));
    adt::SharedPtr<core::ModalAction> top(new core::ModalAction(&h2));
    adt::SharedPtr<core::ModalAction> orphan(new core::ModalAction(nullptr));
    below->start();
    top->start();
    EXPECT_EQ(core::modalActionStack.current(), top);
    h2.current = false;
    EXPECT_EQ(core::modalActionStack.current(), nullptr);
    below->start(); // moves to the top
    EXPECT_EQ(core::modalActionStack.current(), below);
    EXPECT_EQ(core::modalActionStack.count(), 2u);

    EXPECT_FALSE(core::modalActionStack.hasGuiModal());
    below->setBlocksInterface(true);
    EXPECT_TRUE(core::modalActionStack.hasGuiModal());
    EXPECT_TRUE(below->wantsWaitCursor());

    orphan->start();
    EXPECT_EQ(core::modalActionStack.current(), nullptr);
    orphan->remove();
    below->ready();
    top->dispose();
    EXPECT_EQ(core::modalActionStack.count(), 0u);

    // Never started: ready changes only times and state.
    adt::SharedPtr<core::ModalAction> idle(new core::ModalAction(&h1));
    idle->ready();
    EXPECT_EQ(idle->state(), core::ModalAction::Ready);
}

TEST(ModalAction, TheStackMayHoldTheLastReference)
{
    Holder h;
    auto* a = new core::ModalAction(&h);
    a->start();
    EXPECT_EQ(a->refCount(), 1);
    a->ready(); // frees it: ASan checks nothing is touched afterwards
    EXPECT_EQ(core::modalActionStack.count(), 0u);
}
