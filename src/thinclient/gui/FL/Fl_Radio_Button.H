#pragma once

#include <FL/Fl_Button.H>

class Fl_Radio_Button : public Fl_Button {
 public:
  Fl_Radio_Button(int X, int Y, int W, int H, const char* L = nullptr) : Fl_Button(X, Y, W, H, L) {
    type(FL_RADIO_BUTTON);
  }
};
