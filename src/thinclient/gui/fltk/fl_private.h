// Internal helpers shared by the toolkit's sources.
#pragma once

#include <stdexcept>

namespace fl_internal {

// Reports a broken precondition the way the base library does and throws.
[[noreturn]] void assert_fail(const char* condition, const char* file, int line, const char* function);

// A switch met a value it does not know.
[[noreturn]] void unhandled_switch(double value, const char* file, int line, const char* function);

enum LogLevel { LOG_DEBUG = 0, LOG_INFO = 1, LOG_WARN = 2, LOG_ERROR = 3 };
void log(int level, const char* text);

}  // namespace fl_internal

#define FL_ASSERT(cond) \
  ((cond) ? (void)0 : fl_internal::assert_fail(#cond, __FILE__, __LINE__, __PRETTY_FUNCTION__))
