#pragma once

#include <FL/Fl_Light_Button.H>

class Fl_Radio_Light_Button : public Fl_Light_Button {
 public:
  Fl_Radio_Light_Button(int X, int Y, int W, int H, const char* L = nullptr) : Fl_Light_Button(X, Y, W, H, L) {
    type(FL_RADIO_BUTTON);
  }
};
