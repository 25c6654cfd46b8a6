// A valuator drawn as a track with a movable knob.
#pragma once

#include <FL/Fl_Valuator.H>

#define FL_VERT_SLIDER 0
#define FL_HOR_SLIDER 1
#define FL_VERT_FILL_SLIDER 2
#define FL_HOR_FILL_SLIDER 3
#define FL_VERT_NICE_SLIDER 4
#define FL_HOR_NICE_SLIDER 5

class Fl_Slider : public Fl_Valuator {
  float knob_size;
  uchar knob_box;
  void _Fl_Slider();
  void draw_bg(int X, int Y, int W, int H);

 protected:
  void draw(int X, int Y, int W, int H);
  int handle(int event, int X, int Y, int W, int H);
  void draw() override;

 public:
  int handle(int event) override;
  Fl_Slider(int X, int Y, int W, int H, const char* L = nullptr);
  Fl_Slider(uchar t, int X, int Y, int W, int H, const char* L);

  int scrollvalue(int pos, int size, int first, int total);
  void bounds(double a, double b);
  float slider_size() const { return knob_size; }
  void slider_size(double v);
  Fl_Boxtype slider() const { return (Fl_Boxtype)knob_box; }
  void slider(Fl_Boxtype c) { knob_box = (uchar)c; }
};
