// Where the driver reads live input state, so that tests can set it.
#pragma once

#include <stdint.h>

namespace gui {

struct KeyboardSeam {
  const uint8_t* (*state)(int* count);
};
KeyboardSeam& keyboardSeam();

struct PointerSeam {
  // Button mask and position relative to the window, device pixels.
  uint32_t (*pointer)(int* x, int* y);
  // Button mask and position on the desktop.
  uint32_t (*global)(int* x, int* y);
};
PointerSeam& pointerSeam();

}  // namespace gui
