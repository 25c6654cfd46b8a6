#pragma once

#include <FL/Fl_Input.H>

class Fl_Secret_Input : public Fl_Input {
 public:
  Fl_Secret_Input(int X, int Y, int W, int H, const char* l = nullptr) : Fl_Input(X, Y, W, H, l) {
    type(FL_SECRET_INPUT);
    clear_flags(MAC_USE_ACCENTS_MENU);
  }
  int handle(int event) override { return Fl_Input::handle(event); }
};
