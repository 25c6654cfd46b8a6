// The plain one-line text field of the system's own dialogs (password and
// search fields, pickers, the quick search of menus): the toolkit's input
// with a default size, text properties in one call, a length limit and a
// height that follows the font. No masks, formats or pick lists.
#pragma once

#include <FL/Fl_Input.H>

#include "gui_widget.h"

namespace gui {

class Edit : public Widget<Fl_Input> {
 public:
  explicit Edit(const char* label);
  ~Edit() override;

  bool canCopyText() override;
  adt::LongString copyingText() override;
  void copyAllFormats() override;

  void textProps(int font, int size, Fl_Color color);
  // 0 or less: the toolkit's limit of 32767 bytes.
  void maximumSize(int n);
  int input_size() const { return size(); }
  // The label font's height plus the box frame and the text margins.
  void adjustHeight();

  // HTML entry does not exist here: kept so that start-up can set it.
  bool htmlInput() const { return false; }
  void htmlInput(bool) {}
  static bool allowHtmlInput() { return false; }
  static void allowHtmlInput(bool) {}
};

}  // namespace gui
