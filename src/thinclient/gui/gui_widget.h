// The widget template: any toolkit class T wrapped with an alignment and
// anchors kept in the toolkit's flag word, a natural size, a client area, a
// placement record for layouts and per-widget timeouts.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>

#include "adt/adt_strings.h"
#include "core/Signal.h"
#include "gui_copyable.h"
#include "gui_layout.h"

namespace gui {

// Size classes of new widgets: an index into the default-size tables.
enum WidgetSize {
  wsNone = 0,
  wsTiny = 1,     // 10 x 10
  wsSmall = 2,    // 15 x 15
  wsCheck = 3,    // 15 x 17
  wsIcon = 4,     // 18 x 18
  wsEdit = 5,     // 120 x 20
  wsButton = 6,   // 100 x 26
  wsLine = 7,     // 120 x 30
  wsBar = 8,      // 640 x 40
  wsPanel = 9,    // 320 x 240
  wsWindow = 10,  // 640 x 480
};

struct WidgetDeafultSizes {
  static const int _w[11];
  static const int _h[11];
};

// Alignment, stored shifted into bits 29-31 of the flag word.
enum WidgetAlign : unsigned {
  waNone = 0x00000000u,
  waLeft = 0x20000000u,
  waRight = 0x40000000u,
  waTop = 0x60000000u,
  waBottom = 0x80000000u,
  waClient = 0xA0000000u,
  waCenter = 0xC0000000u,
  waMask = 0xE0000000u,
};

// Anchors, bits 25-28 of the flag word. Left with Top keeps place and size.
enum WidgetAnchor : unsigned {
  anLeft = 0x02000000u,
  anTop = 0x04000000u,
  anRight = 0x08000000u,
  anBottom = 0x10000000u,
  anFixed = 0x06000000u,
  anMask = 0x1E000000u,
};

// Bit 22 of the flag word: the child is placed by its group's layout object.
constexpr unsigned LAYOUT_MANAGED = 0x00400000u;

inline unsigned widgetAlignOf(const Fl_Widget* w) { return w->all_flags() & waMask; }
inline unsigned widgetAnchorsOf(const Fl_Widget* w) { return w->all_flags() & anMask; }

// The client area of a widget, also offered by proxies of the scrolling code.
class ClientSize {
 public:
  virtual ~ClientSize() {}
  virtual int client_dx() const = 0;
  virtual int client_dy() const = 0;
  virtual int client_dw() const = 0;
  virtual int client_dh() const = 0;
  virtual void client_rect(int& x, int& y, int& w, int& h) const = 0;
  virtual void resizable_rect(int& x, int& y, int& w, int& h, int& minW, int& minH) = 0;
  virtual Fl_Group* getParentGroup() const = 0;
  virtual bool is_below_mouse() const = 0;
};

class CalcSize {
 public:
  virtual ~CalcSize() {}
  virtual int calc_w() = 0;
  virtual int calc_h() = 0;
  virtual void calc_size(int& w, int& h) = 0;
  virtual void set_calc_size() = 0;
};

class Alignable {
 public:
  virtual ~Alignable() {}
  virtual void widgetAlign(unsigned a) = 0;
  virtual void widgetAnchors(unsigned a) = 0;
  virtual const Ranking* ranking() const = 0;
  // Takes ownership of the record and frees the one held before.
  virtual Ranking* ranking(Ranking* r) = 0;
  // Gives the widget a ranking with the defaults and returns it for adjusting.
  Ranking* rank() { return ranking(new Ranking()); }
};

template <class T>
class Widget : public T,
               public ClientSize,
               public CalcSize,
               public Alignable,
               public core::CallbackSender,
               public core::CallbackReceiver {
 public:
  Widget(const char* label, WidgetSize size)
      : T(0, 0, WidgetDeafultSizes::_w[size], WidgetDeafultSizes::_h[size], label) {
    Fl_Group::current(nullptr);
    if (Fl_Group* p = this->parent()) {
      p->remove(*this);
      this->parent(nullptr);
    }
    this->clear_flags(waMask);
    this->align(0);
  }
  ~Widget() override { delete _ranking; }

  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  void widgetAlign(unsigned a) override {
    this->clear_flags(waMask);
    this->set_flags(a & waMask);
  }
  void widgetAnchors(unsigned a) override {
    this->clear_flags(anMask);
    this->set_flags(a & anMask);
  }
  unsigned widgetAlign() const { return this->all_flags() & waMask; }
  unsigned widgetAnchors() const { return this->all_flags() & anMask; }

  int calc_w() override { return this->w(); }
  int calc_h() override { return this->h(); }
  void calc_size(int& w, int& h) override {
    w = calc_w();
    h = calc_h();
  }
  void set_calc_size() override {
    int w = this->w(), h = this->h();
    calc_size(w, h);
    this->resize(this->x(), this->y(), w, h);
  }

  int client_dx() const override { return Fl::box_dx(this->box()) + _hMargin; }
  int client_dy() const override { return Fl::box_dy(this->box()) + _vMargin; }
  int client_dw() const override { return Fl::box_dw(this->box()) + 2 * _hMargin; }
  int client_dh() const override { return Fl::box_dh(this->box()) + 2 * _vMargin; }
  void client_rect(int& x, int& y, int& w, int& h) const override {
    x = this->x() + client_dx();
    y = this->y() + client_dy();
    w = this->w() - client_dw();
    h = this->h() - client_dh();
  }
  void resizable_rect(int& x, int& y, int& w, int& h, int& minW, int& minH) override {
    x = this->x();
    y = this->y();
    w = this->w();
    h = this->h();
    minW = minH = 0;
  }
  Fl_Group* getParentGroup() const override { return this->parent(); }
  bool is_below_mouse() const override { return Fl::belowmouse() == this; }
  void client_size(int w, int h) { this->resize(this->x(), this->y(), w + client_dw(), h + client_dh()); }

  const Ranking* ranking() const override { return _ranking; }
  Ranking* ranking(Ranking* r) override {
    if (r != _ranking) {
      delete _ranking;
      _ranking = r;
    }
    return _ranking;
  }
  Ranking* rankingRef() { return _ranking; }

  void clientMargins(int h, int v) {
    _hMargin = h;
    _vMargin = v;
  }
  int hMargin() const { return _hMargin; }
  int vMargin() const { return _vMargin; }

  // A toolkit timeout callback that calls F on the object given as data.
  template <class K, void (K::*F)()>
  static void widgetTimeout(void* data) {
    if (data) (static_cast<K*>(data)->*F)();
  }

 protected:
  Ranking* _ranking = nullptr;
  int _hMargin = 0;
  int _vMargin = 0;
};

// A widget whose natural size is that of its label text.
template <class T>
class TextWidget : public Widget<T> {
 public:
  TextWidget(const char* label, WidgetSize size) : Widget<T>(label, size) {}
  int calc_w() override {
    fl_font(this->labelfont(), this->labelsize());
    const char* l = this->label();
    return (int)fl_width(l ? l : "") + this->client_dw();
  }
  int calc_h() override {
    fl_font(this->labelfont(), this->labelsize());
    return fl_height() + this->client_dh();
  }
};

// Fills room in fixed layouts and layouts; draws nothing.
class Spacer : public Widget<Fl_Widget> {
 public:
  explicit Spacer(int size);
  void draw() override {}
};

}  // namespace gui
