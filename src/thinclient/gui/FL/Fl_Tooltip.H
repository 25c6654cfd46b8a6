// Tooltip hooks of the dispatcher. The tooltip code installs real functions
// in place of the do-nothing defaults.
#pragma once

#include <FL/Fl_Widget.H>

class Fl_Tooltip {
 public:
  static void (*enter)(Fl_Widget* w);
  static void (*exit)(Fl_Widget* w);
  static int (*has_tooltip)(Fl_Widget* w);
  // Ends a shown tooltip and makes w (or none) the tooltip's current widget.
  static void current(Fl_Widget* w);
  static Fl_Widget* current() { return widget_; }
  static Fl_Widget* widget_;
};
