#pragma once

#include <FL/Fl_Round_Button.H>

class Fl_Radio_Round_Button : public Fl_Round_Button {
 public:
  Fl_Radio_Round_Button(int X, int Y, int W, int H, const char* L = nullptr) : Fl_Round_Button(X, Y, W, H, L) {
    type(FL_RADIO_BUTTON);
  }
};
