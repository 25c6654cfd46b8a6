// A toggle button with a light, check mark or radio dot beside its label.
#pragma once

#include <FL/Fl_Button.H>

class Fl_Light_Button : public Fl_Button {
 protected:
  void draw() override;

 public:
  int handle(int event) override;
  Fl_Light_Button(int X, int Y, int W, int H, const char* L = nullptr);
};
