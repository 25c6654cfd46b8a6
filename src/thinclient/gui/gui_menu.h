// Menus: the menu entry record and the builder of menus from nested
// template lists; the popup menu that widgets keep to show a menu and learn
// the choice; the menu windows of one open menu (top window, sub-menus)
// with their rows, keys, type-ahead and quick search.
#pragma once

#include <stdint.h>

#include "adt/adt_array.h"
#include "adt/adt_rcobject.h"
#include "core/Popup.h"
#include "core/Rect.h"
#include "core/Signal.h"
#include "gui_edit.h"
#include "gui_group.h"
#include "gui_label.h"
#include "gui_scroll.h"
#include "gui_window.h"
#include "style_edit.h"
#include "style_window.h"

namespace gui {

// Bits of MenuItem::flags. 0x10 and 0x80 are not used by menus.
struct MenuItemFlag {
  enum : uint8_t {
    Disabled = 0x01,
    Checked = 0x02,
    Separator = 0x04,
    Accent = 0x08,
    Hidden = 0x20,
    KeepFocus = 0x40,
  };
};

// One menu entry. A menu is an array of them ending with an item whose
// text is null; a sub-menu is another such array. A plain record: copied
// whole, initialised as an aggregate.
struct MenuItem {
  int32_t id;
  const char* text;
  uint8_t flags;
  // Key code with the modifier bits 0x10000 Shift, 0x40000 Ctrl, 0x80000 Alt.
  int32_t shortcut;
  int32_t imageIndex;
  MenuItem* submenu;
  void (*callback)(core::Signal&);
  const char* hint;
  int32_t data;
  core::CallbackReceiver* receiver;
  int32_t shortcut2;
  void* reservedPtr;
  uint8_t reservedFlag;
  int32_t maxVisibleCount;
  bool quickSearchEnabled;
  // Position among the non-separator items, written by the menu group.
  int32_t ordinal;

  // The shared separator (id -1, text "") and the shared all-zero item.
  static const MenuItem* separator();
  static const MenuItem* null();

  bool isEnd() const { return text == nullptr; }
  bool isSeparator() const { return flags & MenuItemFlag::Separator; }
  bool isHidden() const { return flags & MenuItemFlag::Hidden; }
  bool isDisabled() const { return flags & MenuItemFlag::Disabled; }
  // Neither disabled, a separator nor hidden.
  bool selectable() const {
    return !(flags & (MenuItemFlag::Disabled | MenuItemFlag::Separator | MenuItemFlag::Hidden));
  }
};

// A template item with an optional nested list; lists end with a null item.
struct DynamicMenuItem {
  const MenuItem* item;
  const DynamicMenuItem* subItems;
};

// Builds a flat menu from template lists: hidden templates vanish,
// separators only stand once between two shown items, sub-menus are built
// into arrays owned here.
class DynamicMenuItems {
 public:
  explicit DynamicMenuItems(const DynamicMenuItem* list = nullptr);

  // Another source; an existing build stays until invalidate() or clear().
  void add(const DynamicMenuItem* list);
  void assign(const DynamicMenuItem* list);
  // Takes the other builder's sources, not its build.
  void assign(const DynamicMenuItems& other);
  void clear();
  // Drops the build; the next items() builds from the templates again.
  void invalidate();
  // The built menu (built now when empty); null without sources.
  MenuItem* items();
  void create();
  // One list, recursively, with its terminator.
  void appendItems(adt::Array<MenuItem>& target, const DynamicMenuItem* list);
  // One element and its nested list, without a terminator.
  void append(adt::Array<MenuItem>& target, const DynamicMenuItem& element);

  adt::Array<const DynamicMenuItem*> sources;
  adt::Array<MenuItem> built;
  adt::Array<adt::Array<MenuItem>> subMenus;
  bool pendingSeparator = false;
};

// Removes superfluous separators from an array without terminator.
void removeExcessiveSeparators(adt::Array<MenuItem>& items);

class MenuGroup;
class MenuWindow;

// What an owner keeps to show a menu. The owner gets exactly one of: the
// item's own callback, afterPopupSignal (no callback) or cancelSignal.
class PopupMenu : public core::CallbackSender, public core::CallbackReceiver {
 public:
  enum Options : uint8_t {
    SelectFirst = 0x01,
    HideEmptyIconColumn = 0x02,
    LargeItems = 0x04,
    ConsumeOutsideClick = 0x08,
  };

  explicit PopupMenu(MenuItem* items = nullptr);
  ~PopupMenu() override;
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  virtual MenuWindow* createMenuWindow(MenuItem* items, MenuItem* parentItem, MenuWindow* parentWindow,
                                       core::PopupAlignment alignment);

  void items(MenuItem* items) { _items = items; }
  MenuItem* items() const { return _items; }
  void popupAt(const core::Rect& anchor, MenuItem* items, core::PopupAlignment alignment);
  void popupAt(int x, int y, int w, int h, MenuItem* items);
  void popupAt(int x, int y, MenuItem* items);
  void popupAt(const core::Point& p, MenuItem* items);
  // At the mouse position of the current event.
  void popup(MenuItem* items);
  // Remembers the anchor and raises beforePopupSignal; the owner prepares
  // its items and calls doAfterAsync().
  void popupAsync(int x, int y);
  void popupAsync(int x, int y, int w, int h);
  void doAfterAsync();
  void setQuickSearchStyle();
  // Whether the group is the item group of the current window.
  bool compare(const MenuGroup* group) const;
  MenuWindow* window() const { return _window.get(); }
  // The window is shown (open and not yet closed).
  bool isShown() const;

  static void completePopup(core::Signal& s);
  static void notifyCancelPopup(core::Signal& s);
  // Releases a navigator's pressed chevron.
  static void releaseChevron(Fl_Widget* widget);

  core::Signal beforePopupSignal;
  core::Signal afterPopupSignal;
  core::Signal cancelSignal;
  core::PopupNumerationType numeration = core::pnNone;
  uint8_t options = 0;
  MenuItem* _items = nullptr;
  MenuItem* lastItem = nullptr;
  adt::AutoPtr<MenuWindow> _window;
  int32_t maxVisibleCount = 0;
  bool quickSearchEnabled = false;
  core::Rect asyncRect;
  adt::SharedPtr<WindowStyle> windowStyle;
  adt::SharedPtr<EditStyle> quickSearchStyle;

  // Where the style of the owner's form is found (the forms layer installs
  // it): the modal-window style of the first form above the widget, or null.
  static adt::SharedPtr<WindowStyle> (*formWindowStyleHook)(Fl_Widget* owner);

 private:
  void show(const core::Rect& anchor, core::PopupAlignment alignment, bool full);
  Fl_Widget* ownerWidget() const;

  // Set while the owner's handlers run: they may destroy this menu.
  bool* _deathFlag = nullptr;
};

// The quick-search edit at the top of a menu window.
class MenuSearchEdit : public Edit {
 public:
  explicit MenuSearchEdit(const char* text);
  ~MenuSearchEdit() override;

  void draw() override;
  int handle(int event) override;
  int marginLeft() const override;
  void customLeftMargin(int m) { _customLeftMargin = m; }
  int customLeftMargin() const { return _customLeftMargin; }

  int32_t _customLeftMargin = 0;
  adt::SharedPtr<EditStyle> _style;
};

// The rows of one menu array inside a menu window.
class MenuGroup : public Group, public Scrollable {
 public:
  MenuGroup(MenuItem* items, Fl_Group* parent);
  ~MenuGroup() override;

  void layout() override;
  void draw() override;
  int handle(int event) override;
  void doVertScroll(int position) override;
  void doHorzScroll(int) override {}

  void calculate();
  int _groupH();
  int getElementOnScreenCount();
  void itemRect(int index, int& x, int& y, int& w, int& h);
  int dw() const { return large ? 16 : 4; }
  int dh() const { return large ? 15 : 7; }
  int rowCount() const { return (int)_activeItems.count(); }
  MenuItem* row(int index) const {
    return index >= 0 && index < rowCount() ? _activeItems[(size_t)index] : nullptr;
  }
  bool rowSelectable(int index) const {
    MenuItem* it = row(index);
    return it && it->selectable();
  }
  MenuItem* current() const { return row(currentItem); }
  bool scrollIsVert() const { return vertNeeded(); }

  int handle_mouse(int event, bool);
  int handle_key_down();
  int handle_text();
  int handle_shortcut(MenuItem* items, int depth);
  int handle_scroll(int event);
  int mouseToItemIndex(int x, int y);
  int mouseToItemIndex() { return mouseToItemIndex(Fl::event_x(), Fl::event_y()); }
  static void moveTimeout(void* group);
  int getScrollIndex(int position);
  // The numbering prefix of an item ("" when none), without ". ".
  static adt::LongString item_number(core::PopupNumerationType numeration, const MenuItem& item);
  // Prefix, ". " and caption, as drawn.
  adt::LongString displayText(const MenuItem& item) const;

  core::Signal itemChosenSignal;
  core::Signal expandSignal;
  core::Signal nextSignal;
  core::Signal nextUndefinedSignal;
  core::Signal prevSignal;
  MenuItem* items;
  int32_t itemCount = 0;
  adt::Array<MenuItem*> _activeItems;
  int32_t visibleCount = 0;
  int32_t currentItem = -1;
  int32_t _topItem = 0;
  int32_t totalHeight = 0;
  int32_t rowHeight = 0;
  int32_t separatorHeight = 0;
  adt::Array<int32_t> rowOffsets;
  int32_t fontSize = 0;
  int32_t shortcutWidth = 0;
  int32_t gapWidth = 0;
  int32_t smallFontSize = 0;
  bool defaultLook = true;
  bool hideEmptyIconColumn = false;
  int32_t margin = 3;
  int32_t textX = 0;
  int32_t arrowColumn = 0;
  int32_t arrowSize = 0;
  int32_t checkSize = 16;
  int32_t textWidth = 0;
  core::PopupNumerationType numeration = core::pnNone;
  bool selectFirst = false;
  bool dragging = false;
  bool large = false;
  int32_t dragStartTop = 0, dragStartY = 0;
  int32_t frameStamp = -1;
  int32_t pressState = 0;

 private:
  MenuWindow* menuWindow() const;
  bool searching() const;
  int iconSize() const { return large ? 24 : 16; }
  int rowHeightOf(int index) const;
  // Raises a signal with an item as its user data.
  void raise(core::Signal& s, MenuItem* item);
  adt::LongString shortcutText(const MenuItem& item) const;
  void removeHoverTimer();
};

// One level of an open menu: the item group, the quick-search edit and the
// sub-menu window opened from one of its items (owned).
class MenuWindow : public Window {
 public:
  MenuWindow(MenuItem* items, MenuItem* parentItem, MenuWindow* parentWindow, core::PopupAlignment alignment,
             bool large);
  ~MenuWindow() override;

  virtual const MenuGroup* group() const = 0;
  virtual MenuWindow* createMenuWindow(MenuItem* items, MenuItem* parentItem, MenuWindow* parentWindow,
                                       core::PopupAlignment alignment, bool large);
  virtual void expand();
  virtual void activateNextUndefined() {}
  virtual void activateNext(bool forward);
  virtual MenuGroup* group() = 0;

  using Window::show;
  void show() override;
  void layout() override;
  int handle(int event) override;
  void calc_size(int& w, int& h) override;
  int windowKind() const override { return 2; }

  void collapseEx();
  void setMenuCallback(core::CallbackReceiver* receiver, void (*handler)(core::Signal&));
  void setQuickSearchStyle(adt::SharedPtr<EditStyle>&& style);
  // The window at the end of the chain of open sub-menus.
  MenuWindow* deepestWindow();
  static void onSearchChanged(Fl_Widget* edit, void* window);
  static void expandCallback(core::Signal& s);
  static void nextCallback(core::Signal& s);
  static void nextUndefinedCallback(core::Signal& s);

  adt::AutoPtr<MenuWindow> subWindow;
  MenuWindow* parentWindow;
  MenuWindow* rootWindow;
  MenuSearchEdit searchEdit{""};
  adt::SharedPtr<EditStyle> quickSearchStyle;
  Label searchIcon{"", wsEdit};
  MenuItem* parentItem;
  int32_t level;
  int32_t maxVisibleCount = 0;
  bool quickSearchEnabled = false;

 protected:
  void destroySubWindow();
};

// The ordinary menu window of popup menus and their sub-menus.
class DefaultMenuWindow : public MenuWindow {
 public:
  // The class name is spelled so.
  class DefautlMenuGroup : public MenuGroup {
   public:
    explicit DefautlMenuGroup(MenuItem* items) : MenuGroup(items, nullptr) {}
    ~DefautlMenuGroup() override;
  };

  DefaultMenuWindow(MenuItem* items, MenuItem* parentItem, MenuWindow* parentWindow, core::PopupAlignment alignment,
                    bool large);
  ~DefaultMenuWindow() override;

  const MenuGroup* group() const override { return &_group; }
  MenuGroup* group() override { return &_group; }

  DefautlMenuGroup _group;
};

}  // namespace gui
