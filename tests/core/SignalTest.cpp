#include "core/Signal.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Receiver : core::CallbackReceiver {
    int calls = 0;
    core::CallbackSender* lastSender = nullptr;
    intptr_t lastData = 0;
};

void onEvent(core::Signal& s)
{
    auto* r = static_cast<Receiver*>(s.receiver());
    ++r->calls;
    r->lastSender = s.sender();
    r->lastData = s.intData();
}

} // namespace

TEST(Signal, CallsTheBoundCallbackWithSenderAndData)
{
    Receiver r;
    core::CallbackSender sender;
    core::Signal s;
    s.call(&sender); // disarmed: nothing
    s.attach(&r, onEvent, 42);
    s.call(&sender);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.lastSender, &sender);
    EXPECT_EQ(r.lastData, 42);

    // A plain attach keeps the data word.
    s.attach(&r, onEvent);
    s.call(nullptr);
    EXPECT_EQ(r.lastData, 42);

    core::Signal noCallback;
    noCallback.attach(&r, nullptr);
    noCallback.call(&sender);
    EXPECT_EQ(r.calls, 2);
}

TEST(Signal, ReceiverDeathDisarmsItsSignals)
{
    core::Signal s;
    {
        Receiver r;
        s.attach(&r, onEvent);
        EXPECT_TRUE(s.isArmed());
    }
    EXPECT_FALSE(s.isArmed());
    EXPECT_EQ(s.receiver(), nullptr);
    s.call(nullptr); // must not touch the dead receiver (ASan watches)
}

TEST(Signal, BindingsMoveAndStayUnique)
{
    Receiver a, b;
    core::Signal s;
    s.attach(&a, onEvent);
    s.attach(&a, onEvent);
    EXPECT_EQ(a.signals().count(), 1u);
    s.attach(&b, onEvent);
    EXPECT_EQ(a.signals().count(), 0u);
    EXPECT_EQ(b.signals().count(), 1u);

    s.detach(&a); // not the bound one
    EXPECT_TRUE(s.isArmed());
    s.detach(&b);
    EXPECT_FALSE(s.isArmed());
    EXPECT_EQ(b.signals().count(), 0u);
}

TEST(Signal, AssignmentSharesTheReceiverAndEachCopyLeavesAlone)
{
    Receiver r;
    auto first = std::make_unique<core::Signal>();
    first->attach(&r, onEvent, 7);
    core::Signal second;
    second = *first;
    EXPECT_EQ(r.signals().count(), 2u);
    first.reset();
    EXPECT_EQ(r.signals().count(), 1u);
    second.call(nullptr);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.lastData, 7);
}

TEST(Signal, CallbackMayDestroyTheReceiver)
{
    auto* r = new Receiver;
    core::Signal s;
    s.attach(r, [](core::Signal& sig) { delete static_cast<Receiver*>(sig.receiver()); });
    s.call(nullptr);
    EXPECT_FALSE(s.isArmed());
}
