#include <FL/Fl_Valuator.H>
#include <ctype.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

Fl_Valuator::Fl_Valuator(int X, int Y, int W, int H, const char* L) : Fl_Widget(X, Y, W, H, L) {
  align(FL_ALIGN_BOTTOM);
  when(FL_WHEN_CHANGED);
  current_value = 0.0;
  previous_value = 1.0;
  minimum_value = 0;
  maximum_value = 1;
  step_numerator = 0.0;
  step_denominator = 1;
}

namespace {
const double epsilon = 4.66e-10;
}

void Fl_Valuator::step(double s) {
  if (s < 0) s = -s;
  step_numerator = rint(s);
  step_denominator = 1;
  while (fabs(s - step_numerator / step_denominator) > epsilon && step_denominator <= (0x7fffffff / 10)) {
    step_denominator *= 10;
    step_numerator = rint(s * step_denominator);
  }
}

void Fl_Valuator::precision(int p) {
  step_numerator = 1.0;
  if (p > 9) p = 9;
  for (step_denominator = 1; p > 0; p--) step_denominator *= 10;
}

void Fl_Valuator::value_damage() { damage(FL_DAMAGE_EXPOSE); }

int Fl_Valuator::value(double v) {
  clear_changed();
  if (v == current_value) return 0;
  current_value = v;
  value_damage();
  return 1;
}

double Fl_Valuator::softclamp(double v) {
  bool which = minimum_value <= maximum_value;
  double p = previous_value;
  if ((v < minimum_value) == which && p != minimum_value && (p < minimum_value) != which) return minimum_value;
  if ((v > maximum_value) == which && p != maximum_value && (p > maximum_value) != which) return maximum_value;
  return v;
}

void Fl_Valuator::handle_drag(double v) {
  if (v != current_value) {
    current_value = v;
    value_damage();
    set_changed();
    if (when() & FL_WHEN_CHANGED) do_callback();
  }
}

void Fl_Valuator::handle_release() {
  if (when() & FL_WHEN_RELEASE) {
    clear_changed();
    if (current_value != previous_value || (when() & FL_WHEN_NOT_CHANGED)) do_callback();
  }
}

double Fl_Valuator::round(double v) {
  if (step_numerator) return rint(v * step_denominator / step_numerator) * step_numerator / step_denominator;
  return v;
}

double Fl_Valuator::clamp(double v) {
  if ((v < minimum_value) == (minimum_value <= maximum_value)) return minimum_value;
  if ((v > maximum_value) == (minimum_value <= maximum_value)) return maximum_value;
  return v;
}

double Fl_Valuator::increment(double v, int n) {
  if (!step_numerator) return v + n * (maximum_value - minimum_value) / 100;
  if (minimum_value > maximum_value) n = -n;
  return (rint(v * step_denominator / step_numerator) + n) * step_numerator / step_denominator;
}

int Fl_Valuator::format(char* buffer) {
  double v = value();
  if (!step_numerator || !step_denominator) return snprintf(buffer, 128, "%g", v);
  char temp[32];
  snprintf(temp, sizeof(temp), "%.12f", step_numerator / step_denominator);
  int i, c = 0;
  for (i = (int)strlen(temp) - 1; i > 0; i--)
    if (temp[i] != '0') break;
  for (; i > 0; i--, c++)
    if (!isdigit((unsigned char)temp[i])) break;
  return snprintf(buffer, 128, "%.*f", c, v);
}
