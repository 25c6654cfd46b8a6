#include "gui_ribbon.h"

#include <FL/Fl_Tooltip.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstring>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "common/svg_params.h"
#include "global_image_list.h"
#include "gui_draw.h"
#include "gui_painter.h"
#include "gui_system.h"
#include "gui_utils.h"

namespace gui {

namespace {

enum Part { PartImage = 0, PartText = 1, PartArrow = 2 };

bool emptyRect(const core::Rect& r) { return r.left >= r.right || r.top >= r.bottom; }
int width(const core::Rect& r) { return r.right - r.left; }
int height(const core::Rect& r) { return r.bottom - r.top; }
core::Rect rectXYWH(int x, int y, int w, int h) { return core::Rect{x, y, x + std::max(w, 0), y + std::max(h, 0)}; }

int pixelsOf(ImageSize s) {
  static const int edges[7] = {16, 24, 32, 48, 64, 128, 256};
  return s >= 0 && s < 7 ? edges[s] : 0;
}

}  // namespace

// ---- split button

SplitButton::SplitButton(const char* label, LayoutType type)
    : TextWidget<Fl_Button>(nullptr, wsButton), _layoutType(type) {
  copy_label(label);
  clientMargins(2, 2);
  box(FL_NO_BOX);
  widgetAlign(waNone);
  align(0);
  layout_flags(layout_flags() | LAYOUT_W | LAYOUT_H);
}

SplitButton::~SplitButton() {
  if (flags & OwnArrowTooltip) delete[] arrowTooltip;
}

void SplitButton::imageId(int id) {
  if (id == _imageId) return;
  _imageId = id;
  if (_imageSource == ImageId) redraw();
}

void SplitButton::relayoutParts() {
  imageRect = textPartRect = arrowPartRect = core::Rect{};
  if (autoSize()) {
    resize(x(), y(), 0, 0);
    relayout(LAYOUT_W | LAYOUT_H);
  } else {
    layout_flags(layout_flags() | LAYOUT_W | LAYOUT_H);
    layout();
  }
}

void SplitButton::imageSize(ImageSize s) {
  if (s == _imageSize) return;
  _imageSize = s;
  if (_imageSource == ImageId) relayoutParts();
}

void SplitButton::surfaceSize(int& w, int& h) const {
  SDL_Surface* s = _surface ? _surface->sdl() : nullptr;
  w = s ? s->w : 0;
  h = s ? s->h : 0;
}

void SplitButton::imageSurface(adt::SharedPtr<SdlSurface>&& s) {
  std::swap(_surface, s);
  if (!_surface && !s) return;
  if (_surface && s) {
    SDL_Surface* a = _surface->sdl();
    SDL_Surface* b = s->sdl();
    const int aw = a ? a->w : 0, ah = a ? a->h : 0, bw = b ? b->w : 0, bh = b ? b->h : 0;
    if (aw == bw && ah == bh) {
      if (_surface.get() != s.get() && _imageSource == Surface) redraw();
      return;
    }
  }
  if (_imageSource == Surface) relayoutParts();
}

void SplitButton::imageSource(ImageSource s) {
  if (s != ImageId && s != Surface) ADT_UNHANDLED_SWITCH(s);
  if (s == _imageSource) return;
  _imageSource = s;
  relayoutParts();
}

bool SplitButton::hasImage() const {
  switch (_imageSource) {
    case ImageId: return _imageId != 0;
    case Surface: return (bool)_surface;
  }
  ADT_UNHANDLED_SWITCH(_imageSource);
}

int SplitButton::imageWidth() const {
  switch (_imageSource) {
    case ImageId: return _imageId ? pixelsOf(_imageSize) : 0;
    case Surface: {
      int w, h;
      surfaceSize(w, h);
      return w;
    }
  }
  ADT_UNHANDLED_SWITCH(_imageSource);
}

int SplitButton::imageHeight() const {
  switch (_imageSource) {
    case ImageId: return _imageId ? pixelsOf(_imageSize) : 0;
    case Surface: {
      int w, h;
      surfaceSize(w, h);
      return h;
    }
  }
  ADT_UNHANDLED_SWITCH(_imageSource);
}

SplitButton::ArrowInfo SplitButton::arrowInfo() const {
  ArrowInfo i;
  i.arrowSize = arrowSize;
  i.arrowDirection = flags & ArrowDirectionMask;
  return i;
}

void SplitButton::arrowInfo(const ArrowInfo& arrowInfo) {
  // The condition reads as the log shows it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
  ADT_ASSERT(arrowInfo.arrowDirection == ArrowType::atNone && !arrowInfo.arrowSize ||
             arrowInfo.arrowDirection != ArrowType::atNone && arrowInfo.arrowSize > 0);
#pragma GCC diagnostic pop
  if (arrowInfo.arrowDirection < 0 || arrowInfo.arrowDirection > atDown)
    ADT_UNHANDLED_SWITCH(arrowInfo.arrowDirection);
  arrowSize = arrowInfo.arrowSize;
  flags = (uint16_t)((flags & ~ArrowDirectionMask) | arrowInfo.arrowDirection);
  relayoutParts();
}

int SplitButton::minArrowBoxSize() const {
  const int d = flags & ArrowDirectionMask;
  if (d == atNone) return 0;
  if (d > atDown) ADT_UNHANDLED_SWITCH(d);
  return arrowSize + 2;
}

void SplitButton::setArrowTooltip(const char* text, bool copy) {
  if (flags & OwnArrowTooltip) delete[] arrowTooltip;
  flags &= ~OwnArrowTooltip;
  arrowTooltip = text;
  if (copy && text) {
    char* own = new char[strlen(text) + 1];
    strcpy(own, text);
    arrowTooltip = own;
    flags |= OwnArrowTooltip;
  }
}

void SplitButton::autoSize(bool on) {
  flags = on ? flags | AutoSizeFlag : flags & ~AutoSizeFlag;
  relayout(LAYOUT_W | LAYOUT_H);
}

SplitButton::StateUnderlayingType SplitButton::necessaryForToggleButtonPart() const {
  if (monolithButton()) return ImagePushed;
  if (flags & ToggleImagePart) return ImagePushed;
  if (flags & ToggleDropDownPart) return DropDownPushed;
  resultUndefined(__FILE__, __LINE__, "necessaryForToggleButtonPart ");
}

void SplitButton::necessaryForToggleButtonPart(State part) {
  ADT_ASSERT(!monolithButton());
  switch (part) {
    case ImagePushed: flags = (uint16_t)((flags | ToggleImagePart) & ~ToggleDropDownPart); break;
    case DropDownPushed: flags = (uint16_t)((flags | ToggleDropDownPart) & ~ToggleImagePart); break;
    case ImageHover:
    case DropDownHover: somethingElseWasIntended(__LINE__);
    default: ADT_UNHANDLED_SWITCH(part);
  }
  redraw();
}

bool SplitButton::togglePartPushed() const {
  return monolithButton() || state == necessaryForToggleButtonPart();
}

SplitButton::StateUnderlayingType SplitButton::actualState() const {
  const StateUnderlayingType st = state;
  if (type() != FL_TOGGLE_BUTTON || !value()) return st;
  if (monolithButton()) return st == Idle ? (StateUnderlayingType)ImagePushed : st;
  const StateUnderlayingType part = necessaryForToggleButtonPart();
  const StateUnderlayingType overPart = part == ImagePushed ? ImageHover : DropDownHover;
  return st == overPart ? st : st | part;
}

const char* SplitButton::actualTooltip() const {
  if (arrowCallback && (state == DropDownHover || state == DropDownPushed)) return arrowTooltip;
  return tooltip();
}

void SplitButton::doCallback() {
  if (monolithButton()) {
    do_callback();
    return;
  }
  switch (state) {
    case ImageHover:
    case ImagePushed: do_callback(); break;
    case DropDownHover:
    case DropDownPushed: arrowCallback(this, arrowUserData); break;
    // Neither part is under the mouse: no command is meant.
    default: break;
  }
}

void SplitButton::setState(State s) {
  if (s == state) return;
  state = s;
  redraw();
}

void SplitButton::idle() {
  state = Idle;
  redraw();
}

core::Rect SplitButton::toWindow(const core::Rect& r) const {
  return core::Rect{r.left + x(), r.top + y(), r.right + x(), r.bottom + y()};
}

core::Rect SplitButton::textRect() const { return toWindow(textPartRect); }
core::Rect SplitButton::arrowRect() const { return toWindow(arrowPartRect); }

bool SplitButton::inside(const core::Rect& r, int px, int py) const {
  const core::Rect w = toWindow(r);
  return px >= w.left && px <= w.right && py >= w.top && py <= w.bottom;
}

void SplitButton::handleMovement() {
  if (!Fl::event_inside(this)) {
    idle();
  } else {
    const int mx = Fl::event_x(), my = Fl::event_y();
    State s = state;
    if (inside(imageRect, mx, my)) s = ImageHover;
    if (inside(textPartRect, mx, my) || inside(arrowPartRect, mx, my)) s = DropDownHover;
    setState(s);
  }
  const char* tip = arrowCallback && (state == DropDownHover || state == DropDownPushed) ? arrowTooltip : tooltip();
  Fl_Tooltip::enter_area(this, x(), y(), w(), h(), tip);
}

void SplitButton::handlePush() {
  if (!Fl::event_inside(this)) {
    idle();
    return;
  }
  const int mx = Fl::event_x(), my = Fl::event_y();
  if (inside(imageRect, mx, my)) state = ImagePushed;
  if (inside(textPartRect, mx, my) || inside(arrowPartRect, mx, my)) state = DropDownPushed;
  redraw();
}

template <bool toggle>
void SplitButton::handleDrag() {
  if (toggle)
    ADT_ASSERT(type() == FL_TOGGLE_BUTTON);
  else
    ADT_ASSERT(type() != FL_TOGGLE_BUTTON);
  handlePush();
  const char old = old_value();
  char target;
  if (state == Idle) {
    clear_changed();
    target = old;
  } else if (state == ImagePushed || state == DropDownPushed) {
    target = !old;
    if (toggle && arrowCallback && state != necessaryForToggleButtonPart()) target = old;
  } else {
    return;
  }
  if (value() == target) return;
  press_value(target);
  set_changed();
  redraw();
  if (when() & FL_WHEN_CHANGED) doCallback();
}

template void SplitButton::handleDrag<false>();
template void SplitButton::handleDrag<true>();

int SplitButton::handle(int event) {
  if (event == FL_DEACTIVATE || event == FL_ACTIVATE) {
    if (type() != FL_TOGGLE_BUTTON) {
      state = Idle;
      redraw();
      value(0);
    }
    return Fl_Button::handle(event);
  }
  if (!active_r() || !visible_r()) return 0;
  switch (event) {
    case FL_PUSH:
      if (!Fl::event_inside(this)) return Fl_Button::handle(event);
      if (Fl::option(Fl::OPTION_VISIBLE_FOCUS) && visible_focus()) take_focus();
      [[fallthrough]];
    case FL_DRAG:
      if (type() == FL_TOGGLE_BUTTON)
        handleDrag<true>();
      else
        handleDrag<false>();
      return 1;
    case FL_RELEASE: {
      if (value() == old_value() && state != ImagePushed && state != DropDownPushed) {
        if (when() & FL_WHEN_NOT_CHANGED) doCallback();
        return 1;
      }
      set_changed();
      if (type() == FL_TOGGLE_BUTTON && (monolithButton() || state == necessaryForToggleButtonPart()))
        old_value(value());
      else
        press_value(old_value());
      if (when() & (FL_WHEN_CHANGED | FL_WHEN_RELEASE)) {
        Fl_Widget_Tracker alive(this);
        doCallback();
        if (alive.exists()) idle();
      }
      return 1;
    }
    case FL_ENTER:
    case FL_MOVE:
      handleMovement();
      return state == Idle ? 0 : Fl_Button::handle(event);
    case FL_LEAVE: idle(); return 1;
    default: return Fl_Button::handle(event);
  }
}

// ---- layout

void SplitButton::calculateRects(core::Rect& image, core::Rect& text, core::Rect& arrow) const {
  image = text = arrow = core::Rect{};
  const int dx = client_dx(), dy = client_dy(), dw = client_dw(), dh = client_dh();
  const int B = minArrowBoxSize();
  const bool hasI = hasImage(), hasA = B > 0;
  const char* l = label();
  const bool hasT = l && *l;
  int IW = 0, IH = 0;
  if (hasI) {
    IW = imageWidth();
    IH = imageHeight();
    if (_imageSource == Surface && (flags & DevicePixelSurface) && fl_pixel_width > 0) {
      IW /= fl_pixel_width;
      IH /= fl_pixel_width;
    }
    ADT_ASSERT(IW > 0 && IH > 0);
  }
  int TW = 0, TH = 0;
  if (hasT) {
    fl_font(labelfont(), labelsize());
    fl_measure(l, TW, TH);
    TW += 4 * fl_pixel_width;
  }
  const int W = w(), H = h();

  if (autoSize()) {
    if (_layoutType == Horizontal) {
      int contentH = 0;
      if (hasI) contentH = std::max(contentH, IH);
      if (hasT) contentH = std::max(contentH, TH);
      if (hasA) contentH = std::max(contentH, B);
      const int ph = contentH + dh;
      int wi = 0, wt = 0, wa = 0;
      if (hasI) wi = (hasT || hasA) ? dx + IW + 2 : IW + dw;
      if (hasT) wt = !hasI && !hasA ? TW + dw : !hasI ? dx + TW + 2 : hasA ? TW + 2 : TW + dx;
      if (hasA) wa = (hasI || hasT) ? B + dx : B + dw;
      if (hasI) image = rectXYWH(0, 0, wi, ph);
      if (hasT) text = rectXYWH(wi, 0, wt, ph);
      if (hasA) arrow = rectXYWH(wi + wt, 0, wa, ph);
    } else {
      int pw = 0;
      if (hasI) pw = std::max(pw, IW + dw);
      if (hasT) pw = std::max(pw, TW + dw);
      if (hasA) pw = std::max(pw, B + dw);
      int hi = 0, ht = 0, ha = 0;
      if (hasI) hi = (hasT || hasA) ? dy + IH + 2 : IH + dh;
      if (hasT) ht = !hasI && !hasA ? TH + dh : !hasI ? dy + TH + 2 : hasA ? TH + 2 : TH + dy;
      if (hasA) ha = (hasI || hasT) ? B + dy : B + dh;
      if (hasI) image = rectXYWH(0, 0, pw, hi);
      if (hasT) text = rectXYWH(0, hi, pw, ht);
      if (hasA) arrow = rectXYWH(0, hi + ht, pw, ha);
    }
    return;
  }

  const int parts = hasI + hasT + hasA;
  if (parts == 0) return;
  if (parts == 1) {
    (hasI ? image : hasT ? text : arrow) = rectXYWH(0, 0, W, H);
    return;
  }
  if (_layoutType == Horizontal) {
    const int A = hasA ? dx + B : 0;
    if (hasI && hasT && !hasA) {
      const int iw = std::min(IW + 2, W);
      image = rectXYWH(0, 0, iw, H);
      text = rectXYWH(iw, 0, W - iw, H);
    } else if (hasI != hasT) {
      const int first = std::max(W - A - 2, 0);
      if (first <= 0) {
        arrow = rectXYWH(0, 0, W, H);
      } else {
        (hasI ? image : text) = rectXYWH(0, 0, first, H);
        arrow = rectXYWH(first, 0, W - first, H);
      }
    } else {
      const int iw = std::min(IW + 2, W);
      const int tw = std::max(W - iw - A - 2, 0);
      image = rectXYWH(0, 0, iw, H);
      text = rectXYWH(iw, 0, tw, H);
      arrow = rectXYWH(iw + tw, 0, std::max(W - iw - tw, 0), H);
    }
    return;
  }
  // Vertical at a given size.
  if (hasI && hasT && !hasA) {
    const int ih = std::min(IH + 2, H);
    image = rectXYWH(0, 0, W, ih);
    text = rectXYWH(0, ih, W, H - ih);
  } else if (hasI && !hasT) {
    if (IH + 2 + B + dh <= H) {
      const int ih = H - B - dy;
      if (ih <= 0 || W <= 0) {
        arrow = rectXYWH(0, 0, W, H);
      } else {
        image = rectXYWH(0, 0, W, ih);
        arrow = rectXYWH(0, ih, W, H - ih);
      }
    } else {
      const int iw = W - B - dx;
      if (iw <= 0 || H <= 0) {
        arrow = rectXYWH(0, 0, W, H);
      } else {
        image = rectXYWH(0, 0, iw, H);
        arrow = rectXYWH(iw, 0, W - iw, H);
      }
    }
  } else {
    const int ih = hasI ? std::min(IH + 2, H) : 0;
    if (hasI) image = rectXYWH(0, 0, W, ih);
    int wrapW = W, wrapH = 0;
    fl_font(labelfont(), labelsize());
    fl_measure(l, wrapW, wrapH);
    const int left = H - ih;
    const bool stacked = hasI ? wrapH + B + 2 + dy <= left : wrapH + B + 2 + dh <= H;
    if (stacked) {
      const int ah = B + dy;
      const int th = left - ah;
      if (th <= 0 || W <= 0) {
        arrow = rectXYWH(0, ih, W, left);
      } else {
        text = rectXYWH(0, ih, W, th);
        arrow = rectXYWH(0, ih + th, W, ah);
      }
    } else {
      const int tw = W - B - dx;
      if (tw <= 0 || left <= 0) {
        arrow = rectXYWH(0, ih, W, left);
      } else {
        text = rectXYWH(0, ih, tw, left);
        arrow = rectXYWH(tw, ih, W - tw, left);
      }
    }
  }
}

core::Size SplitButton::calculateSplitButtonSize() const {
  // The natural size, whatever the button's own setting.
  SplitButton& self = const_cast<SplitButton&>(*this);
  const uint16_t saved = flags;
  self.flags |= AutoSizeFlag;
  core::Rect i, t, a;
  calculateRects(i, t, a);
  self.flags = saved;
  core::Size s;
  for (const core::Rect* r : {&i, &t, &a}) {
    if (emptyRect(*r)) continue;
    s.width = std::max(s.width, r->right);
    s.height = std::max(s.height, r->bottom);
  }
  return s;
}

void SplitButton::layout() {
  if (!visible() || !layout_flags()) return;
  const unsigned char f = layout_flags();
  if (f & (LAYOUT_W | LAYOUT_H | LAYOUT_ALL)) {
    Fl_Widget::layout();
    core::Rect i, t, a;
    calculateRects(i, t, a);
    imageRect = i;
    textPartRect = t;
    arrowPartRect = a;
    redraw();
    if (autoSize()) {
      const core::Size s = calculateSplitButtonSize();
      resize(x(), y(), s.width, s.height);
    }
    if (layout_flags()) Fl_Widget::layout();
  } else {
    Fl_Widget::layout();
    redraw();
  }
}

core::Rect SplitButton::drawSpace(int part) const {
  const core::Rect* rects[3] = {&imageRect, &textPartRect, &arrowPartRect};
  const core::Rect& r = *rects[part];
  if (emptyRect(r)) return core::Rect{};
  const int dx = client_dx(), dy = client_dy(), W = w(), H = h();
  int l = r.left, t = r.top, rt = r.right, b = r.bottom;
  // The side facing a preceding part is kept; the arrow part's facing side
  // keeps the arrow box's margin.
  bool arrowStacked = false;
  if (part == PartArrow) {
    const core::Rect& before = !emptyRect(textPartRect) ? textPartRect : imageRect;
    arrowStacked = !emptyRect(before) && r.left == before.left;
  }
  const int offset = minArrowBoxSize() - arrowSize;
  if (r.left == 0)
    l += dx;
  else if (part == PartArrow && !arrowStacked)
    l += offset;
  if (r.top == 0)
    t += dy;
  else if (part == PartArrow && arrowStacked)
    t += offset;
  if (r.right == W)
    rt -= dx;
  else if (part != PartArrow)
    rt -= 2;
  if (r.bottom == H)
    b -= dy;
  else if (part != PartArrow)
    b -= 2;
  if (l > r.right) l = r.right;
  if (rt < l) rt = l;
  if (t > r.bottom) t = r.bottom;
  if (b < t) b = t;
  return toWindow(core::Rect{l, t, rt, b});
}

core::Rect SplitButton::imageDrawSpace() const { return drawSpace(PartImage); }
core::Rect SplitButton::textDrawSpace() const { return drawSpace(PartText); }
core::Rect SplitButton::arrowDrawSpace() const { return drawSpace(PartArrow); }

// ---- drawing

void SplitButton::draw() {
  ADT_ASSERT(visible() && damage());
  const StateUnderlayingType st = actualState();
  const ButtonStyle& s = buttonStyle();
  Fl_Color imageColor = s.color, dropColor = s.color, edge = Colors::clNone;
  if (st == Idle) {
  } else if (!monolithButton()) {
    if (st & ImagePushed) {
      imageColor = s.pushColor;
      edge = s.pushEdgeColor;
    } else if (st & ImageHover) {
      imageColor = s.hoverColor;
      edge = s.hoverEdgeColor;
    }
    if (st & DropDownPushed) {
      dropColor = s.pushColor;
      edge = s.pushEdgeColor;
    } else if (st & DropDownHover) {
      dropColor = s.hoverColor;
      edge = (st & ImagePushed) ? s.pushEdgeColor : s.edgeColor;
    }
  } else if (st & (ImageHover | DropDownHover)) {
    imageColor = dropColor = s.hoverColor;
    edge = s.hoverEdgeColor;
  } else if (st & (ImagePushed | DropDownPushed)) {
    imageColor = dropColor = s.pushColor;
    edge = s.pushEdgeColor;
  }
  auto fill = [](const core::Rect& r, Fl_Color c) {
    if (emptyRect(r) || !isColor(c) || !paint::draw) return;
    set_full_color(c, 255);
    paint::draw->fillRect(SDL_Rect{r.left, r.top, width(r), height(r)});
  };
  const core::Rect imageWin = toWindow(imageRect), textWin = textRect(), arrowWin = arrowRect();
  fill(imageWin, imageColor);
  fill(textWin, dropColor);
  fill(arrowWin, dropColor);
  if (w() >= 1 && h() >= 1 && isColor(edge) && drawEdges() && paint::draw) {
    set_full_color(edge, 255);
    paint::draw->rect(SDL_Rect{x(), y(), w(), h()});
  }
  const bool activeNow = active_r();

  const core::Rect ids = imageDrawSpace();
  if (!emptyRect(imageRect) && !emptyRect(ids)) {
    fl_push_clip(imageWin.left, imageWin.top, width(imageWin), height(imageWin));
    const int cx = ids.left + ((ids.right - ids.left) >> 1), cy = ids.top + ((ids.bottom - ids.top) >> 1);
    switch (_imageSource) {
      case ImageId: {
        ADT_ASSERT(_imageId);
        const int px = pixelsOf(_imageSize);
        SvgParameters params;
        const SvgParameters* p = nullptr;
        if (s.flags & ButtonStyle::RECOLOR_IMAGE) {
          switch (st & 0x0F) {
            case Idle: params.state = SvgParameters::STATE_NORMAL; break;
            case ImageHover: params.state = SvgParameters::STATE_HOVER; break;
            case ImagePushed: params.state = SvgParameters::STATE_PUSH; break;
            case DropDownHover:
              params.state = monolithButton() ? SvgParameters::STATE_HOVER : SvgParameters::STATE_NORMAL;
              break;
            case DropDownPushed:
              params.state = monolithButton() ? SvgParameters::STATE_PUSH : SvgParameters::STATE_NORMAL;
              break;
            default: params.state = SvgParameters::STATE_NORMAL; break;
          }
          uint32_t* slots[3] = {&params.color, &params.hover_color, &params.push_color};
          for (int i = 0; i < 3; i++)
            if (isColor(s.imageColors[i])) {
              *slots[i] = s.imageColors[i];
              params.setMask |= (uint8_t)(1 << i);
            }
          p = &params;
        }
        draw_image(_imageId, _imageSize, cx - px / 2, cy - px / 2, !activeNow, p);
        break;
      }
      case Surface: {
        SDL_Surface* bmp = _surface ? _surface->sdl() : nullptr;
        ADT_ASSERT(bmp && bmp->w && bmp->h);
        int bw = bmp->w, bh = bmp->h;
        if ((flags & DevicePixelSurface) && fl_pixel_width > 0) {
          bw /= fl_pixel_width;
          bh /= fl_pixel_width;
        }
        if (paint::draw) paint::draw->image(_surface, cx - bw / 2, cy - bh / 2, bw, bh);
        break;
      }
      default: ADT_UNHANDLED_SWITCH(_imageSource);
    }
    fl_pop_clip();
  }

  const core::Rect tds = textDrawSpace();
  if (!emptyRect(textPartRect) && !emptyRect(tds)) {
    fl_push_clip(textWin.left, textWin.top, width(textWin), height(textWin));
    fl_color(activeNow ? s.fontColor : s.disabledFontColor);
    fl_font(labelfont(), labelsize());
    draw_text(label(), tds.left, tds.top, width(tds), height(tds), align() | 0x40, !autoSize());
    fl_pop_clip();
  }

  const core::Rect ads = arrowDrawSpace();
  if (!emptyRect(arrowPartRect) && !emptyRect(ads)) {
    fl_push_clip(arrowWin.left, arrowWin.top, width(arrowWin), height(arrowWin));
    const ArrowInfo arrowInfo = this->arrowInfo();
    ADT_ASSERT(arrowInfo.arrowSize > 0);
    draw_arrow_icon(ads.left, ads.top, width(ads) + 1, height(ads) + 1, arrowInfo.arrowDirection, arrowInfo.arrowSize,
                    true, activeNow ? arrowColor : fl_inactive(arrowColor), true);
    fl_pop_clip();
  }
  clear_damage();
}

// ---- ribbon lines and groups

void RibbonLine::layout() { layoutPass(true); }

void RibbonLine::layoutPass(bool again) {
  if (!visible()) return;
  if (viewport_damage()) layout_flags(layout_flags() | LAYOUT_W | LAYOUT_H);
  if (!layout_flags()) return;
  Fl_Widget::layout();
  if (children() == 0) return;
  int cx, cy, cw, ch;
  client_rect(cx, cy, cw, ch);
  int X = cx - currentHorizontalOffset(), total = 0, lineH = -1;
  for (int i = 0; i < children(); i++) {
    Fl_Widget* c = child(i);
    if (!c->visible()) continue;
    c->resize(X, cy, c->w(), c->h());
    if (c->layout_flags()) c->layout();
    X += c->w() + 5;
    total += c->w() + 5;
    lineH = std::max(lineH, c->h());
  }
  // Without a visible group the line keeps its height.
  if (lineH < 0) lineH = h();
  if (allObjectsSameHeight())
    for (int i = 0; i < children(); i++) {
      Fl_Widget* c = child(i);
      if (c->visible()) c->resize(c->x(), c->y(), c->w(), lineH);
    }
  resize(x(), y(), std::max(w(), total), lineH);
  // Once more at most: children that size themselves on every pass would
  // otherwise keep the line laying out without end.
  if (layout_flags() && again) layoutPass(false);
}

void RibbonGroup::layout() {
  const MinimizedState s = minimizedState();
  switch (s) {
    case Normal:
    case NormalMinimizable: layoutNormal(); break;
    case Minimized: layoutMinimized(); break;
    default: ADT_UNHANDLED_SWITCH(s);
  }
}

void RibbonGroup::layoutNormal() {
  Fl_Widget* m = minimizedGroupWidget();
  if (m && m->visible()) m->hide();
  InternalGroup* content = internalGroup();
  if (content && !content->visible()) content->show();
  Group::layout();
  if (content) resize(x(), y(), std::max(w(), content->w()), std::max(h(), content->h()));
}

// ---- delimiter

Delimiter::Delimiter() : Widget<Fl_Widget>(nullptr, wsNone) { widgetAlign(waNone); }

Delimiter::~Delimiter() {}

void Delimiter::draw() {
  int cx, cy, cw, ch;
  client_rect(cx, cy, cw, ch);
  const int t = (int)(cw * widthRatio);
  if (t == 0 || !paint::draw) return;
  set_full_color(0xD0D0D000, 255);
  paint::draw->fillRect(SDL_Rect{cx + cw / 2 - t / 2, cy, t, ch});
}

// ---- errors

void resultUndefined(const char* file, int line, const char* what) {
  adt::StringBuffer text;
  text << "Result undefined in " << (what ? what : "") << adt::prettyPath(file) << ':' << line;
  throw adt::Exception(text.c_str());
}

void somethingElseWasIntended(int line) {
  adt::StringBuffer text;
  text << "Something else was intended in "
       << "void gui::SplitButton::necessaryForToggleButtonPart(gui::SplitButton::State)"
       << adt::prettyPath(__FILE__) << ':' << line;
  throw adt::Exception(text.c_str());
}

}  // namespace gui
