#include "gui_toolbar.h"

#include <FL/fl_draw.H>

#include <algorithm>
#include <vector>

#include "adt/adt_assert.h"
#include "adt/adt_hooks.h"
#include "gui_painter.h"
#include "gui_splitter.h"
#include "gui_system.h"
#include "gui_utils.h"
#include "theme_vars.h"

namespace gui {

namespace {

MenuItem makeItem(int id, const char* text, uint8_t flags) {
  MenuItem m = {};
  m.id = id;
  m.text = text;
  m.flags = flags;
  return m;
}

}  // namespace

MenuItem miButtonCaptions = makeItem(-2, "Подписи к кнопкам", 0);
MenuItem miSeparator = makeItem(-1, "", MenuItemFlag::Separator);

ToolbarFormHooks& toolbarFormHooks() {
  static ToolbarFormHooks hooks;
  static const adt::HookRegistrar registrar(hooks, "gui::ToolbarFormHooks");
  return hooks;
}

namespace {

constexpr Fl_Color COLOR_FIXED_BORDER = 0xB9B9B900;

void setRanks(Fl_Widget* w, int v) {
  for (int i = 0; i < 4; i++) w->layout_value(i, (short)v);
}

// The navigator button of the forms layer until it is installed: a click
// goes to its navigator.
class NavigatorClickButton : public NavigatorButton {
 public:
  void doClick(bool) override {
    if (Navigator* nav = navigator()) nav->doButtonClick(this);
  }
};

// Raises a signal with an integer payload, keeping its connection.
void raiseWith(core::Signal& s, core::CallbackSender* sender, int type) {
  if (!s.isArmed()) return;
  s.attach(s.receiver(), s.callback(), type);
  s.call(sender);
}

int positive(int v) { return v > 0 ? v : 0; }

}  // namespace

// ---- items

ToolbarItem::ToolbarItem(Toolbar* toolbar) : toolbar(toolbar) {
  widgetAlign(waLeft);
  resize(x(), y(), 24, 24);
  autoSize = false;
  largeImages = true;
  clientMargins(2, 2);
  align(FL_ALIGN_INSIDE);
}

ToolbarItem::~ToolbarItem() {}

void ToolbarItem::adopt(Fl_Widget* widget) {
  widget->labelfont(labelfont());
  widget->labelsize(labelsize());
  widget->labelcolor(labelcolor());
}

void ToolbarItem::renumber() {
  for (int i = 0; i < children(); i++) setRanks(child(i), i + 1);
}

ToolbarButton* ToolbarItem::newButton(const MenuItem* item, unsigned options) {
  ToolbarButton* b;
  if (extButtons)
    b = toolbarFormHooks().extButton ? toolbarFormHooks().extButton(toolbar, item) : new ToolbarButton(toolbar, item, 0);
  else
    b = new ToolbarButton(toolbar, item, options);
  add(*b);
  adopt(b);
  setRanks(b, children());
  return b;
}

ToolbarButton* ToolbarItem::insertButton(int index, const MenuItem* item) {
  ToolbarButton* b;
  if (extButtons && toolbarFormHooks().extButton)
    b = toolbarFormHooks().extButton(toolbar, item);
  else
    b = new ToolbarButton(toolbar, item, 0);
  insert(*b, index);
  adopt(b);
  renumber();
  return b;
}

void ToolbarItem::addWidget(Fl_Widget* widget) {
  if (!widget) return;
  add(*widget);
  adopt(widget);
  setRanks(widget, children());
}

void ToolbarItem::insertWidget(int index, Fl_Widget* widget) {
  if (!widget) return;
  insert(*widget, index);
  adopt(widget);
  renumber();
}

ToolbarSet* ToolbarItem::newSet(DynamicMenuItem* list, int count, bool usePopupMenu) {
  ToolbarSet* s = new ToolbarSet(toolbar, list, count, usePopupMenu);
  s->widgetAlign(waTop);
  add(*s);
  adopt(s);
  setRanks(s, children());
  return s;
}

NavigatorButton* ToolbarItem::addChevronButton() {
  NavigatorButton* c =
      toolbarFormHooks().navigatorButton ? toolbarFormHooks().navigatorButton(0) : new NavigatorClickButton;
  adopt(c);
  c->caption = ">>";
  c->buttonFlags |= NavigatorButton::Chevron;
  add(*c);
  clipToToolbar = true;
  return c;
}

void ToolbarItem::setDrawBar() {
  drawBar = true;
  dividerBeforeFirst = false;
}

void ToolbarItem::setToolbar(Toolbar* t) {
  toolbar = t;
  for (int i = 0; i < children(); i++)
    if (ToolbarButton* b = dynamic_cast<ToolbarButton*>(child(i))) b->toolbar = t;
}

void ToolbarItem::updateToolbarSizes() {
  if (toolbar) toolbar->update();
}

void ToolbarItem::doButtonClick(NavigatorButton* button) {
  if (button && (button->buttonFlags & NavigatorButton::Chevron)) chevronPopup();
}

int ToolbarItem::client_dx() const {
  const int inset = Navigator::client_dx();
  return drawBar ? 3 * inset + SPLITTER_SQUARE_SIZE : inset;
}

int ToolbarItem::client_dw() const {
  return drawBar ? Navigator::client_dw() + 2 * Navigator::client_dx() + SPLITTER_SQUARE_SIZE : Navigator::client_dw();
}

void ToolbarItem::draw() {
  Navigator::draw();
  if (!drawBar || !paint::draw) return;
  const int S = SPLITTER_SQUARE_SIZE;
  const int top = y() + Navigator::client_dy();
  const int X = x() + Navigator::client_dx();
  const int yEnd = top + h() - Navigator::client_dh();
  set_full_color(COLOR_FIXED_BORDER, 255);
  for (int Y = top + S + 1; Y + S < yEnd; Y += 2 * S + 1) paint::draw->fillRect(SDL_Rect{X, Y, S, S});
}

// ---- buttons

ToolbarButton::ToolbarButton(Toolbar* toolbar, const MenuItem* item, unsigned options) : toolbar(toolbar) {
  if (!item) return;
  _command = item->id;
  data = item->data;
  imageId = item->imageIndex;
  fullCaption = item->text ? item->text : "";
  caption = fullCaption;
  if (item->hint) copy_tooltip(item->hint);
  // A table marks the first button of a group with the separator flag.
  if (item->flags & MenuItemFlag::Separator) buttonFlags |= SeparatorBefore;
  if (options & IgnoreItemState) return;
  if (item->flags & MenuItemFlag::Checked) buttonFlags |= Pressed;
  if (item->flags & MenuItemFlag::Disabled) {
    deactivate();
    buttonFlags &= ~(Enabled | Hover);
  }
  if (item->flags & MenuItemFlag::Hidden) {
    buttonFlags |= Overflowed;
    hide();
  }
}

ToolbarButton::~ToolbarButton() {}

void ToolbarButton::touch() {
  if (toolbar) toolbar->version++;
}

int ToolbarButton::handle(int event) {
  const int r = NavigatorButton::handle(event);
  if (r) touch();
  return r;
}

bool ToolbarButton::waitClickEvent(bool peek) {
  touch();
  if (peek) return false;
  if (toolbar) toolbar->busySignal.call(this);
  return busy;
}

void ToolbarButton::doClick(bool fromChevron) {
  if (!toolbar) {
    NavigatorButton::doClick(fromChevron);
    return;
  }
  touch();
  toolbar->raiseClick(this, _command);
}

void ToolbarButton::changeState(bool& changed, bool enabled, bool checked, bool setImage, int imageIndex) {
  if (!visible()) return;
  bool imageChanged = false;
  if (setImage && imageIndex != imageId) {
    imageId = imageIndex;
    imageChanged = true;
  }
  const bool down = buttonFlags & Pressed;
  if (enabled != (active() != 0)) {
    if (enabled) {
      activate();
      buttonFlags |= Enabled;
    } else {
      deactivate();
      buttonFlags &= ~(Enabled | Hover);
    }
    buttonFlags = checked ? buttonFlags | Pressed : buttonFlags & ~Pressed;
  } else if (checked != down) {
    buttonFlags = checked ? buttonFlags | Pressed : buttonFlags & ~Pressed;
  } else if (!imageChanged) {
    return;
  }
  changed = true;
  touch();
}

// ---- toolbar

Toolbar::Toolbar() : Group(nullptr, wsPanel) {
  resize(x(), y(), w(), 24);
  clientMargins(3, 0);
  itemsMenu.afterPopupSignal.attach(this, afterPopup);
}

Toolbar::~Toolbar() {
  cache.free();
  itemsMenuItems.clear();
  items.clear();
}

int Toolbar::client_dy() const { return Group::client_dy() + 2; }

int Toolbar::client_dh() const { return visible() ? Group::client_dh() + 2 : 0; }

ToolbarItem* Toolbar::newItem(const char* name) {
  ADT_ASSERT(name);
  ToolbarItem* item = new ToolbarItem(this);
  add(*item);
  items.pushBack(item);
  setRanks(item, children());
  item->copy_label(name);
  return item;
}

ToolbarItem* Toolbar::addItem(const char* name, ToolbarItem* item) {
  ADT_ASSERT(name);
  item->setToolbar(this);
  add(*item);
  items.pushBack(item);
  item->largeImages = true;
  item->align(FL_ALIGN_INSIDE);
  setRanks(item, children());
  item->copy_label(name);
  return item;
}

ToolbarItem* Toolbar::itemByIndex(int index) const {
  if (index < 0 || index >= (int)items.count()) return nullptr;
  return items[(size_t)index];
}

void Toolbar::raiseClick(core::CallbackSender* sender, int command) { raiseWith(clickSignal, sender, command); }

void Toolbar::update() {
  if (items.count() == 0) {
    resize(x(), y(), w(), 8);
    version++;
    return;
  }
  int cx, cy, cw, ch;
  client_rect(cx, cy, cw, ch);
  int shown = 0, maxHeight = 0;
  for (ToolbarItem* item : items) {
    item->empty = true;
    if (!item->visible()) {
      for (int i = 0; i < item->children(); i++)
        if (item->child(i)->visible()) {
          item->empty = false;
          shown++;
          break;
        }
      continue;
    }
    if (item->children() == 0) continue;
    for (int i = 0; i < item->children(); i++) {
      ToolbarButton* b = dynamic_cast<ToolbarButton*>(item->child(i));
      if (!b) continue;
      const bool show = item->extButtons ? b->showCaption || b->imageId == 0 : showCaptions;
      if (show) {
        if (b->caption.IsEmpty()) b->caption = b->fullCaption;
        b->buttonFlags &= ~NavigatorButton::NoCaption;
      } else {
        b->buttonFlags |= NavigatorButton::NoCaption;
      }
    }
    item->updateSizes();
    if (item->contentWidth == 0) continue;
    item->empty = false;
    shown++;
    if (item->contentHeight) maxHeight = std::max(maxHeight, item->contentHeight + item->client_dh());
    int width = item->contentWidth + item->client_dw();
    if (item->clipToToolbar && cw > 0) width = std::min(width, cx + cw - item->x());
    item->resize(item->x(), item->y(), width, item->h());
  }
  const int height = shown == 0 || maxHeight == 0 ? 8 : maxHeight + client_dh();
  resize(x(), y(), w(), height);
  version++;
}

MenuItem* Toolbar::updatePopupItems() {
  itemsMenuItems.clear();
  for (size_t i = 0; i < items.count(); i++) {
    ToolbarItem* item = items[i];
    if (item->empty) continue;
    MenuItem m = {};
    m.id = (int32_t)i;
    m.text = item->label();
    m.flags = item->visible() ? MenuItemFlag::Checked : 0;
    itemsMenuItems.pushBack(m);
  }
  itemsMenuItems.pushBack(miSeparator);
  miButtonCaptions.flags = showCaptions ? MenuItemFlag::Checked : 0;
  itemsMenuItems.pushBack(miButtonCaptions);
  itemsMenuItems.pushBack(MenuItem{});
  return &itemsMenuItems[itemsMenuItems.count() - 1];
}

MenuItem* Toolbar::revivePopupItems() {
  updatePopupItems();
  return &itemsMenuItems[0];
}

void Toolbar::visibleChanged(int id) {
  if (id == miButtonCaptions.id) {
    showCaptions = !showCaptions;
    miButtonCaptions.flags = showCaptions ? MenuItemFlag::Checked : 0;
  } else {
    ToolbarItem* item = items[(size_t)id];
    if (item->visible())
      item->hide();
    else
      item->show();
  }
  visibilityChangedSignal.call(this);
  relayout();
  update();
}

void Toolbar::afterPopup(core::Signal& s) {
  Toolbar* tb = dynamic_cast<Toolbar*>(s.receiver());
  const MenuItem* item = static_cast<const MenuItem*>(s.data());
  if (tb && item) tb->visibleChanged(item->id);
}

void Toolbar::layout() {
  if (!shrinkItems || getLayout()) {
    Group::layout();
    return;
  }
  if (viewport_damage()) layout_flags(layout_flags() | LAYOUT_W | LAYOUT_H);
  if (!(layout_flags() & 0x8C)) {
    Group::layout();
    return;
  }
  Fl_Widget::layout();
  shrinkLayout();
}

void Toolbar::shrinkLayout() {
  int X, Y, W, H;
  client_rect(X, Y, W, H);
  const int n = children();
  std::vector<int> widths((size_t)n, 0);
  int total = 0;
  for (int i = 0; i < n; i++) {
    Fl_Widget* c = child(i);
    widths[(size_t)i] = c && c->visible() ? c->w() : 0;
    total += widths[(size_t)i];
  }
  // The first sections keep their width; the last give way first, down to
  // their chevron.
  for (int i = n - 1; i >= 0 && total > W; i--) {
    Fl_Widget* c = child(i);
    const int t = widths[(size_t)i];
    ToolbarItem* item = dynamic_cast<ToolbarItem*>(c);
    if (!c->visible() || t == 0 || !item) continue;
    int minimum = 24;
    for (int k = 0; k < item->children(); k++) {
      NavigatorButton* b = dynamic_cast<NavigatorButton*>(item->child(k));
      if (b && (b->buttonFlags & NavigatorButton::Chevron)) {
        int bw = b->w(), bh = b->h();
        b->calcSizes(bw, bh);
        minimum = bw;
        break;
      }
    }
    minimum += 2 * item->hMargin();
    const int excess = total - W;
    if (excess < t - minimum) {
      widths[(size_t)i] = t - excess;
      total = W;
    } else {
      widths[(size_t)i] = minimum;
      total -= t - minimum;
    }
  }
  int cursor = X;
  for (int i = 0; i < n; i++) {
    Fl_Widget* c = child(i);
    if (!c->visible()) continue;
    c->resize(cursor, Y, widths[(size_t)i], H);
    c->layout();
    cursor += widths[(size_t)i];
  }
  free_sizes();
}

void Toolbar::draw() {
  if (!paint::draw || !paint::draw->usesTextures) {
    Group::draw();
    return;
  }
  if (!cache || drawnVersion != version) {
    drawnVersion = version;
    paint::OffScreenDraw scope(cache, *this);
    if (cache) {
      fl_push_no_clip();
      Group::draw();
      fl_pop_clip();
    }
  }
  if (cache) cache->draw(x(), y());
}

int Toolbar::handle(int event) {
  switch (event) {
    case FL_RELEASE:
      version++;
      if (Fl::event_button() == FL_RIGHT_MOUSE && items.count() > 0 && !noItemsMenu) {
        updatePopupItems();
        itemsMenu.popup(itemsMenuItems.data());
        return 1;
      }
      break;
    case FL_MOVE: version++; break;
    default: break;
  }
  return Fl_Group::handle(event);
}

// ---- button sets

ToolbarSetPopup::ToolbarSetPopup(ToolbarSet* set) : Window("", 0x60A), set(set) {
  borderWidth = 0;
  clientMargins(0, 0);
  add(toolbar);
  toolbar.noItemsMenu = true;
  toolbar.clientMargins(0, 0);
  toolbar.widgetAlign(waClient);
  ToolbarItem* item = toolbar.newItem(set && !set->caption.IsEmpty() ? set->caption.c_str() : "");
  item->widgetAlign(waLeft);
  int n = 0;
  if (set)
    for (size_t i = 0; i < set->_itemsCount; i++)
      if (const MenuItem* m = set->itemList[i].item) {
        item->newButton(m, 0);
        n++;
      }
  const int L = positive(theme::navPaddingLeft), R = positive(theme::navPaddingRight);
  const int T = positive(theme::navPaddingTop), B = positive(theme::navPaddingBottom);
  resize(x(), y(), n * (L + 30 + R) + item->client_dw() + client_dw(), T + 30 + B + item->client_dh() + client_dh());
  toolbar.update();
}

ToolbarSetPopup::~ToolbarSetPopup() { remove(toolbar); }

bool ToolbarSetPopup::skipModalModeEvent(int event) {
  if (Fl::event_inside(this)) return false;
  if (event != FL_ENTER && event != FL_LEAVE && event != FL_DRAG && event != FL_MOVE) return false;
  return set && set->toolbar && Fl::event_inside(set->toolbar);
}

ToolbarSet::ToolbarSet(Toolbar* toolbar, DynamicMenuItem* items, int itemsCount, bool usePopupMenu)
    : ToolbarButton(toolbar, nullptr, 0), _itemsCount((size_t)std::max(itemsCount, 0)), itemList(items) {
  ADT_ASSERT(_itemsCount > 0);
  buttonFlags |= DropDown;
  if (itemList[0].item) makeCurrent(itemList[0].item);
  if (usePopupMenu) {
    dynamicItems = new DynamicMenuItems(items);
    popupMenu = new PopupMenu();
    popupMenu->beforePopupSignal.attach(this, beforePopupMenu);
    popupMenu->afterPopupSignal.attach(this, afterPopupMenu);
    popupMenu->options |= PopupMenu::LargeItems;
  }
}

ToolbarSet::~ToolbarSet() {
  popupWindow.Free();
  popupMenu.Free();
  dynamicItems.Free();
}

void ToolbarSet::makeCurrent(const MenuItem* item) {
  currentItem = item;
  imageId = item->imageIndex;
  caption = item->text ? item->text : "";
  if (item->hint) copy_tooltip(item->hint);
}

int ToolbarSet::command() const { return currentItem ? currentItem->id : _command; }

int ToolbarSet::getCurrentItemId() const { return currentItem ? currentItem->id : -1; }

adt::LongString ToolbarSet::getCurrentItemTitle() const {
  return currentItem && currentItem->text ? adt::LongString(currentItem->text) : adt::LongString("");
}

const MenuItem* ToolbarSet::getItemByIndex(int index) const {
  if (index < 0 || (size_t)index >= _itemsCount) return nullptr;
  return itemList[index].item;
}

void ToolbarSet::setCurrentItem(unsigned long index) {
  if (index >= _itemsCount || !itemList[index].item || keepCurrentItem) return;
  makeCurrent(itemList[index].item);
}

void ToolbarSet::setCurrentItem(const MenuItem* item) {
  if (!item || keepCurrentItem) return;
  makeCurrent(item);
}

void ToolbarSet::updateCurrentItemProperties() {
  if (currentItem) makeCurrent(currentItem);
}

void ToolbarSet::updateEnabledByCurrentItem() {
  if (blocked || !currentItem) return;
  if (currentItem->flags & MenuItemFlag::Disabled)
    buttonFlags &= ~Enabled;
  else
    buttonFlags |= Enabled;
}

void ToolbarSet::updateEnabledByAll() {
  buttonFlags &= ~Enabled;
  if (forceDisabled || blocked) return;
  for (size_t i = 0; i < _itemsCount; i++) {
    const MenuItem* m = itemList[i].item;
    if (m && !(m->flags & (MenuItemFlag::Disabled | MenuItemFlag::Separator))) {
      buttonFlags |= Enabled;
      return;
    }
  }
}

void ToolbarSet::markBlocked() {
  buttonFlags &= ~Enabled;
  blocked = true;
}

bool ToolbarSet::activePopup() const { return popupWindow.get() && popupWindow->visible(); }

bool ToolbarSet::someActivePopup() const {
  Fl_Group* p = parent();
  if (!p) return false;
  for (int i = 0; i < p->children(); i++) {
    ToolbarSet* s = dynamic_cast<ToolbarSet*>(p->child(i));
    if (s && s->activePopup()) return true;
  }
  return false;
}

bool ToolbarSet::popupOpen() const { return popupMenu.get() ? popupMenu->isShown() : activePopup(); }

const MenuItem* ToolbarSet::findById(int id) const {
  for (size_t i = 0; i < _itemsCount; i++)
    if (const MenuItem* m = itemList[i].item)
      if (m->id == id) return m;
  return nullptr;
}

void ToolbarSet::raiseClicked(int type) { raiseWith(clickedSignal, this, type); }

ToolbarSetPopup* ToolbarSet::createPopup() {
  ToolbarSetPopup* p = new ToolbarSetPopup(this);
  p->toolbar.clickSignal.attach(this, popupClick);
  return p;
}

void ToolbarSet::createNewPopup() {
  if (popupMenu.get()) {
    popupMenu->popupAt(x() + w(), y(), nullptr);
    if (popupMenu->isShown())
      if (MenuWindow* m = dynamic_cast<MenuWindow*>(modal_window())) m->borderWidth = 0;
    return;
  }
  ToolbarSetPopup* p = createPopup();
  popupWindow.Free();
  popupWindow = p;
  p->labelfont(labelfont());
  p->labelsize(labelsize());
  p->labelcolor(labelcolor());
  p->position(x() + w(), y());
  p->showPopup(this, nullptr, nullptr);
}

void ToolbarSet::doClick(bool fromChevron) {
  if (!currentItem) return;
  touch();
  if (!fromChevron && Fl::event_x() >= x() + w() - positive(theme::navPaddingRight) - 11) {
    createNewPopup();
    raiseClicked(1);
    return;
  }
  if (currentItem->flags & MenuItemFlag::Disabled) return;
  if (toolbar) toolbar->raiseClick(this, currentItem->id);
  raiseClicked(0);
}

void ToolbarSet::beforePopupMenu(core::Signal& s) {
  ToolbarSet* set = dynamic_cast<ToolbarSet*>(s.receiver());
  if (!set || !set->popupMenu.get()) return;
  set->dynamicItems->invalidate();
  set->beforePopupSignal.call(set);
  set->popupMenu->items(set->dynamicItems->items());
}

void ToolbarSet::afterPopupMenu(core::Signal& s) {
  ToolbarSet* set = dynamic_cast<ToolbarSet*>(s.receiver());
  const MenuItem* chosen = static_cast<const MenuItem*>(s.data());
  if (!set || !set->toolbar || !chosen || set->_itemsCount == 0) return;
  const MenuItem* m = set->findById(chosen->id);
  if (!m || (m->flags & MenuItemFlag::Disabled)) return;
  set->toolbar->raiseClick(set, m->id);
  if (!set->keepCurrentItem) set->makeCurrent(m);
}

void ToolbarSet::popupClick(core::Signal& s) {
  ToolbarSet* set = dynamic_cast<ToolbarSet*>(s.receiver());
  if (!set || !set->toolbar) return;
  Window* w = set->popupWindow.get();
  const MenuItem* m = set->findById(s.intData());
  if (w) w->modalResult(m ? 1 : 2);
  set->take_focus();
  if (!m || (m->flags & MenuItemFlag::Disabled)) return;
  set->toolbar->raiseClick(set, m->id);
  if (!set->keepCurrentItem) set->makeCurrent(m);
}

int ToolbarSet::handle(int event) {
  if (event == FL_ENTER && !popupMenu.get() && parent()) {
    Fl_Group* p = parent();
    for (int i = 0; i < p->children(); i++) {
      ToolbarSet* s = dynamic_cast<ToolbarSet*>(p->child(i));
      if (!s || !s->activePopup()) continue;
      if (!activePopup() && (buttonFlags & Enabled)) {
        if (ToolbarSetPopup* m = dynamic_cast<ToolbarSetPopup*>(modal_window())) m->modalResult(2);
        createNewPopup();
      }
      break;
    }
  }
  const int r = NavigatorButton::handle(event);
  if (r) touch();
  return r;
}

void ToolbarSet::draw() {
  if (!(buttonFlags & Hover) && popupOpen()) {
    buttonFlags |= Hover;
    NavigatorButton::draw();
    buttonFlags &= ~Hover;
    return;
  }
  NavigatorButton::draw();
}

void ToolbarSet::drawDropDownArrow(bool active, int X, int Y, int W, int H) {
  draw_arrow_icon(X + W - 13, H % 2 == 0 ? Y + 1 : Y, 11, H, 4, 5, active, 0, false);
}

// ---- menu bar

MenuToolbarPopupMenu::MenuToolbarPopupMenu(MenuToolbar* menuToolbar, MenuItem* items)
    : PopupMenu(items), menuToolbar(menuToolbar) {}

MenuToolbarPopupMenu::~MenuToolbarPopupMenu() {}

MenuWindow* MenuToolbarPopupMenu::createMenuWindow(MenuItem* items, MenuItem* parentItem, MenuWindow* parentWindow,
                                                   core::PopupAlignment alignment) {
  return new MenuToolbarWindow(menuToolbar, items, parentItem, parentWindow, alignment, true);
}

MenuToolbarWindow::MenuToolbarWindow(MenuToolbar* menuToolbar, MenuItem* items, MenuItem* parentItem,
                                     MenuWindow* parentWindow, core::PopupAlignment alignment, bool large)
    : DefaultMenuWindow(items, parentItem, parentWindow, alignment, large), menuToolbar(menuToolbar) {
  borderWidth = 0;
}

MenuToolbarWindow::~MenuToolbarWindow() {}

MenuWindow* MenuToolbarWindow::createMenuWindow(MenuItem* items, MenuItem* parentItem, MenuWindow* parent,
                                                core::PopupAlignment alignment, bool large) {
  return new MenuToolbarWindow(menuToolbar, items, parentItem, parent, alignment, large);
}

int MenuToolbarWindow::handle(int event) {
  if (event == FL_PUSH) {
    if (menuToolbar && Fl::event_inside(menuToolbar))
      stateFlags |= WindowState::consumeClosingClick;
    else
      stateFlags &= ~WindowState::consumeClosingClick;
  }
  return DefaultMenuWindow::handle(event);
}

bool MenuToolbarWindow::skipModalModeEvent(int event) {
  if (Fl::event_inside(this) || !menuToolbar || !Fl::event_inside(menuToolbar)) return false;
  return event == FL_ENTER || event == FL_LEAVE || event == FL_DRAG || event == FL_MOVE;
}

void MenuToolbarWindow::activateNextUndefined() {
  if (menuToolbar) menuToolbar->activeNextPopup();
}

void MenuToolbarWindow::activateNext(bool forward) {
  const bool top = parentWindow == nullptr;
  MenuToolbar* bar = menuToolbar;
  // Going back destroys this window when it is a sub-menu.
  DefaultMenuWindow::activateNext(forward);
  if (!bar) return;
  if (forward) {
    if (!subWindow) bar->activeNextPopup();
  } else if (top) {
    bar->activePrevPopup();
  }
}

MenuToolbarButton::MenuToolbarButton(MenuToolbar* menuToolbar, DynamicMenuItem* items, Fl_Widget* owner)
    : Button("", 0), popupMenu(menuToolbar, nullptr), dynamicItems(items), owner(owner), menuToolbar(menuToolbar) {
  callback(doClickCallback);
  popupMenu.beforePopupSignal.attach(this, beforePopupMenuCallback);
  popupMenu.afterPopupSignal.attach(this, afterPopupMenuCallback);
}

MenuToolbarButton::~MenuToolbarButton() {}

bool MenuToolbarButton::activePopup() const { return popupMenu.isShown(); }

void MenuToolbarButton::openBelow() { popupMenu.popupAt(x(), y() + h(), nullptr); }

void MenuToolbarButton::activatePopup() {
  if (activePopup()) return;
  MenuToolbar::closeModalBarMenu();
  openBelow();
}

void MenuToolbarButton::doClickCallback(Fl_Widget* widget, void*) {
  MenuToolbarButton* b = dynamic_cast<MenuToolbarButton*>(widget);
  if (b && !b->activePopup()) b->openBelow();
}

void MenuToolbarButton::beforePopupMenuCallback(core::Signal& s) {
  MenuToolbarButton* b = dynamic_cast<MenuToolbarButton*>(s.receiver());
  if (!b) return;
  if (b->beforePopupHook) b->beforePopupHook(b->owner);
  b->dynamicItems.invalidate();
  b->popupMenu.items(b->dynamicItems.items());
}

void MenuToolbarButton::afterPopupMenuCallback(core::Signal& s) {
  MenuToolbarButton* b = dynamic_cast<MenuToolbarButton*>(s.receiver());
  if (b && b->afterPopupHook) b->afterPopupHook(b->owner, s.data());
}

int MenuToolbarButton::handle(int event) {
  if (event == FL_ENTER && menuToolbar) {
    for (int i = 0; i < menuToolbar->children(); i++) {
      MenuToolbarButton* o = dynamic_cast<MenuToolbarButton*>(menuToolbar->child(i));
      if (!o || !o->activePopup()) continue;
      if (o != this) {
        MenuToolbar::closeModalBarMenu();
        openBelow();
      }
      break;
    }
  }
  return Button::handle(event);
}

void MenuToolbarButton::draw() {
  const bool focusLook = Fl::option(Fl::OPTION_VISIBLE_FOCUS);
  Fl::option(Fl::OPTION_VISIBLE_FOCUS, false);
  // Highlighted exactly while its menu is open.
  const uint8_t hover = hovered;
  hovered = activePopup() ? 1 : 0;
  Button::draw();
  hovered = hover;
  Fl::option(Fl::OPTION_VISIBLE_FOCUS, focusLook);
}

MenuToolbar::MenuToolbar() : Group(nullptr, wsPanel) {
  labelsize(FL_NORMAL_SIZE);
  spacing = 2;
  fl_font(labelfont(), labelsize());
  clientMargins(spacing, spacing - 1);
  resize(x(), y(), w(), 0);
}

MenuToolbar::~MenuToolbar() {}

int MenuToolbar::calc_w() {
  int width = client_dw();
  for (int i = 0; i < children(); i++)
    if (child(i)->visible()) width += child(i)->w();
  return width;
}

MenuToolbarButton* MenuToolbar::addButton(const char* name, DynamicMenuItem* dynamicMenuItem, Fl_Widget* owner) {
  ADT_ASSERT(name);
  ADT_ASSERT(dynamicMenuItem);
  if (children() == 0) {
    fl_font(labelfont(), labelsize());
    resize(x(), y(), w(), fl_height() + 3 * spacing);
  }
  MenuToolbarButton* b = new MenuToolbarButton(this, dynamicMenuItem, owner);
  add(*b);
  b->widgetAlign(waLeft);
  b->labelfont(labelfont());
  b->labelsize(labelsize());
  b->copy_label(name);
  b->set_calc_size();
  b->box(FL_NO_BOX);
  setRanks(b, children());
  return b;
}

bool MenuToolbar::someActivePopup() const {
  for (int i = 0; i < children(); i++) {
    MenuToolbarButton* b = dynamic_cast<MenuToolbarButton*>(child(i));
    if (b && b->activePopup()) return true;
  }
  return false;
}

void MenuToolbar::closeModalBarMenu() {
  if (MenuToolbarWindow* w = dynamic_cast<MenuToolbarWindow*>(modal_window())) w->modalResult(2);
}

void MenuToolbar::activeNeighbour(int step) {
  const int n = children();
  int open = -1;
  for (int i = 0; i < n && open < 0; i++) {
    MenuToolbarButton* b = dynamic_cast<MenuToolbarButton*>(child(i));
    if (b && b->activePopup()) open = i;
  }
  if (open < 0) return;
  MenuToolbarButton* target = dynamic_cast<MenuToolbarButton*>(child((open + step + n) % n));
  if (!target || target->activePopup()) return;
  closeModalBarMenu();
  target->openBelow();
}

void MenuToolbar::activeNextPopup() { activeNeighbour(1); }

void MenuToolbar::activePrevPopup() { activeNeighbour(-1); }

// ---- toolbar dock

ToolbarDock::ToolbarDock() : Group(nullptr, wsPanel) {}

ToolbarDock::~ToolbarDock() {}

void ToolbarDock::layout() {
  int widest = 0, tallest = 0;
  for (int i = 0; i < children(); i++) {
    Fl_Widget* c = child(i);
    if (!c->visible()) continue;
    if (CalcSize* cs = dynamic_cast<CalcSize*>(c)) cs->set_calc_size();
    widest = std::max(widest, c->w());
    tallest = std::max(tallest, c->h());
  }
  const unsigned a = widgetAlign();
  if (a == waLeft || a == waRight)
    resize(x(), y(), widest, h());
  else if (a == waTop || a == waBottom)
    resize(x(), y(), w(), tallest);
  Group::layout();
}

}  // namespace gui
