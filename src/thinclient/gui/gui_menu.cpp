#include "gui_menu.h"

#include <FL/Fl_Tooltip.H>
#include <FL/fl_utf8.h>
#include <FL/fl_draw.H>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "adt/adt_hooks.h"
#include "adt/adt_strings.h"
#include "core/NetLink.h"
#include "global_image_list.h"
#include "gui_decor.h"
#include "gui_draw.h"
#include "gui_helpers.h"
#include "gui_navigator.h"
#include "gui_system.h"
#include "gui_utils.h"

namespace gui {

// ---- menu items

const MenuItem* MenuItem::separator() {
  static const MenuItem item = {-1, "", MenuItemFlag::Separator, 0, 0, nullptr, nullptr, nullptr, 0, nullptr,
                                0,  nullptr, 0, 0, false, 0};
  return &item;
}

const MenuItem* MenuItem::null() {
  static const MenuItem item = {};
  return &item;
}

namespace {

MenuItem builtSeparator() {
  MenuItem s = {};
  s.text = "";
  s.flags = MenuItemFlag::Separator;
  return s;
}

}  // namespace

DynamicMenuItems::DynamicMenuItems(const DynamicMenuItem* list) { add(list); }

void DynamicMenuItems::add(const DynamicMenuItem* list) {
  if (list) sources.pushBack(list);
}

void DynamicMenuItems::assign(const DynamicMenuItem* list) {
  clear();
  add(list);
}

void DynamicMenuItems::assign(const DynamicMenuItems& other) {
  clear();
  for (const DynamicMenuItem* s : other.sources) sources.pushBack(s);
}

void DynamicMenuItems::clear() {
  invalidate();
  sources.clear();
}

void DynamicMenuItems::invalidate() {
  built.clear();
  subMenus.clear();
}

MenuItem* DynamicMenuItems::items() {
  if (built.isEmpty()) create();
  return built.isEmpty() ? nullptr : built.data();
}

void DynamicMenuItems::create() {
  if (!built.isEmpty()) return;
  for (const DynamicMenuItem* s : sources) appendItems(built, s);
}

void DynamicMenuItems::appendItems(adt::Array<MenuItem>& target, const DynamicMenuItem* list) {
  pendingSeparator = false;
  for (const DynamicMenuItem* e = list; e && e->item; e++) append(target, *e);
  target.pushBack(*MenuItem::null());
}

void DynamicMenuItems::append(adt::Array<MenuItem>& target, const DynamicMenuItem& element) {
  const MenuItem* t = element.item;
  if (!t || t->isHidden()) return;
  if (t->isSeparator()) {
    pendingSeparator = pendingSeparator || !target.isEmpty();
    return;
  }
  if (pendingSeparator) target.pushBack(builtSeparator());
  pendingSeparator = false;
  MenuItem& copy = target.pushBack(*t);
  if (!element.subItems) return;
  const size_t at = target.count() - 1;
  (void)copy;
  // A pending separator of the nested list ends with it.
  const bool outerPending = pendingSeparator;
  adt::Array<MenuItem> nested;
  appendItems(nested, element.subItems);
  pendingSeparator = outerPending;
  subMenus.pushBack(std::move(nested));
  target[at].submenu = subMenus.back().data();
}

void removeExcessiveSeparators(adt::Array<MenuItem>& items) {
  bool nothingShown = true;
  size_t i = 0;
  while (i < items.count()) {
    const MenuItem& it = items[i];
    if (it.isHidden() || !it.isSeparator()) {
      if (!it.isHidden()) nothingShown = false;
      i++;
      continue;
    }
    if (nothingShown) {
      items.deleteAt(i);
      continue;
    }
    size_t j = i + 1;
    while (j < items.count() && items[j].isHidden()) j++;
    const bool shownItemFollows = j < items.count() && !items[j].isSeparator();
    if (shownItemFollows || i + 1 == items.count()) {
      i++;
      continue;
    }
    items.deleteAt(i);
  }
}

// ---- popup menu

adt::SharedPtr<WindowStyle> (*PopupMenu::formWindowStyleHook)(Fl_Widget* owner) = nullptr;
static const adt::HookRegistrar formStyleRegistrar(PopupMenu::formWindowStyleHook, "gui::PopupMenu::formWindowStyleHook");

PopupMenu::PopupMenu(MenuItem* items) : _items(items) {}

PopupMenu::~PopupMenu() {
  if (_deathFlag) *_deathFlag = true;
  _window.Free();
}

Fl_Widget* PopupMenu::ownerWidget() const { return dynamic_cast<Fl_Widget*>(beforePopupSignal.receiver()); }

bool PopupMenu::isShown() const { return _window && _window->visible(); }

void PopupMenu::popupAt(const core::Rect& anchor, MenuItem* items, core::PopupAlignment alignment) {
  if (items) _items = items;
  bool dead = false;
  _deathFlag = &dead;
  beforePopupSignal.call(this);
  if (dead) return;
  _deathFlag = nullptr;
  show(anchor, alignment, true);
}

void PopupMenu::popupAt(int x, int y, int w, int h, MenuItem* items) {
  popupAt(core::Rect{x, y, x + w, y + h}, items, core::paLeft);
}

void PopupMenu::popupAt(int x, int y, MenuItem* items) { popupAt(core::Rect{x, y, x, y}, items, core::paLeft); }

void PopupMenu::popupAt(const core::Point& p, MenuItem* items) { popupAt(p.x, p.y, items); }

void PopupMenu::popup(MenuItem* items) { popupAt(Fl::event_x(), Fl::event_y(), items); }

void PopupMenu::popupAsync(int x, int y) { popupAsync(x, y, 0, 0); }

void PopupMenu::popupAsync(int x, int y, int w, int h) {
  asyncRect = core::Rect{x, y, x + w, y + h};
  beforePopupSignal.call(this);
}

void PopupMenu::doAfterAsync() { show(asyncRect, core::paLeft, false); }

void PopupMenu::show(const core::Rect& anchor, core::PopupAlignment alignment, bool full) {
  if (!_items || !_items->text) return;
  MenuWindow* w = createMenuWindow(_items, nullptr, nullptr, alignment);
  _window.Free();
  _window = w;
  MenuGroup* g = w->group();
  if (full) g->hideEmptyIconColumn = options & HideEmptyIconColumn;
  g->numeration = numeration;
  g->selectFirst = options & SelectFirst;
  if (options & ConsumeOutsideClick)
    w->stateFlags |= WindowState::consumeClosingClick;
  else
    w->stateFlags &= ~WindowState::consumeClosingClick;
  g->itemChosenSignal.attach(this, completePopup);
  w->openerRect[0] = anchor.left;
  w->openerRect[1] = anchor.top;
  w->openerRect[2] = anchor.right;
  w->openerRect[3] = anchor.bottom;
  if (full) {
    w->maxVisibleCount = maxVisibleCount;
    w->quickSearchEnabled = quickSearchEnabled;
    w->setQuickSearchStyle(adt::SharedPtr<EditStyle>(quickSearchStyle));
  }
  w->set_calc_size();
  w->showPopup(this, notifyCancelPopup, nullptr);
}

MenuWindow* PopupMenu::createMenuWindow(MenuItem* items, MenuItem* parentItem, MenuWindow* parentWindow,
                                        core::PopupAlignment alignment) {
  DefaultMenuWindow* w = new DefaultMenuWindow(items, parentItem, parentWindow, alignment, options & LargeItems);
  if (!windowStyle && formWindowStyleHook)
    if (Fl_Widget* owner = ownerWidget()) windowStyle = formWindowStyleHook(owner);
  MenuGroup* g = w->group();
  // Without a style the rows take the default window style's look, as the
  // sub-menus opened from them do.
  const WindowStyle& s = windowStyle ? *windowStyle : WindowStyle::defaultStyleRef();
  g->color(s.color);
  g->labelfont((Fl_Font)s.font);
  g->labelsize((Fl_Fontsize)s.fontSize);
  g->labelcolor(s.fontColor);
  if (windowStyle) w->style(windowStyle);
  g->defaultLook = !windowStyle;
  w->set_calc_size();
  return w;
}

void PopupMenu::setQuickSearchStyle() {
  ADT_ASSERT(_window);
  _window->setQuickSearchStyle(adt::SharedPtr<EditStyle>(quickSearchStyle));
}

bool PopupMenu::compare(const MenuGroup* group) const { return group && _window && _window->group() == group; }

namespace {

// Gives the focus back to the owner widget when it can take it.
void focusOwner(PopupMenu& pm, bool checkModal) {
  Fl_Widget* owner = dynamic_cast<Fl_Widget*>(pm.afterPopupSignal.receiver());
  if (!owner || !owner->visible_r() || !owner->active_r()) return;
  PopupMenu::releaseChevron(owner);
  Window* modal = modal_window();
  if (!checkModal || !modal || modal->contains(owner)) owner->take_focus();
}

}  // namespace

void PopupMenu::completePopup(core::Signal& s) {
  PopupMenu* pm = dynamic_cast<PopupMenu*>(s.receiver());
  MenuItem* item = static_cast<MenuItem*>(s.data());
  if (!pm || !item) return;
  pm->_window->hide();
  const bool keepFocus = item->flags & MenuItemFlag::KeepFocus;
  bool dead = false;
  pm->_deathFlag = &dead;
  if (item->callback) {
    core::Signal once;
    core::CallbackReceiver* r = item->receiver ? item->receiver : pm->afterPopupSignal.receiver();
    once.attach(r, item->callback, (void*)item);
    once.call(pm);
  } else {
    core::Signal& a = pm->afterPopupSignal;
    a.attach(a.receiver(), a.callback(), (void*)item);
    a.call(pm);
  }
  if (dead) return;
  pm->_deathFlag = nullptr;
  pm->lastItem = item;
  if (!keepFocus) focusOwner(*pm, true);
}

void PopupMenu::notifyCancelPopup(core::Signal& s) {
  PopupMenu* pm = dynamic_cast<PopupMenu*>(s.receiver());
  if (!pm) return;
  bool dead = false;
  pm->_deathFlag = &dead;
  pm->cancelSignal.call(pm);
  if (dead) return;
  pm->_deathFlag = nullptr;
  focusOwner(*pm, false);
}

void PopupMenu::releaseChevron(Fl_Widget* widget) {
  Navigator* nav = dynamic_cast<Navigator*>(widget);
  if (!nav) return;
  for (int i = 0; i < nav->children(); i++)
    if (NavigatorButton* b = dynamic_cast<NavigatorButton*>(nav->child(i)))
      if (b->buttonFlags & NavigatorButton::Chevron) b->buttonFlags &= ~NavigatorButton::Checked;
}

// ---- quick-search edit

MenuSearchEdit::MenuSearchEdit(const char* text) : Edit(nullptr) { value(text); }

MenuSearchEdit::~MenuSearchEdit() {}

int MenuSearchEdit::marginLeft() const { return _customLeftMargin > 0 ? _customLeftMargin : 5; }

int MenuSearchEdit::handle(int event) {
  if (event == FL_KEYBOARD) {
    const int k = Fl::event_key();
    if ((k >= FL_Left && k <= FL_Down) || k == FL_Enter) return 0;
  }
  return Edit::handle(event);
}

void MenuSearchEdit::draw() {
  if (_style) {
    unsigned state = 0;
    if (Fl::focus() == this) state |= EditStyle::EditFocus;
    if (Fl::belowmouse() == this) state |= EditStyle::EditHover;
    _style->drawBox(SDL_Rect{x(), y(), w(), h()}, state);
  } else {
    fl_rectf(x(), y(), w(), h(), color());
  }
  fl_color(textcolor());
  const int left = marginLeft();
  drawtext(x() + left, y() + marginTop(), w() - left - marginRight(), h() - marginTop() - marginBottom());
}

// ---- menu group: rows, layout and drawing

namespace {

const char* const SYMBOLS[66] = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "А", "Б", "В", "Г", "Д", "Е", "Ж",
    "З", "И", "К", "Л", "М", "Н", "О", "П", "Р", "С", "Т", "У", "Ф", "Х", "Ц", "Ч", "Ш",
    "Щ", "Э", "Ю", "Я", "а", "б", "в", "г", "д", "е", "ж", "з", "и", "к", "л", "м", "н",
    "о", "п", "р", "с", "т", "у", "ф", "х", "ц", "ч", "ш", "щ", "э", "ю", "я"};

constexpr Fl_Color ROW_EDGE = 0x7F9DB900;       // 127, 157, 185
constexpr Fl_Color ROW_PRESSED = 0xC1DCFC00;    // 193, 220, 252
constexpr Fl_Color ROW_SELECTION = 0xDCEBFC00;  // 220, 235, 252
constexpr Fl_Color ROW_INNER = 0xDBEAFD00;      // 219, 234, 253
constexpr Fl_Color SEPARATOR_LINE = 0x99999900;

int textWidthOf(const char* s) { return (int)(fl_width(s) + 0.999); }

}  // namespace

MenuGroup::MenuGroup(MenuItem* menuItems, Fl_Group* parent) : Group(parent, wsPanel), items(menuItems) {
  clientMargins(2, 3);
}

MenuGroup::~MenuGroup() { removeHoverTimer(); }

void MenuGroup::removeHoverTimer() { Fl::remove_timeout(moveTimeout, this); }

MenuWindow* MenuGroup::menuWindow() const { return dynamic_cast<MenuWindow*>(parent()); }

bool MenuGroup::searching() const {
  MenuWindow* w = menuWindow();
  return w && w->quickSearchEnabled && w->searchEdit.size() > 0;
}

adt::LongString MenuGroup::item_number(core::PopupNumerationType numeration, const MenuItem& item) {
  if (item.isSeparator()) return adt::LongString();
  const int n = item.ordinal + 1;
  if (numeration == core::pnSymbols) return n < 66 ? adt::LongString(SYMBOLS[n]) : adt::LongString();
  if (numeration == core::pnNumbers) {
    adt::StringBuffer b;
    b << n;
    return adt::LongString(b);
  }
  return adt::LongString();
}

adt::LongString MenuGroup::displayText(const MenuItem& item) const {
  adt::LongString prefix = item_number(numeration, item);
  if (prefix.IsEmpty()) return adt::LongString(item.text ? item.text : "");
  adt::StringBuffer b;
  b.Append(prefix.c_str());
  b.Append(". ");
  b.Append(item.text ? item.text : "");
  return adt::LongString(b);
}

adt::LongString MenuGroup::shortcutText(const MenuItem& item) const {
  adt::StringBuffer b;
  if (item.shortcut) b.Append(fl_shortcut_label((unsigned)item.shortcut));
  if (item.shortcut2) {
    if (item.shortcut) b.Append(", ");
    b.Append(fl_shortcut_label((unsigned)item.shortcut2));
  }
  return adt::LongString(b);
}

int MenuGroup::_groupH() {
  MenuWindow* w = menuWindow();
  if (!w) return 0;
  int H = viewport_h() - 40;
  if (w->quickSearchEnabled) H = viewport_h() - w->searchEdit.h() - 45;
  if (rowHeight > 0) {
    const int L = rowHeight * w->maxVisibleCount;
    const int rounded = H - H % rowHeight;
    H = (L != 0 && L < rounded) ? L : rounded;
  }
  return H;
}

int MenuGroup::rowHeightOf(int index) const { return row(index)->isSeparator() ? separatorHeight : rowHeight; }

int MenuGroup::getElementOnScreenCount() {
  const int H = _groupH();
  int used = 0, n = 0;
  for (int i = _topItem; i < rowCount(); i++) {
    used += rowHeightOf(i);
    if (used > H) break;
    n++;
  }
  return n;
}

void MenuGroup::calculate() {
  fl_font(labelfont(), labelsize());
  fontSize = fl_size();
  margin = 3;
  checkSize = 16;
  textWidth = 0;
  smallFontSize = arrowSize = std::min(fontSize, 20);
  shortcutWidth = itemCount = totalHeight = 0;
  _activeItems.clear();
  rowOffsets.clear();

  fl_font(labelfont(), smallFontSize);
  gapWidth = textWidthOf("       ") + 50;
  fl_font(labelfont(), fontSize);

  const int quarterLimit = viewport_w() * 3 / 4;
  int captionLimit = quarterLimit;
  bool iconColumn = !hideEmptyIconColumn;
  const bool search = searching();

  int ordinal = 0;
  for (MenuItem* it = items; it && it->text; it++) {
    if (!it->isSeparator()) it->ordinal = ordinal++;
    if (it->isHidden()) continue;
    if (it->isSeparator() && search) continue;
    _activeItems.pushBack(it);
  }

  if (!defaultLook) {
    int widest = 0;
    bool anySub = false, anyShortcut = false;
    fl_font(labelfont(), smallFontSize);
    for (MenuItem* it : _activeItems) {
      if (it->isSeparator()) continue;
      adt::LongString sc = shortcutText(*it);
      if (!sc.IsEmpty()) {
        anyShortcut = true;
        widest = std::max(widest, textWidthOf(sc.c_str()));
      }
      anySub = anySub || it->submenu;
    }
    fl_font(labelfont(), fontSize);
    if (anyShortcut) widest += gapWidth;
    if (_activeItems.isEmpty())
      captionLimit = quarterLimit - iconSize() - 8;
    else
      captionLimit = quarterLimit - (widest + iconSize() + 8) - (anySub ? 2 * arrowSize : 0);
  }

  if (rowHeight == 0) {
    rowHeight = std::max(checkSize + 7, fl_height() + (large ? 15 : 7));
    separatorHeight = rowHeight / 2;
  }

  bool anySub = false;
  for (MenuItem* it : _activeItems) {
    rowOffsets.pushBack(totalHeight);
    if (it->isSeparator()) {
      totalHeight += separatorHeight;
      continue;
    }
    totalHeight += rowHeight;
    itemCount++;
    if (it->imageIndex || (it->flags & MenuItemFlag::Checked)) iconColumn = true;
    int cw = textWidthOf(displayText(*it).c_str());
    if (defaultLook) cw += large ? 16 : 4;
    if (it->submenu) cw += arrowSize;
    textWidth = std::max(textWidth, std::min(cw, captionLimit));
    adt::LongString sc = shortcutText(*it);
    if (!sc.IsEmpty()) {
      fl_font(labelfont(), smallFontSize);
      shortcutWidth = std::max(shortcutWidth, std::min(textWidthOf(sc.c_str()), captionLimit));
      fl_font(labelfont(), fontSize);
    }
    anySub = anySub || it->submenu;
  }

  textX = iconSize() + 8;
  if (defaultLook) {
    arrowColumn = anySub ? (large ? 14 : 12) : 0;
  } else {
    arrowColumn = anySub ? 2 * arrowSize : 0;
    if (shortcutWidth > 0) shortcutWidth += gapWidth;
  }
  if (!iconColumn) textX = 0;

  int H = _groupH();
  int S = 0;
  if (H < totalHeight) {
    visibleCount = getElementOnScreenCount();
    vertTotal = totalHeight + separatorHeight;
    vertVisible = H;
    vertStep = rowHeight;
    S = thickness();
    if (textWidth == captionLimit) textWidth -= S;
  } else {
    visibleCount = rowCount();
    vertTotal = vertVisible = vertStep = 0;
    H = totalHeight;
  }
  int W = std::max(textWidth + shortcutWidth + textX + S + arrowColumn + 8, 100);
  if (W > quarterLimit) {
    textWidth -= W - quarterLimit;
    W = quarterLimit;
  }
  resize(x(), y(), W, H + client_dh());
}

void MenuGroup::layout() {
  if (textWidth == 0 || rowHeight == 0) calculate();
  if (selectFirst && rowCount() > 0 && currentItem < 0 && rowSelectable(0)) currentItem = 0;
  Group::layout();
}

void MenuGroup::itemRect(int index, int& X, int& Y, int& W, int& H) {
  // index is not negative once the first test holds.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
  ADT_ASSERT(_topItem <= index && index < _activeItems.count());
#pragma GCC diagnostic pop
  int cx, cy, cw, ch;
  client_rect(cx, cy, cw, ch);
  X = cx;
  W = cw;
  Y = cy + rowOffsets[(size_t)index] - rowOffsets[(size_t)_topItem];
  H = rowHeightOf(index);
}

void MenuGroup::draw() {
  fl_rectf(x(), y(), w(), h(), color());
  int X, Y, W, H;
  client_rect(X, Y, W, H);
  const int S = scrollIsVert() ? std::min(thickness() + 1, 9) : 0;
  fl_font(labelfont(), labelsize());
  const int fh = fl_height();
  const int bottom = y() + h();
  int y0 = Y;
  for (int i = _topItem; i < rowCount() && y0 < bottom; i++) {
    MenuItem& it = *row(i);
    if (it.isSeparator()) {
      fl_color(SEPARATOR_LINE);
      fl_xyline(X, y0 + separatorHeight / 2, X + W - S);
      y0 += separatorHeight;
      continue;
    }
    const int R = rowHeight;
    const bool disabled = it.isDisabled();
    if (i == currentItem && it.selectable()) {
      if (pressState == FL_DRAG) {
        fl_rectf(X, y0, W - S, R, fl_color_average(FL_BACKGROUND_COLOR, ROW_PRESSED, 0.75f));
        fl_rect(X, y0, W - S, R, ROW_EDGE);
      } else if (pressState == FL_PUSH || pressState == FL_MOVE) {
        fl_rectf(X, y0, W - S, R, ROW_PRESSED);
        fl_rect(X, y0, W - S, R, ROW_EDGE);
      } else {
        draw_selection_bg(ROW_SELECTION, X, y0, W - S, R);
        fl_color(ROW_EDGE);
        draw_frame_rect(X - 1, y0 - 1, W - S + 2, R + 2);
        fl_color(ROW_INNER);
        draw_frame_rect(X, y0, W - S, R);
      }
    }
    const int textY = y0 + (R - fh) / 2;
    const int textH = R - (large ? 15 : 7);
    (void)textH;
    if (it.flags & MenuItemFlag::Checked) {
      const int side = checkSize + 2 + (large ? 10 : 0);
      drawBox(SDL_Rect{X + margin - 1, y0 + (R - side) / 2, side, side}, BorderRadius{},
              fl_color_average(FL_BACKGROUND_COLOR, ROW_PRESSED, 0.66f), ROW_EDGE, dcNone, deAll, 255, false);
    }
    if (it.imageIndex) {
      draw_image(it.imageIndex, large ? (ImageSize)1 : (ImageSize)0, X + margin, y0 + (R - iconSize()) / 2, disabled,
                 nullptr);
    } else if (it.flags & MenuItemFlag::Checked) {
      fl_color(FL_BLACK);
      if (large)
        draw_check_glyph(X + margin + 3, y0 + (R - 24) / 2 + 2);
      else
        draw_check_glyph(X + margin - 1, y0 + (R - 16) / 2 - 2);
    }
    adt::LongString text = displayText(it);
    const int avail = textWidth - (defaultLook ? (large ? 16 : 4) : 0);
    if (textWidthOf(text.c_str()) > avail) {
      const char* s = text.c_str();
      int fit = 0, pos = 0;
      const int n = text.Length();
      while (pos < n) {
        int len = std::max(1, fl_utf8len1(s[pos]));
        if (textWidthOf(adt::LongString(s, std::min(pos + len, n)).c_str()) > avail) break;
        pos += len;
        fit++;
      }
      if (fit > 3) truncateString(text, fit - 3);
    }
    Fl_Color lc = labelcolor();
    fl_color(disabled ? fl_inactive(lc) : (it.flags & MenuItemFlag::Accent) ? (Fl_Color)216 : lc);
    fl_draw(text.c_str(), X + textX, textY + fh - fl_descent());
    if (it.shortcut || it.shortcut2) {
      adt::LongString sc = shortcutText(it);
      if (!defaultLook) fl_font(labelfont(), smallFontSize);
      fl_color(disabled ? fl_inactive(lc) : lc);
      const int sx = X + W - arrowColumn - shortcutWidth - S;
      fl_draw(sc.c_str(), sx, y0, shortcutWidth - 4, R, FL_ALIGN_RIGHT | FL_ALIGN_INSIDE);
      if (!defaultLook) fl_font(labelfont(), labelsize());
    }
    if (it.submenu) {
      const Fl_Color ac = disabled ? 0x80808000 : 0;
      if (defaultLook) {
        const int A = fh - fl_descent() - (large ? 0 : 4);
        draw_arrow_icon(X + W - arrowColumn - 4 - S, textY + 3, A, A, 2, A, !disabled, ac, false);
      } else {
        draw_arrow_icon(X + W + arrowSize / 2 - arrowColumn - S, y0, arrowSize, R, 2, arrowSize, !disabled, ac, false);
      }
    }
    y0 += R;
  }
  if (scrollIsVert()) scroll_draw(*this, X + W, Y + H);
}

// ---- menu group: mouse, keys and scrolling

void MenuGroup::raise(core::Signal& s, MenuItem* item) {
  s.attach(s.receiver(), s.callback(), (void*)item);
  s.call(this);
}

int MenuGroup::mouseToItemIndex(int mx, int my) {
  int X, Y, W, H;
  client_rect(X, Y, W, H);
  if (rowCount() == 0 || mx < X || mx >= X + W || my < Y || my >= Y + H) return -1;
  int top = Y;
  for (int i = _topItem; i < rowCount(); i++) {
    const int rh = rowHeightOf(i);
    if (my >= top && my < top + rh) return i;
    top += rh;
  }
  return -1;
}

int MenuGroup::getScrollIndex(int position) {
  int lo = 0, hi = (int)rowOffsets.count() - 1, found = 0;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    if (rowOffsets[(size_t)mid] <= position) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return found;
}

void MenuGroup::doVertScroll(int position) {
  if (rowHeight <= 0 || rowOffsets.isEmpty()) return;
  _topItem = getScrollIndex(position);
  vertValue = rowOffsets[(size_t)_topItem];
  visibleCount = getElementOnScreenCount();
  redraw();
}

void MenuGroup::moveTimeout(void* data) {
  MenuGroup* g = static_cast<MenuGroup*>(data);
  if (!g) return;
  if (g->mouseToItemIndex() == g->currentItem && g->rowSelectable(g->currentItem))
    g->raise(g->expandSignal, g->current());
}

int MenuGroup::handle_scroll(int event) {
  if (scroll_handle(*this, event)) return 1;
  const int my = Fl::event_y();
  if (visibleCount < 1 || visibleCount >= rowCount()) {
    dragging = false;
    if ((event == FL_DRAG && Fl::event_button3()) || event == FL_RELEASE || event == FL_FOCUS ||
        event == FL_UNFOCUS)
      return handleParentScrollable(*this, event);
    return 0;
  }
  auto startDrag = [&] {
    dragging = true;
    dragStartTop = _topItem;
    dragStartY = my;
  };
  switch (event) {
    case FL_PUSH:
      if (Fl::event_button() == FL_RIGHT_MOUSE && Fl::event_inside(this)) {
        startDrag();
        return 1;
      }
      return 0;
    case FL_DRAG: {
      if (!Fl::event_button3()) return 0;
      if (!dragging) {
        if (Fl::pushed() != this) return 0;
        startDrag();
        return 1;
      }
      const int inner = std::max(1, h() - client_dh());
      int top = (dragStartY - my) * visibleCount / inner + dragStartTop;
      top = std::max(0, std::min(top, rowCount() - visibleCount));
      if (top == _topItem) return handleParentScrollable(*this, event), 1;
      doVertScroll(rowOffsets[(size_t)top]);
      return 1;
    }
    case FL_RELEASE:
      if (Fl::event_button3()) handleParentScrollable(*this, event);
      if (dragging) {
        dragging = false;
        return 1;
      }
      return 0;
    case FL_UNFOCUS: dragging = false; return 0;
    default: return 0;
  }
}

int MenuGroup::handle_mouse(int event, bool) {
  pressState = (Fl::event_state() & FL_BUTTON1) ? event : 0;
  const int previous = currentItem;
  const int index = mouseToItemIndex();
  switch (event) {
    case FL_PUSH: {
      currentItem = index;
      if (handle_scroll(event)) return 1;
      removeHoverTimer();
      if (rowSelectable(currentItem)) raise(expandSignal, current());
      damage_viewport();
      return 1;
    }
    case FL_RELEASE: {
      currentItem = index;
      if (handle_scroll(event)) return 1;
      removeHoverTimer();
      if (rowSelectable(currentItem)) {
        MenuItem* it = current();
        raise(it->submenu ? expandSignal : itemChosenSignal, it);
      }
      return 1;
    }
    case FL_MOUSEWHEEL: {
      if (!scrollIsVert()) return 0;
      const int maxTop = std::max(0, (int)rowOffsets.count() - visibleCount);
      const int top = std::max(0, std::min(_topItem + Fl::event_dy(), maxTop));
      doVertScroll(rowOffsets[(size_t)top]);
      return 1;
    }
    case FL_MOVE:
      if (globalFrameNo == frameStamp) return 0;
      currentItem = index;
      if (currentItem != previous && current() && !current()->isSeparator() && !current()->isHidden()) {
        Fl_Tooltip::exit(this);
        tooltip(current()->hint);
        Fl_Tooltip::enter(this);
      }
      break;
    case FL_DRAG: break;
    default: return 0;
  }
  currentItem = index;
  if (handle_scroll(event)) return 1;
  if (!rowSelectable(currentItem))
    removeHoverTimer();
  else if (currentItem != previous)
    Fl::add_timeout(0.2, moveTimeout, this);
  return 1;
}

int MenuGroup::handle_key_down() {
  frameStamp = globalFrameNo;
  removeHoverTimer();
  const int key = Fl::event_key();
  if (key == FL_Enter || key == FL_KP_Enter) {
    if (rowSelectable(currentItem)) {
      MenuItem* it = current();
      raise(it->submenu ? expandSignal : itemChosenSignal, it);
    }
    return 1;
  }
  if (key != FL_Up && key != FL_Down && key != FL_Left && key != FL_Right) return 0;
  if (!is_modifier_key(false, false, false)) return 0;
  const bool onScreen = currentItem >= _topItem && currentItem < _topItem + visibleCount;
  switch (key) {
    case FL_Up: {
      int start;
      if (!onScreen) {
        currentItem = _topItem + visibleCount - 1;
        start = currentItem;
      } else {
        start = currentItem - 1;
      }
      int found = start;
      while (found >= 0 && !rowSelectable(found)) found--;
      if (found >= 0 && found != currentItem) {
        currentItem = found;
        if (found < _topItem && scrollIsVert()) doVertScroll(rowOffsets[(size_t)found]);
        raise(expandSignal, current());
      }
      return 1;
    }
    case FL_Down: {
      if (currentItem >= rowCount()) return 1;
      int start;
      if (!onScreen) {
        currentItem = _topItem;
        start = _topItem;
      } else {
        start = currentItem + 1;
      }
      int found = start;
      while (found < rowCount() && !rowSelectable(found)) found++;
      if (found < rowCount() && found != currentItem) {
        const int moved = found - currentItem;
        if (found >= _topItem + visibleCount && scrollIsVert()) {
          const int top = std::min(_topItem + moved, rowCount() - 1);
          doVertScroll(rowOffsets[(size_t)top]);
        }
        currentItem = found;
        raise(expandSignal, current());
      }
      return 1;
    }
    case FL_Right:
      if (rowSelectable(currentItem))
        nextSignal.call(this);
      else
        nextUndefinedSignal.call(this);
      return 1;
    default: prevSignal.call(this); return 1;
  }
}

int MenuGroup::handle_text() {
  const char* typed = Fl::event_text();
  const int n = Fl::event_length();
  if (!typed || n <= 0 || *typed == 0) return 0;
  if (Fl::event_state() & (FL_ALT | FL_CTRL | FL_META)) return 0;
  if (rowCount() == 0 || numeration == core::pnNone) return 1;
  for (int i = 0; i < rowCount(); i++) {
    MenuItem& it = *row(i);
    if (it.isSeparator() || it.isHidden() || it.isDisabled()) continue;
    adt::LongString text = displayText(it);
    if (text.Length() < n || memcmp(text.c_str(), typed, (size_t)n) != 0) continue;
    currentItem = i;
    if (i < _topItem || i > _topItem + visibleCount) {
      ADT_ASSERT(scrollIsVert());
      const int top = i < _topItem ? i : std::max(0, i - visibleCount);
      doVertScroll(rowOffsets[(size_t)top]);
    }
    raise(it.submenu ? expandSignal : itemChosenSignal, &it);
    return 1;
  }
  return 1;
}

int MenuGroup::handle_shortcut(MenuItem* menu, int depth) {
  if (!menu || !menu->text) return 0;
  for (MenuItem* it = menu; it->text; it++) {
    if (it->submenu || !it->selectable()) continue;
    if ((it->shortcut && Fl::test_shortcut((unsigned)it->shortcut)) ||
        (it->shortcut2 && Fl::test_shortcut((unsigned)it->shortcut2))) {
      raise(itemChosenSignal, it);
      return 1;
    }
  }
  for (MenuItem* it = menu; it->text; it++)
    if (it->submenu && it->selectable() && handle_shortcut(it->submenu, depth + 1)) return 1;
  return 0;
}

int MenuGroup::handle(int event) {
  switch (event) {
    case FL_PUSH:
    case FL_RELEASE:
    case FL_DRAG:
    case FL_MOVE:
    case FL_MOUSEWHEEL: return handle_mouse(event, false);
    case FL_ENTER:
    case FL_FOCUS: return 1;
    case FL_KEYBOARD: return handle_key_down();
    case FL_LEAVE: removeHoverTimer(); break;
    default: break;
  }
  if (handle_scroll(event)) return 1;
  return Group::handle(event);
}

// ---- menu window

MenuWindow::MenuWindow(MenuItem*, MenuItem* item, MenuWindow* parent, core::PopupAlignment alignment, bool)
    : Window("", alignment == core::paRight ? 0x160A : 0x60A),
      parentWindow(parent),
      rootWindow(parent ? (parent->rootWindow ? parent->rootWindow : parent) : nullptr),
      parentItem(item),
      level(parent ? parent->level + 1 : 0) {
  searchEdit.customLeftMargin(0);
  add(searchEdit);
  add(searchIcon);
  searchEdit.callback(onSearchChanged, this);
  searchEdit.when(FL_WHEN_CHANGED);
  searchEdit.deactivate();
  searchEdit.hide();
  searchIcon.hide();
  resizable(nullptr);
  clear_visible_focus();
}

MenuWindow::~MenuWindow() {
  hide();
  destroySubWindow();
}

void MenuWindow::destroySubWindow() { subWindow.Free(); }

MenuWindow* MenuWindow::deepestWindow() {
  MenuWindow* w = this;
  while (w->subWindow) w = w->subWindow.get();
  return w;
}

void MenuWindow::setMenuCallback(core::CallbackReceiver* receiver, void (*handler)(core::Signal&)) {
  group()->itemChosenSignal.attach(receiver, handler);
}

void MenuWindow::show() {
  Window::show();
  if (level == 0) Fl::focus(group());
  Fl::belowmouse(this);
}

void MenuWindow::layout() {
  group()->layout();
  Window::layout();
}

void MenuWindow::calc_size(int& W, int& H) {
  MenuGroup* g = group();
  g->calculate();
  const int editH = quickSearchEnabled ? searchEdit.h() : 0;
  const int cx = x() + client_dx(), cy = y() + client_dy();
  const bool limited = g->h() > viewport_h() - 20;
  if (limited) {
    g->resize(cx, cy + 16, g->w(), viewport_h() - client_dh() - 52);
  } else {
    g->resize(cx, cy + (editH ? editH + 6 : 0), g->w(), g->h());
  }
  if (quickSearchEnabled) {
    searchEdit.activate();
    searchEdit.show();
    searchEdit.resize(cx + 4, cy + 4, g->w() - 8, searchEdit.h());
    searchIcon.imageId(1120);
    searchIcon.color(searchEdit.color());
    searchIcon.labelcolor(searchEdit.textcolor());
    searchIcon.box(FL_NO_BOX);
    searchIcon.resize(searchEdit.x() + 4, searchEdit.y() + (searchEdit.h() - 16) / 2, 16, 16);
    searchIcon.show();
    searchEdit.customLeftMargin(23);
  } else {
    searchEdit.deactivate();
    searchEdit.hide();
    searchEdit.resize(cx, cy, 0, 0);
    searchIcon.hide();
    searchIcon.resize(cx, cy, 0, 0);
  }
  W = g->w() + client_dw();
  H = g->h() + client_dh() + (limited ? 32 : (editH ? editH + 5 : 0));
}

int MenuWindow::handle(int event) {
  if (event == FL_KEYBOARD) {
    if (deepestWindow()->group()->handle_text()) return 1;
    // Keys the quick-search edit leaves go to the rows, not to focus navigation.
    const int k = Fl::event_key();
    const bool rowKey = (k >= FL_Left && k <= FL_Down) || k == FL_Enter || k == FL_KP_Enter;
    if (rowKey && Fl::focus() == &searchEdit) return group()->handle_key_down();
    return Window::handle(event);
  }
  if (event == FL_SHORTCUT) {
    MenuWindow* root = rootWindow ? rootWindow : this;
    if (root->group()->handle_shortcut(root->group()->items, 0)) return 1;
    return Window::handle(event);
  }
  return Window::handle(event);
}

void MenuWindow::expand() {
  MenuGroup* g = group();
  auto closeSub = [&] {
    g->frameStamp = globalFrameNo;
    Fl::focus(g);
    destroySubWindow();
  };
  if (g->currentItem < 0) {
    closeSub();
    return;
  }
  MenuItem* it = g->row(g->currentItem);
  if (!it || !it->selectable()) return;
  if (!it->submenu) {
    closeSub();
    return;
  }
  if (subWindow) {
    if (subWindow->parentItem == it) {
      MenuGroup* sg = subWindow->group();
      sg->frameStamp = globalFrameNo;
      Fl::focus(sg);
      subWindow->destroySubWindow();
      return;
    }
    closeSub();
  }
  int X, Y, W, H;
  g->itemRect(g->currentItem, X, Y, W, H);
  MenuWindow* sub = createMenuWindow(it->submenu, it, this, core::paLeft, g->large);
  subWindow = sub;
  sub->group()->hideEmptyIconColumn = g->hideEmptyIconColumn;
  sub->maxVisibleCount = it->maxVisibleCount;
  sub->quickSearchEnabled = it->quickSearchEnabled;
  sub->setQuickSearchStyle(adt::SharedPtr<EditStyle>(quickSearchStyle));
  sub->openerRect[0] = sub->openerRect[2] = X + W + 1;
  sub->openerRect[1] = sub->openerRect[3] = Y - 1;
  sub->set_calc_size();
  sub->Window::show(rootWindow ? (Fl_Group*)rootWindow : (Fl_Group*)this);
}

void MenuWindow::activateNext(bool forward) {
  if (forward) {
    if (!subWindow) expand();
    if (subWindow) {
      MenuGroup* sg = subWindow->group();
      Fl::focus(sg);
      sg->currentItem = 0;
    }
    return;
  }
  if (!parentWindow) return;
  MenuGroup* pg = parentWindow->group();
  pg->frameStamp = globalFrameNo;
  Fl::focus(pg);
  parentWindow->destroySubWindow();
}

void MenuWindow::collapseEx() {
  MenuGroup* g = group();
  g->frameStamp = globalFrameNo;
  Fl::focus(g);
  destroySubWindow();
}

void MenuWindow::expandCallback(core::Signal& s) {
  if (MenuWindow* w = dynamic_cast<MenuWindow*>(s.receiver())) w->expand();
}

void MenuWindow::nextCallback(core::Signal& s) {
  if (MenuWindow* w = dynamic_cast<MenuWindow*>(s.receiver())) w->activateNext(s.intData() == 1);
}

void MenuWindow::nextUndefinedCallback(core::Signal& s) {
  if (MenuWindow* w = dynamic_cast<MenuWindow*>(s.receiver())) w->activateNextUndefined();
}

void MenuWindow::onSearchChanged(Fl_Widget* edit, void* data) {
  MenuWindow* w = static_cast<MenuWindow*>(data);
  MenuSearchEdit* e = dynamic_cast<MenuSearchEdit*>(edit);
  if (!w || !e) return;
  MenuGroup* g = w->group();
  const char* pattern = e->value() ? e->value() : "";
  for (MenuItem* it = g->items; it && it->text; it++) {
    if (it->isSeparator()) continue;
    adt::LongString text = g->displayText(*it);
    if (!*pattern || strstr(text.c_str(), pattern))
      it->flags &= ~MenuItemFlag::Hidden;
    else
      it->flags |= MenuItemFlag::Hidden;
  }
  g->_topItem = 0;
  g->vertValue = 0;
  const int gx = g->x(), gy = g->y(), gh = g->h();
  g->calculate();
  fl_font(e->textfont(), e->textsize());
  int width = std::max(100, e->customLeftMargin() + textWidthOf(pattern) + 23);
  width = std::max(width, g->w());
  width = std::min(width, viewport_w() * 3 / 4);
  g->resize(gx, gy, width, gh);
  const int editH = e->h();
  w->size(width + w->client_dw(), gh + w->client_dh() + (editH ? editH + 5 : 0));
  e->resize(e->x(), e->y(), width - 8, e->h());
  w->redraw();
}

void MenuWindow::setQuickSearchStyle(adt::SharedPtr<EditStyle>&& style) {
  quickSearchStyle = style ? std::move(style) : EditStyle::defaultStyle();
  const bool own = quickSearchStyle.get() != &EditStyle::defaultStyleRef();
  const EditStyle& s = *quickSearchStyle;
  searchEdit._style = quickSearchStyle;
  searchEdit.textProps(s.font, s.fontSize, s.fontColor);
  searchEdit.color(s.color);
  searchEdit.cursor_color(s.fontColor);
  searchEdit.edgeColor(s.edgeColor);
  searchEdit.hoverEdgeColor(s.hoverEdgeColor);
  searchEdit.focusEdgeColor(s.focusEdgeColor);
  searchEdit.box(s.frameMetric < 1 ? FL_FLAT_BOX : (Fl_Boxtype)70);
  const int margins = s.marginTop + s.marginBottom;
  const int height = own ? (int)(s.fontSize * 1.35 + 12 + margins) : s.fontSize + margins + 12;
  searchEdit.size(searchEdit.w(), height);
}

// ---- default menu window

DefaultMenuWindow::DefautlMenuGroup::~DefautlMenuGroup() {}

DefaultMenuWindow::DefaultMenuWindow(MenuItem* items, MenuItem* item, MenuWindow* parent,
                                     core::PopupAlignment alignment, bool large)
    : MenuWindow(items, item, parent, alignment, large), _group(items) {
  add(_group);
  resizable(nullptr);
  _group.expandSignal.attach(this, expandCallback);
  _group.nextSignal.attach(this, nextCallback, 1);
  _group.nextUndefinedSignal.attach(this, nextUndefinedCallback);
  _group.prevSignal.attach(this, nextCallback, 0);
  _group.large = large;
  if (DefaultMenuWindow* p = dynamic_cast<DefaultMenuWindow*>(parent))
    _group.itemChosenSignal = p->_group.itemChosenSignal;
  if (rootWindow)
    _group.numeration = rootWindow->group()->numeration;
  else
    rootWindow = this;
}

DefaultMenuWindow::~DefaultMenuWindow() {
  hide();
  destroySubWindow();
}

MenuWindow* MenuWindow::createMenuWindow(MenuItem* items, MenuItem* item, MenuWindow* parent,
                                         core::PopupAlignment alignment, bool large) {
  DefaultMenuWindow* w = new DefaultMenuWindow(items, item, parent, alignment, large);
  w->style(parent ? parent->style() : adt::SharedPtr<WindowStyle>());
  const WindowStyle& s = w->windowStyle();
  MenuGroup* g = w->group();
  g->color(s.color);
  g->labelfont((Fl_Font)s.font);
  g->labelsize((Fl_Fontsize)s.fontSize);
  g->labelcolor(s.fontColor);
  g->defaultLook = parent ? parent->group()->defaultLook : true;
  w->set_calc_size();
  return w;
}

}  // namespace gui
