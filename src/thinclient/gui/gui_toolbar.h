// Command bars: the toolbar of sections made of buttons built from menu
// items, the buttons that stand for a set of alternative commands, the menu
// bar whose buttons open menus and move between them, and the strip along a
// window's edge that holds toolbars.
#pragma once

#include "adt/adt_array.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"
#include "core/Signal.h"
#include "gui_button.h"
#include "gui_group.h"
#include "gui_menu.h"
#include "gui_navigator.h"
#include "gui_paint_offscreen.h"
#include "gui_window.h"

namespace gui {

class Toolbar;
class ToolbarButton;
class ToolbarSet;

// Options of a toolbar button made from a menu item.
enum ToolbarButtonOption : unsigned {
  // The item's Checked, Disabled and Hidden flags are not applied.
  IgnoreItemState = 0x1,
};

// What the toolbar needs of the forms layer, which installs it: the
// scriptable button of form toolbars and the navigator button that clicks
// through its navigator. Until then plain buttons stand in.
struct ToolbarFormHooks {
  ToolbarButton* (*extButton)(Toolbar* toolbar, const MenuItem* item) = nullptr;
  NavigatorButton* (*navigatorButton)(int kind) = nullptr;
};
ToolbarFormHooks& toolbarFormHooks();

// One section of a toolbar: a row of buttons with group gaps and a chevron
// behind which what does not fit goes.
class ToolbarItem : public Navigator {
 public:
  explicit ToolbarItem(Toolbar* toolbar);
  ~ToolbarItem() override;

  void draw() override;
  int client_dx() const override;
  int client_dw() const override;
  void doButtonClick(NavigatorButton* button) override;

  ToolbarButton* newButton(const MenuItem* item, unsigned options);
  ToolbarButton* insertButton(int index, const MenuItem* item);
  void addWidget(Fl_Widget* widget);
  void insertWidget(int index, Fl_Widget* widget);
  ToolbarSet* newSet(DynamicMenuItem* items, int count, bool usePopupMenu);
  NavigatorButton* addChevronButton();
  void setDrawBar();
  void setToolbar(Toolbar* toolbar);
  void updateToolbarSizes();

  Toolbar* toolbar;
  bool empty = false;
  bool ownerFlag = true;
  bool extButtons = false;
  bool clipToToolbar = false;
  bool drawBar = false;

 private:
  void adopt(Fl_Widget* widget);
  void renumber();
};

// A toolbar button made from a menu item: a click raises the toolbar's
// click signal with the item's id.
class ToolbarButton : public NavigatorButton {
 public:
  ToolbarButton(Toolbar* toolbar, const MenuItem* item, unsigned options);
  ~ToolbarButton() override;

  int handle(int event) override;
  bool waitClickEvent(bool peek) override;
  void doClick(bool fromChevron) override;
  virtual int command() const { return _command; }

  // Collects into `changed` whether anything visible changed.
  void changeState(bool& changed, bool enabled, bool checked, bool setImage, int imageIndex);

  Toolbar* toolbar;
  int32_t _command = 0;
  int32_t data = 0;
  adt::LongString fullCaption;
  bool showCaption = false;
  bool busy = false;

 protected:
  void touch();
};

// The command bar: sections laid out left to right, one signal for every
// command chosen, and a right-button popup that hides and shows sections
// and turns captions on and off. Drawn through a cached picture.
class Toolbar : public Group {
 public:
  Toolbar();
  ~Toolbar() override;

  void layout() override;
  void draw() override;
  int handle(int event) override;
  int client_dy() const override;
  int client_dh() const override;

  ToolbarItem* newItem(const char* name);
  ToolbarItem* addItem(const char* name, ToolbarItem* item);
  ToolbarItem* itemByIndex(int index) const;
  // Captions, item widths and the bar's height after a change.
  void update();
  void visibleChanged(int id);
  MenuItem* updatePopupItems();
  MenuItem* revivePopupItems();
  static void afterPopup(core::Signal& s);
  int offsetVert() const { return 2; }
  // Raises clickSignal with the command id from a button.
  void raiseClick(core::CallbackSender* sender, int command);

  core::Signal clickSignal;
  core::Signal visibilityChangedSignal;
  core::Signal busySignal;
  adt::Array<ToolbarItem*> items;
  PopupMenu itemsMenu;
  adt::Array<MenuItem> itemsMenuItems;
  bool showCaptions = false;
  bool noItemsMenu = false;
  uint32_t shrinkItems = 0;
  adt::UniquePtr<paint::OffScreen> cache;
  int32_t version = 0;
  int32_t drawnVersion = -1;

 private:
  void shrinkLayout();
};

// The window of a button set: a one-item toolbar with a button per command.
class ToolbarSetPopup : public Window {
 public:
  explicit ToolbarSetPopup(ToolbarSet* set);
  ~ToolbarSetPopup() override;
  bool skipModalModeEvent(int event) override;

  Toolbar toolbar;
  ToolbarSet* set;
};

// A toolbar button that stands for a set of alternative commands: it shows
// the current one; its arrow opens the whole set.
class ToolbarSet : public ToolbarButton {
 public:
  ToolbarSet(Toolbar* toolbar, DynamicMenuItem* items, int itemsCount, bool usePopupMenu);
  ~ToolbarSet() override;

  void draw() override;
  int handle(int event) override;
  void doClick(bool fromChevron) override;
  void drawDropDownArrow(bool active, int x, int y, int w, int h) override;
  int command() const override;

  int getCurrentItemId() const;
  adt::LongString getCurrentItemTitle() const;
  const MenuItem* getItemByIndex(int index) const;
  void setCurrentItem(unsigned long index);
  void setCurrentItem(const MenuItem* item);
  void updateCurrentItemProperties();
  void updateEnabledByCurrentItem();
  void updateEnabledByAll();
  void markBlocked();
  bool activePopup() const;
  bool someActivePopup() const;
  void createNewPopup();
  // A popup window for this set, not shown; the caller owns it.
  ToolbarSetPopup* createPopup();

  static void beforePopupMenu(core::Signal& s);
  static void afterPopupMenu(core::Signal& s);
  static void popupClick(core::Signal& s);

  core::Signal beforePopupSignal;
  core::Signal clickedSignal;
  size_t _itemsCount;
  bool forceDisabled = false;
  bool blocked = false;
  bool keepCurrentItem = false;
  adt::AutoPtr<Window> popupWindow;
  DynamicMenuItem* itemList;
  const MenuItem* currentItem = nullptr;
  adt::AutoPtr<DynamicMenuItems> dynamicItems;
  adt::AutoPtr<PopupMenu> popupMenu;

 private:
  void makeCurrent(const MenuItem* item);
  const MenuItem* findById(int id) const;
  bool popupOpen() const;
  void raiseClicked(int type);
};

// The two shared rows of every toolbar's items popup.
extern MenuItem miButtonCaptions;
extern MenuItem miSeparator;

class MenuToolbar;

// The menu of a menu-bar button; its windows know the bar.
class MenuToolbarPopupMenu : public PopupMenu {
 public:
  MenuToolbarPopupMenu(MenuToolbar* menuToolbar, MenuItem* items);
  ~MenuToolbarPopupMenu() override;
  MenuWindow* createMenuWindow(MenuItem* items, MenuItem* parentItem, MenuWindow* parentWindow,
                               core::PopupAlignment alignment) override;

  MenuToolbar* menuToolbar;
};

// A menu window of a menu bar: hover over the bar's buttons reaches them,
// Left and Right move to the neighbouring menus.
class MenuToolbarWindow : public DefaultMenuWindow {
 public:
  MenuToolbarWindow(MenuToolbar* menuToolbar, MenuItem* items, MenuItem* parentItem, MenuWindow* parentWindow,
                    core::PopupAlignment alignment, bool large);
  ~MenuToolbarWindow() override;

  int handle(int event) override;
  bool skipModalModeEvent(int event) override;
  MenuWindow* createMenuWindow(MenuItem* items, MenuItem* parentItem, MenuWindow* parentWindow,
                               core::PopupAlignment alignment, bool large) override;
  void activateNextUndefined() override;
  void activateNext(bool forward) override;

  MenuToolbar* menuToolbar;
};

class MenuToolbarButton : public Button {
 public:
  MenuToolbarButton(MenuToolbar* menuToolbar, DynamicMenuItem* items, Fl_Widget* owner);
  ~MenuToolbarButton() override;

  void draw() override;
  int handle(int event) override;

  void attachBeforePopup(void (*hook)(Fl_Widget*)) { beforePopupHook = hook; }
  void attachAfterPopup(void (*hook)(Fl_Widget*, void*)) { afterPopupHook = hook; }
  void activatePopup();
  bool activePopup() const;
  // Opens the menu below the button.
  void openBelow();

  static void doClickCallback(Fl_Widget* widget, void*);
  static void beforePopupMenuCallback(core::Signal& s);
  static void afterPopupMenuCallback(core::Signal& s);

  MenuToolbarPopupMenu popupMenu;
  DynamicMenuItems dynamicItems;
  void (*beforePopupHook)(Fl_Widget*) = nullptr;
  void (*afterPopupHook)(Fl_Widget*, void*) = nullptr;
  Fl_Widget* owner;
  MenuToolbar* menuToolbar;
};

// The menu bar of tab windows and editors.
class MenuToolbar : public Group {
 public:
  MenuToolbar();
  ~MenuToolbar() override;

  int calc_w() override;
  MenuToolbarButton* addButton(const char* name, DynamicMenuItem* dynamicMenuItem, Fl_Widget* owner);
  void activeNextPopup();
  void activePrevPopup();
  bool someActivePopup() const;
  // Closes another bar menu that is the modal window (result 2).
  static void closeModalBarMenu();

  int32_t spacing = 2;

 private:
  void activeNeighbour(int step);
};

// A strip along a window's edge as thick as its thickest child.
class ToolbarDock : public Group {
 public:
  ToolbarDock();
  ~ToolbarDock() override;
  void layout() override;
};

}  // namespace gui
