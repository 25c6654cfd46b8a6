// A group that paints its own rounded background with the children kept
// clear of its corners.
#pragma once

#include "gui_group.h"
#include "style_panel.h"

namespace gui {

class Panel : public Group {
 public:
  Panel() : Group(nullptr, wsPanel) {}

  void draw() override;
  int client_dx() const override { return Group::client_dx() + cornerInset(); }
  int client_dy() const override { return Group::client_dy() + cornerInset(); }
  int client_dw() const override { return Group::client_dw() + 2 * cornerInset(); }
  int client_dh() const override { return Group::client_dh() + 2 * cornerInset(); }

  const PanelStyle& panelStyle() const { return style ? *style : PanelStyle::defaultStyleRef(); }
  int cornerInset() const;

  adt::SharedPtr<PanelStyle> style;
};

// Frames its content with a horizontal ruler on top and a vertical one on
// the left, in the owner's units.
class Rulers : public Group {
 public:
  Rulers();

  void draw() override;
  void layout() override { Group::layout(); }
  int client_dx() const override { return Group::client_dx() + rulersSize; }
  int client_dy() const override { return Group::client_dy() + rulersSize; }
  int client_dw() const override { return Group::client_dw() + rulersSize; }
  int client_dh() const override { return Group::client_dh() + rulersSize; }

  void rulersFont(int face, int size);
  void updateRulersSize();
  void drawRulers();
  // The step between numbered ticks for a label room and a scale.
  static double rulerStep(long labelRoom, double scale);

  Fl_Color backgroundColor = 0xFFFFFF00;
  Fl_Color tickColor = 0x80808000;
  int rulersFontFace = 0;
  int rulersFontSize = 8;
  int rulersSize = 0;
  double originX = 0.0, originY = 0.0;
  double scale = 1.0;
};

}  // namespace gui
