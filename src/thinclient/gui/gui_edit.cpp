#include "gui_edit.h"

#include "core/ProxyClipboard.h"

namespace gui {

Edit::Edit(const char* label) : Widget<Fl_Input>(label, wsEdit) { align(FL_ALIGN_LEFT); }

Edit::~Edit() {}

bool Edit::canCopyText() { return position() != mark(); }

adt::LongString Edit::copyingText() {
  if (position() == mark() || input_type() == FL_SECRET_INPUT) return adt::LongString();
  const int b = position() < mark() ? position() : mark();
  return adt::LongString(value() + b, abs(position() - mark()));
}

void Edit::copyAllFormats() {
  adt::LongString text = copyingText();
  core::globalClipboard.copy(text.c_str(), (unsigned long)text.Length());
}

void Edit::textProps(int font, int size, Fl_Color color) {
  textfont((Fl_Font)font);
  textsize((Fl_Fontsize)size);
  textcolor(color);
}

void Edit::maximumSize(int n) { maximum_size(n > 0 ? n : 0x7FFF); }

void Edit::adjustHeight() {
  const int height = fl_height(labelfont(), labelsize()) + Fl::box_dh(box()) + marginTop() + marginBottom();
  if (height != h()) h(height);
}

}  // namespace gui
