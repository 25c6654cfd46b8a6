// The text input base: value buffer, selection, undo, clipboard, line layout
// and drawing.
#include <FL/Fl.H>
#include <FL/Fl_Input_.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "core/ProxyClipboard.h"
#include "sdl_input.h"
#include "style_edit.h"

namespace {

constexpr int MAXBUF = 1024;
// A display line stops after this many output bytes.
constexpr int LINE_LIMIT = 1020;
constexpr unsigned BULLET = 0x2022;

// Byte length of the bullet that stands for each character of a secret input.
int l_secret = 3;

// The single-level undo shared by all inputs.
char* undobuffer;
int undobufferlength;
Fl_Input_* undowidget;
int undoat;
int undocut;
int undoinsert;
int yankcut;

void undobuffersize(int n) {
  if (n <= undobufferlength) return;
  if (undobuffer) {
    do {
      undobufferlength *= 2;
    } while (undobufferlength < n);
    undobuffer = (char*)realloc(undobuffer, (size_t)undobufferlength);
  } else {
    undobufferlength = n + 9;
    undobuffer = (char*)malloc((size_t)undobufferlength);
  }
}

// Password text must not stay behind in the shared undo buffer.
void wipe_undo() {
  if (undobuffer) memset(undobuffer, 0, (size_t)undobufferlength);
  undowidget = nullptr;
  undocut = undoinsert = yankcut = 0;
}

bool is_ascii_word(int c) { return isalnum(c) || (c && strchr("#%-@_~", c)); }

}  // namespace

double Fl_Input_::up_down_pos = 0;
int Fl_Input_::was_up_down = 0;

Fl_Input_::Fl_Input_(int X, int Y, int W, int H, const char* l) : Fl_Widget(X, Y, W, H, l) {
  box((Fl_Boxtype)_FL_VELT_BORDER_BOX);
  color(FL_BACKGROUND2_COLOR, FL_SELECTION_COLOR);
  align(FL_ALIGN_LEFT);
  textsize_ = FL_NORMAL_SIZE;
  textfont_ = FL_HELVETICA;
  textcolor_ = FL_FOREGROUND_COLOR;
  cursor_color_ = FL_FOREGROUND_COLOR;
  mark_ = position_ = size_ = 0;
  bufsize = 0;
  buffer = nullptr;
  value_ = "";
  xscroll_ = yscroll_ = 0;
  maximum_size_ = 32767;
  shortcut_ = 0;
  mu_p = 0;
  erase_cursor_only = 0;
  tab_nav_ = 1;
  set_flag(SHORTCUT_LABEL);
  set_flag(MAC_USE_ACCENTS_MENU);
}

Fl_Input_::~Fl_Input_() {
  // A paste still waiting for the clipboard must not reach this input.
  Fl::remove_timeout(beginPasteTextTimeout, this);
  Fl::remove_timeout(prebeginPasteTextTimeout, this);
  gui::endInputMethod(this);
  if (undowidget == this) {
    if (input_type() == FL_SECRET_INPUT)
      wipe_undo();
    else
      undowidget = nullptr;
  }
  if (bufsize) {
    if (input_type() == FL_SECRET_INPUT) memset(buffer, 0, (size_t)bufsize);
    free(buffer);
  }
}

int Fl_Input_::marginLeft() const { return gui::EditStyle::defaultStyleRef().marginLeft; }
int Fl_Input_::marginRight() const { return gui::EditStyle::defaultStyleRef().marginRight; }
int Fl_Input_::marginTop() const { return gui::EditStyle::defaultStyleRef().marginTop; }
int Fl_Input_::marginBottom() const { return gui::EditStyle::defaultStyleRef().marginBottom; }

bool Fl_Input_::drawSpell(int, int, int, int) { return false; }

void Fl_Input_::setfont() const { fl_font(textfont(), textsize()); }

unsigned int Fl_Input_::index(int i) const {
  if (i < 0 || i >= size_) return 0;
  int len = 0;
  return fl_utf8decode(value_ + i, value_ + size_, &len);
}

bool Fl_Input_::isWordChar(int i) const {
  if (i < 0 || i >= size_) return false;
  int c = value_[i] & 255;
  int l = fl_utf8len((char)c);
  if (l == 1) return is_ascii_word(c);
  if (l == 2 && i + 1 < size_) {
    unsigned u = index(i);
    return (u >= 0x410 && u <= 0x44F) || u == 0x401 || u == 0x451;
  }
  return false;
}

namespace {

int next_char(const char* v, int size, int i) {
  int l = fl_utf8len1(v[i]);
  i += l < 1 ? 1 : l;
  return i > size ? size : i;
}

int prev_char(const char* v, int i) {
  if (i <= 0) return 0;
  i--;
  while (i > 0 && (v[i] & 0xC0) == 0x80) i--;
  return i;
}

}  // namespace

int Fl_Input_::word_end(int i) const {
  if (input_type() == FL_SECRET_INPUT) return size();
  while (i < size() && !isWordChar(i)) i = next_char(value_, size_, i);
  while (i < size() && isWordChar(i)) i = next_char(value_, size_, i);
  return i;
}

int Fl_Input_::word_start(int i) const {
  if (input_type() == FL_SECRET_INPUT) return 0;
  while (i > 0 && !isWordChar(prev_char(value_, i))) i = prev_char(value_, i);
  while (i > 0 && isWordChar(prev_char(value_, i))) i = prev_char(value_, i);
  return i;
}

const char* Fl_Input_::expand(const char* p, char* buf, bool crlf) const {
  char* o = buf;
  char* e = buf + LINE_LIMIT;
  const char* end = value_ + size_;
  if (input_type() == FL_SECRET_INPUT) {
    while (o < e && p < end) {
      if (fl_utf8len(*p) >= 1) {
        l_secret = fl_utf8encode(BULLET, o);
        o += l_secret;
      }
      p++;
    }
    *o = 0;
    return p;
  }
  const char* lastspace = p;
  char* lastspace_out = o;
  int width_to_lastspace = 0;
  int word_count = 0;
  bool ml = multiline();
  while (o < e) {
    if (wrap() && (p >= end || isspace(*p & 255))) {
      int word_wrap = w() - Fl::box_dw(box()) - vScrollbarWidth_ - marginLeft() - marginRight();
      width_to_lastspace += (int)fl_width(lastspace_out, (int)(o - lastspace_out));
      if (p > lastspace + 1) {
        if (word_count && width_to_lastspace > word_wrap) {
          p = lastspace;
          o = lastspace_out;
          break;
        }
        word_count++;
      }
      lastspace = p;
      lastspace_out = o;
    }
    if (p >= end) break;
    int c = *p++ & 255;
    if (c == '\n') {
      if (ml) {
        p--;
        if (crlf && p > value_ && p[-1] == '\r') p--;
        break;
      }
      continue;
    }
    if (c == '\r') continue;
    if (c < ' ' || c == 127) {
      if (c == '\t' && ml) {
        for (c = fl_utf_nb_char((const unsigned char*)buf, (int)(o - buf)) % 8; c < 8 && o < e; c++) *o++ = ' ';
      } else {
        *o++ = '^';
        *o++ = (char)(c ^ 0x40);
      }
    } else {
      *o++ = (char)c;
    }
  }
  *o = 0;
  return p;
}

namespace {

// Output bytes and characters that the source text from p to e takes in the
// laid-out line.
void count_expanded(const char* p, const char* e, bool secret, bool ml, int& bytes, int& chars) {
  bytes = chars = 0;
  if (secret) {
    while (p < e) {
      int l = fl_utf8len(*p);
      if (l >= 1) {
        bytes += l_secret;
        chars++;
      }
      p += l < 1 ? 1 : l;
    }
    return;
  }
  for (; p < e; p++) {
    int c = *p & 255;
    if (c == '\r' || (c == '\n' && !ml)) continue;
    if (c < ' ' || c == 127) {
      if (c == '\t' && ml) {
        int add = 8 - chars % 8;
        bytes += add;
        chars += add;
      } else {
        bytes += 2;
        chars += 2;
      }
      continue;
    }
    bytes++;
    if (fl_utf8len((char)c) >= 1) chars++;
  }
}

}  // namespace

double Fl_Input_::expandpos(const char* p, const char* e, const char* buf, int* returnn) const {
  int bytes, chars;
  count_expanded(p, e, input_type() == FL_SECRET_INPUT, multiline(), bytes, chars);
  if (returnn) *returnn = bytes;
  return fl_width(buf, bytes);
}

double Fl_Input_::expandpos1(const char* p, const char* e, const char* buf, int* returnn) const {
  int bytes, chars;
  count_expanded(p, e, input_type() == FL_SECRET_INPUT, multiline(), bytes, chars);
  if (returnn) *returnn = chars;
  return fl_width(buf, bytes);
}

void Fl_Input_::minimal_update(int p) {
  if (damage() & FL_DAMAGE_ALL) return;
  if (damage() & FL_DAMAGE_EXPOSE) {
    if (p < mu_p) mu_p = p;
  } else {
    mu_p = p;
  }
  damage(FL_DAMAGE_EXPOSE);
  erase_cursor_only = 0;
}

void Fl_Input_::minimal_update(int p, int q) {
  if (q < p) p = q;
  minimal_update(p);
}

namespace {

// Where the display line after the one that ended at e begins.
const char* next_line(const char* e, const char* end) {
  if (e < end && (*e == '\n' || *e == ' ' || *e == '\r')) {
    if (*e == '\r' && e + 1 < end && e[1] == '\n') e++;
    e++;
  }
  return e;
}

}  // namespace

void Fl_Input_::drawtext(int X, int Y, int W, int H) {
  if (Fl::focus() != this && !size()) return;
  int selstart, selend;
  if (Fl::focus() != this && Fl::pushed() != this && !isPopup()) {
    selstart = selend = 0;
  } else if (position() <= mark()) {
    selstart = position();
    selend = mark();
  } else {
    selend = position();
    selstart = mark();
  }
  fl_push_clip(X, Y, W, H);
  setfont();
  Fl_Color tc = active_r() ? textcolor() : fl_inactive(textcolor());
  fl_color(tc);
  if (drawSpell(X, Y, W, H)) {
    fl_pop_clip();
    return;
  }
  int height = fl_height();
  if (!multiline()) {
    xscroll_ = 0;
    yscroll_ = -(H - height) / 2;
  }
  int desc = height - fl_descent();
  float xpos = (float)(X - xscroll_ + 1);
  int ypos = -yscroll_;
  const char* end = value_ + size_;
  char buf[MAXBUF];
  int curx = 0, cury = 0;
  for (const char* p = value_;; ypos += height) {
    const char* e = expand(p, buf);
    if (ypos >= H) break;
    if (ypos > -height) {
      int len = (int)strlen(buf);
      fl_color(tc);
      fl_draw(buf, len, xpos, (float)(Y + ypos + desc));
      if (selstart < selend && selstart <= e - value_ && selend > p - value_) {
        const char* pp = value_ + selstart;
        float x1 = xpos;
        if (pp > p) x1 += (float)expandpos(p, pp, buf, nullptr);
        pp = value_ + selend;
        float x2 = (float)(X + W);
        int offset2 = len;
        if (pp <= e) x2 = xpos + (float)expandpos(p, pp, buf, &offset2);
        int bx = (int)(x1 + 0.5f), bw = (int)(x2 - x1 + 0.5f);
        fl_color(selection_color());
        fl_rectf(bx, Y + ypos, bw, height);
        fl_push_clip(bx, Y + ypos, bw, height);
        fl_color(FL_WHITE);
        fl_draw(buf, offset2, xpos, (float)(Y + ypos + desc));
        fl_pop_clip();
      }
      if (position() >= p - value_ && position() <= e - value_) {
        curx = (int)(expandpos(p, value_ + position(), buf, nullptr) + .5);
        cury = ypos;
        if (Fl::focus() == this) {
          if (!was_up_down) up_down_pos = curx;
          if (selstart == selend) {
            fl_color(cursor_color());
            fl_rectf((int)(xpos + curx + 0.5f), Y + ypos, 2, height);
          }
        }
      }
    }
    if (e >= end) break;
    const char* n = next_line(e, end);
    p = n > p ? n : p + 1;
  }
  fl_pop_clip();
  if (Fl::focus() == this) fl_set_spot(textfont(), textsize(), (int)xpos + curx, Y + cury + desc, W, H, window());
}

int Fl_Input_::line_end(int i, bool crlf) const {
  if (!multiline()) return size();
  if (wrap()) {
    int j = i;
    while (j > 0 && index(j - 1) != '\n') j--;
    setfont();
    const char* end = value_ + size_;
    char buf[MAXBUF];
    for (const char* p = value_ + j;;) {
      const char* e = expand(p, buf, crlf);
      int k = (int)(e - value_);
      if (k >= i || e >= end) return k;
      const char* n = next_line(e, end);
      p = n > p ? n : p + 1;
    }
  }
  while (i < size() && index(i) != '\n') i++;
  return i;
}

int Fl_Input_::line_start(int i) const {
  if (!multiline()) return 0;
  int j = i;
  while (j > 0 && index(j - 1) != '\n') j--;
  if (!wrap()) return j;
  setfont();
  const char* end = value_ + size_;
  char buf[MAXBUF];
  for (const char* p = value_ + j;;) {
    const char* e = expand(p, buf);
    if ((int)(e - value_) >= i || e >= end) return (int)(p - value_);
    const char* n = next_line(e, end);
    p = n > p ? n : p + 1;
  }
}

const char* Fl_Input_::lineValue(int n, int& len) {
  setfont();
  const char* end = value_ + size_;
  char buf[MAXBUF];
  int line = 0;
  for (const char* p = value_;; line++) {
    const char* e = expand(p, buf);
    if (line == n) {
      len = (int)(e - p);
      return p;
    }
    if (e >= end) break;
    const char* nx = next_line(e, end);
    p = nx > p ? nx : p + 1;
  }
  len = 0;
  return value_;
}

void Fl_Input_::handle_mouse(int X, int Y, int, int, int drag) {
  was_up_down = 0;
  if (!size()) return;
  setfont();
  char buf[MAXBUF];
  const char* end = value_ + size_;
  int theline = (Fl::event_y() - Y + yscroll_) / fl_height();
  const char* p = value_;
  const char* e;
  for (;;) {
    e = expand(p, buf);
    theline--;
    if (theline < 0) break;
    if (e >= end) break;
    const char* n = next_line(e, end);
    p = n > p ? n : p + 1;
  }
  const char *l, *r, *t;
  double f0 = Fl::event_x() - X + xscroll_;
  for (l = p, r = e; l < r;) {
    int cw = fl_utf8len(l[0]);
    if (cw < 1) cw = 1;
    t = l + cw;
    double f = X - xscroll_ + expandpos(p, t, buf, nullptr);
    if (f <= Fl::event_x()) {
      l = t;
      f0 = Fl::event_x() - f;
    } else {
      r = t - cw;
    }
  }
  if (l < e) {
    int cw = fl_utf8len(l[0]);
    if (cw > 0) {
      double f1 = X - xscroll_ + expandpos(p, l + cw, buf, nullptr) - Fl::event_x();
      if (f1 < f0) l = l + cw;
    }
  }
  // A click behind a line that ends in CR LF stays before the CR.
  if (l > value_ && l < end && *l == '\n' && l[-1] == '\r') l--;
  int newpos = (int)(l - value_);
  int newmark = drag ? mark() : newpos;
  if (Fl::event_clicks()) {
    if (newpos >= newmark) {
      if (newpos == newmark) {
        if (newpos < size())
          newpos++;
        else
          newmark--;
      }
      if (Fl::event_clicks() > 1) {
        newpos = line_end(newpos, true);
        newmark = line_start(newmark);
      } else {
        newpos = word_end(newpos);
        newmark = word_start(newmark);
      }
    } else {
      if (Fl::event_clicks() > 1) {
        newpos = line_start(newpos);
        newmark = line_end(newmark, true);
      } else {
        newpos = word_start(newpos);
        newmark = word_end(newmark);
      }
    }
  }
  position(newpos, newmark);
}

int Fl_Input_::position(int p, int m) {
  bool is_same = false;
  was_up_down = 0;
  if (p < 0) p = 0;
  if (p > size()) p = size();
  if (m < 0) m = 0;
  if (m > size()) m = size();
  if (p == m) is_same = true;
  while (p < position_ && p > 0 && (size() - p) > 0 && fl_utf8len(value_[p]) < 1) p--;
  while (p < size() && p > position_ && fl_utf8len(value_[p]) < 0) p++;
  while (m < mark_ && m > 0 && (size() - m) > 0 && fl_utf8len(value_[m]) < 1) m--;
  while (m < size() && m > mark_ && fl_utf8len(value_[m]) < 0) m++;
  if (is_same) m = p;
  if (p == position_ && m == mark_) return 0;
  if (p != m) {
    if (p != position_) minimal_update(position_, p);
    if (m != mark_) minimal_update(mark_, m);
  } else if (position_ == mark_) {
    if (Fl::focus() == this && !(damage() & FL_DAMAGE_EXPOSE)) {
      minimal_update(position_);
      erase_cursor_only = 1;
    }
  } else {
    minimal_update(position_, mark_);
  }
  position_ = p;
  mark_ = m;
  updateMTextScroll();
  return 1;
}

int Fl_Input_::up_down_position(int i, int keepmark) {
  setfont();
  char buf[MAXBUF];
  const char* p = value_ + i;
  const char* e = expand(p, buf);
  const char *l, *r, *t;
  for (l = p, r = e; l < r;) {
    t = l + (r - l + 1) / 2;
    int f = (int)expandpos(p, t, buf, nullptr);
    if (f <= up_down_pos)
      l = t;
    else
      r = t - 1;
  }
  int j = (int)(l - value_);
  j = position(j, keepmark ? mark_ : j);
  was_up_down = 1;
  return j;
}

int Fl_Input_::linesPerPage() {
  int n = 1;
  if (multiline()) {
    setfont();
    n = (h() - Fl::box_dh(box()) - marginTop() - marginBottom()) / fl_height();
    if (n < 1) n = 1;
  }
  return n;
}

int Fl_Input_::copy(int clipboard) {
  int b = position(), e = mark();
  if (b == e) return 0;
  if (b > e) {
    b = mark();
    e = position();
  }
  if (input_type() == FL_SECRET_INPUT) e = b;
  if (clipboard) core::globalClipboard.copy(value_ + b, (unsigned long)(e - b));
  return 1;
}

void Fl_Input_::copyClipboardData(const char* data, int len) {
  core::globalClipboard.copy(data, len > 0 ? (unsigned long)len : 0);
}

int Fl_Input_::copy_cuts() {
  if (!yankcut || input_type() == FL_SECRET_INPUT) return 0;
  copyClipboardData(undobuffer, yankcut);
  return 1;
}

bool Fl_Input_::canUndo() const { return undowidget == this && (undocut || undoinsert); }

int Fl_Input_::replace(int b, int e, const char* text, int ilen) {
  was_up_down = 0;
  if (b < 0) b = 0;
  if (e < 0) e = 0;
  if (b > size_) b = size_;
  if (e > size_) e = size_;
  if (e < b) {
    int t = b;
    b = e;
    e = t;
  }
  while (b != e && b > 0 && (size_ - b) > 0 && fl_utf8len(value_[b]) < 1) b--;
  while (e < size_ && e > 0 && fl_utf8len(value_[e]) < 0) e++;
  if (text && !ilen) ilen = (int)strlen(text);
  if (!text) ilen = 0;
  if (e <= b && !ilen) return 0;

  // The maximum size counts characters.
  int nchars = 0;
  const char* p = value_;
  while (p < value_ + size_) {
    if (p == value_ + b) {
      p = value_ + e;
      if (p >= value_ + size_) break;
    }
    int ulen = fl_utf8len(*p);
    if (ulen < 1) ulen = 1;
    nchars++;
    p += ulen;
  }
  int nlen = 0;
  p = text;
  while (p && p < text + ilen && nchars < maximum_size()) {
    int ulen = fl_utf8len(*p);
    if (ulen < 1) ulen = 1;
    nchars++;
    p += ulen;
    nlen += ulen;
  }
  if (nlen > ilen) nlen = ilen;
  ilen = nlen;

  put_in_buffer(size_ + ilen);

  if (e > b) {
    if (undowidget == this && b == undoat) {
      undobuffersize(undocut + (e - b));
      memcpy(undobuffer + undocut, value_ + b, (size_t)(e - b));
      undocut += e - b;
    } else if (undowidget == this && e == undoat && !undoinsert) {
      undobuffersize(undocut + (e - b));
      memmove(undobuffer + (e - b), undobuffer, (size_t)undocut);
      memcpy(undobuffer, value_ + b, (size_t)(e - b));
      undocut += e - b;
    } else if (undowidget == this && e == undoat && (e - b) < undoinsert) {
      undoinsert -= e - b;
    } else {
      undobuffersize(e - b);
      memcpy(undobuffer, value_ + b, (size_t)(e - b));
      undocut = e - b;
      undoinsert = 0;
    }
    memmove(buffer + b, buffer + e, (size_t)(size_ - e + 1));
    size_ -= e - b;
    undowidget = this;
    undoat = b;
    yankcut = input_type() == FL_SECRET_INPUT ? 0 : undocut;
  }
  if (ilen) {
    if (undowidget == this && b == undoat) {
      undoinsert += ilen;
    } else {
      undocut = 0;
      undoinsert = ilen;
    }
    memmove(buffer + b + ilen, buffer + b, (size_t)(size_ - b + 1));
    memcpy(buffer + b, text, (size_t)ilen);
    size_ += ilen;
  }
  undowidget = this;
  int om = mark_, op = position_;
  mark_ = position_ = undoat = b + ilen;
  if (wrap()) {
    int i;
    for (i = 0; i < ilen; i++)
      if (text[i] == ' ') break;
    if (i == ilen)
      while (b > 0 && !isspace(index(b) & 255) && index(b) != '\n') b--;
    else
      while (b > 0 && index(b) != '\n') b--;
  }
  if (om < b) b = om;
  if (op < b) b = op;
  minimal_update(b);
  mark_ = position_ = undoat;
  if (input_type() == FL_SECRET_INPUT) wipe_undo();
  if (multiline()) calcMTextProps(false);
  set_changed();
  if (when() & FL_WHEN_CHANGED) do_callback();
  return 1;
}

int Fl_Input_::undo() {
  was_up_down = 0;
  if (undowidget != this || (!undocut && !undoinsert)) return 0;
  int ilen = undocut;
  int xlen = undoinsert;
  int b = undoat - xlen;
  int b1 = b;
  put_in_buffer(size_ + ilen);
  if (ilen) {
    memmove(buffer + b + ilen, buffer + b, (size_t)(size_ - b + 1));
    memcpy(buffer + b, undobuffer, (size_t)ilen);
    size_ += ilen;
    b += ilen;
  }
  if (xlen) {
    undobuffersize(xlen);
    memcpy(undobuffer, buffer + b, (size_t)xlen);
    memmove(buffer + b, buffer + b + xlen, (size_t)(size_ - xlen - b + 1));
    size_ -= xlen;
  }
  undocut = xlen;
  if (xlen) yankcut = xlen;
  undoinsert = ilen;
  undoat = b;
  mark_ = b;
  position_ = b;
  if (wrap())
    while (b1 > 0 && index(b1) != '\n') b1--;
  minimal_update(b1);
  if (multiline()) calcMTextProps(false);
  set_changed();
  if (when() & FL_WHEN_CHANGED) do_callback();
  return 1;
}

void Fl_Input_::maybe_do_callback() {
  if (changed() || (when() & FL_WHEN_NOT_CHANGED)) do_callback();
}

void Fl_Input_::put_in_buffer(int len) {
  if (value_ == buffer && bufsize > len) {
    buffer[size_] = 0;
    return;
  }
  if (!bufsize) {
    if (len > size_) len += 9;
    bufsize = len + 1;
    buffer = (char*)malloc((size_t)bufsize);
  } else if (bufsize <= len) {
    bool moveit = value_ >= buffer && value_ < buffer + bufsize;
    if (len > size_) {
      do {
        bufsize *= 2;
      } while (bufsize <= len);
    } else {
      bufsize = len + 1;
    }
    buffer = (char*)realloc(buffer, (size_t)bufsize);
    if (moveit) value_ = buffer;
  }
  memmove(buffer, value_, (size_t)size_);
  buffer[size_] = 0;
  value_ = buffer;
}

int Fl_Input_::static_value(const char* str, int len) {
  clear_changed();
  if (undowidget == this) {
    if (input_type() == FL_SECRET_INPUT)
      wipe_undo();
    else
      undowidget = nullptr;
  }
  if (str == value_ && len == size_) return 0;
  if (len) {
    if (xscroll_ || yscroll_) {
      xscroll_ = yscroll_ = 0;
      minimal_update(0);
    } else {
      int i = 0;
      if (value_) {
        for (; i < size_ && i < len && str[i] == value_[i]; i++) {
        }
        if (i == size_ && i == len) return 0;
      }
      minimal_update(i);
    }
    value_ = str;
    size_ = len;
  } else {
    if (!size_) return 0;
    size_ = 0;
    value_ = "";
    xscroll_ = yscroll_ = 0;
    minimal_update(0);
  }
  position(readonly() ? 0 : size());
  if (multiline()) calcMTextProps(false);
  return 1;
}

int Fl_Input_::static_value(const char* str) { return static_value(str, str ? (int)strlen(str) : 0); }

int Fl_Input_::value(const char* str, int len) {
  int r = static_value(str, len);
  if (len) put_in_buffer(len);
  return r;
}

int Fl_Input_::value(const char* str) { return value(str, str ? (int)strlen(str) : 0); }

void Fl_Input_::resize(int X, int Y, int W, int H) {
  if (W != w()) xscroll_ = 0;
  if (H != h()) yscroll_ = 0;
  Fl_Widget::resize(X, Y, W, H);
  if (multiline()) calcMTextProps(false);
}

void Fl_Input_::calcMTextProps(bool again) {
  if (!multiline()) return;
  if (!again) vScrollbarWidth_ = 0;
  setfont();
  int lh = fl_height();
  const char* end = value_ + size_;
  char buf[MAXBUF];
  lineCount_ = 0;
  maxLineWidth_ = 0;
  maxLineChars_ = 0;
  for (const char* p = value_;;) {
    const char* e = expand(p, buf);
    int len = (int)strlen(buf);
    int width = (int)fl_width(buf, len);
    int chars = fl_utf_nb_char((const unsigned char*)buf, len);
    lineCount_++;
    if (width > maxLineWidth_) maxLineWidth_ = width;
    if (chars > maxLineChars_) maxLineChars_ = chars;
    if (e >= end) break;
    const char* n = next_line(e, end);
    p = n > p ? n : p + 1;
  }
  avgCharWidth_ = maxLineChars_ ? (double)maxLineWidth_ / maxLineChars_ : 0;
  int W = w() - Fl::box_dw(box()) - marginLeft() - marginRight();
  int H = h() - Fl::box_dh(box()) - marginTop() - marginBottom();
  int T = lineCount_ * lh;
  bool reservedV = false;
  vScrollbarWidth_ = 0;
  hScrollbarHeight_ = 0;
  auto reserveV = [&]() {
    if (T > H && vScrollbarAllowed_ && scrollbarSize_ > 0) {
      vScrollbarWidth_ = scrollbarSize_;
      W -= scrollbarSize_;
      reservedV = true;
    }
  };
  auto reserveH = [&]() {
    if (scrollbarSize_ > 0) {
      hScrollbarHeight_ = scrollbarSize_;
      H -= scrollbarSize_;
    }
  };
  if (hScrollbarAllowed_ && !wrap()) {
    if (W < maxLineWidth_) {
      reserveH();
      reserveV();
    } else {
      reserveV();
      if (W < maxLineWidth_) reserveH();
    }
  } else {
    reserveV();
  }
  visibleColumns_ = avgCharWidth_ > 0 ? (int)(W / avgCharWidth_) : 0;
  visibleLines_ = lh > 0 ? H / lh : 0;
  topLine_ = 0;
  hOverflow_ = maxLineWidth_ - W;
  vOverflow_ = T - H;
  if (visibleLines_ < lineCount_)
    drawLines_ = (lh > 0 && H % lh) ? visibleLines_ + 1 : visibleLines_;
  else
    drawLines_ = lineCount_;
  updateMTextScroll();
  if (!again && reservedV && wrap()) calcMTextProps(true);
}

void Fl_Input_::updateMTextScroll() {
  if (!multiline() || noScrollUpdate_) return;
  int oldx = xscroll_, oldy = yscroll_;
  if (hOverflow_ < 1) xscroll_ = 0;
  if (vOverflow_ < 1) yscroll_ = 0;
  setfont();
  int lh = fl_height();
  if (hOverflow_ >= 1 || vOverflow_ >= 1) {
    int W = w() - Fl::box_dw(box()) - marginLeft() - marginRight() - vScrollbarWidth_;
    int H = h() - Fl::box_dh(box()) - marginTop() - marginBottom() - hScrollbarHeight_;
    int threshold = lh / 2;
    const char* end = value_ + size_;
    char buf[MAXBUF];
    int line = 0;
    for (const char* p = value_;; line++) {
      const char* e = expand(p, buf);
      if (position_ >= p - value_ && position_ <= e - value_) {
        if (hOverflow_ >= 1) {
          int x = (int)(expandpos(p, value_ + position_, buf, nullptr) + .5);
          int lineWidth = (int)fl_width(buf, (int)strlen(buf));
          int nx = xscroll_;
          if (x > xscroll_ + W - threshold) {
            nx = (lineWidth + 4 < x + threshold ? lineWidth + 4 : x + threshold) - W;
          } else if (x < xscroll_ + threshold) {
            nx = x - threshold;
          }
          xscroll_ = nx < 0 ? 0 : nx;
        }
        if (vOverflow_ >= 1) {
          int y = line * lh;
          int ny = yscroll_;
          if (y + lh > yscroll_ + H)
            ny = y - H + lh;
          else if (y < yscroll_)
            ny = y;
          yscroll_ = ny < 0 ? -1 : ny;
        }
        break;
      }
      if (e >= end) break;
      const char* n = next_line(e, end);
      p = n > p ? n : p + 1;
    }
  }
  if (xscroll_ != oldx || yscroll_ != oldy) {
    mu_p = 0;
    erase_cursor_only = 0;
  }
  topLine_ = lh > 0 ? yscroll_ / lh : 0;
}

namespace {

const char* skip_space(const char* p, const char* e) {
  while (p < e && isspace(*p & 255)) p++;
  return p;
}

// Whole text an integer: optional sign, then "0x" and hex digits or decimal digits.
bool is_int_text(const char* p, const char* e) {
  p = skip_space(p, e);
  if (p < e && (*p == '+' || *p == '-')) p++;
  if (e - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    p += 2;
    if (p >= e) return false;
    while (p < e && isxdigit(*p & 255)) p++;
    return p == e;
  }
  if (p >= e) return false;
  while (p < e && isdigit(*p & 255)) p++;
  return p == e;
}

// Optional sign, digits and spaces, then optionally "." with digits and an exponent.
bool is_float_text(const char* p, const char* e) {
  p = skip_space(p, e);
  if (p < e && (*p == '+' || *p == '-')) p++;
  bool digits = false;
  while (p < e && (isdigit(*p & 255) || *p == ' ')) {
    digits |= *p != ' ';
    p++;
  }
  if (p < e && *p == '.') {
    p++;
    while (p < e && isdigit(*p & 255)) {
      digits = true;
      p++;
    }
    if (p < e && (*p == 'e' || *p == 'E')) {
      p++;
      if (p < e && (*p == '+' || *p == '-')) p++;
      if (p >= e || !isdigit(*p & 255)) return false;
      while (p < e && isdigit(*p & 255)) p++;
    }
  }
  return digits && p == e;
}

}  // namespace

int Fl_Input_::pasteText(const char* text, size_t len) {
  if (!text || !len) return 1;
  adt::LongString filtered;
  if (pasteNoLineBreaks_ && !multiline()) {
    adt::StringBuffer sb;
    for (size_t i = 0; i < len; i++)
      if (text[i] < 10 || text[i] > 13) sb.Append(text + i, 1);
    filtered = adt::LongString(sb);
    text = filtered.c_str();
    len = (size_t)filtered.Length();
  }
  if (multiline()) return replace(position(), mark(), text, (int)len);
  const char* e = text + len;
  while (e > text && isspace(e[-1] & 255)) e--;
  if (e <= text) return 1;
  if (input_type() == FL_INT_INPUT) {
    if (is_int_text(text, e)) replace(0, size(), text, (int)(e - text));
    return 1;
  }
  if (input_type() == FL_FLOAT_INPUT) {
    if (is_float_text(text, e)) replace(0, size(), text, (int)(e - text));
    return 1;
  }
  return replace(position(), mark(), text, (int)(e - text));
}

void Fl_Input_::beginPasteText(bool keep) {
  core::ProxyClipboard& cb = core::globalClipboard;
  if (!cb.readyLoadFromClipboard()) return;
  if (!keep && cb._state == core::ProxyClipboard::State::Idle) cb.clear();
  core::Clipboard::Format loaded = core::Clipboard::None;
  core::AsyncBool answer = cb.loadFromClipboard(core::Clipboard::Text, loaded, false);
  if (answer == core::AsyncBool::Wait) {
    Fl::repeat_timeout(0, beginPasteTextTimeout, this);
  } else if (answer == core::AsyncBool::True && loaded != core::Clipboard::None) {
    adt::MemoryBuffer bytes;
    cb.read(loaded, bytes);
    pasteText((const char*)bytes.Data(), bytes.Size());
  }
}

void Fl_Input_::beginPasteTextTimeout(void* input) { static_cast<Fl_Input_*>(input)->beginPasteText(true); }
void Fl_Input_::prebeginPasteTextTimeout(void* input) { static_cast<Fl_Input_*>(input)->beginPasteText(false); }

int Fl_Input_::handletext(int event, int X, int Y, int W, int H) {
  switch (event) {
    case FL_ENTER:
    case FL_MOVE:
      if (active_r() && window()) window()->cursor(FL_CURSOR_INSERT);
      return 1;
    case FL_LEAVE:
      if (active_r() && window()) window()->cursor(FL_CURSOR_DEFAULT);
      return 1;
    case FL_FOCUS:
      fl_set_spot(textfont(), textsize(), x(), y(), w(), h(), window());
      if (mark_ == position_)
        minimal_update(size() + 1);
      else
        minimal_update(mark_, position_);
      return 1;
    case FL_UNFOCUS:
      if (active_r() && window()) window()->cursor(FL_CURSOR_DEFAULT);
      if (mark_ == position_) {
        if (!(damage() & FL_DAMAGE_EXPOSE)) {
          minimal_update(position_);
          erase_cursor_only = 1;
        }
      } else {
        minimal_update(mark_, position_);
      }
      [[fallthrough]];
    case FL_HIDE:
      fl_reset_spot();
      if (!readonly() && (when() & FL_WHEN_RELEASE)) maybe_do_callback();
      gui::endInputMethod(this);
      return 1;
    case FL_PUSH:
      if (active_r() && window()) window()->cursor(FL_CURSOR_INSERT);
      if (size()) handle_mouse(X, Y, W, H, Fl::event_state(FL_SHIFT));
      if (Fl::focus() != this) {
        Fl::focus(this);
        handle(FL_FOCUS);
      }
      if (active()) gui::beginInputMethod(this);
      return 1;
    case FL_DRAG:
      handle_mouse(X, Y, W, H, 1);
      return 1;
    case FL_RELEASE:
      return 1;
    case FL_PASTE:
      if (!readonly()) beginPasteText(false);
      return 1;
    case FL_SHORTCUT:
      if (!(shortcut() ? Fl::test_shortcut(shortcut()) : test_shortcut())) return 0;
      if (Fl::option(Fl::OPTION_VISIBLE_FOCUS) && handle(FL_FOCUS)) {
        Fl::focus(this);
        return 1;
      }
      [[fallthrough]];
    case FL_KEYUP:
      if (!readonly()) maybe_do_callback();
      return 0;
    default:
      return 0;
  }
}
