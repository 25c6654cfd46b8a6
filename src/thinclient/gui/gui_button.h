// Push buttons, hold-to-repeat buttons, image buttons, check boxes, radio
// buttons and the value slider of the widget layer.
#pragma once

#include "FL_Velt_Slider.h"
#include "Fl_Velt_Button.h"
#include "Fl_Velt_Check_Button.h"
#include "gui_widget.h"

namespace gui {

class Button : public TextWidget<Fl_Velt_Button> {
 public:
  explicit Button(const char* label = nullptr, int imageId = 0);
  ~Button() override {}

  int32_t tag = 0;
};

// Fires its callback every 0.25 s while held with the pointer over it.
class HoldButton : public Button {
 public:
  explicit HoldButton(const char* label = nullptr, int imageId = 0) : Button(label, imageId) {}
  ~HoldButton() override;
  int handle(int event) override;
  static void checkHold(void* button);
};

// The image and the label both centred.
class ImageButton : public Button {
 public:
  explicit ImageButton(const char* label = nullptr, int imageId = 0) : Button(label, imageId) {}
  void executeImageCoord(int x, int y, int w, int h, int& textX, int& textY, int textW, int textH, int& imageX,
                         int& imageY) override;
};

class CheckButton : public TextWidget<Fl_Velt_Check_Button> {
 public:
  explicit CheckButton(const char* label = nullptr);
};

class RadioButton : public TextWidget<Fl_Velt_Radio_Button> {
 public:
  explicit RadioButton(const char* label = nullptr);
  // Checking one clears every radio button among its siblings.
  void setChecked(bool checked);
};

class ValueSlider : public Widget<FL_Velt_Slider> {
 public:
  explicit ValueSlider(const char* label = nullptr, int = 0);
  int handle(int event) override;

  void (*releaseCallback)(Fl_Widget*, void*) = nullptr;
  void* releaseData = nullptr;
};

}  // namespace gui
