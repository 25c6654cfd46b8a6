// The least of the docking layer that windows and top windows refer to:
// docking values, the dock areas and the information of a dragged window.
#pragma once

#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"
#include "gui_widget.h"

namespace gui {

class Window;

// 1 floating, 2 top, 4 bottom, 8 left, 16 right; 32 ends a drag.
typedef int32_t Docking;
constexpr Docking dkFloating = 1, dkTop = 2, dkBottom = 4, dkLeft = 8, dkRight = 16, dkDragEnd = 32;

// A dock area at one side of a top window.
class Dock : public Widget<Fl_Group> {
 public:
  Dock() : Widget<Fl_Group>(nullptr, wsPanel) {}
};

struct DockDragInfo {
  int32_t phase = 0;
  int32_t x = 0, y = 0;
  int32_t left = 0, right = 0, top = 0, bottom = 0;
  int32_t startX = 0, startY = 0;
  unsigned char startDocking = dkFloating;
};

class Dockable {
 public:
  virtual ~Dockable() {}
};

class DialogReceiver : public adt::RcObject {};

struct InsertDockableWindow {
  Window* before = nullptr;
};

class DockHost {
 public:
  virtual ~DockHost() {}
  virtual void registerFloatingWindow(Dockable* w) = 0;
  virtual void unregisterFloatingWindow(Dockable* w) = 0;
  virtual Dock* dockSite(Docking d) = 0;
  virtual Docking determineDocking(int x, int y) = 0;
  virtual Docking determineDockingEx(const DockDragInfo& info) { return determineDocking(info.x, info.y); }
  virtual bool determineDockableWindow(int x, int y, Docking d, InsertDockableWindow& out) = 0;
};

}  // namespace gui
