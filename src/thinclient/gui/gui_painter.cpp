#include "gui_painter.h"

#include <utility>

namespace paint {

void Painter::unscaled_image(adt::SharedPtr<gui::SdlSurface> s, int x, int y) {
  // The argument keeps its reference for the whole call.
  image(std::move(s), x, y, 0);
}

// The GLES2 painter takes this over at start-up; until then nothing draws.
Painter* draw = nullptr;

}  // namespace paint
