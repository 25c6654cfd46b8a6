// The in-place editor laid over a cell, a header or a field, with its
// single-line and multi-line inner editors, and the drop-down pick-list
// window with its list grid.
#pragma once

#include "gui_grid.h"
#include "gui_inplace.h"

namespace gui {

// The editor of one value in place; reports to its host.
class InplaceEdit : public Widget<Fl_Group> {
 public:
  InplaceEdit();
  ~InplaceEdit() override;

  void draw() override;
  virtual void reset();

  void host(InplaceEditHost* h) { _host = h; }
  InplaceEditHost* host() const { return _host; }

  adt::LongString initialValue;
  int cellRect[4] = {-1, -1, -1, -1};

 protected:
  InplaceEditHost* _host = nullptr;
};

}  // namespace gui
