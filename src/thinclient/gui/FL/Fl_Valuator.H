// A widget that edits one number between two bounds with a step.
#pragma once

#include <FL/Fl_Widget.H>

#define FL_VERTICAL 0
#define FL_HORIZONTAL 1

class Fl_Valuator : public Fl_Widget {
  double current_value;
  double previous_value;
  double minimum_value, maximum_value;

 protected:
  // The step is step_numerator / step_denominator; a numerator of 0 means no rounding.
  double step_numerator;
  int step_denominator;

  int horizontal() const { return type() & FL_HORIZONTAL; }
  Fl_Valuator(int X, int Y, int W, int H, const char* L);
  void handle_push() { previous_value = current_value; }
  double softclamp(double v);
  void handle_drag(double newvalue);
  void handle_release();
  virtual void value_damage();
  void set_value(double v) { current_value = v; }

 public:
  void bounds(double a, double b) {
    minimum_value = a;
    maximum_value = b;
  }
  double minimum() const { return minimum_value; }
  void minimum(double a) { minimum_value = a; }
  double maximum() const { return maximum_value; }
  void maximum(double a) { maximum_value = a; }
  void range(double a, double b) {
    minimum_value = a;
    maximum_value = b;
  }
  void step(int a) {
    step_numerator = a;
    step_denominator = 1;
  }
  void step(double a, int b) {
    step_numerator = a;
    step_denominator = b;
  }
  void step(double s);
  double step() const { return step_numerator / step_denominator; }
  void precision(int digits);
  double value() const { return current_value; }
  int value(double v);
  virtual int format(char* buffer);
  double round(double v);
  double clamp(double v);
  double increment(double v, int n);
};
