#include "gui_input.h"

#include <FL/Fl_Tooltip.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "adt/adt_date.h"
#include "adt/adt_hooks.h"
#include "core/ProxyClipboard.h"
#include "fltk/sdl_input.h"
#include "adt/adt_file.h"
#include "adt/adt_filepath.h"
#include "adt/adt_log.h"
#include "adt/adt_exception.h"
#include "font_manager.h"
#include "global_image_list.h"
#include "gui_helpers.h"
#include "nfd/nfd.h"
#include "gui_system.h"
#include "gui_widget_services.h"

namespace gui {

// ---- value formats

namespace {
adt::SharedPtr<ValueFormat> noFormat(int, int) { return adt::SharedPtr<ValueFormat>(); }
ValueFormatHooks formatHooks_ = {noFormat};
const adt::HookRegistrar formatRegistrar(formatHooks_, "gui::ValueFormatHooks");
}  // namespace

ValueFormatHooks& valueFormatHooks() { return formatHooks_; }

// ---- UTF-8 and mask helpers

namespace {

int utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

bool asciiDigit(const std::string& c) { return c.size() == 1 && c[0] >= '0' && c[0] <= '9'; }
bool asciiLetter(const std::string& c) {
  return c.size() == 1 && ((c[0] >= 'a' && c[0] <= 'z') || (c[0] >= 'A' && c[0] <= 'Z'));
}
bool isClassToken(const std::string& t) { return t.size() == 1 && strchr("09AaLlCc", t[0]) && t[0]; }
bool isCaseMarker(const std::string& t) { return t == "<" || t == ">"; }

// Upper or lower case of one character.
std::string caseOf(const std::string& ch, int state) {
  if (state == 0 || ch.empty()) return ch;
  unsigned len = 0;
  unsigned c = fl_utf8decode(ch.c_str(), ch.c_str() + ch.size(), (int*)&len);
  unsigned to = state > 0 ? (unsigned)fl_toupper(c) : (unsigned)fl_tolower(c);
  char buf[8];
  int n = fl_utf8encode(to, buf);
  return std::string(buf, (size_t)n);
}

}  // namespace

std::vector<std::string> splitUtf8(const char* s) {
  std::vector<std::string> out;
  if (!s) return out;
  const size_t n = strlen(s);
  size_t i = 0;
  while (i < n) {
    size_t len = std::min((size_t)utf8Length((unsigned char)s[i]), n - i);
    out.emplace_back(s + i, len);
    i += len;
  }
  return out;
}

std::string conversionServiceMaskSymbol(std::string& token) { return isClassToken(token) ? "_" : token; }

std::string converseMaskStr(std::string mask, std::vector<short>* caseStates) {
  std::string out;
  short state = 0;
  for (std::string& t : splitUtf8(mask.c_str())) {
    if (t == ">") {
      state = state == -1 ? 0 : 1;
      continue;
    }
    if (t == "<") {
      state = state == 1 ? 0 : -1;
      continue;
    }
    if (caseStates) {
      out += t;
      caseStates->push_back(state);
    } else {
      out += conversionServiceMaskSymbol(t);
    }
  }
  return out;
}

bool approveCharByMask(const std::string& token, const std::string& ch) {
  if (token.empty()) return ch.empty();
  if (ch.empty()) return false;
  if (token.size() == 1) switch (token[0]) {
      case '0': return asciiDigit(ch);
      case '9': return asciiDigit(ch) || ch == "_";
      case 'A': return asciiDigit(ch) || asciiLetter(ch);
      case 'a': return asciiDigit(ch) || asciiLetter(ch) || ch == "_";
      case 'L': return asciiLetter(ch);
      case 'l': return asciiLetter(ch) || ch == "_";
      case 'C': return ch != "_";
      case 'c': return true;
      default: break;
    }
  return ch == token;
}

int maskLen(std::vector<std::string> tokens) {
  int n = 0;
  for (const std::string& t : tokens) n += !isCaseMarker(t);
  return n;
}

int getPositionUtf8(adt::LongString s, int bytes) {
  const char* p = s.c_str();
  int n = 0;
  for (int i = 0; i < bytes && p[i]; i++) n += !isContinuation((unsigned char)p[i]);
  return n;
}

int getPositionChar(adt::LongString s, int n, int offset) {
  const char* p = s.c_str();
  const int len = s.Length();
  if (offset < 0 || offset > len) return 0;
  int i = offset;
  for (int k = 0; k < n; k++) {
    if (i >= len || !p[i]) return 0;
    i += std::min(utf8Length((unsigned char)p[i]), len - i);
  }
  return i - offset;
}

bool isUtf8Letter(const char* p, const char* end, int* length) {
  int len = 0;
  unsigned c = fl_utf8decode(p, end, &len);
  if (length) *length = len;
  if (c == 0xFFFD) return false;
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return (unsigned)fl_tolower(c) != c || (unsigned)fl_toupper(c) != c;
}

// ---- the input: statics, construction

Input* Input::undowidget = nullptr;
int Input::undoat = 0, Input::undocut = 0, Input::undoinsert = 0, Input::yankcut = 0;
char* Input::undobuffer = nullptr;
int Input::undobufferlength = 0;
bool Input::was_up_down = false;
double Input::up_down_pos = 0;
int Input::l_secret = 3;  // the bullet U+2022

Input::Input(const char* label)
    : Widget<Fl_Widget>(label, wsEdit), text(""), textSize(FL_NORMAL_SIZE), allowedChars(""), inputMask(""),
      backText(""), blankText("") {
  box((Fl_Boxtype)70);
  color(FL_BACKGROUND2_COLOR);
  selection_color(FL_SELECTION_COLOR);
  align(FL_ALIGN_LEFT);
  when(FL_WHEN_CHANGED);
  set_flag(0x40 | 0x80000);
}

Input::~Input() {
  Fl::remove_timeout(nullptr, this);
  stopPushTimeout();
  endInputMethod(this);
  if (undowidget == this) dropUndo();
  free(buffer);
  if (ownsHintText) free(hintText);
}

// Clears and frees nothing: wipes what the record held so that no secret
// outlives it.
void Input::dropUndo() {
  if (undobuffer && undobufferlength) memset(undobuffer, 0, (size_t)undobufferlength);
  undowidget = nullptr;
  undocut = undoinsert = yankcut = 0;
}

void Input::undobuffersize(int n) {
  if (n <= undobufferlength) return;
  int len = undobufferlength ? undobufferlength : n + 9;
  while (len < n) len *= 2;
  char* grown = (char*)calloc((size_t)len, 1);
  if (undobuffer) {
    memcpy(grown, undobuffer, (size_t)undobufferlength);
    memset(undobuffer, 0, (size_t)undobufferlength);
    free(undobuffer);
  }
  undobuffer = grown;
  undobufferlength = len;
}

// ---- text model

void Input::put_in_buffer(int len) {
  if (text == buffer && bufferSize > len) {
    buffer[size] = 0;
    return;
  }
  if (!bufferSize) {
    bufferSize = len + 1 + (len > size ? 9 : 0);
    buffer = (char*)malloc((size_t)bufferSize);
  } else if (bufferSize <= len) {
    const bool pointsIn = text >= buffer && text < buffer + bufferSize;
    if (len > size) {
      do bufferSize *= 2;
      while (bufferSize <= len);
    } else {
      bufferSize = len + 1;
    }
    char* grown = (char*)realloc(buffer, (size_t)bufferSize);
    if (pointsIn) text = grown + (text - buffer);
    buffer = grown;
  }
  if (text != buffer) memmove(buffer, text, (size_t)size);
  buffer[size] = 0;
  text = buffer;
}

bool Input::setText(const char* t, int length, bool copy) {
  clear_changed();
  if (undowidget == this) dropUndo();
  if (!t) t = "";
  if (length < 0) length = (int)strlen(t);
  bool changed = true;
  if (t == text && length == size) {
    changed = false;
  } else if (length == 0) {
    if (size == 0) {
      changed = false;
    } else {
      text = "";
      size = 0;
      scrollX = scrollY = 0;
      minimal_update(0);
    }
  } else {
    int i = 0;
    while (i < length && i < size && text[i] == t[i]) i++;
    changed = !(i == length && i == size);
    if (scrollX || scrollY) {
      scrollX = scrollY = 0;
      minimal_update(0);
    } else if (changed) {
      minimal_update(i);
    }
    text = t;
    size = length;
  }
  if (changed) cursor = mark = lockedReadOnly() ? 0 : size;
  // memmove in put_in_buffer copes with a text that lies in the own buffer.
  if (copy) put_in_buffer(size);
  return changed;
}

int Input::value(const char* t, bool damageViewport) { return value(t, t ? (int)strlen(t) : 0, damageViewport); }

int Input::value(const char* t, int length, bool damageViewport) {
  const bool changed = setText(t, length, true);
  if (damageViewport) damage_viewport();
  return changed;
}

int Input::static_value(const char* t) { return static_value(t, t ? (int)strlen(t) : 0); }

int Input::static_value(const char* t, int length) { return setText(t, length, false); }

int Input::charStart(int i) const {
  while (i > 0 && i < size && isContinuation((unsigned char)text[i])) i--;
  return i;
}

int Input::charEnd(int i) const {
  while (i < size && i > 0 && isContinuation((unsigned char)text[i])) i++;
  return i;
}

int Input::characters(int from, int to) const {
  int n = 0;
  for (int i = std::max(from, 0); i < std::min(to, size); i++) n += !isContinuation((unsigned char)text[i]);
  return n;
}

unsigned Input::index(int i) const {
  if (i < 0 || i >= size) return 0;
  int len = 0;
  return fl_utf8decode(text + i, text + size, &len);
}

bool Input::textContainsChar(unsigned c) const {
  for (int i = 0; i < size; i += std::max(1, utf8Length((unsigned char)text[i])))
    if (index(i) == c) return true;
  return false;
}

int Input::replace(int b, int e, const char* ins, int ilen, bool doCallback, bool maskCursor) {
  was_up_down = false;
  b = std::max(0, std::min(b, size));
  e = std::max(0, std::min(e, size));
  const bool swapped = e < b;
  if (swapped) std::swap(b, e);
  if (b < e) {
    b = charStart(b);
    e = charEnd(e);
  }
  if (ins && ilen == 0) ilen = (int)strlen(ins);
  if (!ins) ilen = 0;
  if (b == e && ilen == 0) return 0;

  std::string masked;
  int advance = 0;
  const bool pureDeletion = ilen == 0;
  const bool masking = inputMask && *inputMask;
  if (masking) {
    if (!maskTransform(b, e, ins, ilen, masked, advance, swapped) && b == e) return 0;
    ins = masked.c_str();
    ilen = (int)masked.size();
  }

  // Size limit in characters, taken by whole characters of the new text.
  const int outside = characters(0, b) + characters(e, size);
  int take = 0, chars = outside;
  while (take < ilen && chars < maximumSize) {
    take += std::min(utf8Length((unsigned char)ins[take]), ilen - take);
    chars++;
  }
  ilen = take;
  if (b == e && ilen == 0) return 0;

  std::string insertion(ins ? ins : "", (size_t)ilen);
  put_in_buffer(size + ilen);
  const int oldMark = mark, oldCursor = cursor;
  const bool keepUndo = !secret();
  if (e > b) {
    const int n = e - b;
    if (!keepUndo) {
      dropUndo();
    } else if (undowidget == this && b == undoat) {
      undobuffersize(undocut + n);
      memcpy(undobuffer + undocut, text + b, (size_t)n);
      undocut += n;
    } else if (undowidget == this && e == undoat && !undoinsert) {
      undobuffersize(undocut + n);
      memmove(undobuffer + n, undobuffer, (size_t)undocut);
      memcpy(undobuffer, text + b, (size_t)n);
      undocut += n;
    } else if (undowidget == this && e == undoat && n < undoinsert) {
      undoinsert -= n;
    } else {
      dropUndo();
      undobuffersize(n);
      memcpy(undobuffer, text + b, (size_t)n);
      undocut = n;
      undoinsert = 0;
    }
    memmove(buffer + b, buffer + e, (size_t)(size - e + 1));
    size -= n;
    if (keepUndo) {
      undowidget = this;
      undoat = b;
      yankcut = undocut;
    }
  }
  if (ilen) {
    if (!keepUndo) {
      dropUndo();
    } else if (undowidget == this && b == undoat) {
      undoinsert += ilen;
    } else {
      dropUndo();
      undocut = 0;
      undoinsert = ilen;
    }
    memmove(buffer + b + ilen, buffer + b, (size_t)(size - b + 1));
    memcpy(buffer + b, insertion.data(), (size_t)ilen);
    size += ilen;
    if (keepUndo) undowidget = this;
  }
  if (keepUndo) {
    undoat = b + ilen;
  }
  if (!masking)
    cursor = mark = b + ilen;
  else if (pureDeletion && swapped)
    cursor = mark = b;
  else if (maskCursor)
    cursor = mark = b + getPositionChar(adt::LongString(text, size), advance, b);
  else
    cursor = mark = b + ilen;
  minimal_update(std::min(std::min(oldMark, oldCursor), b));
  set_changed();
  if (doCallback && (when() & FL_WHEN_CHANGED)) do_callback(this, user_data());
  return 1;
}

int Input::undo() {
  was_up_down = false;
  if (undowidget != this || (!undocut && !undoinsert)) return 0;
  int ilen = undocut;
  int xlen = undoinsert;
  int b = undoat - xlen;
  put_in_buffer(size + ilen);
  std::string reinsert(undobuffer ? undobuffer : "", (size_t)ilen);
  if (xlen) {
    undobuffersize(xlen);
    memcpy(undobuffer, text + b, (size_t)xlen);
    memmove(buffer + b, buffer + b + xlen, (size_t)(size - b - xlen + 1));
    size -= xlen;
  }
  if (ilen) {
    memmove(buffer + b + ilen, buffer + b, (size_t)(size - b + 1));
    memcpy(buffer + b, reinsert.data(), (size_t)ilen);
    size += ilen;
  }
  undocut = xlen;
  if (xlen) yankcut = xlen;
  undoinsert = ilen;
  undoat = b + ilen;
  cursor = mark = undoat;
  minimal_update(b);
  set_changed();
  if (when() & FL_WHEN_CHANGED) do_callback(this, user_data());
  return 1;
}

bool Input::canUndo() const { return undowidget == this && (undocut || undoinsert); }

int Input::position(int p, int m) {
  was_up_down = false;
  p = std::max(0, std::min(p, size));
  m = std::max(0, std::min(m, size));
  if (p < cursor)
    p = charStart(p);
  else if (p > cursor)
    p = charEnd(p);
  if (m < mark)
    m = charStart(m);
  else if (m > mark)
    m = charEnd(m);
  if (p == cursor && m == mark) return 0;
  const int lo = std::min(std::min(p, m), std::min(cursor, mark));
  if (p == m && cursor == mark && Fl::focus() == this)
    eraseCursorOnly = true;
  else
    minimal_update(lo);
  cursor = p;
  mark = m;
  return 1;
}

int Input::shift_position(int p) { return position(p, Fl::event_state(FL_SHIFT) ? mark : p); }

int Input::shift_up_down_position(int lineStart) { return up_down_position(lineStart, Fl::event_state(FL_SHIFT)); }

int Input::up_down_position(int lineStart, int keepMark) {
  setfont();
  char buf[1024];
  const char* p = text + lineStart;
  const char* e = expand(p, buf);
  const char* l = p;
  const char* r = e;
  while (l < r) {
    const char* t = l + (r - l + 1) / 2;
    while (t > l && isContinuation((unsigned char)*t)) t--;
    if (t == l) t = l + utf8Length((unsigned char)*l);
    int n;
    double f = expandpos(p, t, buf, &n);
    if (f <= up_down_pos)
      l = t;
    else {
      r = t - 1;
      while (r > l && isContinuation((unsigned char)*r)) r--;
    }
  }
  const int j = (int)(l - text);
  const int result = position(j, keepMark ? mark : j);
  was_up_down = true;
  return result;
}

bool Input::wordChar(int i) const {
  if (i < 0 || i >= size) return false;
  const unsigned char c = (unsigned char)text[i];
  if (c < 0x80) return isalnum(c) || strchr("#%-@_~", c);
  const unsigned u = index(i);
  return (u >= 0x410 && u <= 0x44F) || u == 0x401 || u == 0x451;
}

int Input::word_start(int i) const {
  if (secret()) return 0;
  i = std::max(0, std::min(i, size));
  while (i > 0 && !wordChar(charStart(i - 1))) i = charStart(i - 1);
  while (i > 0 && wordChar(charStart(i - 1))) i = charStart(i - 1);
  return i;
}

int Input::word_end(int i) const {
  if (secret()) return size;
  i = std::max(0, std::min(i, size));
  while (i < size && wordChar(i)) i += utf8Length((unsigned char)text[i]);
  while (i < size && !wordChar(i)) i += utf8Length((unsigned char)text[i]);
  return std::min(i, size);
}

int Input::line_start(int i) const {
  if (!multiline()) return 0;
  i = std::max(0, std::min(i, size));
  while (i > 0 && text[i - 1] != '\n') i--;
  return i;
}

int Input::line_end(int i) const {
  if (!multiline()) return size;
  i = std::max(0, std::min(i, size));
  while (i < size && text[i] != '\n') i++;
  return i;
}

int Input::copy(int clipboard) {
  if (cursor == mark) return 0;
  if (clipboard) {
    if (secret()) {
      copyClipboardData("", 0);
    } else {
      const int b = std::min(cursor, mark), e = std::max(cursor, mark);
      copyClipboardData(text + b, e - b);
    }
  }
  return 1;
}

int Input::copy_cuts() {
  if (!yankcut || secret() || !undobuffer) return 0;
  copyClipboardData(undobuffer, yankcut);
  return 1;
}

void Input::copyClipboardData(const char* data, int length) {
  core::globalClipboard.copy(data ? data : "", (unsigned long)std::max(length, 0));
}

bool Input::canCopyText() { return cursor != mark; }

adt::LongString Input::copyingText() {
  if (cursor == mark || secret()) return adt::LongString();
  const int b = std::min(cursor, mark);
  return adt::LongString(text + b, std::abs(cursor - mark));
}

void Input::copyAllFormats() {
  if (cursor != mark) copy(1);
}

void Input::maybe_do_callback() {
  if (changed() || (when() & FL_WHEN_NOT_CHANGED)) do_callback(this, user_data());
}

void Input::notifyChanged() {
  if (when() & FL_WHEN_CHANGED) do_callback(this, user_data());
}

// ---- editing operations

int Input::arrowResult(bool moved) const { return Fl::option(Fl::OPTION_ARROW_FOCUS) ? moved : 1; }

int Input::deleteRange(int b, int e) {
  if (lockedReadOnly()) return 1;
  if (cursor != mark)
    replace(cursor, mark, nullptr, 0, true, false);
  else
    replace(b, e, nullptr, 0, true, false);
  return 1;
}

int Input::kf_move_char_left() {
  const int p = cursor > 0 ? charStart(cursor - 1) : 0;
  return arrowResult(shift_position(p));
}

int Input::kf_move_char_right() {
  const int p = cursor < size ? cursor + utf8Length((unsigned char)text[cursor]) : size;
  return arrowResult(shift_position(std::min(p, size)));
}

int Input::kf_move_word_left() { return shift_position(word_start(cursor)), 1; }
int Input::kf_move_word_right() { return shift_position(word_end(cursor)), 1; }
int Input::kf_move_sol() { return arrowResult(shift_position(line_start(cursor))); }
int Input::kf_move_eol() { return arrowResult(shift_position(line_end(cursor))); }

int Input::kf_move_up_and_sol() {
  if (!multiline()) return arrowResult(shift_position(0));
  int i = line_start(cursor);
  if (i > 0) i = line_start(i - 1);
  return arrowResult(shift_position(i));
}

int Input::kf_move_down_and_eol() {
  if (!multiline()) return arrowResult(shift_position(size));
  int i = line_end(cursor);
  if (i < size) i = line_end(i + 1);
  return arrowResult(shift_position(i));
}

int Input::kf_lines_up(int n) {
  if (!multiline()) return arrowResult(false);
  int i = line_start(cursor);
  if (i == 0) return arrowResult(false);
  for (; n > 0 && i > 0; n--) i = line_start(i - 1);
  return arrowResult(shift_up_down_position(i));
}

int Input::kf_lines_down(int n) {
  if (!multiline()) return arrowResult(false);
  int i = line_end(cursor);
  if (i >= size) return arrowResult(false);
  int start = i + 1;
  for (n--; n > 0; n--) {
    int e = line_end(start);
    if (e >= size) break;
    start = e + 1;
  }
  return arrowResult(shift_up_down_position(start));
}

int Input::kf_page_up() { return multiline() ? kf_lines_up(std::max(1, linesPerPage() - 1)) : arrowResult(false); }
int Input::kf_page_down() { return multiline() ? kf_lines_down(std::max(1, linesPerPage() - 1)) : arrowResult(false); }
int Input::kf_top() { return shift_position(0), 1; }
int Input::kf_bottom() { return shift_position(size), 1; }
int Input::kf_select_all() { return position(size, 0), 1; }

int Input::kf_undo() {
  if (lockedReadOnly()) return 1;
  undo();
  return 1;
}

int Input::kf_copy() { return copy(1); }

int Input::kf_copy_cut() {
  copy(1);
  if (!lockedReadOnly() && cursor != mark) replace(cursor, mark, nullptr, 0, true, false);
  return 1;
}

int Input::kf_delete_char_left() { return deleteRange(cursor, cursor - 1); }

int Input::kf_delete_char_right() {
  const int e = cursor < size ? cursor + utf8Length((unsigned char)text[cursor]) : size;
  return deleteRange(cursor, e);
}

int Input::kf_delete_word_left() { return deleteRange(cursor, word_start(cursor)); }
int Input::kf_delete_word_right() { return deleteRange(cursor, word_end(cursor)); }
int Input::kf_delete_sol() { return deleteRange(line_start(cursor), cursor); }
int Input::kf_delete_eol() { return deleteRange(cursor, line_end(cursor)); }

int Input::kf_clear_eol() {
  if (lockedReadOnly()) return 1;
  int e = line_end(cursor);
  if (e == cursor && multiline() && cursor < size) e = cursor + 1;
  if (e == cursor) return 1;
  std::string cut(text + cursor, (size_t)(e - cursor));
  replace(cursor, e, nullptr, 0, true, false);
  if (!secret()) copyClipboardData(cut.data(), (int)cut.size());
  return 1;
}

// ---- keys

bool Input::isPointChar(const char* p, int length) {
  if (!p || length < 1) return false;
  if (length == 1) return *p == '.' || *p == '/' || *p == ',';
  if (length != 2) return false;
  static const char* const letters[] = {"Б", "б", "Ю", "ю"};
  for (const char* l : letters)
    if (!memcmp(p, l, 2)) return true;
  return false;
}

int Input::handleKeyTyped() {
  int del = 0;
  Fl::compose(del);
  const char* typed = Fl::event_text();
  int n = Fl::event_length();
  const int t = input_type();
  if (t == 1 || t == 2) {
    Fl::compose_reset();
    char a = typed[0];
    if (t == 1 && isPointChar(typed, n)) a = '.';
    const int ip = std::min(cursor, mark);
    const bool hex = size > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && ip > 1;
    bool ok = (a >= '0' && a <= '9') || (ip == 0 && (a == '+' || a == '-')) ||
              (ip == 1 && size > 0 && text[0] == '0' && (a == 'x' || a == 'X')) ||
              (hex && ((a >= 'A' && a <= 'F') || (a >= 'a' && a <= 'f'))) ||
              (t == 1 && (a == '.' || a == '+' || a == '-'));
    if (t == 1 && a == '.' && memchr(text, '.', (size_t)size)) ok = false;
    if (ok && !lockedReadOnly()) replace(cursor, mark, &a, 1, true, false);
    return 1;
  }
  if (allowedChars && *allowedChars && !strchr(allowedChars, typed[0])) return 1;
  if (lockedReadOnly()) return 1;
  if (del)
    replace(cursor, std::max(0, cursor - del), typed, n, true, false);
  else
    replace(cursor, mark, typed, n, true, false);
  return 1;
}

int Input::handle_key() {
  const char* typed = Fl::event_text();
  const int n = Fl::event_length();
  if (n > 0 && typed && (unsigned char)typed[0] >= 32 && typed[0] != 127) return handleKeyTyped();
  if (n == 1 && typed && (unsigned char)typed[0] < 32) {
    const char c = typed[0];
    if (c == 8) return kf_delete_char_left();
    if ((c == 9 || c == 10 || c == 12 || c == 13) && input_type() != 1 && input_type() != 2) {
      if (!lockedReadOnly()) replace(cursor, mark, typed, 1, true, false);
      return 1;
    }
    return 0;
  }
  const unsigned mods = Fl::event_state() & (FL_META | FL_CTRL | FL_ALT);
  const bool none = mods == 0, ctrl = mods == FL_CTRL, meta = mods == FL_META;
  const bool shift = Fl::event_state(FL_SHIFT);
  int key = Fl::event_key();
  if (key >= 'A' && key <= 'Z') key += 'a' - 'A';
  switch (key) {
    case 'a': return ctrl ? kf_select_all() : 0;
    case 'c': return ctrl ? kf_copy() : 0;
    case 'v': return ctrl ? kf_paste() : 0;
    case 'x': return ctrl ? kf_copy_cut() : 0;
    case 'z': return ctrl ? kf_undo() : 0;
    case FL_BackSpace:
      if (none) return kf_delete_char_left();
      if (ctrl) return kf_delete_word_left();
      return 0;
    case FL_Tab:
      if (mods || shift || tabNavigation || !multiline()) return 0;
      if (!lockedReadOnly()) replace(cursor, mark, "\t", 1, true, false);
      return 1;
    case FL_Enter:
    case FL_KP_Enter:
      if (when() & FL_WHEN_ENTER_KEY) {
        position(size, 0);
        maybe_do_callback();
        return 1;
      }
      if (multiline() && !lockedReadOnly()) return replace(cursor, mark, "\n", 1, true, false), 1;
      return 0;
    case FL_Home:
      if (none) return kf_move_sol();
      if (ctrl) return kf_top();
      return 0;
    case FL_Left:
      if (none || meta) return kf_move_char_left();
      if (ctrl) return shift_position(word_start(cursor)), 1;
      return 0;
    case FL_Right:
      if (none || meta) return kf_move_char_right();
      if (ctrl) return kf_move_word_right();
      return 0;
    case FL_Up:
      if (none) return kf_lines_up(1);
      if (ctrl) return kf_move_up_and_sol();
      return 0;
    case FL_Down:
      if (none) return kf_lines_down(1);
      if (ctrl) return kf_move_down_and_eol();
      return 0;
    case FL_Page_Up:
      if (none || ctrl || mods == FL_ALT) return kf_page_up();
      return 0;
    case FL_Page_Down:
      if (none || ctrl || mods == FL_ALT) return kf_page_down();
      return 0;
    case FL_End:
      if (none) return kf_move_eol();
      if (ctrl) return kf_bottom();
      return 0;
    case FL_Insert:
      if (ctrl && !shift) return kf_copy();
      if (none && shift) return kf_paste();
      if (none) return 1;
      return 0;
    case FL_Delete:
      if (none && shift) return cursor != mark ? kf_copy_cut() : kf_delete_char_right();
      if (ctrl) return kf_delete_word_right();
      if (none) return kf_delete_char_right();
      return 0;
    default: return 0;
  }
}

// ---- mouse, focus and the long press

void Input::textArea(int& X, int& Y, int& W, int& H) const {
  const EditStyle& s = editStyle();
  int l, r, t, b;
  if (inputGroup) {
    l = r = 1;
    t = b = 2;
  } else {
    l = s.marginLeft + s.borderRadius;
    r = s.marginRight + s.borderRadius;
    if (s.marginLeft < 1 && s.borderRadius < 1) l = 1;
    if (s.marginRight < 1 && s.borderRadius < 1) r = 1;
    t = s.marginTop < 1 ? 2 : s.marginTop;
    b = s.marginBottom < 1 ? 2 : s.marginBottom;
  }
  const Fl_Boxtype bt = box();
  X = x() + Fl::box_dx(bt) + l;
  Y = y() + Fl::box_dy(bt) + t;
  W = w() - Fl::box_dw(bt) - l - r;
  H = h() - Fl::box_dh(bt) - t - b;
}

void Input::handle_mouse(int X, int Y, int W, int H, int drag) {
  static int anchorLo = 0, anchorHi = 0;
  (void)H;
  if (!size) return;
  setfont();
  const int lh = fl_height();
  int lineStart = 0;
  if (multiline()) {
    int line = std::max(0, (Fl::event_y() + scrollY - Y) / std::max(1, lh));
    for (; line > 0; line--) {
      const int e = line_end(lineStart);
      if (e >= size) break;
      lineStart = e + 1;
    }
  }
  const int mx = Fl::event_x() - (X - scrollX + 1) - (multiline() ? 0 : calcTextMargin(W, text));
  char buf[1024];
  const char* p = text + lineStart;
  const char* e = expand(p, buf);
  int offset = (int)(e - text);
  double prev = 0;
  for (const char* q = p; q < e;) {
    const char* next = q + std::min(utf8Length((unsigned char)*q), (int)(e - q));
    int dn;
    const double right = expandpos(p, next, buf, &dn);
    if (mx < (prev + right) / 2) {
      offset = (int)(q - text);
      break;
    }
    prev = right;
    q = next;
  }
  const int clicks = Fl::event_clicks();
  if (clicks == 0) {
    position(offset, drag || Fl::event_state(FL_SHIFT) ? mark : offset);
    return;
  }
  int lo, hi;
  if (clicks >= 2) {
    lo = multiline() ? line_start(offset) : 0;
    hi = multiline() ? line_end(offset) : size;
  } else if (secret()) {
    lo = 0;
    hi = size;
  } else {
    lo = hi = offset;
    while (lo > 0 && wordChar(charStart(lo - 1))) lo = charStart(lo - 1);
    while (hi < size && wordChar(hi)) hi += utf8Length((unsigned char)text[hi]);
    hi = std::min(hi, size);
  }
  if (drag) {
    // Extending grows the selection by whole words or lines.
    lo = std::min(lo, anchorLo);
    hi = std::max(hi, anchorHi);
    if (offset < anchorLo)
      position(lo, hi);
    else
      position(hi, lo);
  } else {
    anchorLo = lo;
    anchorHi = hi;
    position(hi, lo);
  }
}

bool Input::useVirtualKeyboard() {
  if (readonly() && !listHostAttached) return false;
  return widgetServices().useVirtualKeyboard && widgetServices().useVirtualKeyboard();
}

void Input::showVirtualKeyboard() {
  if (useVirtualKeyboard() && widgetServices().virtualKeyboardForm)
    widgetServices().virtualKeyboardForm(this, Fl::event_x() - 20, Fl::event_y() + 10);
}

void Input::startPushTimeout() { Fl::add_timeout(0.5, handlePushTimeout, this); }
void Input::stopPushTimeout() { Fl::remove_timeout(handlePushTimeout, this); }
void Input::checkPushTimeout() {
  if (active_r() && Fl::focus() == this) beginInputMethod(this);
}
void Input::handlePushTimeout(void* data) {
  if (Input* in = static_cast<Input*>(data)) in->checkPushTimeout();
}

int Input::handletext(int event, int X, int Y, int W, int H) {
  switch (event) {
    case FL_PUSH:
      if (Fl_Window* win = window()) win->cursor(FL_CURSOR_INSERT);
      waitDoubleClick();
      if (Fl::event_button() != FL_RIGHT_MOUSE) handle_mouse(X, Y, W, H, Fl::event_state(FL_SHIFT));
      if (Fl::focus() != this) {
        Fl::focus(this);
        handle(FL_FOCUS);
      }
      return 1;
    case FL_PASTE:
      if (lockedReadOnly()) return 1;
      pasteSelStart = std::min(cursor, mark);
      pasteSelEnd = std::max(cursor, mark);
      pasteSelChars = characters(pasteSelStart, pasteSelEnd);
      pasted = true;
      beginPasteText(false);
      return 1;
    default: return 0;
  }
}

int Input::handle(int event) {
  static int drag_start = -1;
  static Fl_Widget* dnd_save_focus = nullptr;
  static int dnd_save_position = 0, dnd_save_mark = 0;
  int X, Y, W, H;
  textArea(X, Y, W, H);
  switch (event) {
    case FL_PUSH: {
      if (active_r() && Fl::event_button1()) startPushTimeout();
      listNotFoundText.Clear();
      waitDoubleClick();
      drag_start = -1;
      if (Fl::option(Fl::OPTION_DND_TEXT) && Fl::event_button() == FL_LEFT_MOUSE) {
        const int savedCursor = cursor, savedMark = mark;
        handle_mouse(X, Y, W, H, 0);
        const int newpos = cursor;
        cursor = savedCursor;
        mark = savedMark;
        const bool inside = newpos >= std::min(cursor, mark) && newpos < std::max(cursor, mark);
        if (Fl::focus() == this && !Fl::event_state(FL_SHIFT) && !secret() && inside) {
          drag_start = newpos;
          return 1;
        }
      }
      if (Fl::focus() != this) {
        Fl::focus(this);
        handle(FL_FOCUS);
        if (selectAllOnFocus) {
          position(size, 0);
          return 1;
        }
      }
      return handletext(event, X, Y, W, H);
    }
    case FL_RELEASE:
      if (!Fl::event_button1() || !active_r() || !visible_r() || Fl::event_clicks() > 0) stopPushTimeout();
      if (Fl::event_button() == FL_MIDDLE_MOUSE) {
        Fl::event_is_click(0);
        return 1;
      }
      if (Fl::event_is_click()) {
        if (drag_start >= 0 && Fl::event_button() != FL_RIGHT_MOUSE) position(drag_start, drag_start);
        if (Fl::event_button() == FL_RIGHT_MOUSE && Fl::event_clicks() == 0 && inputGroup)
          inputGroup->doPopup(Fl::event_x(), Fl::event_y());
      }
      drag_start = -1;
      if (useVirtualKeyboard()) showVirtualKeyboard();
      return 1;
    case FL_DRAG:
      stopPushTimeout();
      if (Fl::option(Fl::OPTION_DND_TEXT) && drag_start >= 0) {
        if (Fl::event_is_click()) return 1;
        dnd_save_focus = this;
        dnd_save_position = cursor;
        dnd_save_mark = mark;
        Fl::dnd();
        return 1;
      }
      handle_mouse(X, Y, W, H, 1);
      return 1;
    case FL_DND_ENTER:
      Fl::belowmouse(this);
      if (dnd_save_focus != this) {
        dnd_save_focus = Fl::focus();
        dnd_save_position = cursor;
        dnd_save_mark = mark;
        Fl::focus(this);
        handle(FL_FOCUS);
      }
      [[fallthrough]];
    case FL_DND_DRAG: {
      const int saved = Fl::event_clicks();
      Fl::event_clicks(0);
      handle_mouse(X, Y, W, H, 0);
      Fl::event_clicks(saved);
      return 1;
    }
    case FL_DND_LEAVE:
      position(dnd_save_position, dnd_save_mark);
      if (dnd_save_focus && dnd_save_focus != this) {
        Fl::focus(dnd_save_focus);
        dnd_save_focus->handle(FL_FOCUS);
      }
      if (Fl_Window* first = Fl::first_window()) first->cursor(FL_CURSOR_MOVE);
      dnd_save_focus = nullptr;
      return 1;
    case FL_DND_RELEASE:
      if (dnd_save_focus == this) {
        // The dragged selection leaves its place; the drop arrives as a paste.
        const int lo = std::min(dnd_save_position, dnd_save_mark), hi = std::max(dnd_save_position, dnd_save_mark);
        if (!lockedReadOnly() && lo < hi) {
          const int at = cursor;
          replace(lo, hi, nullptr, 0, true, false);
          position(at >= hi ? at - (hi - lo) : at);
        }
      } else if (dnd_save_focus) {
        dnd_save_focus->handle(FL_UNFOCUS);
      }
      dnd_save_focus = nullptr;
      take_focus();
      return 1;
    case FL_ENTER:
    case FL_MOVE:
      hoverState = active_r() ? 1 : 0;
      if (Fl_Window* win = window()) win->cursor(FL_CURSOR_INSERT);
      if (!showHintText && tooltip() && !noHoverTooltip) Fl_Tooltip::enter(this);
      return 1;
    case FL_LEAVE:
      hoverState = 0;
      if (Fl_Window* win = window()) win->cursor(FL_CURSOR_DEFAULT);
      return 1;
    case FL_FOCUS:
      switch (Fl::event_key()) {
        case FL_Tab: position(size, 0); break;
        case FL_Left: position(size); break;
        case FL_Right: position(0); break;
        case FL_Up: up_down_position(line_start(size), 0); break;
        case FL_Down: up_down_position(0, 0); break;
        default: position(cursor, mark); break;
      }
      fl_set_spot(textFont, textSize, x(), y(), w(), h(), window());
      minimal_update(std::min(cursor, mark));
      if (cursor == mark && selectAllOnFocus) position(size, 0);
      if (inputGroup) inputGroup->inputFocused();
      listNotFoundText.Clear();
      return 1;
    case FL_UNFOCUS:
      if (Fl_Window* win = window()) win->cursor(FL_CURSOR_DEFAULT);
      if (cursor == mark)
        eraseCursorOnly = true;
      else
        minimal_update(std::min(cursor, mark));
      if (unfocusCallback) unfocusCallback(this, unfocusUserData);
      if (inputGroup) inputGroup->inputUnfocused();
      listNotFoundText.Clear();
      stopPushTimeout();
      endInputMethod(this);
      return 1;
    case FL_HIDE:
      fl_reset_spot();
      if (!readonly() && (when() & FL_WHEN_RELEASE)) maybe_do_callback();
      stopPushTimeout();
      endInputMethod(this);
      return Fl_Widget::handle(event);
    case FL_SHORTCUT: {
      const bool match = shortcutKey ? Fl::test_shortcut((unsigned)shortcutKey) != 0 : test_shortcut() != 0;
      if (match && Fl::option(Fl::OPTION_VISIBLE_FOCUS) && take_focus()) return 1;
      return 0;
    }
    case FL_KEYBOARD:
      if (handleKeyListData()) return 1;
      if (handleKeyFormat()) return 1;
      if (multiline() && !tabNavigation && Fl::event_key() == FL_Tab && !Fl::event_state(FL_SHIFT) && size > 0 &&
          std::min(cursor, mark) == 0 && std::max(cursor, mark) == size) {
        position(size);
        return 1;
      }
      if (active_r() && Fl::belowmouse() == this)
        if (Fl_Window* win = window()) win->cursor(FL_CURSOR_NONE);
      return handle_key();
    case FL_MOUSEWHEEL:
      if (Fl::focus() == this && Fl::event_dy() && handleMouseWheel(Fl::event_dy() > 0)) return 1;
      return 0;
    case FL_PASTE: return handletext(event, X, Y, W, H);
    default: return Fl_Widget::handle(event);
  }
}

// ---- drawing and metrics

namespace {

constexpr int DISPLAY_LIMIT = 1020;

// Expands [p, e) into out (at most DISPLAY_LIMIT bytes, each expansion
// checked whole before it is written); stops at a line feed of a
// multi-line input. Returns where the expansion stopped.
const char* expandRange(const char* p, const char* e, char* out, int& n, bool secretText, bool multi) {
  n = 0;
  int col = 0;
  while (p < e) {
    const unsigned char c = (unsigned char)*p;
    const int len = std::min(utf8Length(c), (int)(e - p));
    if (c == '\n' && multi) break;
    char piece[16];
    int pn = 0;
    if (secretText) {
      memcpy(piece, "\xE2\x80\xA2", 3);
      pn = Input::l_secret;
    } else if (c == '\r') {
      pn = 0;
    } else if (c == '\n') {
      pn = 0;
    } else if (c == '\t' && multi) {
      pn = 8 - col % 8;
      memset(piece, ' ', (size_t)pn);
    } else if (c < 32 || c == 127) {
      piece[0] = '^';
      piece[1] = (char)(c ^ 0x40);
      pn = 2;
    } else {
      memcpy(piece, p, (size_t)len);
      pn = len;
    }
    if (n + pn > DISPLAY_LIMIT) break;
    memcpy(out + n, piece, (size_t)pn);
    n += pn;
    col += (c == '\t' && multi) ? pn : 1;
    p += len;
  }
  out[n] = 0;
  return p;
}

}  // namespace

const char* Input::expand(const char* p, char* buf) const {
  int n;
  const char* end = text + size;
  const char* stop = expandRange(p, end, buf, n, secret(), multiline());
  return stop;
}

double Input::expandpos(const char* p, const char* e, const char* buf, int* n) const {
  (void)buf;
  char tmp[1024];
  int count = 0;
  expandRange(p, e, tmp, count, secret(), multiline());
  if (n) *n = count;
  return count ? fl_width(tmp, count) : 0;
}

void Input::setfont() const { fl_font((Fl_Font)textFont, (Fl_Fontsize)textSize); }

void Input::minimal_update(int p) {
  if (damage() & FL_DAMAGE_ALL) return;
  if (damage() & FL_DAMAGE_EXPOSE) {
    if (p < minUpdate) minUpdate = p;
  } else {
    minUpdate = p;
  }
  eraseCursorOnly = false;
  damage(FL_DAMAGE_EXPOSE);
}

void Input::minimal_update(int p, int q) { minimal_update(std::min(p, q)); }

int Input::calcTextMargin(int W, const char* t) {
  if (multiline() || textAlign == AlignLeft || textAlign == 0) return 0;
  setfont();
  char buf[1024];
  int n = 0;
  expandRange(t, t + strlen(t), buf, n, secret(), false);
  const int tw = (n ? (int)fl_width(buf, n) : 0) + 2;
  if (tw >= W) return 0;
  return textAlign == AlignRight ? W - tw : (W - tw) / 2;
}

bool Input::isPopup() const { return inputGroup && inputGroup->isPopup(); }

void Input::drawBox() const {
  unsigned state = 0;
  const bool error = !listNotFoundText.IsEmpty();
  if (!active_r())
    state = EditStyle::EditDisabled;
  else if (error)
    state = EditStyle::EditInvalid | (inputGroup ? (unsigned)EditStyle::EditSquare : 0u);
  else if (Fl::focus() == this || isPopup())
    state = EditStyle::EditFocus;
  else
    state = hoverState;
  if (box() == FL_NO_BOX) state |= EditStyle::EditNoFrame;
  editStyle().drawBox(SDL_Rect{x(), y(), w(), h()}, state);
}

void Input::draw() {
  if (input_type() == 3) return;
  const bool error = !listNotFoundText.IsEmpty();
  if ((damage() & FL_DAMAGE_ALL) && (!inputGroup || error)) drawBox();
  const EditStyle& s = editStyle();
  const Fl_Boxtype bt = box();
  const bool framed = inputGroup != nullptr;
  const int left = (framed || (s.marginLeft <= 0 && s.borderRadius <= 0)) ? client_dx()
                                                                             : Fl::box_dx(bt) + s.borderRadius + s.marginLeft;
  const int top = (framed || s.marginTop < 1) ? client_dy() : Fl::box_dy(bt) + s.marginTop;
  const int right = (framed || (s.marginRight < 1 && s.borderRadius < 1)) ? client_dw() - client_dx()
                                                                           : Fl::box_dx(bt) + s.marginRight + s.borderRadius;
  const int bottom = (framed || s.marginBottom < 1) ? client_dh() - client_dy() : Fl::box_dy(bt) + s.marginBottom;
  const int X = x() + left, Y = y() + top, W = w() - left - right, H = h() - top - bottom;
  if (error) {
    drawTempText(X, Y, W, H, listNotFoundText);
    return;
  }
  const bool focused = Fl::focus() == this;
  const char* substitute = nullptr;
  bool hint = false;
  const char* hintSource = hintText ? hintText : tooltip();
  if (backText && *backText && !focused) {
    substitute = backText;
  } else if ((!readonly() || listHostAttached || blankTextWhenReadOnly) && size == 0 && blankText && *blankText &&
             !focused) {
    substitute = blankText;
  } else if (showHintText && size == 0 && hintSource && *hintSource) {
    substitute = hintSource;
    hint = true;
  }
  if (!substitute) {
    drawtext(X, Y, W, H);
    return;
  }
  // The substitute stands in for the text for this one drawing.
  const char* savedText = text;
  const int savedSize = size, savedCursor = cursor, savedMark = mark, savedType = type();
  const Fl_Color savedColor = textColor;
  text = substitute;
  size = (int)strlen(substitute);
  if (hint) {
    cursor = mark = 0;
    textColor = s.backTextColor;
    if (secret()) type((uchar)((type() & ~7) | 0));
  }
  drawtext(X, Y, W, H);
  text = savedText;
  size = savedSize;
  cursor = savedCursor;
  mark = savedMark;
  textColor = savedColor;
  type((uchar)savedType);
}

void Input::prepareScrollSpell(int X, int Y, int W, int H) {
  (void)X, (void)Y;
  setfont();
  const bool focused = Fl::focus() == this;
  const int lh = fl_height();
  const int ls = line_start(cursor);
  char buf[1024];
  int n;
  const double cx = expandpos(text + ls, text + cursor, buf, &n);
  if (focused || isPopup()) {
    int lineW = 0;
    expandRange(text + ls, text + size, buf, n, secret(), multiline());
    lineW = n ? (int)fl_width(buf, n) : 0;
    int sx = scrollX;
    if (cx < sx)
      sx = (int)cx;
    else if (cx >= sx + W)
      sx = std::min(lineW + 4, (int)cx) - W;
    sx = std::max(sx, 0);
    if (sx != scrollX) {
      scrollX = sx;
      damage(FL_DAMAGE_ALL);
    }
    if (focused && !was_up_down) up_down_pos = cx;
  } else if (scrollX) {
    scrollX = 0;
    damage(FL_DAMAGE_ALL);
  }
  if (!multiline()) scrollY = (lh - H) / 2;
  fl_color(active_r() ? textColor : fl_inactive(textColor));
}

void Input::drawtext(int X, int Y, int W, int H) {
  if (W < 1 || H < 1) return;
  const bool focused = Fl::focus() == this;
  if (!focused && !isPopup() && size == 0) {
    if (!(damage() & FL_DAMAGE_ALL)) fl_rectf(X, Y, W, H, color());
    return;
  }
  const bool showSelection = focused || Fl::pushed() == this || isPopup() || listHostAttached;
  prepareScrollSpell(X, Y, W, H);
  if (inputGroup && inputGroup->drawSpell(X, Y, W, H)) return;
  setfont();
  const int lh = fl_height(), desc = fl_descent();
  fl_push_clip(X, Y, W, H);
  int startX = X - scrollX + 1;
  if (!multiline() && (textAlign == AlignRight || textAlign == AlignCenter)) {
    char buf[1024];
    int n;
    expandRange(text, text + size, buf, n, secret(), false);
    const int tw = n ? (int)fl_width(buf, n) : 0;
    if (tw + 2 < W) startX = X + (textAlign == AlignRight ? W - tw - 2 : (W - tw - 2) / 2);
  }
  const int selLo = showSelection ? std::min(cursor, mark) : 0;
  const int selHi = showSelection ? std::max(cursor, mark) : 0;
  const Fl_Color tc = active_r() ? textColor : fl_inactive(textColor);
  int lineTop = Y - scrollY;
  int p = 0;
  bool caretDrawn = false;
  for (;;) {
    char buf[1024];
    int n;
    const char* e = expandRange(text + p, text + size, buf, n, secret(), multiline());
    const int lineEnd = (int)(e - text);
    if (lineTop + lh > Y && lineTop < Y + H) {
      const int base = lineTop + lh - desc;
      fl_color(tc);
      if (n) fl_draw(buf, n, startX, base);
      const int a = std::max(selLo, p), b = std::min(selHi, lineEnd);
      if (a < b) {
        int na, nb;
        const double xa = expandpos(text + p, text + a, nullptr, &na);
        const double xb = expandpos(text + p, text + b, nullptr, &nb);
        fl_color(selection_color());
        fl_rectf(startX + (int)xa, lineTop, (int)(xb - xa) + 1, lh);
        fl_color(FL_WHITE);
        fl_draw(buf + na, nb - na, startX + (int)xa, base);
      }
      if ((focused || listHostAttached) && cursor == mark && !caretDrawn && cursor >= p && cursor <= lineEnd) {
        int nc;
        int cx = (int)expandpos(text + p, text + cursor, nullptr, &nc);
        if (cursor == lineEnd && lineEnd > p) cx -= 2;
        fl_color(caretColor);
        fl_rectf(startX + cx, lineTop, 2, lh);
        caretDrawn = true;
        if (focused) fl_set_spot(textFont, textSize, startX + cx, base, W, H, window());
      }
    }
    if (!multiline() || lineEnd >= size || text[lineEnd] != '\n') break;
    p = lineEnd + 1;
    lineTop += lh;
    if (lineTop >= Y + H) break;
  }
  fl_pop_clip();
}

void Input::drawTempText(int X, int Y, int W, int H, adt::LongString t) {
  fl_push_clip(X, Y, W, H);
  setfont();
  fl_color(textColor);
  const int lh = fl_height();
  const int tx = X + 1 + calcTextMargin(W, t.c_str());
  setfont();
  fl_draw(t.c_str(), t.Length(), tx, Y + (H - lh) / 2 + lh - fl_descent());
  fl_pop_clip();
}

void Input::adjustHeight() {
  fl_font(labelfont(), labelsize());
  const int lh = fl_height();
  int add;
  if (inputGroup) {
    add = Fl::box_dh(box()) + 4;
  } else {
    const EditStyle& s = editStyle();
    add = (s.marginTop < 1 ? 2 : s.marginTop) + (s.marginBottom < 1 ? 2 : s.marginBottom);
  }
  Fl_Widget::size(w(), lh + add);
}

int Input::linesPerPage() {
  if (!multiline()) return 1;
  setfont();
  return std::max(1, h() / std::max(1, fl_height()));
}

void Input::resize(int X, int Y, int W, int H) {
  if (W != w()) scrollX = 0;
  if (H != h()) scrollY = 0;
  Fl_Widget::resize(X, Y, W, H);
  if (style && isColor(style->color)) color(style->color);
}

void Input::draw_focus_ex(Fl_Boxtype, int X, int Y, int W, int H) const {
  if (!Fl::option(Fl::OPTION_VISIBLE_FOCUS)) return;
  fl_color(fl_color_average((Fl_Color)15, (Fl_Color)56, 0.8f));
  fl_rect(X, Y, W, H);
}

bool Input::getPasteInputRect(int& X, int& Y, int& W, int& H, int& dx, int& dy) {
  X = x();
  Y = y();
  W = w();
  setfont();
  H = fl_height() + 4;
  int n;
  const int ls = line_start(cursor);
  dx = (int)expandpos(text + ls, text + cursor, nullptr, &n) - scrollX;
  dy = 0;
  return true;
}

// ---- masks

void Input::mask(const char* m) {
  inputMask = m ? m : "";
  if (*inputMask) maximumSize = (int)strlen(inputMask);
  updateTextValueByMask();
}

void Input::updateTextValueByMask() {
  if (!inputMask || !*inputMask) return;
  std::vector<short> cases;
  const std::string plain = converseMaskStr(inputMask, &cases);
  const std::vector<std::string> positions = splitUtf8(plain.c_str());
  const std::string tpl = converseMaskStr(inputMask, nullptr);
  if (size == 0) {
    value(tpl.c_str(), false);
    return;
  }
  const std::vector<std::string> chars = splitUtf8(std::string(text, (size_t)size).c_str());
  bool fits = chars.size() == positions.size();
  for (size_t i = 0; fits && i < chars.size(); i++) fits = approveCharByMask(positions[i], chars[i]);
  if (!fits) value(tpl.c_str(), false);
}

int Input::maskTransform(int& b, int& e, const char* ins, int len, std::string& out, int& advance, bool) {
  std::vector<short> cases;
  const std::string plain = converseMaskStr(inputMask, &cases);
  std::vector<std::string> positions = splitUtf8(plain.c_str());
  const int k = (int)positions.size();
  const std::vector<std::string> current = splitUtf8(std::string(text, (size_t)size).c_str());
  const std::vector<std::string> typed = splitUtf8(std::string(ins ? ins : "", (size_t)len).c_str());
  auto placeholder = [&](int i) { return conversionServiceMaskSymbol(positions[(size_t)i]); };
  auto kept = [&](int i) { return i < (int)current.size() ? current[(size_t)i] : placeholder(i); };
  auto byteOf = [&](int chars) {
    int off = 0;
    for (int i = 0; i < chars && i < (int)current.size(); i++) off += (int)current[(size_t)i].size();
    return off;
  };
  const int j = characters(0, b), j2 = characters(0, e);
  out.clear();
  advance = 0;
  size_t t = 0;
  if (!typed.empty() && j == j2) {
    if (j >= k) return 0;
    int pos = j;
    for (; pos < k && t < typed.size(); pos++) {
      if (approveCharByMask(positions[(size_t)pos], typed[t])) {
        std::string c = typed[t++];
        int l = 0;
        if (cases[(size_t)pos] && isUtf8Letter(c.c_str(), c.c_str() + c.size(), &l)) c = caseOf(c, cases[(size_t)pos]);
        out += c;
      } else {
        out += kept(pos);
      }
      advance++;
    }
    e = std::min(size, byteOf(pos));
    return 1;
  }
  if (!typed.empty()) {
    for (int pos = j; pos < j2 && pos < k; pos++) {
      if (t < typed.size() && approveCharByMask(positions[(size_t)pos], typed[t])) {
        out += typed[t++];
        advance++;
      } else {
        out += placeholder(pos);
        if (t < typed.size()) advance++;
      }
    }
    return 1;
  }
  for (int pos = j; pos < j2 && pos < k; pos++) out += placeholder(pos);
  if (e >= size)
    for (int pos = std::max(j2, (int)current.size()); pos < k; pos++) out += placeholder(pos);
  return 1;
}

// ---- value formats

adt::LongString Input::formatTemplate() const {
  if (!format) return adt::LongString();
  return useZeroMask ? format->getZeroMask() : format->getMask();
}

namespace {
bool digitPosition(char t) { return (t >= '0' && t <= '9') || t == '_'; }
bool asciiDigitChar(char c) { return c >= '0' && c <= '9'; }
}  // namespace

int Input::correctValueByFormat() {
  const adt::LongString tpl = formatTemplate();
  if (tpl.IsEmpty()) return 0;
  if (inputGroup && (inputGroup->readOnly() || !inputGroup->formatEditing())) return 0;
  const int L = tpl.Length();
  const int lo = std::min(std::min(cursor, mark), L), hi = std::min(std::max(cursor, mark), L);
  const bool selection = lo < hi;
  bool changed = false;
  for (int i = 0; i < L; i++) {
    const char t = tpl.c_str()[i];
    const bool present = i < size;
    const char c = present ? text[i] : 0;
    const bool inside = selection && i >= lo && i < hi;
    if (!present || inside || (digitPosition(t) && !asciiDigitChar(c)) || (!digitPosition(t) && c != t)) {
      if (present && c == t) continue;
      replace(i, present ? i + 1 : i, &t, 1, false, false);
      changed = true;
    }
  }
  if (size > L) {
    replace(L, size, nullptr, 0, false, false);
    changed = true;
  }
  if (changed) {
    cursor = mark = lo;
    return 1;
  }
  return 0;
}

void Input::restoreTemplateAt(int i, const adt::LongString& tpl) {
  if (i < 0 || i >= tpl.Length()) return;
  const char t = tpl.c_str()[i];
  replace(i, std::min(i + 1, size), &t, 1, false, false);
}

int Input::handleKeyFormat() {
  const int key = Fl::event_key();
  const bool typedText = Fl::event_length() > 0;
  if (inputGroup && (inputGroup->readOnly() || !inputGroup->formatEditing() || readonly())) {
    if (!typedText && (key == FL_BackSpace || key == FL_Delete)) return inputGroup->inputClearParam(key);
    return 0;
  }
  if (readonly() && !inputGroup) return 0;
  if (!format) return 0;
  if (format->kind() == ValueFormat::Interval && typedText && format->isIntervalValidChar(Fl::event_text()[0])) {
    replace(cursor, mark, ":", 1, true, false);
  }
  const adt::LongString tpl = formatTemplate();
  if (tpl.IsEmpty()) return 0;
  const int L = tpl.Length();
  const unsigned mods = Fl::event_state() & (FL_CTRL | FL_ALT | FL_META);
  if (typedText) {
    const char d = Fl::event_text()[0];
    if (!asciiDigitChar(d)) return 1;
    correctValueByFormat();
    int m = std::min(cursor, mark);
    if (m >= L) return 1;
    bool placed = false;
    for (; m < L; m++) {
      const char t = tpl.c_str()[m];
      if (!digitPosition(t)) {
        restoreTemplateAt(m, tpl);
        continue;
      }
      replace(m, m + 1, &d, 1, false, false);
      cursor = mark = m + 1;
      placed = true;
      break;
    }
    if (!placed) cursor = mark = size;
    notifyChanged();
    return 1;
  }
  if (!mods && (key == FL_BackSpace || key == FL_Delete)) {
    correctValueByFormat();
    const int lo = std::min(cursor, mark), hi = std::max(cursor, mark);
    if (lo == hi) {
      if (key == FL_BackSpace && cursor > 0) {
        int i = cursor;
        while (i > 0) {
          i--;
          restoreTemplateAt(i, tpl);
          if (digitPosition(tpl.c_str()[i])) break;
        }
        cursor = mark = i;
      } else if (key == FL_Delete && cursor < size) {
        const int at = cursor;
        restoreTemplateAt(at, tpl);
        cursor = mark = at;
      }
    } else if (lo > 0 || hi < size) {
      for (int i = lo; i < hi; i++) restoreTemplateAt(i, tpl);
      cursor = mark = lo;
    } else {
      replace(0, size, nullptr, 0, false, false);
      cursor = mark = 0;
      if (inputGroup) inputGroup->inputKeyClear();
    }
    notifyChanged();
    return 1;
  }
  if ((key == 'v' || key == 'x' || key == 'z' || key == FL_Insert) && !(Fl::event_state() & (FL_CTRL | FL_SHIFT)))
    return 1;
  return 0;
}

bool Input::isValidInputChar(const char* s) {
  if (!s || !*s) return true;
  bool numeric = input_type() == 1 || input_type() == 2;
  const adt::LongString tpl = formatTemplate();
  if (!tpl.IsEmpty()) numeric = digitPosition(tpl.c_str()[0]);
  return !numeric || asciiDigitChar(s[0]) || s[0] == '-';
}

int Input::handleMouseWheel(bool down) {
  if (!format || format->isReadonly() || format->kind() != ValueFormat::DateTime) return 0;
  const int id = format->formatId();
  if (id != 403 && id != 404 && id != 405 && id != 407) return 0;
  double when = 0;
  bool read = false;
  try {
    read = format->fromString(adt::LongString(text, size), when);
  } catch (...) {
    read = false;
  }
  if (!read) {
    adt::TimeInfo now{};
    adt::CurrentTimeInfo(&now);
    when = adt::DateTime(now).value;
  }
  const int at = cursor;
  const double stepped = down ? format->doDownClick(when, at) : format->doUpClick(when, at);
  value(format->toString(stepped).c_str(), false);
  position(at, at);
  return 1;
}

// ---- paste

int Input::pasteText(const char* t, unsigned long length) {
  if (!t) return 1;
  std::string s(t, (size_t)length);
  if (multiline()) {
    replace(cursor, mark, s.data(), (int)s.size(), false, true);
    return 1;
  }
  while (!s.empty() && isspace((unsigned char)s.back())) s.pop_back();
  if (s.empty()) return 1;
  const int type = input_type();
  if (type == 1 || type == 2) {
    size_t i = 0;
    while (i < s.size() && isspace((unsigned char)s[i])) i++;
    const std::string v = s.substr(i);
    size_t k = 0;
    if (k < v.size() && (v[k] == '+' || v[k] == '-')) k++;
    bool ok;
    if (type == 2) {
      if (k + 1 < v.size() && v[k] == '0' && (v[k + 1] == 'x' || v[k + 1] == 'X')) {
        k += 2;
        ok = k < v.size() && std::all_of(v.begin() + (long)k, v.end(), [](char c) { return isxdigit((unsigned char)c); });
      } else {
        ok = k < v.size() && std::all_of(v.begin() + (long)k, v.end(), [](char c) { return isdigit((unsigned char)c); });
      }
    } else {
      const size_t digitsFrom = k;
      while (k < v.size() && (isdigit((unsigned char)v[k]) || v[k] == ' ')) k++;
      bool digits = k > digitsFrom;
      if (k < v.size() && (v[k] == '.' || v[k] == ',')) {
        k++;
        const size_t f = k;
        while (k < v.size() && isdigit((unsigned char)v[k])) k++;
        digits = digits || k > f;
      }
      if (digits && k < v.size() && (v[k] == 'e' || v[k] == 'E')) {
        k++;
        if (k < v.size() && (v[k] == '+' || v[k] == '-')) k++;
        const size_t f = k;
        while (k < v.size() && isdigit((unsigned char)v[k])) k++;
        if (k == f) digits = false;
      }
      ok = digits && k == v.size();
    }
    if (!ok) return 1;
    replace(0, size, v.data(), (int)v.size(), type == 1, true);
    return 1;
  }
  replace(cursor, mark, s.data(), (int)s.size(), false, true);
  return 1;
}

void Input::beginPasteText(bool keepClipboard) {
  core::ProxyClipboard& cb = core::globalClipboard;
  if (!cb.readyLoadFromClipboard()) return;
  if (!keepClipboard && cb._state == core::ProxyClipboard::State::Idle) cb.clear();
  core::Clipboard::Format found = core::Clipboard::None;
  const core::AsyncBool answer = cb.loadFromClipboard(core::Clipboard::Text, found, false);
  if (answer == core::AsyncBool::Wait) {
    Fl::add_timeout(0, beginPasteTextTimeout, this);
    return;
  }
  if (answer == core::AsyncBool::False) return;
  adt::MemoryBuffer data;
  cb.read(core::Clipboard::Text, data);
  const unsigned long n = data.SizeU();
  if (!n) return;
  pasteText((const char*)data.Data(), n);
  autoDropDown(true);
  correctValueByFormat();
  notifyChanged();
}

void Input::beginPasteTextTimeout(void* data) {
  if (Input* in = static_cast<Input*>(data)) in->beginPasteText(true);
}

int Input::kf_paste() {
  if (lockedReadOnly()) return 1;
  if (!core::globalClipboard.hasText()) {
    correctValueByFormat();
    notifyChanged();
    return 1;
  }
  return handle(FL_PASTE), 1;
}

int Input::autoDropDown(bool flag) { return inputGroup ? inputGroup->inputBeginEdit(flag) : 0; }

// ---- pick lists

void Input::inplaceListHostAttachInputCallback(void (*cb)(Fl_Widget*, void*), void* data) {
  if (!listHostAttached) {
    savedCallback = callback();
    savedUserData = user_data();
  }
  callback(cb, data);
  listHostAttached = true;
}

void Input::inplaceListHostDetachInputCallback() {
  if (!listHostAttached) return;
  callback(savedCallback, savedUserData);
  listHostAttached = false;
}

void Input::inplaceListHostGetValue(adt::LongString& out) { out = adt::LongString(text, size); }

int Input::inplaceListHostHandle(int event) { return handle(event); }

void Input::setTextSelect(const adt::LongString& t, int c, int m) {
  value(t.c_str(), t.Length(), false);
  position(c, m);
}

int Input::searchRow(const adt::LongString& typed, adt::LongString& found) {
  found.Clear();
  return listData ? listData->indexOfTextStart(typed, found, listCaseSensitive) : -1;
}

void Input::takeRow(int row, const adt::LongString& rowText, const adt::LongString& typed) {
  adt::LongString shown = rowText;
  if (!listCaseSensitive && listKeepTypedCase && rowText.Length() >= typed.Length()) {
    adt::LongString kept(typed);
    kept += adt::LongString(rowText.c_str() + typed.Length());
    shown = kept;
  }
  listFoundIndex = row;
  listTyped = typed;
  listFoundText = shown;
  const int p = typed.Length();
  setTextSelect(shown, p, completionSelectsTail == 1 ? shown.Length() : p);
}

void Input::restoreCurrentRow(bool toEnd) {
  listFoundIndex = listData ? listData->currentRow : -1;
  adt::LongString rowText = listText;
  if (listData && listData->currentRow >= 0) listData->getRowText(listData->currentRow, rowText);
  const int p = toEnd ? rowText.Length() : 0;
  setTextSelect(rowText, p, p);
}

void Input::setListData(adt::SharedPtr<InplaceListData> list, const char* start, int length,
                        adt::LongString fallbackText) {
  listData = nullptr;
  listNotFoundText.Clear();
  listTyped.Clear();
  listFoundText.Clear();
  listFoundIndex = -1;
  if (!list) return;
  listData = list;
  listFoundIndex = list->currentRow;
  if (inputGroup)
    listText = inputGroup->inputLastText();
  else if (list->currentRow < 0)
    listText = fallbackText;
  else
    list->getRowText(list->currentRow, listText);
  if (!start || length <= 0) {
    setTextSelect(listText, 0, listText.Length());
    return;
  }
  adt::LongString typed(start, length);
  if (list->freeText) {
    setTextSelect(typed, typed.Length(), typed.Length());
    return;
  }
  adt::LongString found;
  const int row = searchRow(typed, found);
  if (row >= 0) {
    listFoundIndex = row;
    listTyped = typed;
    setTextSelect(found, typed.Length(), typed.Length());
  } else if (listStrict) {
    listNotFoundText = typed;
    setTextSelect(listText, 0, listText.Length());
  } else {
    setTextSelect(typed, typed.Length(), typed.Length());
  }
}

void Input::resetListData(bool accept) {
  if (accept) {
    listText.Clear();
    if (listData) {
      listData->chosenRow = listData->currentRow;
      if (listData->currentRow >= 0) listData->getRowText(listData->currentRow, listText);
    }
  } else if (inputGroup) {
    listText = inputGroup->inputLastText();
  }
  listNotFoundText.Clear();
  listTyped.Clear();
  listFoundText.Clear();
  listFoundIndex = -1;
  setTextSelect(listText, 0, 0);
}

bool Input::isListDataModified() {
  if (!listData) return false;
  if (listFoundIndex == -2) {
    listData->chosenRow = -1;
    return true;
  }
  listData->chosenRow = listFoundIndex;
  return listFoundIndex != -1 && listFoundIndex != listData->currentRow;
}

int Input::handleKeyListData() {
  if (inputGroup && (inputGroup->readOnly() || (inputGroup->flags & InputGroup::NoListKeys))) return 0;
  const char* typed = Fl::event_text();
  const int n = Fl::event_length();
  const bool hasText = n > 0 && typed && (unsigned char)typed[0] >= 32 && typed[0] != 127;
  const bool plainText = hasText && !(Fl::event_state() & (FL_CTRL | FL_ALT | FL_META));
  const int key = Fl::event_key();
  bool skipSearch = false;
  if (inputGroup && !listData && inputGroup->inputDirectory() && !hasText && key == FL_BackSpace &&
      listTyped.IsEmpty() && !listKeepsValue) {
    listTyped.Clear();
    listFoundIndex = -2;
    setTextSelect(adt::LongString(), 0, 0);
    inputGroup->inputKeyClear();
    return 1;
  }
  if (!listData) {
    if (!inputGroup || !plainText) return 0;
    const bool began = inputGroup->inputBeginEdit(false);
    if (!listData) return began;
    if (listData->freeText) {
      if (began) return 1;
    } else {
      skipSearch = began;
    }
  }
  if (listData->freeText) return plainText ? autoDropDown(false) : 0;

  if (hasText && !skipSearch) {
    int del = 0;
    Fl::compose(del);
    const int selStart = std::min(cursor, mark), selEnd = std::max(cursor, mark);
    if (maximumSize > 0 && characters(0, selStart) >= maximumSize) return 1;
    const adt::LongString after(text + selEnd, size - selEnd);
    if (listNotFoundText.IsEmpty()) listNotFoundText = adt::LongString(text, selStart);
    listNotFoundText.Add(typed, n);
    adt::LongString found;
    const int row = searchRow(listNotFoundText, found);
    if (row >= 0) {
      adt::LongString prefix = listNotFoundText;
      listNotFoundText.Clear();
      takeRow(row, found, prefix);
      if (listSearchCallback) listSearchCallback(this, listSearchUserData);
    } else if (listStrict) {
      listFoundIndex = listData->currentRow;
      setTextSelect(listText, 0, 0);
    } else {
      listFoundIndex = -1;
      listTyped.Clear();
      adt::LongString shown = listNotFoundText;
      const int p = shown.Length();
      shown += after;
      listNotFoundText.Clear();
      setTextSelect(shown, p, p);
    }
    return 1;
  }
  if (hasText) return 0;

  switch (key) {
    case FL_Enter:
    case FL_KP_Enter:
      if (!listStrict || !inputGroup) return 0;
      if (!listNotFoundText.IsEmpty()) restoreCurrentRow(false);
      listNotFoundText.Clear();
      listTyped.Clear();
      position(0, 0);
      inputGroup->inputKeyEnter();
      return 1;
    case FL_Escape:
      if (!listStrict) return 0;
      restoreCurrentRow(false);
      listNotFoundText.Clear();
      listTyped.Clear();
      position(0, 0);
      return 1;
    case FL_BackSpace: {
      if (Fl::event_state() & (FL_CTRL | FL_ALT | FL_SHIFT)) return 0;
      const bool error = !listNotFoundText.IsEmpty();
      if (!error && completionSelectsTail == 1) {
        if (!lockedReadOnly()) {
          if (cursor != mark)
            replace(cursor, mark, nullptr, 0, true, false);
          else
            replace(cursor, cursor - 1, nullptr, 0, true, false);
        }
        if (listSearchCallback) listSearchCallback(this, listSearchUserData);
        return 1;
      }
      adt::LongString working = error ? listNotFoundText : adt::LongString(text, std::min(cursor, mark));
      listNotFoundText.Clear();
      int len = working.Length();
      if (len > 0) {
        len--;
        while (len > 0 && isContinuation((unsigned char)working.c_str()[len])) len--;
        working = adt::LongString(working.c_str(), len);
      }
      if (!working.IsEmpty()) {
        adt::LongString found;
        const int row = searchRow(working, found);
        if (row >= 0) {
          if (!listCompleteOnBackspace && found.Length() > working.Length()) {
            listFoundIndex = -1;
            listFoundText.Clear();
            listTyped = working;
            setTextSelect(working, working.Length(), working.Length());
          } else {
            takeRow(row, found, working);
            if (listSearchCallback) listSearchCallback(this, listSearchUserData);
          }
        } else {
          listTyped.Clear();
          if (!listStrict)
            setTextSelect(working, working.Length(), working.Length());
          else
            restoreCurrentRow(true);
        }
      } else {
        listTyped.Clear();
        if (listKeepsValue) {
          restoreCurrentRow(false);
          position(size, 0);
        } else {
          listFoundIndex = -2;
          setTextSelect(adt::LongString(), 0, 0);
          if (inputGroup) inputGroup->inputKeyClear();
        }
      }
      return 1;
    }
    default: return 0;
  }
}

// ---- input group

InputGroup::InputGroup() : Widget<Fl_Group>(nullptr, wsEdit) {
  box((Fl_Boxtype)70);
  resizable(nullptr);
  _input.box(FL_NO_BOX);
  _input.inputGroup = this;
  add(_input);
  uiType(uiKind, 0);
}

InputGroup::~InputGroup() { _input.inputGroup = nullptr; }

int InputGroup::radius() const {
  const int r = editStyle().borderRadius;
  return std::max(0, std::min(r, std::min(w(), h()) / 2));
}

int InputGroup::client_dx() const {
  const int r = radius();
  return Fl::box_dx(box()) + hMargin() + (r > 0 ? r : 0) + editStyle().marginLeft;
}

int InputGroup::client_dy() const { return std::max(editStyle().marginTop, 1); }

int InputGroup::client_dw() const {
  const EditStyle& s = editStyle();
  const int H = h();
  const int strips = (dropStripShown() ? 1 : 0) + (extraStripShown() ? 1 : 0);
  const int room = strips == 2 ? 2 * H + 2 : strips == 1 ? H + 1 : radius();
  return s.marginLeft + s.marginRight + room;
}

int InputGroup::client_dh() const {
  const EditStyle& s = editStyle();
  return Fl::box_dh(box()) + 2 * vMargin() + s.marginTop + s.marginBottom;
}

void InputGroup::uiType(int kind, int extra) {
  uiKind = kind;
  extraImage = extra;
  if (kind) {
    if (dropStrip.parent() != this) add(dropStrip);
    if (_btn1.parent() != &dropStrip) dropStrip << &_btn1;
    if (_btn2.parent() != &dropStrip) dropStrip << &_btn2;
    dropStrip.vertical = kind == 3;
    _btn1.caption = "";
    _btn1.arrow = 0;
    _btn1.arrowSize = 7;
    if (kind == 1) {
      _btn1.caption = "...";
    } else if (kind == 3) {
      _btn1.arrow = 3;
      _btn1.arrowSize = 5;
      _btn2.arrow = 4;
      _btn2.arrowSize = 5;
    } else {
      _btn1.arrow = 4;
    }
  } else if (dropStrip.parent() == this) {
    remove(dropStrip);
  }
  if (extra) {
    if (extraStrip.parent() != this) add(extraStrip);
    if (_extBtn.parent() != &extraStrip) extraStrip << &_extBtn;
    _extBtn.imageId = extra;
  } else if (extraStrip.parent() == this) {
    remove(extraStrip);
  }
  updateBtnsVisible();
}

void InputGroup::updateBtnsVisible() {
  const bool show = active_r() && !readOnly();
  for (Navigator* strip : {&dropStrip, &extraStrip}) {
    if (strip->parent() != this) continue;
    if (show)
      strip->show();
    else
      strip->hide();
  }
  if (uiKind == 3)
    _btn2.show();
  else
    _btn2.hide();
  updateSizes();
}

void InputGroup::readOnly(bool on) {
  flags = (uint8_t)(on ? flags | ReadOnly : flags & ~ReadOnly);
  _input.readonly(on);
  updateBtnsVisible();
}

void InputGroup::updateNavSizes(int& right) {
  const int H = h();
  if (extraStripShown()) {
    _extBtn.resize(right + 1, y(), H, H);
    extraStrip.resize(right + 1, y(), H, H);
    right -= H + 1;
  }
  if (dropStripShown()) {
    const bool rounded = editStyle().borderRadius > 0;
    if (uiKind == 3) {
      _btn1.resize(right, y(), H, H / 2);
      _btn2.resize(right, y() + H / 2, H, rounded ? H / 2 : H / 2 - 1);
    } else {
      const bool tall = rounded && (!extraStripShown() || dropStrip.x() < extraStrip.x());
      _btn1.resize(right, y(), H, tall ? H + 1 : H);
    }
    dropStrip.resize(right, y(), H, H);
  }
}

void InputGroup::updateSizes() {
  int right = x() + w() - h();
  updateNavSizes(right);
  const EditStyle& s = editStyle();
  const int iconPart = iconImage > 0 ? iconWidth + 2 : 0;
  const int left = x() + client_dx() + iconPart + textIndent;
  int width = w() - client_dw() - (s.marginRight == 0 ? radius() : 0) - iconPart - textIndent;
  _input.resize(left, y(), std::max(0, width), h());
  if (_input.style && isColor(_input.style->color)) _input.color(_input.style->color);
}

void InputGroup::updateIconWidth() {
  if (iconImage <= 0)
    iconWidth = 0;
  else
    iconWidth = iconSize == 1 ? 24 : iconSize == 2 ? 32 : 16;
}

int InputGroup::getFontHeight() const { return fl_height(labelfont(), labelsize()); }

adt::LongString InputGroup::textFont() {
  FontDesc d;
  get_font(_input.textFont, d);
  return adt::LongString(d.name);
}

void InputGroup::adjustHeight() {
  const EditStyle& s = editStyle();
  const int f = getFontHeight(), b = Fl::box_dh(box());
  const int t = s.marginTop < 1 ? 2 : s.marginTop, m = s.marginBottom < 1 ? 2 : s.marginBottom;
  int H = f + b + t + m;
  if (f + b <= 15) H = 16 + t + m;
  if (H != h()) resize(x(), y(), w(), H);
}

void InputGroup::layout() {
  if (layout_flags() & (0x04 | 0x08 | 0x80)) updateSizes();
  Fl_Group::layout();
}

void InputGroup::drawLineEditBox() const {
  unsigned state;
  if (!active_r()) {
    state = EditStyle::EditDisabled;
  } else if (Fl::focus() == &_input || isPopup()) {
    state = EditStyle::EditFocus | (readOnly() ? (unsigned)EditStyle::EditReadOnly : 0u);
  } else {
    state = (readOnly() ? (unsigned)EditStyle::EditReadOnly : 0u) | (hovered() ? (unsigned)EditStyle::EditHover : 0u);
  }
  if (box() == FL_NO_BOX) state |= EditStyle::EditNoFrame | EditStyle::EditNoBox;
  if (dropStripShown() || extraStripShown()) state |= EditStyle::EditNoCorners;
  editStyle().drawBox(SDL_Rect{x(), y(), w(), h()}, state);
}

void InputGroup::draw() {
  if (damage() & FL_DAMAGE_ALL) drawLineEditBox();
  if (client_dh() >= h() || client_dw() >= w()) return;
  if (iconImage > 0) draw_image(iconImage, iconSize, x() + client_dx(), y() + client_dy() + 1, !active_r(), nullptr);
  draw_children();
}

int InputGroup::handle(int event) {
  switch (event) {
    case FL_ENTER:
    case FL_MOVE:
      flags = (uint8_t)(active_r() ? flags | Hovered : flags & ~Hovered);
      break;
    case FL_LEAVE: flags &= (uint8_t)~Hovered; break;
    case FL_ACTIVATE:
    case FL_DEACTIVATE: updateBtnsVisible(); break;
    default: break;
  }
  return Fl_Group::handle(event);
}

const char* InputGroup::tooltip() const {
  if (const char* own = tooltip_text()) return own;
  const char* t = _input.value();
  if (!t || !*t) return nullptr;
  fl_font((Fl_Font)_input.textFont, (Fl_Fontsize)_input.textSize);
  const int room = w() - (dropStrip.parent() == this ? dropStrip.w() : 0);
  return fl_width(t) >= room ? t : nullptr;
}

void InputGroup::tab_stop(bool on) {
  if (on) {
    set_flags(0x800000);
    _input.set_flags(0x800000);
  } else {
    clear_flags(0x800000);
    _input.clear_flags(0x800000);
  }
}

void InputGroup::inputPaste() {
  if (_input.lockedReadOnly() || !core::globalClipboard.hasText()) return;
  int X, Y, W, H;
  _input.textArea(X, Y, W, H);
  _input.handletext(FL_PASTE, X, Y, W, H);
}

void InputGroup::draw_focus_ex(Fl_Boxtype, int X, int Y, int W, int H) const {
  if (!Fl::option(Fl::OPTION_VISIBLE_FOCUS)) return;
  const EditStyle& s = editStyle();
  Fl_Color c = fl_color_average((Fl_Color)15, (Fl_Color)56, 0.8f);
  if (hovered() && isColor(s.hoverEdgeColor))
    c = s.hoverEdgeColor;
  else if (isColor(s.focusEdgeColor))
    c = s.focusEdgeColor;
  fl_color(c);
  fl_rect(X, Y, W, H);
}

void InputGroup::value(const char* t, bool silent) {
  if (!t) t = "";
  if (!strcmp(t, _input.value())) return;
  _input.value(t, false);
  if (!silent) _input.do_callback(&_input, _input.user_data());
}

void InputGroup::style(adt::SharedPtr<EditStyle>&& s) {
  _input.style = std::move(s);
  const EditStyle& e = _input.editStyle();
  _input.textFont = e.font;
  _input.textSize = e.fontSize;
  _input.textColor = e.fontColor;
  _input.color(e.color);
  _input.caretColor = e.markColor;
  dropStrip.ownStyle = nullptr;
  extraStrip.ownStyle = nullptr;
  updateSizes();
}

void InputGroup::inputFormat(adt::SharedPtr<ValueFormat> f) {
  _input.format = f;
  if (f && f->formatId() == 413) _input.maximumSize = 2;
}

void InputGroup::setListData(adt::SharedPtr<InplaceListData> list, const char* t, int length) {
  _input.setListData(list, t, length, adt::LongString());
}

// ---- file selection

namespace {

std::vector<std::string> splitAt(const char* s, char separator) {
  std::vector<std::string> parts;
  std::string part;
  for (; *s; s++) {
    if (*s == separator) {
      parts.push_back(part);
      part.clear();
    } else {
      part += *s;
    }
  }
  parts.push_back(part);
  return parts;
}

int portalOpenDialog(const char* filter, const char* start, const char* extensions, int count,
                     adt::LongString& out) {
  const char* names[1] = {filter};
  return NFDOpenDialog(extensions, start, nullptr, filter ? names : nullptr, filter ? count : 0, out, nullptr, 0);
}

}  // namespace

int (*InputFileSelection::openDialog)(const char*, const char*, const char*, int, adt::LongString&) =
    portalOpenDialog;
static const adt::HookRegistrar openDialogRegistrar(InputFileSelection::openDialog,
                                                    "gui::InputFileSelection::openDialog");

InputFileSelection::InputFileSelection() : Group(nullptr, wsPanel) {
  Fl_Widget::size(w(), 25);
  pathGroup.input().when(FL_WHEN_CHANGED);
  pathGroup.input().textAlign = Input::AlignLeft;
  pathGroup.updateBtnsVisible();
  pathGroup.widgetAlign(waClient);
  pathGroup.input().callback(callbackInputFileName, this);
  browseButton.size(40, browseButton.h());
  browseButton.widgetAlign(waRight);
  for (int i = 0; i < 4; i++) browseButton.layout_value(i, 1);
  browseButton.callback(selectFileCallback, this);
  *this << &pathGroup;
  *this << &browseButton;
}

InputFileSelection::~InputFileSelection() {
  remove(pathGroup);
  remove(browseButton);
}

bool InputFileSelection::IsFileExists(adt::LongString path) { return adt::File::IsExists(path.c_str()); }

bool InputFileSelection::checkPathWidthFilters(const adt::LongString& path, const adt::LongString& filters) {
  // Only the file-name part carries the extension: a dotted folder does not count.
  const char* name = adt::FilePath::GetNamePtr(path.c_str());
  const std::vector<std::string> parts = splitAt(name ? name : "", '.');
  if (parts.size() < 2) return false;
  for (const std::string& f : splitAt(filters.c_str(), ','))
    if (f == parts.back()) return true;
  return false;
}

void InputFileSelection::runOwnerCallback() {
  if (callback_) callback_(this, userData_);
}

void InputFileSelection::markError(const char* message) {
  EditStyle& s = const_cast<EditStyle&>(pathGroup.editStyle());
  s.edgeColor = s.focusEdgeColor = (Fl_Color)88;
  Input& in = pathGroup.input();
  in.showHintText = true;
  const char* groupTip = tooltip_text();
  const bool ours = groupTip && (!strcmp(groupTip, "Данный файл не существует") ||
                                 !strcmp(groupTip, "Неправильный фармат файла"));
  if (!ours) formerTooltip = adt::LongString(groupTip ? groupTip : "");
  in.copy_tooltip(formerTooltip.c_str());
  fl_font((Fl_Font)in.textFont, (Fl_Fontsize)in.textSize);
  if (in.size > 0 && fl_width(in.value()) > in.w()) in.copy_tooltip(in.value());
  copy_tooltip(message);
  fileValid = false;
}

void InputFileSelection::callbackInputFileName(Fl_Widget*, void* self) {
  InputFileSelection* fs = static_cast<InputFileSelection*>(self);
  if (!fs) return;
  // The colours change on a private copy of the field's style.
  if (!fs->pathGroup.input().style || !fs->pathGroup.input().style->copied) {
    EditStyle* copy = new EditStyle(fs->pathGroup.editStyle());
    copy->copied = true;
    fs->pathGroup.style(adt::SharedPtr<EditStyle>(copy));
  }
  const adt::LongString path = fs->getPath();
  if (!path.IsEmpty() && !IsFileExists(path)) {
    fs->markError("Данный файл не существует");
  } else if (!fs->extensions.IsEmpty() && !checkPathWidthFilters(path, fs->extensions)) {
    fs->markError("Неправильный фармат файла");
  } else {
    EditStyle& s = const_cast<EditStyle&>(fs->pathGroup.editStyle());
    s.focusEdgeColor = 0x3484c400;
    s.edgeColor = 0xcbcbcb00;
    Input& in = fs->pathGroup.input();
    in.showHintText = false;
    const char* groupTip = fs->tooltip_text();
    const bool ours = groupTip && (!strcmp(groupTip, "Данный файл не существует") ||
                                   !strcmp(groupTip, "Неправильный фармат файла"));
    if (!ours) fs->formerTooltip = adt::LongString(groupTip ? groupTip : "");
    in.copy_tooltip(fs->formerTooltip.IsEmpty() ? nullptr : fs->formerTooltip.c_str());
    fl_font((Fl_Font)in.textFont, (Fl_Fontsize)in.textSize);
    if (in.size > 0 && fl_width(in.value()) > in.w()) in.copy_tooltip(in.value());
    fs->copy_tooltip(fs->formerTooltip.IsEmpty() ? nullptr : fs->formerTooltip.c_str());
    fs->fileValid = true;
  }
  fs->runOwnerCallback();
}

void InputFileSelection::updateFile() {
  const adt::LongString path = getPath();
  if (path.IsEmpty()) return;
  if (IsFileExists(path)) {
    fileValid = true;
  } else {
    fileValid = false;
    labelcolor((Fl_Color)88);
  }
  runOwnerCallback();
}

void InputFileSelection::selectFileCallback(Fl_Widget*, void* self) {
  InputFileSelection* fs = static_cast<InputFileSelection*>(self);
  if (!fs) return;
  const adt::LongString current = fs->getPath();
  const char* start = !current.IsEmpty() && IsFileExists(current) ? current.c_str() : nullptr;
  const char* filter = fs->filterList.isEmpty() ? nullptr : fs->filterList[0].c_str();
  adt::LongString chosen;
  const int result = openDialog(filter, start, fs->extensions.c_str(), (int)fs->filterList.count(), chosen);
  if (result == 1) {
    if (strcmp(chosen.c_str(), current.c_str())) fs->pathGroup.input().value(chosen.c_str(), false);
    fs->updateFile();
  } else if (result != 2) {
    const char* error = NFD_GetError();
    adt::WriteLog(adt::Err, error ? error : "");
    throw adt::Exception(error ? error : "");
  }
}

}  // namespace gui
