// The text input widget: themed box and focus frame, hover tracking, the key
// bindings, popup and on-screen keyboard hooks, and copying through the
// copy interface.
#pragma once

#include <FL/Fl_Input_.H>

#include "gui_copyable.h"

class Fl_Input : public Fl_Input_, public gui::ICopyable {
  int handle_key();
  int shift_position(int p);
  int shift_up_down_position(int p);

 protected:
  bool hover_ = false;
  Fl_Color editColor_;
  Fl_Color edgeColor_;
  Fl_Color hoverEdgeColor_;
  Fl_Color focusEdgeColor_;
  Fl_Color disabledColor_;
  Fl_Color readOnlyColor_;

  int kf_lines_up(int repeat_num);
  int kf_lines_down(int repeat_num);
  int kf_page_up();
  int kf_page_down();
  int kf_insert_toggle();
  int kf_delete_word_right();
  int kf_delete_word_left();
  int kf_delete_sol();
  int kf_delete_eol();
  int kf_delete_char_right();
  int kf_delete_char_left();
  int kf_move_sol();
  int kf_move_eol();
  int kf_clear_eol();
  int kf_move_char_left();
  int kf_move_char_right();
  int kf_move_word_left();
  int kf_move_word_right();
  int kf_move_up_and_sol();
  int kf_move_down_and_eol();
  int kf_top();
  int kf_bottom();
  int kf_select_all();
  int kf_undo();
  int kf_redo();
  int kf_copy();
  int kf_paste();
  int kf_copy_cut();

  void draw() override;

 public:
  Fl_Input(int X, int Y, int W, int H, const char* l = nullptr);

  void layout() override;
  int handle(int event) override;

  virtual bool isHover() { return hover_; }
  virtual bool useVirtualKeyboard();
  virtual void doPopup(int x, int y) { (void)x, (void)y; }
  bool canCopyText() override;
  adt::LongString copyingText() override;
  void copyAllFormats() override;

  void showVirtualKeyboard();
  void draw_focus_ex(Fl_Boxtype t, int x, int y, int w, int h) const;

  Fl_Color editColor() const { return editColor_; }
  void editColor(Fl_Color c) { editColor_ = c; }
  Fl_Color edgeColor() const { return edgeColor_; }
  void edgeColor(Fl_Color c) { edgeColor_ = c; }
  Fl_Color hoverEdgeColor() const { return hoverEdgeColor_; }
  void hoverEdgeColor(Fl_Color c) { hoverEdgeColor_ = c; }
  Fl_Color focusEdgeColor() const { return focusEdgeColor_; }
  void focusEdgeColor(Fl_Color c) { focusEdgeColor_ = c; }
  Fl_Color disabledColor() const { return disabledColor_; }
  void disabledColor(Fl_Color c) { disabledColor_ = c; }
  Fl_Color readOnlyColor() const { return readOnlyColor_; }
  void readOnlyColor(Fl_Color c) { readOnlyColor_ = c; }
};
