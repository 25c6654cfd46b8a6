// A widget's placement in a row, column or grid layout.
#pragma once

#include <stdint.h>

namespace gui {

struct Ranking {
  int32_t colSpan = 0;
  int32_t rowSpan = 0;
  int32_t flags = 0;
  uint8_t hSizing = 0;
  uint8_t vSizing = 0;
  int32_t column = -1;
  int32_t row = -1;
  // 6 means the layout's default alignment.
  uint8_t hAlign = 6;
  uint8_t vAlign = 6;
};

}  // namespace gui
