// A group whose children may be wider than itself: two arrows at its right
// end and a right-button drag bring the hidden parts into view.
#pragma once

#include "gui_bar_button.h"
#include "gui_group.h"

namespace gui {

class OffsetGroup : public Group {
 public:
  OffsetGroup();
  ~OffsetGroup() override;

  void layout() override;
  void draw() override;
  int handle(int event) override;
  void shift(int dx);

  static void leftClick(Fl_Widget* w, void* data);
  static void rightClick(Fl_Widget* w, void* data);

  BarButton* leftButton;
  BarButton* rightButton;
  int32_t contentLeft = 0;
  int32_t contentRight = 0;
  int32_t dragLastX = 0;

 private:
  bool isArrow(const Fl_Widget* w) const { return w == leftButton || w == rightButton; }
  int clientLeft() const { return x() + client_dx(); }
  int visibleEnd() const { return x() + w() - client_dw() - leftButton->w() - rightButton->w(); }
};

}  // namespace gui
