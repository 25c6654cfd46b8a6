#pragma once
// Failed preconditions anywhere in the system go through these hooks: they log the
// failure with a call stack and throw, so a broken check is a recoverable exception.

namespace adt {

[[noreturn]] void assertFailHook(const char* condition, const char* file, int line, const char* function);
[[noreturn]] void mustBeTrueFailHook(const char* expression, const char* file, int line, const char* function);
[[noreturn]] void unhandledSwitchValue(double value, const char* file, int line, const char* function);

// A source path from its "src" folder on ("../src/adt/x.cpp" reads src/adt/x.cpp); the
// path itself without one, "" for null.
const char* prettyPath(const char* file);

// Out of memory: the standard bad-allocation exception, thrown after every failed allocation.
[[noreturn]] void ThrowStorageError();

} // namespace adt

// The condition text is what the log and the exception show, so write it as it should read.
#define ADT_ASSERT(cond)                                                                       \
    (__builtin_expect(static_cast<bool>(cond), 1)                                              \
         ? static_cast<void>(0)                                                                \
         : ::adt::assertFailHook(#cond, __FILE__, __LINE__, __PRETTY_FUNCTION__))

#define ADT_MUST_BE_TRUE(expr)                                                                 \
    (__builtin_expect(static_cast<bool>(expr), 1)                                              \
         ? static_cast<void>(0)                                                                \
         : ::adt::mustBeTrueFailHook(#expr, __FILE__, __LINE__, __PRETTY_FUNCTION__))

#define ADT_UNHANDLED_SWITCH(value)                                                            \
    ::adt::unhandledSwitchValue(static_cast<double>(value), __FILE__, __LINE__, __PRETTY_FUNCTION__)
