#include <FL/Fl_Valuator.H>
#include <ctype.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

Fl_Valuator::Fl_Valuator(int X, int Y, int W, int H, const char* L) : Fl_Widget(X, Y, W, H, L) {
  align(FL_ALIGN_BOTTOM);
  when(FL_WHEN_CHANGED);
  value_ = 0.0;
  previous_value_ = 1.0;
  min = 0;
  max = 1;
  A = 0.0;
  B = 1;
}

namespace {
const double epsilon = 4.66e-10;
}

void Fl_Valuator::step(double s) {
  if (s < 0) s = -s;
  A = rint(s);
  B = 1;
  while (fabs(s - A / B) > epsilon && B <= (0x7fffffff / 10)) {
    B *= 10;
    A = rint(s * B);
  }
}

void Fl_Valuator::precision(int p) {
  A = 1.0;
  if (p > 9) p = 9;
  for (B = 1; p > 0; p--) B *= 10;
}

void Fl_Valuator::value_damage() { damage(FL_DAMAGE_EXPOSE); }

int Fl_Valuator::value(double v) {
  clear_changed();
  if (v == value_) return 0;
  value_ = v;
  value_damage();
  return 1;
}

double Fl_Valuator::softclamp(double v) {
  bool which = min <= max;
  double p = previous_value_;
  if ((v < min) == which && p != min && (p < min) != which) return min;
  if ((v > max) == which && p != max && (p > max) != which) return max;
  return v;
}

void Fl_Valuator::handle_drag(double v) {
  if (v != value_) {
    value_ = v;
    value_damage();
    set_changed();
    if (when() & FL_WHEN_CHANGED) do_callback();
  }
}

void Fl_Valuator::handle_release() {
  if (when() & FL_WHEN_RELEASE) {
    clear_changed();
    if (value_ != previous_value_ || (when() & FL_WHEN_NOT_CHANGED)) do_callback();
  }
}

double Fl_Valuator::round(double v) {
  if (A) return rint(v * B / A) * A / B;
  return v;
}

double Fl_Valuator::clamp(double v) {
  if ((v < min) == (min <= max)) return min;
  if ((v > max) == (min <= max)) return max;
  return v;
}

double Fl_Valuator::increment(double v, int n) {
  if (!A) return v + n * (max - min) / 100;
  if (min > max) n = -n;
  return (rint(v * B / A) + n) * A / B;
}

int Fl_Valuator::format(char* buffer) {
  double v = value();
  if (!A || !B) return snprintf(buffer, 128, "%g", v);
  char temp[32];
  snprintf(temp, sizeof(temp), "%.12f", A / B);
  int i, c = 0;
  for (i = (int)strlen(temp) - 1; i > 0; i--)
    if (temp[i] != '0') break;
  for (; i > 0; i--, c++)
    if (!isdigit((unsigned char)temp[i])) break;
  return snprintf(buffer, 128, "%.*f", c, v);
}
