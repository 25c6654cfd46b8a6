#include "fl_private.h"

#include "adt/adt_assert.h"
#include "adt/adt_log.h"

namespace fl_internal {

void assert_fail(const char* condition, const char* file, int line, const char* function) {
  adt::assertFailHook(condition, file, line, function);
}

void unhandled_switch(double value, const char* file, int line, const char* function) {
  adt::unhandledSwitchValue(value, file, line, function);
}

void log(int level, const char* text) { adt::WriteLog((adt::LogLevel)level, text); }

}  // namespace fl_internal
