// The small glyph button of title bars and scrolling strips.
#pragma once

#include "gui_button.h"

namespace gui {

class BarButton : public Button {
 public:
  // Glyphs: 0 image or label, 1 restore, 2 maximise, 3 collapse, 4 close,
  // 5 chevron, 6 left arrow, 7 right arrow, 8 down triangle, 9 up triangle.
  typedef int32_t Style;
  // Backgrounds: 0 rectangle, 1 translucent disc, others none.
  typedef int32_t Shape;

  BarButton(Style style, Shape shape);
  void draw() override;
  int handle(int event) override;

  Style style;
  Shape shape;
};

}  // namespace gui
