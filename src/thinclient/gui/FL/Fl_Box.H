// A widget that only draws its box and label.
#pragma once

#include <FL/Fl_Widget.H>

class Fl_Box : public Fl_Widget {
 protected:
  void draw() override;

 public:
  Fl_Box(int X, int Y, int W, int H, const char* l = nullptr) : Fl_Widget(X, Y, W, H, l) {}
  Fl_Box(Fl_Boxtype b, int X, int Y, int W, int H, const char* l) : Fl_Widget(X, Y, W, H, l) { box(b); }
  int handle(int event) override;
};
