// The interface of a top-level tab of the main window that hosts dockable
// windows and runs dialogs, with the routines that decide where a dragged
// window docks; and frames drawn over everything else of the application
// window.
#pragma once

#include <FL/Fl_Widget.H>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "gui_dock_host.h"

namespace gui {

class Window;

class TopWindow : public DockHost {
 public:
  Dock* dockSite(Docking) override { return nullptr; }
  Docking determineDocking(int, int) override { return 0; }
  DockableWindow* determineDockableWindow(int, int, Docking, InsertDockableWindow& where) override {
    where = idwAppend;
    return nullptr;
  }
  virtual void executeDialog(adt::UniquePtr<Window>&& dialog, adt::SharedPtr<DialogReceiver> receiver) = 0;
  virtual void executeSave() = 0;
  virtual Window* currentDialog() = 0;
  virtual adt::LongString getWindowCaption() = 0;
  virtual void setWindowCaption(const adt::LongString& caption) = 0;
  virtual int topWindowKind() const = 0;
  virtual Fl_Widget* baseFocusableWidget() { return nullptr; }

  static Docking defaultDocking(int x, int y, int areaTop, int clientX, int clientY, int clientW, int clientH,
                                unsigned char allowed, Dock* top, Dock* right, Dock* left, Dock* bottom, int zone);
  static Docking defaultDockingEx(const DockDragInfo& info, int areaTop, int clientX, int clientY, int clientW,
                                  int clientH, unsigned char allowed, Dock* top, Dock* right, Dock* left, Dock* bottom,
                                  int zone);
};

class OverFrameHost;

// Drawn in application-window coordinates after all widgets, while
// registered with a living host.
class OverFrame : public adt::RcObject {
 public:
  ~OverFrame() override;
  void dispose() override { unregister(); }
  virtual void draw() = 0;
  void unregister();

  adt::SharedPtr<OverFrameHost> host;
};

class OverFrameHost : public adt::RcObject {
 public:
  ~OverFrameHost() override;
  void dispose() override;
  void registerOverFrame(adt::SharedPtr<OverFrame> f);
  void unregisterOverFrame(adt::SharedPtr<OverFrame> f);
  void draw();

  bool alive = true;
  adt::Array<adt::SharedPtr<OverFrame>> frames;
};

}  // namespace gui
