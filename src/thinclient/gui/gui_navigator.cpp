#include "gui_navigator.h"

#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "adt/adt_assert.h"
#include "font_manager.h"
#include "gui_decor.h"
#include "fltk/sdl_input.h"
#include "gui_painter.h"
#include "gui_system.h"
#include "gui_toolbar.h"
#include "style_checkbox.h"

namespace gui {

namespace {

using NS = NavigatorStyle;

void selectFont(const NavigatorStyle& s, bool bold) {
  if (bold && fontCache.count() > 0)
    fl_font(get_font(s.font, s.fontSize, 1), s.fontSize);
  else
    fl_font(s.font, s.fontSize);
}

struct Paddings {
  int l = 0, r = 0, t = 0, b = 0;
};

Paddings paddingsOf(const Navigator& nav) {
  Paddings p;
  if (nav.noPaddings) return p;
  const NavigatorStyle& s = nav.style();
  p.l = std::max(s.paddingLeft, 0);
  p.r = std::max(s.paddingRight, 0);
  p.t = std::max(s.paddingTop, 0);
  p.b = std::max(s.paddingBottom, 0);
  return p;
}

}  // namespace

// ---- navigator

Navigator::Navigator() : Group(nullptr, wsPanel) {
  box(FL_FLAT_BOX);
  chevronMenu.afterPopupSignal.attach(this, nullptr);
}

Navigator::~Navigator() { chevronItems.clear(); }

const NavigatorStyle& Navigator::style() const {
  if (ownStyle) return *ownStyle;
  if (NavigatorEditHost* host = editHost()) {
    adt::SharedPtr<EditStyle> es = host->navigatorEditStyle();
    const EditStyle& e = es ? *es : EditStyle::defaultStyleRef();
    const EditNavigatorStyle& n = e.navigatorStyle();
    ownStyle = adt::SharedPtr<NavigatorStyle>(const_cast<EditNavigatorStyle*>(&n));
    return *ownStyle;
  }
  return NavigatorStyle::defaultStyleRef();
}

NavigatorStyle& Navigator::styleCopy() {
  if (ownStyle && ownStyle->copied) return *ownStyle;
  const NavigatorStyle& base = style();
  NavigatorStyle* copy;
  if (const EditNavigatorStyle* e = dynamic_cast<const EditNavigatorStyle*>(&base))
    copy = new EditNavigatorStyle(*e);
  else
    copy = new NavigatorStyle(base);
  copy->copied = true;
  ownStyle = adt::SharedPtr<NavigatorStyle>(copy);
  return *copy;
}

int Navigator::iconSide() const { return largeImages ? decor::imageSide(imageSize) : 16; }

void Navigator::largeImageSize(int size) {
  if (size == imageSize) return;
  imageSize = size;
  if (largeImages) updateSizes();
}

unsigned Navigator::onEdge(const NavigatorButton& b) const {
  if (children() == 0) return 0;
  if (children() == 1 && child(0) == &b) return 0x30;
  if (!vertical) {
    if (b.x() == x()) return 0x10;
    if (b.x() + b.w() == x() + w()) return 0x20;
  } else {
    if (b.y() == y()) return 0x10;
    if (b.y() + b.h() == y() + h()) return 0x20;
  }
  return 0;
}

void Navigator::updateSizes() {
  const int gap = style().buttonGap;
  int cx, cy, cw, ch;
  client_rect(cx, cy, cw, ch);
  contentWidth = contentHeight = 0;
  int pos = vertical ? cy : cx;
  int placed = 0, extra = 0;
  for (int i = 0; i < children(); i++) {
    Fl_Widget* c = child(i);
    int w = c->w(), h = c->h();
    NavigatorButton* b = c->as_group() ? nullptr : dynamic_cast<NavigatorButton*>(c);
    if (b) {
      if (placed > 0 && (b->buttonFlags & NavigatorButton::SeparatorBefore)) extra = 6;
      if (!b->visible() && !(b->buttonFlags & NavigatorButton::Chevron)) continue;
      b->calcSizes(w, h);
      if (b->buttonFlags & NavigatorButton::Chevron) {
        chevronWidth = w;
        chevronHeight = h;
        if (!vertical)
          b->resize(cx + cw - w, cy, w, h);
        else
          b->resize(cx, cy + ch - h, w, h);
        continue;
      }
    } else if (!c->visible()) {
      continue;
    }
    int at = placed == 0 ? pos : extra == 0 ? pos + gap : pos + extra + 2 * gap;
    if (!vertical) {
      if (c->x() != at || c->y() != cy) c->position(at, cy);
      pos = at + w;
      if (b) contentHeight = std::max(contentHeight, h);
    } else {
      if (c->y() != at || c->x() != cx) c->position(cx, at);
      pos = at + h;
      if (b) contentWidth = std::max(contentWidth, w);
    }
    placed++;
    extra = 0;
  }
  if (!vertical)
    contentWidth = pos - cx;
  else
    contentHeight = pos - cy;
  for (int i = 0; i < children(); i++) {
    Fl_Widget* c = child(i);
    if (!c->visible()) continue;
    NavigatorButton* b = c->as_group() ? nullptr : dynamic_cast<NavigatorButton*>(c);
    int w = c->w(), h = c->h();
    if (b) b->calcSizes(w, h);
    if (!vertical)
      c->size(b ? w : c->w(), contentHeight);
    else
      c->size(contentWidth, b ? h : c->h());
  }
  if (autoSize) {
    int nw = contentWidth + client_dw(), nh = contentHeight + client_dh();
    if (nw != this->w() || nh != this->h()) size(nw, nh);
  }
}

void Navigator::drawNavigatorBox(const NavigatorStyle& s, int, bool) const {
  s.drawNavigatorBox(SDL_Rect{x(), y(), w(), h()}, vertical ? 0x01 : 0);
}

void Navigator::draw() {
  int cx, cy, cw, ch;
  client_rect(cx, cy, cw, ch);
  if (cw <= 0 || ch <= 0) return;
  const NavigatorStyle& s = style();
  const int client = vertical ? ch : cw;
  const int content = vertical ? contentHeight : contentWidth;
  const bool overflow = client < content;
  const int available = overflow ? client - (vertical ? chevronHeight : chevronWidth) : client;
  if (!editHost()) drawNavigatorBox(s, available, overflow);
  hiddenStart = hiddenEnd = -1;
  int drawn = 0, line = 0;
  const int gap = s.buttonGap;
  for (int i = 0; i < children(); i++) {
    Fl_Widget* c = child(i);
    NavigatorButton* b = c->as_group() ? nullptr : dynamic_cast<NavigatorButton*>(c);
    const uint32_t flags = b ? b->buttonFlags : 0;
    if ((flags & NavigatorButton::SeparatorBefore) && drawn > 0) line = 3;
    if (flags & NavigatorButton::Chevron) {
      if (overflow && cw >= c->w() && ch >= c->h()) {
        b->buttonFlags &= ~NavigatorButton::Overflowed;
        if (!vertical) {
          b->position(cx + cw - c->w(), c->y());
          hiddenEnd = b->x() - 1;
        } else {
          b->position(c->x(), cy + ch - c->h());
          hiddenEnd = b->y() - 1;
        }
      } else {
        b->buttonFlags |= NavigatorButton::Overflowed;
        continue;
      }
    } else {
      if (!c->visible()) continue;
      const int farEnd = vertical ? c->y() + c->h() : c->x() + c->w();
      if (farEnd > (vertical ? cy : cx) + available) {
        if (b) b->buttonFlags |= NavigatorButton::Overflowed;
        if (hiddenStart == -1) hiddenStart = vertical ? c->y() : c->x();
        continue;
      }
      if (b) b->buttonFlags &= ~NavigatorButton::Overflowed;
    }
    if (dividerBeforeFirst && drawn == 0) line = 3;
    if (line) {
      fl_color(s.dividerLineColor);
      if (!vertical) {
        int X = c->x() - 3 - gap;
        fl_line(X, c->y() + 3, X, c->y() + c->h() - 3);
      } else {
        int Y = c->y() - 3 - gap;
        fl_line(c->x() + 3, Y, c->x() + c->w() - 3, Y);
      }
    }
    drawn++;
    line = 0;
    draw_child(*c);
  }
}

int Navigator::handle(int event) {
  if (event == FL_FOCUS) return 0;
  const bool mouse = event == FL_PUSH || event == FL_RELEASE || event == FL_ENTER || event == FL_DRAG ||
                     event == FL_MOVE || event == FL_MOUSEWHEEL;
  if (mouse && Fl::event_inside(this) && hiddenStart >= 0 && hiddenStart <= hiddenEnd) {
    // While a toolbar shows captions its sections let such events through.
    Toolbar* tb = dynamic_cast<Toolbar*>(parent());
    if (!(tb && tb->showCaptions)) {
      int v = vertical ? Fl::event_y() : Fl::event_x();
      if (v >= hiddenStart && v <= hiddenEnd) return 1;
    }
  }
  return Group::handle(event);
}

void Navigator::chevronPopup() {
  chevronItems.clear();
  int count = 0;
  NavigatorButton* chevron = nullptr;
  for (int i = 0; i < children(); i++) {
    Fl_Widget* c = child(i);
    if (c->as_group()) continue;
    if (ToolbarSet* set = dynamic_cast<ToolbarSet*>(c)) {
      for (int n = 0; const MenuItem* e = set->getItemByIndex(n); n++) {
        MenuItem item = {};
        item.id = i;
        item.text = e->text;
        item.flags = e->flags;
        item.imageIndex = e->imageIndex;
        item.hint = e->hint;
        item.data = n;
        item.callback = chevronItemClick;
        chevronItems.pushBack(item);
      }
      continue;
    }
    NavigatorButton* b = dynamic_cast<NavigatorButton*>(c);
    if (!b) continue;
    if (b->buttonFlags & NavigatorButton::Chevron) {
      b->buttonFlags |= NavigatorButton::Checked;
      chevron = b;
      continue;
    }
    if (!b->visible() || !(b->buttonFlags & NavigatorButton::Overflowed)) continue;
    if (count > 0 && (b->buttonFlags & NavigatorButton::SeparatorBefore)) chevronItems.pushBack(*MenuItem::separator());
    MenuItem item = {};
    item.id = i;
    const char* tip = b->tooltip();
    item.text = b->caption.IsEmpty() && tip ? tip : b->caption.c_str();
    item.flags = (b->buttonFlags & NavigatorButton::Enabled ? 0 : MenuItemFlag::Disabled) |
                 (b->buttonFlags & NavigatorButton::Checked ? MenuItemFlag::Checked : 0);
    item.imageIndex = b->imageId;
    item.hint = tip;
    item.callback = chevronItemClick;
    chevronItems.pushBack(item);
    count++;
  }
  if (!chevron) return;
  if (largeImages)
    chevronMenu.options |= PopupMenu::LargeItems;
  else
    chevronMenu.options &= ~PopupMenu::LargeItems;
  chevronItems.pushBack(*MenuItem::null());
  chevronMenu.popupAt(chevron->x(), chevron->y(), chevron->w(), chevron->h(), chevronItems.data());
}

void Navigator::chevronItemClick(core::Signal& s) {
  Navigator* nav = dynamic_cast<Navigator*>(s.receiver());
  const MenuItem* item = static_cast<const MenuItem*>(s.data());
  if (!nav || !item || item->id < 0 || item->id >= nav->children()) return;
  Fl_Widget* c = nav->child(item->id);
  if (c->as_group()) return;
  if (ToolbarSet* set = dynamic_cast<ToolbarSet*>(c)) set->setCurrentItem((unsigned long)item->data);
  if (NavigatorButton* b = dynamic_cast<NavigatorButton*>(c)) b->doClick(true);
}

// ---- buttons

NavigatorButton::NavigatorButton() : TextWidget<Fl_Widget>(nullptr, wsNone) {
  widgetAlign(waNone);
  align(0);
  clientMargins(2, 2);
}

Navigator* NavigatorButton::navigator() const { return dynamic_cast<Navigator*>(parent()); }

int NavigatorButton::iconSide() const {
  Navigator* nav = navigator();
  return nav ? nav->iconSide() : 16;
}

bool NavigatorButton::showsCaption() const {
  return !(buttonFlags & NoCaption) || (buttonFlags & (Chevron | ShowCaption));
}

void NavigatorButton::calcSizes(int& w, int& h) {
  Navigator* nav = navigator();
  if (!nav) return;
  const NavigatorStyle& s = nav->style();
  const Paddings p = paddingsOf(*nav);
  const int icon = iconSide();
  const bool iconSlot = imageId > 0 || (buttonFlags & CheckBox);
  if (fixedWidth > 0) {
    w = fixedWidth;
  } else if (arrow != 0) {
    w = icon + 6 + p.l + p.r;
  } else {
    int room = iconSlot ? icon : 0;
    selectFont(s, s.boldChecked);
    int text = showsCaption() ? (int)fl_width(caption.c_str()) : 0;
    if (text > 0) room = room > 0 ? room + text + 3 : text;
    int base;
    if (buttonFlags & DropDown) {
      room = room > 0 ? room + 9 : 6;
      base = room + 8;
    } else {
      base = iconSlot ? room + 6 : room + 8;
    }
    w = trailingArrow ? std::max(base + trailingArrowSize + 3, icon) : std::max(base, icon);
    w += p.l + p.r;
  }
  if (fixedHeight > 0) {
    h = fixedHeight;
  } else {
    if (fixedWidth > 0 || arrow != 0) selectFont(s, s.boldChecked);
    int fh = fl_height();
    h = (iconSlot ? std::max(fh, icon) : fh) + 6 + p.t + p.b;
  }
}

void NavigatorButton::updateSizes() {
  if (!navigator()) return;
  int w = this->w(), h = this->h();
  calcSizes(w, h);
  if (w != this->w() || h != this->h()) size(w, h);
}

bool NavigatorButton::inDropDownArrowPart(int px, int py) {
  if (!(buttonFlags & DropDown)) return false;
  int rx = px - x(), ry = py - y();
  return ry >= 0 && ry < h() && rx >= w() - 11 && rx < w() && w() - 11 > 0;
}

void NavigatorButton::drawDropDownArrow(bool active, int X, int Y, int W, int H) {
  decor::arrowIcon(X + W - 13, (H % 2 == 0) ? Y + 1 : Y, 11, H, 5, 5, active, 0, false);
}

unsigned short NavigatorButton::collectButtonState() {
  const bool w1 = waitClickEvent(false);
  if (((buttonFlags & Pressed) && !w1) || waitClickEvent(true)) return NS::NavPushed;
  if (waitPopupAction()) return NS::NavPushed;
  if ((buttonFlags & Hover) && !w1) return NS::NavHover;
  if (buttonFlags & Checked) return NS::NavChecked;
  return 0;
}

unsigned short NavigatorButton::collectEditButtonState(NavigatorEditHost& edit) {
  unsigned short hint = (edit.inputFocused() || edit.isPopup()) ? NS::NavEditFocus
                        : edit.hovered()                          ? NS::NavEditHover
                                                                  : 0;
  unsigned short r = NS::NavEditButton | hint;
  if (edit.buttonType() == 0) return r;
  NavigatorButton* b1 = edit.btn1();
  NavigatorButton* b2 = edit.btn2();
  if (b1 && b2 && b1->visible() && b2->visible()) r |= (this == b2) ? NS::NavEditLower : NS::NavEditUpper;
  Navigator* first = edit.firstNavigator();
  Navigator* second = edit.secondNavigator();
  Navigator* mine = navigator();
  if (!second || !second->visible()) {
    r |= NS::NavEditRight;
  } else if (mine == second) {
    if (first && first->x() < second->x()) r |= NS::NavEditRight;
  } else if (mine == first) {
    if (second->x() < first->x()) {
      ADT_ASSERT(this == edit.btn1() || this == edit.btn2());
      r |= NS::NavEditRight;
    }
  }
  return r;
}

void NavigatorButton::drawButtonBox(const NavigatorStyle& s, const Navigator& nav, bool active) {
  unsigned short state = (unsigned short)nav.onEdge(*this);
  if (active) {
    state |= collectButtonState();
    if (NavigatorEditHost* host = nav.editHost()) state |= collectEditButtonState(*host);
  } else {
    state |= NS::NavDisabled;
  }
  if (nav.vertical) state |= NS::NavVertical;
  s.drawNavigatorButtonBox(SDL_Rect{x(), y(), w(), h()}, state);
}

void NavigatorButton::draw() {
  Navigator* nav = navigator();
  if (!visible() || (buttonFlags & Overflowed) || w() <= 0 || h() <= 0 || !nav) return;
  const NavigatorStyle& s = nav->style();
  const EditNavigatorStyle* es = dynamic_cast<const EditNavigatorStyle*>(&s);
  const bool active = nav->active_r() && (buttonFlags & Enabled);
  drawButtonBox(s, *nav, active);
  const Paddings p = paddingsOf(*nav);
  const int X = x() + p.l, Y = y() + p.t, W = w() - p.l - p.r, H = h() - p.t - p.b;
  if (arrow != 0) {
    Fl_Color c = 0;
    if (es) {
      unsigned short st = collectButtonState();
      Fl_Color pick = (st & NS::NavPushed) ? es->imageColors[2] : (st & NS::NavHover) ? es->imageColors[1]
                                                                                      : es->imageColors[0];
      if (isColor(pick)) c = pick;
    }
    bool look = active || (es && (es->editOptions & EditNavigatorStyle::KeepActiveLook));
    decor::arrowIcon(X, Y, W, H, arrow, arrowSize, look, c, es != nullptr);
  } else {
    const int icon = iconSide();
    const bool iconSlot = imageId > 0 || (buttonFlags & CheckBox);
    selectFont(s, s.boldChecked && (buttonFlags & Checked));
    const int capW = showsCaption() ? (int)fl_width(caption.c_str()) : 0;
    int total = iconSlot ? icon : 0;
    if (capW > 0) total = total > 0 ? total + capW + 3 : capW;
    int totalP = (buttonFlags & DropDown) ? total + (total == 0 ? 14 : 17) : total + 8;
    if (iconSlot) {
      int ix = (capW == 0 && !(buttonFlags & DropDown)) ? X + (W - icon) / 2 : X + 4;
      int iy = Y + (H - icon) / 2;
      if (buttonFlags & CheckBox) {
        if (nav->largeImages) ix += 4, iy += 4;
        CheckboxStyle::defaultStyleRef().drawCheckBox(ix + 1, iy + 2,
                                                      (buttonFlags & CheckBoxValue) ? CheckBoxChecked
                                                                                    : CheckBoxUnchecked,
                                                      active, false, false);
      } else {
        bool inactive = !active && !(es && (es->editOptions & EditNavigatorStyle::KeepActiveLook));
        decor::image(imageId, nav->largeImages ? nav->imageSize : 0, ix, iy, inactive, nullptr);
      }
    }
    if (buttonFlags & DropDown) drawDropDownArrow(active, X, Y, W, H);
    fl_color(active ? s.fontColor : fl_inactive(s.fontColor));
    if (buttonFlags & Chevron) {
      fl_draw(caption.c_str(), X, Y, W, H, nav->vertical ? FL_ALIGN_RIGHT : FL_ALIGN_TOP);
    } else if (capW != 0) {
      int tx = X + 4 + (iconSlot ? icon + 3 : 0);
      fl_draw(caption.c_str(), tx, Y, W - (totalP - capW), H, FL_ALIGN_CENTER);
    }
    if (trailingArrow)
      decor::arrowIcon(X + W - trailingArrowSize - 3, Y, trailingArrowSize, H, trailingArrow, trailingArrowSize,
                       active, 0, false);
  }
  if (isColor(indicatorColor) && paint::draw) {
    const bool small = !nav->largeImages;
    const bool thick = buttonFlags & ThickIndicator;
    int ox, oy, iw, ih;
    if (small)
      thick ? (ox = 5, oy = 15, iw = 11, ih = 2) : (ox = 6, oy = 16, iw = 10, ih = 1);
    else
      thick ? (ox = 7, oy = 19, iw = 15, ih = 3) : (ox = 8, oy = 20, iw = 14, ih = 2);
    set_full_color(indicatorColor, 255);
    paint::draw->fillRect(SDL_Rect{x() + p.l + indicatorDx + ox, y() + p.t + indicatorDy + oy, iw, ih});
  }
}

int NavigatorButton::handle(int event) {
  if (!visible() || (buttonFlags & Overflowed)) return 0;
  Navigator* nav = navigator();
  if (!nav || !nav->active_r()) return 1;
  const EditNavigatorStyle* es = dynamic_cast<const EditNavigatorStyle*>(&nav->style());
  Fl_Window* win = window();
  const bool inside = Fl::event_inside(this);
  const bool enabled = buttonFlags & Enabled;
  switch (event) {
    case FL_PUSH:
      if (Fl::event_button3() || fingerEvent())
        buttonFlags |= ContextPending;
      else
        buttonFlags &= ~ContextPending;
      if (Fl::event_button() != FL_LEFT_MOUSE) return Fl_Widget::handle(event);
      if (!enabled) return 1;
      buttonFlags |= Pressed;
      if (es && win)
        win->cursor((es->editOptions & EditNavigatorStyle::HandWhilePressed) ? FL_CURSOR_HAND : FL_CURSOR_DEFAULT);
      return 1;
    case FL_RELEASE:
      if (!enabled) return 1;
      if (Fl::event_button() == FL_LEFT_MOUSE && inside) {
        buttonFlags &= ~Pressed;
        if (es && win)
          win->cursor((es->editOptions & EditNavigatorStyle::HandCursor) ? FL_CURSOR_HAND : FL_CURSOR_DEFAULT);
        doClick(false);
        return 1;
      }
      buttonFlags &= ~Pressed;
      if (Fl::event_button() == FL_RIGHT_MOUSE && (buttonFlags & ContextPending)) {
        buttonFlags &= ~ContextPending;
        if (contextAction) contextAction(this, contextData);
      }
      return Fl_Widget::handle(event);
    case FL_ENTER:
      if (active_r() && win)
        win->cursor(es && (es->editOptions & EditNavigatorStyle::HandCursor) ? FL_CURSOR_HAND : FL_CURSOR_DEFAULT);
      [[fallthrough]];
    case FL_MOVE:
      buttonFlags = enabled ? buttonFlags | Hover : buttonFlags & ~Hover;
      buttonFlags &= ~ContextPending;
      return 1;
    case FL_LEAVE:
      buttonFlags &= ~Hover;
      if (win) win->cursor(FL_CURSOR_DEFAULT);
      return 1;
    case FL_DRAG:
      if (!inside) buttonFlags &= ~ContextPending;
      if (!enabled) return 1;
      if (Fl::event_button1()) {
        if (inside)
          buttonFlags = (buttonFlags | Pressed) & ~Hover;
        else
          buttonFlags = (buttonFlags & ~Pressed) | Hover;
      } else {
        buttonFlags = inside ? buttonFlags | Hover : buttonFlags & ~Hover;
      }
      return inside ? 1 : 0;
    case FL_HIDE:
      buttonFlags &= ~Hover;
      if (win) win->cursor(FL_CURSOR_DEFAULT);
      return Fl_Widget::handle(event);
    default: return Fl_Widget::handle(event);
  }
}

}  // namespace gui
