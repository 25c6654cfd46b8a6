// A small square handle on one of the eight resize points of a target
// widget; dragging it proposes a new rectangle to the host.
#pragma once

#include "gui_widget.h"

namespace gui {

// 0 top-left, 1 top, 2 top-right, 3 right, 4 bottom-right, 5 bottom,
// 6 bottom-left, 7 left.
typedef int32_t HotboxType;

class HotboxHost {
 public:
  virtual ~HotboxHost() {}
  virtual void notifyHotboxBeginResizing(Fl_Widget* hotbox) = 0;
  virtual void notifyHotboxResize(Fl_Widget* hotbox, Fl_Widget* target, int x, int y, int w, int h) = 0;
  virtual void notifyHotboxEndResizing(Fl_Widget* hotbox) = 0;
};

class Hotbox : public Widget<Fl_Widget> {
 public:
  static int SIZE;

  explicit Hotbox(HotboxType type);

  void layout() override;
  void draw() override;
  void draw_outside() const override;
  int handle(int event) override;

  void associate(Fl_Widget* target);
  void update();
  void beginDrag();
  void updateDrag();
  void applyDrag();
  void stopDrag();
  bool dragging() const { return draws_outside(); }

  HotboxType type;
  Fl_Widget* target = nullptr;
  HotboxHost* host = nullptr;
  int dragStartX = 0, dragStartY = 0;
  int proposedX = 0, proposedY = 0, proposedW = 0, proposedH = 0;
  int startX = 0, startY = 0, startW = 0, startH = 0;
  int alpha = 127;
  Fl_Color outerColor = 0x00000000;
  Fl_Color innerColor = 0xFFCC0000;
  Fl_Color fillColor = 0x99666600;

 private:
  void computeProposed();
  void endDrag();
};

}  // namespace gui
