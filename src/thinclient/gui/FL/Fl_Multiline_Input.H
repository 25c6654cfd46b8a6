#pragma once

#include <FL/Fl_Input.H>

class Fl_Multiline_Input : public Fl_Input {
 public:
  Fl_Multiline_Input(int X, int Y, int W, int H, const char* l = nullptr) : Fl_Input(X, Y, W, H, l) {
    type(FL_MULTILINE_INPUT);
  }
};
