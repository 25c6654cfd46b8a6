// Windows drawn inside the one application window: dialogs, message boxes,
// popups, tooltips and tool windows. A window shows plainly, modally or as
// a popup, stacks with the other modal windows, ends with a modal result,
// places itself and draws its own frame and title bar.
#pragma once

#include <FL/Fl_Group.H>
#include <stdint.h>

#include "adt/adt_array.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"
#include "gui_bar_button.h"
#include "gui_dock_host.h"
#include "gui_group.h"
#include "gui_helpers.h"
#include "gui_modality.h"
#include "style_window.h"

namespace gui {

struct MenuItem;
class PopupMenu;

// Construction flags.
struct WindowFlags {
  enum : unsigned {
    noCaption = 0x0002,
    resizable = 0x0004,
    sizeToContent = 0x0008,
    centered = 0x0010,
    closeButton = 0x0020,
    maximizeButton = 0x0040,
    collapseButton = 0x0080,
    dockButton = 0x0100,
    keepInside = 0x0200,
    openerAnchored = 0x0400,
    floating = 0x0800,
    rightAnchored = 0x1000,
    customButtons = 0x2000,
    openedAbove = 0x4000,
    fixedOnResize = 0x8000,
  };
};

// State flags.
struct WindowState {
  enum : uint32_t {
    dragMode = 0xF,
    placed = 0x10,
    contentSizeApplied = 0x20,
    contentFitted = 0x40,
    userPlaced = 0x80,
    dragging = 0x100,
    collapsed = 0x200,
    maximized = 0x400,
    modal = 0x800,
    popup = 0x1000,
    resizeableOnlyW = 0x2000,
    resizeableOnlyH = 0x4000,
    dockableOwn = 0x8000,
    captionTruncated = 0x10000,
    captionTooltipShown = 0x20000,
    popupSideBySpace = 0x40000,
    consumeClosingClick = 0x80000,
    drawInCurrentClip = 0x100000,
    closedByOutsideClick = 0x200000,
    movablePopup = 0x400000,
  };
};

constexpr int MIN_MODAL_WINDOW_HEIGHT = 125;

class Window : public Group {
 public:
  // One of the eight resize zones round a window rectangle.
  struct NoneClient {
    int x = 0, y = 0, w = 0, h = 0;
    void northWestRect(int X, int Y, int W, int H, int b) { set(X, Y, b, b), (void)W, (void)H; }
    void northEastRect(int X, int Y, int W, int H, int b) { set(X + W - b, Y, b, b), (void)H; }
    void southWestRect(int X, int Y, int W, int H, int b) { set(X, Y + H - b, b, b), (void)W; }
    void southEastRect(int X, int Y, int W, int H, int b) { set(X + W - b, Y + H - b, b, b); }
    void northRect(int X, int Y, int W, int H, int b) { set(X + b, Y, W - 2 * b, b), (void)H; }
    void westRect(int X, int Y, int W, int H, int b) { set(X, Y + b, b, H - 2 * b), (void)W; }
    void southRect(int X, int Y, int W, int H, int b) { set(X + b, Y + H - b, W - 2 * b, b); }
    void eastRect(int X, int Y, int W, int H, int b) { set(X + W - b, Y + b, b, H - 2 * b); }
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }

   private:
    void set(int X, int Y, int W, int H) { x = X, y = Y, w = W, h = H; }
  };
  struct Point {
    int x, y;
  };

  static int windowBorderW;
  static int floatingBorderW;

  Window(const adt::LongString& caption, unsigned flags);
  ~Window() override;

  virtual void show(Fl_Group* parent);
  virtual bool skipModalModeEvent(int event) { return (void)event, false; }
  virtual int windowKind() const { return 0; }
  virtual bool handleCaptionDoubleClick() { return false; }
  virtual bool updatePosition(int x, int y) { return updateSize(x, y, w(), h()); }
  virtual bool updateSize(int x, int y, int w, int h);
  virtual bool canHide() { return true; }
  virtual void doMaximize(bool& done);
  virtual void doRestore(bool& done);
  virtual void layoutCustomButtons(int right, int top, int size) { (void)right, (void)top, (void)size; }
  virtual unsigned dockable() const { return 0x11; }
  virtual Docking dockState() const { return dkFloating; }
  virtual void dockTo(Docking d) { (void)d; }
  virtual bool canDrawChildren() { return true; }
  virtual bool isInplacePopup() const { return false; }

  void show() override;
  void hide() override;
  void layout() override;
  void draw() override;
  int handle(int event) override;
  void set_calc_size() override;
  int client_dx() const override;
  int client_dy() const override;
  int client_dw() const override;
  int client_dh() const override;

  void showModal(core::CallbackReceiver* receiver, void (*callback)(core::Signal&), Fl_Group* parent = nullptr);
  void showPopup(core::CallbackReceiver* receiver, void (*callback)(core::Signal&), Fl_Group* parent = nullptr);
  void showWithMode(unsigned mode, core::CallbackReceiver* receiver, void (*callback)(core::Signal&),
                    Fl_Group* parent = nullptr);
  void modalResult(int r);
  int modalResult() const { return result; }
  void getModals(adt::Array<Window*>& out) const { modality.getModals(out); }
  bool updateWH(int w, int h) { return updateSize(x(), y(), w, h); }
  void resizeableOnlyW(bool on);
  void resizeableOnlyH(bool on);
  bool resizeableOnlyW() const { return stateFlags & WindowState::resizeableOnlyW; }
  bool resizeableOnlyH() const { return stateFlags & WindowState::resizeableOnlyH; }
  void resetReposition();
  void setMaximizeState();
  void setRestoreState();
  void recalcSizes();
  void cursor(Fl_Cursor c);
  void updateCursor(Fl_Cursor c);
  void style(adt::SharedPtr<WindowStyle> s);
  const adt::SharedPtr<WindowStyle>& style() const { return _style; }
  const WindowStyle& windowStyle() const { return _style ? *_style : WindowStyle::defaultStyleRef(); }

  int borderDX() const;
  int borderDY() const;
  int borderDR() const;
  int borderDB() const;
  int borderDW() const { return borderDX() + borderDR(); }
  int borderDH() const { return borderDY() + borderDB(); }
  void updateCaptionRect();
  void repositionRect(int& x, int& y, int& w, int& h);
  void updateMobile();
  bool updateMobileWindowSize(int& x, int& y, int& w, int& h);
  bool updateResizeState(bool pushed);
  void internal_draw();

  core::Signal resultSignal;
  core::Signal closeSignal;
  int32_t borderWidth;
  int32_t customButtonCount = 0;
  BarButton closeBtn{4, 0};
  BarButton maximizeBtn{2, 0};
  BarButton collapseBtn{3, 0};
  BarButton dockBtn{5, 0};
  // The docking menu, made on first use.
  adt::UniquePtr<PopupMenu> dockMenu;
  Window* ownerModal = nullptr;
  unsigned windowFlags;
  adt::LongString caption;
  SafeWidgetPtr savedFocus;
  Modality modality;
  int32_t result = 0;
  uint32_t stateFlags = 0;
  Fl_Cursor cursorShape = FL_CURSOR_DEFAULT;
  int32_t lastEvent = 0;
  bool highlightVisible = false;
  int32_t highlightRect[4] = {0, 0, 0, 0};
  Fl_Color highlightColor = 0;
  int32_t captionHeight;
  int32_t captionRect[4] = {0, 0, 0, 0};  // left, top, right, bottom
  int32_t captionImage = -1;
  Point dragOffset{0, 0};
  Point pressSize{0, 0};
  int32_t restoreRect[4] = {0, 0, 0, 0};   // x, y, w, h
  int32_t openerRect[4] = {0, -1, -1, 0};  // left, top, right, bottom
  bool shadow = true;
  // The position asked for by tooltips and the like: (0, 0) and (-1, -1) when none.
  Point requestedPos[2] = {{0, 0}, {-1, -1}};

  static void maximizeCallback(Fl_Widget* w, void*);
  static void collapseCallback(Fl_Widget* w, void*);
  static void closeCallback(Fl_Widget* w, void*);
  static void dockCallback(Fl_Widget* w, void*);
  static void batchCancel(void* data);
  // Fills the shared docking menu table from dockable() and dockState().
  void buildDockMenu();
  // The shared table: up to ten items, each with its docking value as id.
  static MenuItem* dockMenuItems();
  // Handler of a picked docking item; the receiver is the window.
  static void dockPickedCallback(core::Signal& s);

 private:
  bool openerValid() const { return openerRect[2] >= openerRect[0] && openerRect[3] >= openerRect[1]; }
  bool openerNonEmpty() const { return openerRect[2] > openerRect[0] && openerRect[3] > openerRect[1]; }
  bool placeRule(int x, int y, int w, int h);
  bool placeNextToOpener(int w, int h);
  void endWith(int r);
  void hideWindow(bool askCanHide);
  void placeTitleButtons();
  int cornerInset() const;
  bool isModalOrPopup() const { return stateFlags & (WindowState::modal | WindowState::popup); }

  adt::SharedPtr<WindowStyle> _style;
};

// A toolkit callback for dialog buttons: ends the current modal window
// with the button's data as result.
void modalResultCallback(Fl_Widget* w, long r);


}  // namespace gui
