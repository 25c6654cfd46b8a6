// A widget that edits one number between two bounds with a step.
#pragma once

#include <FL/Fl_Widget.H>

#define FL_VERTICAL 0
#define FL_HORIZONTAL 1

class Fl_Valuator : public Fl_Widget {
  double value_;
  double previous_value_;
  double min, max;
  double A;
  int B;

 protected:
  int horizontal() const { return type() & FL_HORIZONTAL; }
  Fl_Valuator(int X, int Y, int W, int H, const char* L);
  double previous_value() const { return previous_value_; }
  void handle_push() { previous_value_ = value_; }
  double softclamp(double v);
  void handle_drag(double newvalue);
  void handle_release();
  virtual void value_damage();
  void set_value(double v) { value_ = v; }

 public:
  void bounds(double a, double b) {
    min = a;
    max = b;
  }
  double minimum() const { return min; }
  void minimum(double a) { min = a; }
  double maximum() const { return max; }
  void maximum(double a) { max = a; }
  void range(double a, double b) {
    min = a;
    max = b;
  }
  void step(int a) {
    A = a;
    B = 1;
  }
  void step(double a, int b) {
    A = a;
    B = b;
  }
  void step(double s);
  double step() const { return A / B; }
  double step_numerator() const { return A; }
  int step_denominator() const { return B; }
  void precision(int digits);
  double value() const { return value_; }
  int value(double v);
  virtual int format(char* buffer);
  double round(double v);
  double clamp(double v);
  double increment(double v, int n);
};
