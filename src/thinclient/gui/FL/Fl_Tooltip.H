// Tooltips: one tip at a time, shown after a delay over the widget under the
// pointer, plain or in the markup of the label renderer.
#pragma once

#include <FL/Fl_Widget.H>

#include "adt/adt_rcobject.h"

namespace gui {
class TooltipWindowStyle;
}

class Fl_Tooltip {
 public:
  static float delay_;
  static float hoverdelay_;
  static Fl_Widget* widget_;

  // Hooks of the event dispatcher; do nothing until a widget gets a tooltip.
  static void (*enter)(Fl_Widget* w);
  static void (*exit)(Fl_Widget* w);
  static int (*has_tooltip)(Fl_Widget* w);

  static float delay() { return delay_; }
  static void delay(float f) { delay_ = f; }
  static float hoverdelay() { return hoverdelay_; }
  static void hoverdelay(float f) { hoverdelay_ = f; }
  static int enabled() { return Fl::option(Fl::OPTION_SHOW_TOOLTIPS); }
  static void enable(int b = 1) { Fl::option(Fl::OPTION_SHOW_TOOLTIPS, b != 0); }
  static void disable() { enable(0); }

  static void set_enter_exit_once_();
  static void enter_(Fl_Widget* w);
  static void exit_(Fl_Widget* w);
  static int has_tooltip_(Fl_Widget* w);
  static void enter_area(Fl_Widget* widget, int x, int y, int w, int h, const char* tip);
  static void enter_area(Fl_Widget* widget, int x, int y, int w, int h, const char* tip, int userX, int userY);

  // Ends a shown tip and makes w the current widget when it or a parent has a tip.
  static void current(Fl_Widget* w);
  static Fl_Widget* current() { return widget_; }

  static void set_tooltip_window_style(adt::SharedPtr<gui::TooltipWindowStyle> style);
  // The tip window, once a tip has been shown.
  static Fl_Widget* tooltip_window();
};
