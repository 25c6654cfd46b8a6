// A window drawn inside the application window: a group added to its parent
// (the application window when none is given) that sizes itself to its
// content and can stand in the stack of modal windows.
#pragma once

#include <FL/Fl_Group.H>
#include <stdint.h>

#include "adt/adt_array.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"
#include "gui_modality.h"
#include "style_window.h"

namespace gui {

class Window : public Fl_Group {
 public:
  enum Flags : unsigned {
    noCaption = 0x0002,
    sizeToContent = 0x0008,
    keepInside = 0x0200,
    floating = 0x0800,
  };
  enum StateFlags : uint32_t { placed = 0x10 };

  struct Point {
    int x, y;
  };

  Window(const adt::LongString& caption, unsigned flags);
  ~Window() override;

  void style(adt::SharedPtr<WindowStyle> s) { _style = s; }
  const adt::SharedPtr<WindowStyle>& style() const { return _style; }

  virtual void show(Fl_Group* parent);
  void show() override { Fl_Group::show(); }
  // The size the window wants for its content; its current size here.
  virtual void calc_size(int& w, int& h);
  // Resizes the window to calc_size.
  virtual void set_calc_size();
  int handle(int event) override;
  void getModals(adt::Array<Window*>& out) const { modality.getModals(out); }

  unsigned windowFlags;
  adt::LongString caption;
  uint32_t stateFlags = 0;
  // The position asked for; (0, 0) and (-1, -1) when none was.
  Point requestedPos[2] = {{0, 0}, {-1, -1}};
  Modality modality;

 protected:
  void draw() override;

 private:
  adt::SharedPtr<WindowStyle> _style;
};

}  // namespace gui
