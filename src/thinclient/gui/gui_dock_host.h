// What windows, hosts and dock areas say to each other about docking: the
// places a window can take, the description of a caption drag, and the
// interfaces of docked windows and of the tabs that host them. Kept apart
// from the dock areas themselves so that the window header can use it.
#pragma once

#include "adt/adt_rcobject.h"

namespace gui {

class Dock;
class DockableWindow;

// Where a window is or may be; also a bit set of allowed places.
// 32 is what a window's caption drag sends to dockTo when it ends.
typedef unsigned char Docking;
constexpr Docking dkNone = 0, dkFloating = 1, dkTop = 2, dkBottom = 4, dkLeft = 8, dkRight = 16, dkDragEnd = 32;

// Where a window goes among the windows of a dock area.
enum InsertDockableWindow : unsigned char {
  idwAppend = 0,
  idwBefore = 1,
  idwAfter = 2,
};

// The state of a caption drag of a dock window, handed to its host.
struct DockDragInfo {
  // 0 no drag; 1 first and 2 later step of a drag that began docked; 3 floating.
  int32_t phase = 0;
  int32_t x = 0, y = 0;
  int32_t left = 0, right = 0, top = 0, bottom = 0;
  int32_t startX = 0, startY = 0;
  Docking startDocking = dkNone;
};

// A window that a host hides, shows and feeds events with itself.
class Dockable {
 public:
  virtual ~Dockable() {}
  virtual int dockHandle(int event) = 0;
  virtual void dockShow() = 0;
  virtual void dockHide() = 0;
  // The host is going away.
  virtual void dockFree() = 0;
  virtual Docking dockState() const = 0;
};

class DialogReceiver : public adt::RcObject {};

// A top-level tab that owns dock areas and floating windows.
class DockHost {
 public:
  virtual ~DockHost() {}
  virtual void registerFloatingWindow(Dockable* w) = 0;
  virtual void unregisterFloatingWindow(Dockable* w) = 0;
  // The area of one side, made on first request; null for other values.
  virtual Dock* dockSite(Docking d) = 0;
  // The place a window dropped at the mouse position belongs to; 0 none.
  virtual Docking determineDocking(int x, int y) = 0;
  virtual Docking determineDockingEx(const DockDragInfo& info) { return determineDocking(info.x, info.y); }
  // The docked window next to which a window dropped at (x, y) on side d goes.
  virtual DockableWindow* determineDockableWindow(int x, int y, Docking d, InsertDockableWindow& where) = 0;
};

// A host that is also a tab records the places its windows may take.
class DockingTab {
 public:
  virtual unsigned char dockable() const = 0;
  virtual void dockable(unsigned char mask) = 0;
  virtual Docking currentDock() const = 0;
  virtual void currentDock(Docking d) = 0;
  virtual Docking lastDock() const = 0;
  virtual void lastDock(Docking d) = 0;

 protected:
  ~DockingTab() {}
};

}  // namespace gui
