#pragma once

#include <FL/Fl_Input.H>

class Fl_Multiline_Output : public Fl_Input {
 public:
  Fl_Multiline_Output(int X, int Y, int W, int H, const char* l = nullptr) : Fl_Input(X, Y, W, H, l) {
    type(FL_MULTILINE_OUTPUT);
  }
};
