// The container widget of the client: places its children by alignment and
// anchors (the fixed layout) or hands them to a layout object.
#pragma once

#include <FL/Fl_Group.H>

#include "gui_layout.h"
#include "gui_widget.h"

namespace gui {

class LayoutContainer {
 public:
  virtual ~LayoutContainer() {}
  virtual int layoutType() const = 0;
  virtual bool shrinkable() const { return layoutType() != 0; }
};

// What the layouts need of form controls; the forms layer installs these.
struct FormControlHooks {
  // The control's four margins; false for a widget that is not a control.
  bool (*margins)(Fl_Widget* w, int& left, int& top, int& right, int& bottom) = nullptr;
  // The control's stored rectangle; false for a widget that is not a control.
  bool (*storedRect)(Fl_Widget* w, int& left, int& top, int& right, int& bottom) = nullptr;
};
FormControlHooks& formControlHooks();

// Set by the main window's key handler: groups draw their layout guides.
extern bool globalDrawLayoutLines;

class Group : public Widget<Fl_Group>, public LayoutContainer {
 public:
  explicit Group(Fl_Group* parent = nullptr, WidgetSize size = wsPanel);
  ~Group() override;

  void get_size_constraints(int& minW, int& maxW, int& minH, int& maxH) override;
  void layout() override;
  void draw() override;
  int navigation(int key) override;
  int client_dx() const override;
  int client_dy() const override;
  int client_dw() const override;
  int client_dh() const override;
  void resizable_rect(int& x, int& y, int& w, int& h, int& minW, int& minH) override;
  int layoutType() const override { return _layout ? _layout->layoutType() : 0; }

  // Adds a child; with a layout attached the child is marked as managed by it.
  Group& operator<<(Fl_Widget* w);
  Group& operator<<(Fl_Widget& w) { return *this << &w; }

  void setLayout(Layout* layout);
  Layout* getLayout() const { return _layout; }
  void removeAll();
  void need_relayout() { relayout(); }
  static void margins_rect(Fl_Widget* w, int& left, int& top, int& right, int& bottom);
  void initChildAnchors() const;
  void navigationDisabled(bool on) { _navigationDisabled = on; }
  bool navigationDisabled() const { return _navigationDisabled; }

 protected:
  bool doFixedLayout();

  bool _navigationDisabled = false;
  Layout* _layout = nullptr;
  bool _relayoutScheduled = false;
};

// True when w's size is its own to choose: no parent, or a parent without a
// layout object.
bool isFixedLayoutParent(Fl_Widget* w);

}  // namespace gui
