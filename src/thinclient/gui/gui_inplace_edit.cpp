#include "gui_inplace_edit.h"

namespace gui {

InplaceEdit::InplaceEdit() : Widget<Fl_Group>(nullptr, wsNone) {
  box(FL_FLAT_BOX);
  hide();
}

InplaceEdit::~InplaceEdit() {}

void InplaceEdit::draw() { Fl_Group::draw(); }

void InplaceEdit::reset() {}

}  // namespace gui
