// A strip of small buttons in one row or column: record buttons, toolbar
// sections, the buttons at the end of edit fields. Buttons that do not fit
// hide behind a chevron whose menu lists them.
#pragma once

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "gui_group.h"
#include "gui_menu.h"
#include "style_edit.h"
#include "style_navigator.h"

namespace gui {

class Navigator;
class NavigatorButton;

// What navigators need of the edit field that holds them; the field group
// of the input widgets implements it.
class NavigatorEditHost {
 public:
  virtual ~NavigatorEditHost() {}
  virtual adt::SharedPtr<EditStyle> navigatorEditStyle() const = 0;
  virtual bool inputFocused() const = 0;
  virtual bool isPopup() const = 0;
  virtual bool hovered() const = 0;
  virtual int buttonType() const = 0;
  virtual NavigatorButton* btn1() = 0;
  virtual NavigatorButton* btn2() = 0;
  virtual Navigator* firstNavigator() = 0;
  virtual Navigator* secondNavigator() = 0;
};

class NavigatorButton : public TextWidget<Fl_Widget> {
 public:
  enum : uint32_t {
    SeparatorBefore = 0x0001,
    Chevron = 0x0002,
    Checked = 0x0004,
    Enabled = 0x0010,
    DropDown = 0x0020,
    CheckBox = 0x0040,
    CheckBoxValue = 0x0080,
    Hover = 0x0100,
    Pressed = 0x0200,
    Overflowed = 0x0400,
    NoCaption = 0x0800,
    ShowCaption = 0x1000,
    ThickIndicator = 0x2000,
    ContextPending = 0x4000,
  };

  NavigatorButton();

  virtual bool waitClickEvent(bool pushedLook) { return (void)pushedLook, false; }
  virtual bool waitPopupAction() { return false; }
  virtual void doClick(bool fromMenu) { (void)fromMenu, do_callback(this, user_data()); }
  virtual unsigned short collectButtonState();
  virtual void drawDropDownArrow(bool active, int x, int y, int w, int h);
  virtual bool inDropDownArrowPart(int x, int y);

  void draw() override;
  int handle(int event) override;

  void calcSizes(int& w, int& h);
  void updateSizes();
  unsigned short collectEditButtonState(NavigatorEditHost& edit);
  void drawButtonBox(const NavigatorStyle& style, const Navigator& nav, bool active);
  Navigator* navigator() const;

  uint32_t buttonFlags = Enabled;
  int imageId = 0;
  int arrow = 0;
  int arrowSize = 7;
  int trailingArrow = 0;
  int trailingArrowSize = 7;
  adt::LongString caption;
  int fixedWidth = 0, fixedHeight = 0;
  Fl_Color indicatorColor = Colors::clNone;
  int indicatorDx = 0, indicatorDy = 0;
  void (*contextAction)(NavigatorButton*, void*) = nullptr;
  void* contextData = nullptr;

 private:
  int iconSide() const;
  bool showsCaption() const;
};

class Navigator : public Group {
 public:
  Navigator();
  ~Navigator() override;

  void draw() override;
  int handle(int event) override;
  virtual void doButtonClick(NavigatorButton* b) { (void)b; }
  virtual bool eventBusy() { return false; }

  const NavigatorStyle& style() const;
  NavigatorStyle& styleCopy();
  void updateSizes();
  void largeImageSize(int size);
  unsigned onEdge(const NavigatorButton& b) const;
  void chevronPopup();
  // Handler of the chevron menu's items; the receiver is the navigator.
  static void chevronItemClick(core::Signal& s);
  void drawNavigatorBox(const NavigatorStyle& s, int available, bool overflow) const;
  NavigatorEditHost* editHost() const { return dynamic_cast<NavigatorEditHost*>(parent()); }
  int iconSide() const;

  mutable adt::SharedPtr<NavigatorStyle> ownStyle;
  int imageSize = 1;
  bool largeImages = false;
  bool vertical = false;
  bool autoSize = true;
  int contentWidth = 0, contentHeight = 0;
  int chevronWidth = 0, chevronHeight = 0;
  int hiddenStart = -1, hiddenEnd = -1;
  bool noPaddings = false;
  PopupMenu chevronMenu;
  // Items of the last chevron popup.
  adt::Array<MenuItem> chevronItems;
  bool dividerBeforeFirst = false;
};

}  // namespace gui
