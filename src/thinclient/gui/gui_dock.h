// Docking sites: dock areas along the sides of a host tab that hold
// dockable windows side by side with a splitter on their inner edge, the
// dock windows that float above the application or stand in such an area,
// and the drop image shown while a docked window is dragged in its area.
#pragma once

#include "adt/adt_strings.h"
#include "gui_dock_host.h"
#include "gui_top_window.h"
#include "gui_widget.h"
#include "gui_window.h"

namespace gui {

class DockableWindow;

// A strip along one side of a host group. Its side is its widget alignment:
// left and right areas stack their windows from top to bottom, top and
// bottom areas from left to right.
class Dock : public Widget<Fl_Group> {
 public:
  // `align` is the side (waLeft, waRight, waTop or waBottom); `order` places
  // the area among the host's aligned children.
  Dock(unsigned int align, int order);
  ~Dock() override;

  void layout() override;
  void draw() override;
  void draw_outside() const override;
  int handle(int event) override;
  int client_dx() const override;
  int client_dy() const override;
  int client_dw() const override;
  int client_dh() const override;

  void add(DockableWindow* w) { insert(w, idwAppend, nullptr); }
  void insert(DockableWindow* w, InsertDockableWindow mode, DockableWindow* ref);
  // Moves w to the place of the window under the mouse.
  void relocate(DockableWindow* w);
  // Sets the length across the side; at most the splitter's size collapses.
  void setSize(int n);
  bool isCollapsed() const;
  // Collapses or expands a right or bottom area.
  void toggle();
  void checkVisible();

  void splitterRect(int& x, int& y, int& w, int& h) const;
  void beginDrag();
  void updateDrag();
  void stopDrag();
  bool updateCursor();
  void updateDragCursor() { updateCursor(); }
  static void toggleTimeout(void* data);

  int splitterSize() const { return _splitterSize; }
  int minDockSize() const { return _minDockSize; }
  void minDockSize(int n) { _minDockSize = n; }
  bool dragging() const { return draws_outside(); }
  bool vertical() const;
  // The length across the side: the width of a vertical area, else the height.
  int length() const { return vertical() ? w() : h(); }

  int dragMargin = 0;
  int _splitterSize;
  int dragOrigin = -1;
  int dragPos = -1;
  int dragMin = 0, dragMax = 0;
  bool cursorChanged = false;
  int _minDockSize = 0;
  int savedSize = 0;
  bool splitterPressed = false;

 private:
  bool sided() const;
  void endDrag();
  void scheduleCheckVisible();
  void passResizeOn(adt::Array<DockableWindow*>& list, int marked, int minLen);
  bool changeSizeSequence(DockableWindow* receiver, DockableWindow* donor, int minLen, int& total);
  void distribute(adt::Array<DockableWindow*>& list, int minLen);
};

// A window that can stand in a dock area; its dock sizes are its length in
// an area and its floating size.
class DockableWindow : public Window {
 public:
  DockableWindow(const adt::LongString& title, unsigned int flags);
  ~DockableWindow() override;

  // The area has shown or hidden the window by expanding or collapsing.
  virtual void onSetVisible() {}
  virtual void onClearVisible() {}

  int handle(int event) override;
  bool updateSize(int x, int y, int w, int h) override;

  int dockW() const;
  int dockH() const;
  void dockW(int v) { _dockW = v; }
  void dockH(int v) { _dockH = v; }
  int configW() const;
  int configH() const;
  bool isCollapsed() const;
  void setExpanded() const;
  // The mark by which the area learns of an interactive resize.
  bool resizedInDock() const { return stateFlags & WindowState::dockableOwn; }
  void resizedInDock(bool on);

  mutable int _dockW = 0;
  mutable int _dockH = 0;
  int resizeDelta = 0;
  int resizeFrom = 0;
};

class GenericDockWindow : public DockableWindow, public Dockable {
 public:
  // The image of a docked window following the mouse inside its own area.
  class DockableOverFrame : public OverFrame {
   public:
    explicit DockableOverFrame(GenericDockWindow* window) : window(window) {}
    void draw() override;

    int x = 0, y = 0, w = 300, h = 300;
    GenericDockWindow* window;
  };

  GenericDockWindow(DockHost* host, const adt::LongString& title, unsigned int flags);
  ~GenericDockWindow() override;

  int handle(int event) override;
  void hide() override;
  bool updatePosition(int x, int y) override;
  Docking dockState() const override { return dkFloating; }
  void dockTo(Docking d) override;

  int dockHandle(int event) override;
  void dockShow() override;
  void dockHide() override;
  void dockFree() override;
  virtual void setDockState(Docking d) = 0;

  void setDock(Dock* target);

  DockHost* host;
  DockingTab* dockingTab;
  bool dockVisible = false;
  int floatX = 0, floatY = 0;
  Dock* dock = nullptr;
  adt::OwnedPtr<DockableOverFrame> overFrame;
  DockDragInfo dragInfo;

 private:
  void dropOverFrame() { overFrame.free(); }
  void takeDrag();
};

class DockWindow : public GenericDockWindow {
 public:
  DockWindow(DockHost* host, const adt::LongString& title, Docking d, unsigned int flags)
      : GenericDockWindow(host, title, flags), state(d) {}

  Docking dockState() const override { return state; }
  void setDockState(Docking d) override { state = d; }

  Docking state;
};

}  // namespace gui
