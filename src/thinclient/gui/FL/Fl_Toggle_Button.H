#pragma once

#include <FL/Fl_Button.H>

class Fl_Toggle_Button : public Fl_Button {
 public:
  Fl_Toggle_Button(int X, int Y, int W, int H, const char* L = nullptr) : Fl_Button(X, Y, W, H, L) {
    type(FL_TOGGLE_BUTTON);
  }
};
