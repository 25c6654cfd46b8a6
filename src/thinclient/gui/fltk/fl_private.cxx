#include "fl_private.h"

#include <stdio.h>

#include <string>

namespace fl_internal {

void assert_fail(const char* condition, const char* file, int line, const char* function) {
  std::string text = std::string("ASSERT: ") + condition + " in " + function + " at " + file + ":" + std::to_string(line);
  log(LOG_ERROR, text.c_str());
  throw std::logic_error(text);
}

void unhandled_switch(double value, const char* file, int line, const char* function) {
  std::string text = std::string("Unhandled value inside switch block in ") + function + " at " + file + ":" +
                     std::to_string(line) + " Value was " + std::to_string(value);
  log(LOG_ERROR, text.c_str());
  throw std::logic_error(text);
}

void log(int level, const char* text) {
  static const char* const words[] = {"DBG", "INFO", "WARN", "ERR"};
  if (level < 0 || level > 3) level = 3;
  fprintf(stderr, "%s %s\n", words[level], text);
}

}  // namespace fl_internal
