// A toggle button drawn as a check box and its label.
#pragma once

#include <FL/Fl_Light_Button.H>

class Fl_Check_Button : public Fl_Light_Button {
 public:
  Fl_Check_Button(int X, int Y, int W, int H, const char* L = nullptr);
};
