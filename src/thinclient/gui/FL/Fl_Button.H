// A push button; its type makes it a plain, toggle or radio button.
#pragma once

#include <FL/Fl_Widget.H>

#define FL_NORMAL_BUTTON 0
#define FL_TOGGLE_BUTTON 1
#define FL_RADIO_BUTTON (FL_RESERVED_TYPE + 2)
#define FL_HIDDEN_BUTTON 3

class Fl_Button : public Fl_Widget {
  int shortcut_;
  char value_;
  char oldval;
  uchar down_box_;

 protected:
  // The button shown pressed by a keyboard press, until its timer releases it.
  static Fl_Widget_Tracker* key_release_tracker;
  static void key_release_timeout(void* data);
  void simulate_key_action();
  void draw() override;
  // The value kept from before a press, and the value set without touching it,
  // for buttons that handle presses themselves.
  char old_value() const { return oldval; }
  void old_value(char v) { oldval = v; }
  void press_value(char v) { value_ = v; }

 public:
  Fl_Button(int X, int Y, int W, int H, const char* L = nullptr);
  int handle(int event) override;

  int value(int v);
  char value() const { return value_; }
  int set() { return value(1); }
  int clear() { return value(0); }
  void setonly();

  int shortcut() const { return shortcut_; }
  void shortcut(int s) { shortcut_ = s; }
  Fl_Boxtype down_box() const { return (Fl_Boxtype)down_box_; }
  void down_box(Fl_Boxtype b) { down_box_ = (uchar)b; }
  Fl_Color down_color() const { return selection_color(); }
  void down_color(unsigned c) { selection_color(c); }
};
