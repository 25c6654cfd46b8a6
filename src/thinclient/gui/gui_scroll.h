// Self-drawn scroll bars: a mixin that keeps the scroll state of both axes,
// draws the bars along the bottom and right edges of a widget's client
// area, turns presses, drags and releases on them into scroll positions,
// pans with the right mouse button and hands gestures it cannot use to the
// enclosing scrollables. Also the scrollable group built on it.
#pragma once

#include "gui_group.h"
#include "style_scrollbar.h"

namespace gui {

// A rectangle to bring into view: kind 0 is a widget's rectangle in window
// coordinates; other kinds are handed up unchanged.
struct ScrollRect {
  int kind, x, y, w, h;
};

// Containers that take part in the hand-over without scrolling themselves.
class ScrollableDelegate {
 public:
  virtual ~ScrollableDelegate() {}
  virtual int delegateScrollHandle(int event) = 0;
  virtual bool delegateMakeRectVisible(const ScrollRect& r);
};

// Paged widgets that carry the page slide gesture.
class SliderDelegate {
 public:
  virtual ~SliderDelegate() {}
  virtual bool delegateSlideHandle(int event) = 0;
};

// Widgets that want the mouse for themselves while the pointer is on them.
class Draggable {
 public:
  virtual ~Draggable() {}
  virtual bool is_force_draggable() const = 0;
};

class Scrollable {
 public:
  enum class Push : int32_t {
    NONE = 0,
    LEFT_BUTTON = 1,
    RIGHT_BUTTON = 2,
    HORZ_THUMB = 3,
    PAGE_LEFT = 4,
    PAGE_RIGHT = 5,
    UP_BUTTON = 6,
    DOWN_BUTTON = 7,
    VERT_THUMB = 8,
    PAGE_UP = 9,
    PAGE_DOWN = 10,
    PAN = 11,
  };
  struct SRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w < 1 || h < 1; }
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  };
  enum Part { BACKGROUND = 0, NAV_BUTTON = 1, SLIDER = 2 };
  struct PartColor {
    Fl_Color color;
    unsigned char alpha;
  };

  static double scrollTime;

  Scrollable() = default;
  virtual ~Scrollable();
  Scrollable(const Scrollable&) = delete;
  Scrollable& operator=(const Scrollable&) = delete;

  virtual void doHorzScroll(int value) = 0;
  virtual void doVertScroll(int value) = 0;
  virtual bool makeRectVisible(const ScrollRect& r);

  static bool setValueChecked(int value, int& field);
  void doHorzScrollEx(int value, Push part);
  void doVertScrollEx(int value, Push part);
  bool scrollDoHorzScroll(int value);
  bool scrollDoVertScroll(int value);
  int scroll_handle(ClientSize& cs, int event);
  bool scroll_inside(const ClientSize& cs, int x, int y) const;
  bool scroll_cursor(const ClientSize& cs, int x, int y) const;
  bool makeWidgetVisible(const ScrollRect& r);

  // Geometry from the client rectangle.
  void h_rect(const SRect& R, SRect& out) const;
  void v_rect(const SRect& R, SRect& out) const;
  void h_l(const SRect& R, SRect& out) const;
  void h_r(const SRect& R, SRect& out) const;
  void v_t(const SRect& R, SRect& out) const;
  void v_b(const SRect& R, SRect& out) const;
  void h_m(const SRect& R, SRect& out) const;
  void v_m(const SRect& R, SRect& out) const;
  bool horzBelowMouse(const ClientSize& cs, int bottom) const;
  bool vertBelowMouse(const ClientSize& cs, int right) const;
  int scrollButtonIconSize() const;

  void add_timeout(Push part);
  void remove_timeout();
  static void scroll_timeout(void* data);

  // Drawing and the room the bars take.
  void scroll_draw(const ClientSize& cs, int right, int bottom);
  int scrollDrawHorzSize(ClientSize* cs);
  int scrollDrawVertSize(ClientSize* cs);
  int scrollDrawHorzSize(ClientSize* cs, int right, int bottom);
  void applyParentStyle();
  // The forms layer answers for a widget that provides a style list: true
  // when it does and uses it; `style` is then its scroll-bar style or null.
  static bool (*parentStyleHook)(Fl_Widget* w, adt::SharedPtr<ScrollBarStyle>& style);
  PartColor getScrollColor(Part part, bool barHovered, bool partHovered) const;
  static void setPartColor(const PartColor& c);

  const ScrollBarStyle& barStyle() const { return style ? *style : ScrollBarStyle::defaultStyleRef(); }
  bool horzNeeded() const { return horzTotal != 0 && horzVisible != 0 && (horzValue != 0 || horzVisible < horzTotal); }
  bool vertNeeded() const { return vertTotal != 0 && vertVisible != 0 && (vertValue != 0 || vertVisible < vertTotal); }
  bool alwaysVisibleBars() const;
  bool thinBars() const;
  int thickness() const;
  bool hasButtons() const;
  Push lastScrollRegion() const { return _lastScrollRegion; }

  bool parentStyleApplied = false;
  adt::SharedPtr<ScrollBarStyle> style;
  int horzValue = 0, horzVisible = 0, horzTotal = 0, horzStep = 1;
  int vertValue = 0, vertVisible = 0, vertTotal = 0, vertStep = 1;
  Push pushedPart = Push::NONE;
  Push activePart = Push::NONE;
  int dragStartX = 0, dragStartY = 0;
  int dragStartHorzValue = 0, dragStartVertValue = 0;
  int panSpeedX = 0, panSpeedY = 0;
  int horzThumbOffset = 0, horzThumbLength = 0;
  int vertThumbOffset = 0, vertThumbLength = 0;
  bool pressed = false;
  bool panArmed = false;
  bool barHoverOnly = true;
  bool clientIncludesInsets = false;
  bool unbounded = false;
  int alwaysVisibleOverride = 0;
  int armedPanHorzValue = 0, armedPanVertValue = 0, armedPanX = 0, armedPanY = 0;
  int armedPanSpeedX = 0, armedPanSpeedY = 0;
  int reserved[2] = {0, 0};
  int handleDepth = 0;

 protected:
  Push _lastScrollRegion = Push::NONE;

 private:
  SRect barRect(const ClientSize& cs) const;
  SRect plainRect(const ClientSize& cs) const;
  Push hitPart(const SRect& R, int mx, int my) const;
  void pan(ClientSize& cs, const SRect& R);
  bool onNeededBar(const SRect& R, int mx, int my) const;
  void draw_scroll_active(SRect& bar, SRect& first, SRect& thumb, SRect& second, bool vertical, bool onBar) const;
  void draw_scroll_inactive(SRect& bar, SRect& first, SRect& thumb, SRect& second, bool vertical, bool reachIntoCorner) const;
};

bool scrollRectToMakeItVisible(const Fl_Widget& widget, const ScrollRect& r);
int handleParentScrollable(ClientSize& cs, int event);

// A group whose content may be larger than itself, scrolled by moving its
// group children.
class ScrollableGroup : public Group, public Scrollable {
 public:
  ScrollableGroup();
  ~ScrollableGroup() override;

  void layout() override;
  void draw() override;
  int handle(int event) override;
  virtual void updateContentSize();
  virtual void updateBox();
  void doHorzScroll(int value) override;
  void doVertScroll(int value) override;
  void updateHorzScroll();
  void updateVertScroll();
  static void scrollToShow(Fl_Widget& w);

  int _vertOffset = 0;
  int _horzOffset = 0;
  int _barThickness = 18;
  int _contentHeight = 0;
  int _contentWidth = 0;
  bool _vertShown = false;
  bool _horzShown = false;
  bool _horzChanged = false;
  bool _vertChanged = false;
};

}  // namespace gui
