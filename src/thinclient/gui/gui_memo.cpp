#include "gui_memo.h"

#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <string.h>

#include <algorithm>
#include <cmath>

#include "adt/adt_hooks.h"
#include "core/ProxyClipboard.h"
#include "font_manager.h"
#include "theme_vars.h"

namespace gui {

// ---- memo

Memo::Memo(const char* label) : Widget<Fl_Input>(label, wsButton) {
  align(0);
  box((Fl_Boxtype)70);
  type((uchar)(FL_MULTILINE_INPUT | (type() & FL_INPUT_READONLY)));
  scrollbarSize_ = std::min(barStyle().width, 8);
  if (isColor(editColor())) color(editColor());
  disabledColor(theme::editDisabledColor);
  readOnlyColor(theme::editReadOnlyColor);
}

Memo::~Memo() {}

int Memo::cornerRadius() const {
  const int r = editStyle().borderRadius;
  return r <= 0 ? 0 : std::min(r, std::min(w(), h()) / 2);
}

int Memo::marginLeft() const { return Fl::box_dx(box()) + hMargin() + cornerRadius() + editStyle().marginLeft; }
int Memo::marginRight() const {
  return Fl::box_dw(box()) + 2 * hMargin() + cornerRadius() + editStyle().marginRight;
}
int Memo::marginTop() const { return Fl::box_dy(box()) + vMargin() + editStyle().marginTop; }
int Memo::marginBottom() const { return Fl::box_dh(box()) + 2 * vMargin() + editStyle().marginBottom; }

int Memo::client_dw() const {
  const EditStyle& s = editStyle();
  return Fl::box_dw(box()) + 2 * hMargin() + 2 * cornerRadius() + s.marginLeft + s.marginRight;
}

int Memo::client_dh() const {
  const EditStyle& s = editStyle();
  return Fl::box_dh(box()) + 2 * vMargin() + s.marginTop + s.marginBottom;
}

int Memo::lineHeight() const {
  fl_font(textfont(), textsize());
  return std::max(1, fl_height());
}

bool Memo::canCopyText() { return position() != mark(); }

adt::LongString Memo::copyingText() {
  if (position() == mark() || input_type() == FL_SECRET_INPUT) return adt::LongString();
  return adt::LongString(Fl_Input_::value() + std::min(position(), mark()), std::abs(position() - mark()));
}

void Memo::copyAllFormats() {
  adt::LongString t = copyingText();
  core::globalClipboard.copy(t.c_str(), (unsigned long)t.Length());
}

void Memo::value(const char* text) {
  if (!text) text = "";
  if (!strcmp(text, Fl_Input_::value())) return;
  Fl_Input_::value(text);
  position(0, 0);
  do_callback(this, user_data());
}

void Memo::addTextBuf(const char* text, bool newLine) {
  _textBuf.Append(text ? text : "");
  if (newLine) _textBuf.Append("\n");
  _textBufChanged = true;
}

void Memo::clearTextBuf() {
  _textBuf.Clear();
  _textBufChanged = true;
}

adt::LongString Memo::textFontName() const {
  FontDesc d;
  get_font((int)textfont(), d);
  return adt::LongString(d.name ? d.name : "");
}

int Memo::textH() { return lineCount_ * lineHeight(); }

void Memo::updateHorzScroll() {
  const int visible = w() - client_dw() - (vertNeeded() ? vScrollbarWidth_ : 0);
  if (visible < maxLineWidth_ && avgCharWidth_ > 0) {
    horzValue = (int)std::ceil(xscroll() / avgCharWidth_);
    horzTotal = maxLineWidth_;
    horzVisible = visible;
  } else {
    horzValue = horzTotal = horzVisible = 0;
  }
}

void Memo::updateVertScroll() {
  if (visibleLines_ < lineCount_) {
    vertValue = (int)std::ceil((double)std::max(yscroll(), 0) / lineHeight());
    vertTotal = lineCount_;
    vertVisible = visibleLines_;
  } else {
    vertValue = vertTotal = vertVisible = 0;
  }
}

void Memo::doHorzScroll(int column) {
  if (!hScrollbarAllowed_ || wrap()) return;
  int offset = column <= 0 ? 0 : (int)(column * avgCharWidth_);
  offset = std::min(offset, std::max(0, hOverflow_));
  xscroll(offset);
  damage(FL_DAMAGE_EXPOSE);
  updateHorzScroll();
}

void Memo::doVertScroll(int line) {
  if (!vScrollbarAllowed_) return;
  const int lh = lineHeight();
  int offset = line < 0 ? 0 : line * lh;
  offset = std::min(offset, std::max(0, vOverflow_));
  yscroll(offset);
  topLine_ = offset / lh;
  damage(FL_DAMAGE_EXPOSE);
  updateVertScroll();
}

bool Memo::getPasteInputRect(int& X, int& Y, int& W, int& lh, int& cx, int& cy) {
  X = x();
  Y = y();
  W = w();
  lh = lineHeight();
  const char* t = Fl_Input_::value();
  const int pos = position();
  int lineStart = pos, breaks = 0;
  while (lineStart > 0 && t[lineStart - 1] != '\n') lineStart--;
  for (int i = 0; i < pos; i++) breaks += t[i] == '\n';
  fl_font(textfont(), textsize());
  cx = (int)fl_width(t + lineStart, pos - lineStart) - xscroll();
  cy = lh * breaks - yscroll();
  return true;
}

void Memo::draw() {
  if (_textBufChanged) {
    static_value(_textBuf.c_str(), (int)_textBuf.Length());
    position(size(), size());
    _textBufChanged = false;
  }
  if (input_type() != FL_HIDDEN_INPUT && (damage() & FL_DAMAGE_ALL)) {
    unsigned state;
    const bool ro = readonly();
    if (!active_r())
      state = EditStyle::EditDisabled;
    else if (Fl::focus() == this || isPopup())
      state = EditStyle::EditFocus | (ro ? (unsigned)EditStyle::EditReadOnly : 0u);
    else
      state = (ro ? (unsigned)EditStyle::EditReadOnly : 0u) | (isHover() ? (unsigned)EditStyle::EditHover : 0u);
    if (box() == FL_NO_BOX) state |= EditStyle::EditNoFrame | EditStyle::EditNoBox;
    editStyle().drawBox(SDL_Rect{x(), y(), w(), h()}, state);
  }
  drawtext(x() + client_dx(), y() + client_dy() + 1, w() - client_dw(), h() - client_dh() - 2);
  if (vScrollbarAllowed_)
    updateVertScroll();
  else
    vertValue = vertTotal = vertVisible = 0;
  if (hScrollbarAllowed_ && !wrap())
    updateHorzScroll();
  else
    horzValue = horzTotal = horzVisible = 0;
  if (vScrollbarAllowed_ || (hScrollbarAllowed_ && !wrap())) scroll_draw(*this, x() + w(), y() + h());
}

int Memo::handle(int event) {
  int result;
  if (pressed) {
    result = scroll_handle(*this, event);
    if (!result) result = Fl_Input::handle(event);
  } else {
    if (event == FL_PUSH && Fl::focus() != this) take_focus();
    if (event == FL_MOUSEWHEEL && Fl::event_inside(this)) {
      const int lh = lineHeight();
      int offset = lh * Fl::event_dy() + std::max(yscroll(), 0);
      offset = std::max(0, std::min(offset, std::max(0, vOverflow_)));
      scrollDoVertScroll((offset + lh - 1) / lh);
      return 1;
    }
    result = scroll_handle(*this, event);
    if (!result) result = Fl_Input::handle(event);
  }
  Fl_Window* win = window();
  if (win && active_r()) {
    if (event == FL_ENTER || event == FL_MOVE)
      win->cursor(scroll_inside(*this, Fl::event_x(), Fl::event_y()) ? FL_CURSOR_DEFAULT : FL_CURSOR_INSERT);
    else if (event == FL_LEAVE || event == FL_HIDE)
      win->cursor(FL_CURSOR_DEFAULT);
  }
  return result;
}

// ---- spelling services

namespace {
SpellHighlighter* plainHighlighter(bool c, bool d, int l) { return new SpellHighlighter(c, d, l); }
SpellRender* noRender() { return nullptr; }
void noCheck(SpellRender&) {}
SpellHooks spellHooks_ = {plainHighlighter, noRender, noCheck};
const adt::HookRegistrar spellRegistrar(spellHooks_, "gui::SpellHooks");
}  // namespace

SpellHooks& spellHooks() { return spellHooks_; }

// ---- spell memo

SpellMemo::SpellMemo(const char* label) : Memo(label) {
  _highlighter = adt::UniquePtr<SpellHighlighter>(spellHooks().createHighlighter(true, false, 3));
}

SpellMemo::~SpellMemo() {}

int SpellMemo::handle(int event) {
  if (event == FL_PUSH) _typing = false;
  if (event == FL_KEYBOARD) {
    const int key = Fl::event_key();
    const bool kept = key == FL_BackSpace || key == FL_Shift_L || key == FL_Shift_R || key == FL_Delete;
    if (!kept && !(Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)))
      _typing = Fl::event_text() && *Fl::event_text();
  }
  return Memo::handle(event);
}

void SpellMemo::textRect(int& X, int& Y, int& W, int& H) const {
  X = x() + marginLeft();
  Y = y() + marginTop();
  W = w() - marginLeft() - marginRight() - (vertNeeded() ? vScrollbarWidth_ : 0);
  H = h() - marginTop() - marginBottom() - (horzNeeded() ? hScrollbarHeight_ : 0);
}

bool SpellMemo::drawSpell(int X, int Y, int W, int H) {
  SpellHighlighter* hl = _highlighter.get();
  if (!hl || (!hl->checkSpelling && !hl->digitHighlight && hl->letterHighlight == 3)) return false;
  if (size() == 0 || drawLines_ <= 0) return false;
  if (!_render) {
    SpellRender* r = spellHooks().createRender();
    if (!r) return false;
    _render = r;
  }
  if (horzNeeded()) H -= hScrollbarHeight_;
  if (vertNeeded()) W -= vScrollbarWidth_;
  const int L = lineHeight();
  int lineTop = Y - std::max(0, yscroll() - topLine_ * L);
  const bool focused = Fl::focus() == this;
  const bool selecting = focused || Fl::pushed() == this || isPopup();
  const int lo = selecting ? std::min(position(), mark()) : 0, hi = selecting ? std::max(position(), mark()) : 0;
  bool cursorMet = !focused;
  const char* text = Fl_Input_::value();
  fl_push_clip(X + 1, Y, W - 1, H);
  for (int line = topLine_; line < lineCount_ && lineTop < Y + H; line++, lineTop += L) {
    int len = 0;
    const char* p = lineValue(line, len);
    const int start = (int)(p - text), end = start + len;
    std::string lineText(p, (size_t)len);
    if (lineText.empty()) lineText = " ";
    int selStart = 0, selEnd = 0;
    if (lo < hi) {
      const bool startsHere = lo >= start && lo <= end, endsHere = hi >= start && hi <= end;
      selStart = startsHere ? lo - start : 0;
      if (endsHere)
        selEnd = hi - start;
      else if (startsHere)
        selEnd = -1;
      else
        selEnd = (lo < start && hi > end) ? -1 : 0;
    }
    int cursor = -1;
    if (!cursorMet && position() >= start && position() <= end) {
      cursor = position() - start;
      cursorMet = true;
    }
    _render->split(lineText.c_str(), hl->checkSpelling, hl->digitHighlight, hl->letterHighlight);
    if (focused && !readonly() && _typing)
      _render->checkWithoutCurrent(cursor, 1, 5, xscroll() + W, L);
    else
      _render->check();
    _render->draw(X - xscroll() + 1, lineTop, W + xscroll(), std::min(L, Y + H - lineTop), 5, selection_color(),
                  selStart, selEnd, cursor);
  }
  fl_pop_clip();
  return true;
}

bool SpellMemo::hasSuggest(int px, int py, adt::Array<adt::LongString>& suggestions) {
  SpellHighlighter* hl = _highlighter.get();
  if (!_render || drawLines_ <= 0 || !hl || !hl->checkSpelling) return false;
  int X, Y, W, H;
  textRect(X, Y, W, H);
  const int L = lineHeight();
  int lineTop = Y - std::max(0, yscroll() - topLine_ * L);
  const char* text = Fl_Input_::value();
  for (int line = topLine_; line < lineCount_; line++, lineTop += L) {
    const int bottom = std::min(lineTop + L, Y + H);
    if (bottom < py) continue;
    int len = 0;
    const char* p = lineValue(line, len);
    const std::string lineText(p, (size_t)len);
    _render->split(lineText.c_str(), true, hl->digitHighlight, hl->letterHighlight);
    spellHooks().checkNow(*_render);
    _render->setFont(textfont(), textsize());
    int mw = 0, mh = 0;
    fl_font(textfont(), textsize());
    _render->measure(mw, mh, 5, (int)fl_width(p, len) + xscroll(), L);
    int offset = 0, kind = 0;
    adt::LongString word;
    if (!_render->currentToken(px + xscroll() - marginLeft() - x() - 1, 0, offset, kind, word) ||
        kind != SpellRender::Misspelled)
      return false;
    _suggestLineStart = (int)(p - text);
    _suggestOffset = offset;
    if (strcmp(word.c_str(), _suggestWord.c_str())) {
      _suggestWord = word;
      suggestions.clear();
    }
    return true;
  }
  return false;
}

bool SpellMemo::getSuggestBegin() {
  return _highlighter && !_suggestWord.IsEmpty() && _highlighter->getSuggestBegin(_suggestWord);
}

void SpellMemo::getSuggest(adt::Array<adt::LongString>& suggestions) {
  if (_highlighter)
    _highlighter->getSuggest(suggestions);
  else
    suggestions.clear();
}

void SpellMemo::replaceSuggestWord(const char* word) {
  const int keep = position();
  const std::string old(Fl_Input_::value(), (size_t)size());
  const size_t at = std::min((size_t)(_suggestLineStart + _suggestOffset), old.size());
  const size_t gone = std::min((size_t)_suggestWord.Length(), old.size() - at);
  const std::string replaced = old.substr(0, at) + (word ? word : "") + old.substr(at + gone);
  value(replaced.c_str());
  position(keep, keep);
}

}  // namespace gui
