// A thin bar between a pane and the rest of a group: dragging it resizes
// the pane, a click collapses the pane or restores its size.
#pragma once

#include "gui_scroll.h"

namespace gui {

extern int SPLITTER_CENTER_SIZE;
extern int SPLITTER_SQUARE_CENTER_SIZE;
extern int SPLITTER_SQUARE_SIZE;

class Splitter : public Widget<Fl_Widget>, public Draggable {
 public:
  explicit Splitter(Fl_Group* parent = nullptr);

  void layout() override { Fl_Widget::layout(); }
  void draw() override;
  void draw_outside() const override;
  int handle(int event) override;
  void handle_outside(int event) override;
  bool is_force_draggable() const override;

  static int defaultSize();
  void associate(Fl_Widget* pane);
  void toggle();
  bool canMinimize() const;
  unsigned getRestore() const { return restoreSize; }
  void setRestore();
  void setRestore(unsigned size);
  void updateAutomaticLayoutWidth();
  void updateAutomaticLayoutHeight();
  void doHidden();
  void doShown();
  Fl_Widget* validateSplitWidget() const;
  void beginDrag();
  void updateDrag();
  void stopDrag();
  void updateCursor(bool leaving);
  bool insideButtonRect(int x, int y) const;
  bool insideButtonRect(int x, int y, int& bx, int& by, int& bw, int& bh) const;
  bool dragActive() const { return draws_outside(); }

  unsigned char layoutType = 0;
  bool vertical = false;
  bool ownColors = false;
  Fl_Color ownColor = Colors::clNone;
  Fl_Color ownHoverColor = Colors::clNone;
  Fl_Color ownGrabColor = Colors::clNone;
  int reservedValue = 0;
  Fl_Color fixedColor = Colors::clNone;
  Fl_Widget* associated = nullptr;
  Fl_Widget* splitWidget = nullptr;
  unsigned minimizedSize = 0;
  unsigned restoreSize = 0;
  bool autoLayout = false;
  int dragOrigin = -1;
  int dragPosition = -1;
  int dragMin = 0, dragMax = 0;
  bool dragging = false;

 private:
  void resetDrag();
  void clampPosition();
  void applyPaneLayout(Fl_Widget* pane, bool width) const;
  // The visible part of the splitter's length and where it starts.
  void visibleSpan(int& start, int& length) const;
};

}  // namespace gui
