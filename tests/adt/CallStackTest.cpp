#include "adt/adt_callstack.h"

#include <gtest/gtest.h>

#include <string>

namespace {

__attribute__((noinline)) adt::CallStack captureHere()
{
    adt::CallStack stack;
    asm volatile("" ::: "memory"); // keeps this frame apart from its caller
    return stack;
}

std::string text(const adt::CallStack& stack, int skip, const char* prefix)
{
    adt::StringBuffer out;
    stack.dump(skip, out, prefix);
    return std::string(out.c_str(), static_cast<size_t>(out.Length()));
}

} // namespace

TEST(CallStack, EmptyStackPrintsNothing)
{
    EXPECT_EQ(text(adt::CallStack(0u), 0, "\tat "), "");
}

TEST(CallStack, FramesCarryModuleFunctionAndLine)
{
    int line = __LINE__; adt::CallStack stack = captureHere();
    ASSERT_GT(stack.addresses().count(), 3u);
    std::string printed = text(stack, 0, "\tat ");
    EXPECT_EQ(printed, text(stack, 2, "\tat ")); // the capture frames never print
    EXPECT_EQ(printed.rfind("\n\tat ", 0), 0u);
    // The first printed frame is this test, at the line of the call.
    std::string first = printed.substr(0, printed.find('\n', 1));
    EXPECT_NE(first.find("test_adt_CallStackTest: "), std::string::npos) << first;
    EXPECT_NE(first.find("CallStack_FramesCarryModuleFunctionAndLine_Test::TestBody()"), std::string::npos) << first;
    EXPECT_NE(first.find("CallStackTest.cpp : " + std::to_string(line)), std::string::npos) << first;
    // The thread's entry frame is left out.
    size_t frames = 0;
    for (char c : printed)
        frames += c == '\n';
    EXPECT_EQ(frames, stack.addresses().count() - 3);
    EXPECT_EQ(text(stack, 1000, nullptr), "");
}

TEST(CallStack, PlainNamesAndCopies)
{
    auto* stack = new adt::CallStack(captureHere());
    adt::CallStack copy = *stack;
    delete stack;
    std::string printed = text(copy, 0, "");
    // An unmangled symbol prints as it stands; a frame without debug information has no position.
    EXPECT_NE(printed.find("\ntest_adt_CallStackTest: main\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\nlibc.so.6: "), std::string::npos) << printed;
}
