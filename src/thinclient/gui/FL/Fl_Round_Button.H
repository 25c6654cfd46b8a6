// A toggle button drawn as a round dot and its label.
#pragma once

#include <FL/Fl_Light_Button.H>

class Fl_Round_Button : public Fl_Light_Button {
 public:
  Fl_Round_Button(int X, int Y, int W, int H, const char* L = nullptr);
};
