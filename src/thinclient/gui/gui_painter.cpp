#include "gui_painter.h"

#include "gui_paint_gl.h"

#include <utility>

namespace paint {

void Painter::unscaled_image(adt::SharedPtr<gui::SdlSurface> s, int x, int y) {
  // The argument keeps its reference for the whole call.
  image(std::move(s), x, y, 0);
}

Painter* draw = &backEnd_Painter;

}  // namespace paint
