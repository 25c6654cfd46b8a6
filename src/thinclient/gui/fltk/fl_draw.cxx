// Multi-line text in a box: expansion, wrapping, alignment and measuring,
// plain or with the "@" symbol syntax.
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>
#include <ctype.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <stddef.h>
#include <string.h>

char fl_draw_shortcut = 0;

namespace {

// One growable expansion buffer; the plain and the symbol routines each own one.
struct ExpandBuffer {
  char* data = nullptr;
  int size = 0;
  char* underline_at = nullptr;
  ~ExpandBuffer() { free(data); }
};

ExpandBuffer plain_buffer;
ExpandBuffer symbol_buffer;

// Lays out one line of `from` into buf (or the owner's growable buffer when
// maxbuf is 0) and returns where the next line starts.
const char* expand_text(ExpandBuffer& owner, const char* from, char*& buf, int maxbuf, double maxw, int& n,
                        double& width, int wrap, bool symbols) {
  if (maxbuf == 0) {
    if (!owner.data) {
      owner.size = 500;
      owner.data = (char*)malloc((size_t)owner.size);
    }
    buf = owner.data;
  }
  char* e = buf + ((maxbuf ? maxbuf : owner.size) - 4);
  owner.underline_at = nullptr;
  double w = 0;
  char* o = buf;
  char* word_end = o;
  const char* word_start = from;
  const char* p = from;
  for (;; p++) {
    int c = *p & 255;
    if (!c || c == ' ' || c == '\n') {
      if (word_start < p && wrap) {
        double newwidth = w + fl_width(word_end, (int)(o - word_end));
        if (word_end > buf && newwidth > maxw) {
          // The word does not fit: the line ends before it.
          o = word_end;
          p = word_start;
          break;
        }
        word_end = o;
        w = newwidth;
      }
      if (!c) break;
      if (c == '\n') {
        p++;
        break;
      }
      word_start = p + 1;
    }
    if (o > e) {
      if (maxbuf) break;
      ptrdiff_t used = o - owner.data, word = word_end - owner.data;
      owner.size += (int)(o - e) + 200;
      char* grown = (char*)realloc(owner.data, (size_t)owner.size);
      if (!grown) break;
      owner.data = grown;
      buf = grown;
      e = grown + owner.size - 4;
      o = grown + used;
      word_end = grown + word;
    }
    if (c == '\t') {
      for (c = fl_utf_nb_char((const unsigned char*)buf, (int)(o - buf)) % 8; c < 8 && o < e; c++) *o++ = ' ';
    } else if (c == '\r') {
      // Carriage returns never show.
    } else if (c == '&' && fl_draw_shortcut && p[1]) {
      if (p[1] == '&') {
        p++;
        *o++ = '&';
      } else if (fl_draw_shortcut != 2) {
        owner.underline_at = o;
      }
    } else if (c < ' ' || c == 127) {
      *o++ = '^';
      *o++ = (char)(c ^ 0x40);
    } else if (c == '@' && symbols) {
      if (p[1] && p[1] != '@') break;
      *o++ = (char)c;
      if (p[1]) p++;
    } else {
      *o++ = (char)c;
    }
  }
  width = w + fl_width(word_end, (int)(o - word_end));
  *o = 0;
  n = (int)(o - buf);
  return p;
}

// A symbol name at the start and at the end of str, each taking a square.
struct Symbols {
  char name[2][255] = {{0}, {0}};
  int width[2] = {0, 0};

  const char* split(const char* str, int side) {
    if (str && str[0] == '@' && str[1] && str[1] != '@') {
      char* q = name[0];
      while (*str && !isspace((unsigned char)*str) && q < name[0] + sizeof(name[0]) - 1) *q++ = *str++;
      *q = 0;
      if (isspace((unsigned char)*str)) str++;
      width[0] = side;
    }
    const char* p;
    if (str && (p = strrchr(str, '@')) != nullptr && p > str + 1 && p[-1] != '@') {
      snprintf(name[1], sizeof(name[1]), "%s", p);
      width[1] = side;
    }
    return str;
  }
  int total() const { return width[0] + width[1]; }
  void lines(int count) {
    if (!count) return;
    if (width[0]) width[0] = count * fl_height();
    if (width[1]) width[1] = count * fl_height();
  }
};

bool line_ends_text(const char* e, bool symbols) { return !*e || (symbols && *e == '@' && e[1] != '@'); }

void layout(const char* str, int x, int y, int w, int h, Fl_Align align, void (*callthis)(const char*, int, int, int),
            bool symbols) {
  ExpandBuffer& owner = symbols ? symbol_buffer : plain_buffer;
  char* buf = nullptr;
  int buflen = 0;
  double width = 0;
  Symbols sym;
  if (symbols) str = sym.split(str, w < h ? w : h);

  int lines = 0;
  if (str) {
    for (const char* p = str; p;) {
      const char* e = expand_text(owner, p, buf, 0, w - sym.total(), buflen, width, align & FL_ALIGN_WRAP, symbols);
      lines++;
      if (line_ends_text(e, symbols)) break;
      p = e;
    }
  }
  sym.lines(lines);

  int height = fl_height();
  int ypos;
  if (align & FL_ALIGN_BOTTOM)
    ypos = y + h - (lines - 1) * height;
  else if (align & FL_ALIGN_TOP)
    ypos = y + height;
  else
    ypos = y + (h - lines * height) / 2 + height;

  int symoffset = 0;
  if (str) {
    int desc = fl_descent();
    for (const char* p = str;; ypos += height) {
      const char* e = "";
      if (lines > 1)
        e = expand_text(owner, p, buf, 0, w - sym.total(), buflen, width, align & FL_ALIGN_WRAP, symbols);
      if (width > symoffset) symoffset = (int)(width + 0.5);
      int xpos;
      if (align & FL_ALIGN_LEFT)
        xpos = x + sym.width[0];
      else if (align & FL_ALIGN_RIGHT)
        xpos = x + w - (int)(width + .5) - sym.width[1];
      else
        xpos = x + (w - (int)(width + .5) - sym.total()) / 2 + sym.width[0];
      callthis(buf, buflen, xpos, ypos - desc);
      if (owner.underline_at && owner.underline_at >= buf && owner.underline_at < buf + buflen)
        callthis("_", 1, xpos + (int)fl_width(buf, (int)(owner.underline_at - buf)), ypos - desc);
      if (line_ends_text(e, symbols) || lines <= 1) break;
      p = e;
    }
  }

  if (sym.width[0]) {
    int xpos, ypos0;
    if (align & FL_ALIGN_LEFT)
      xpos = x;
    else if (align & FL_ALIGN_RIGHT)
      xpos = x + w - sym.total() - symoffset;
    else
      xpos = x + (w - symoffset - sym.total()) / 2;
    if (align & FL_ALIGN_BOTTOM)
      ypos0 = y + h - sym.width[0];
    else if (align & FL_ALIGN_TOP)
      ypos0 = y;
    else
      ypos0 = y + (h - sym.width[0]) / 2;
    fl_draw_symbol(sym.name[0], xpos, ypos0, sym.width[0], sym.width[0], fl_color());
  }
  if (sym.width[1]) {
    int xpos, ypos1;
    if (align & FL_ALIGN_LEFT)
      xpos = x + symoffset + sym.width[0];
    else if (align & FL_ALIGN_RIGHT)
      xpos = x + w - sym.width[1];
    else
      xpos = x + (w - symoffset - sym.total()) / 2 + symoffset + sym.width[0];
    if (align & FL_ALIGN_BOTTOM)
      ypos1 = y + h - sym.width[1];
    else if (align & FL_ALIGN_TOP)
      ypos1 = y;
    else
      ypos1 = y + (h - sym.width[1]) / 2;
    fl_draw_symbol(sym.name[1], xpos, ypos1, sym.width[1], sym.width[1], fl_color());
  }
}

void draw_line(const char* str, int n, int x, int y) { fl_draw(str, n, x, y); }

void draw_in_box(const char* str, int x, int y, int w, int h, Fl_Align align, Fl_Image* img, bool symbols) {
  if ((!str || !*str) && !img) return;
  if (w && h && !fl_not_clipped(x, y, w, h) && (align & FL_ALIGN_INSIDE)) return;
  if (align & FL_ALIGN_CLIP) fl_push_clip(x, y, w, h);
  layout(str, x, y, w, h, align, draw_line, symbols);
  if (align & FL_ALIGN_CLIP) fl_pop_clip();
}

void measure(const char* str, int& w, int& h, bool symbols) {
  if (!str || !*str) {
    w = h = 0;
    return;
  }
  ExpandBuffer& owner = symbols ? symbol_buffer : plain_buffer;
  h = fl_height();
  char* buf = nullptr;
  int buflen;
  double width = 0;
  int W = 0;
  Symbols sym;
  if (symbols) str = sym.split(str, h);
  int lines = 0;
  for (const char* p = str; p;) {
    const char* e = expand_text(owner, p, buf, 0, w - sym.total(), buflen, width, w != 0, symbols);
    if ((int)ceil(width) > W) W = (int)ceil(width);
    lines++;
    if (line_ends_text(e, symbols)) break;
    p = e;
  }
  sym.lines(lines);
  w = W + sym.total();
  h = lines * h;
}

}  // namespace

const char* fl_expand_text(const char* from, char* buf, int maxbuf, double maxw, int& n, double& width, int wrap) {
  return expand_text(plain_buffer, from, buf, maxbuf, maxw, n, width, wrap, false);
}

void fl_draw(const char* str, int x, int y, int w, int h, Fl_Align align, void (*callthis)(const char*, int, int, int),
             Fl_Image*) {
  layout(str, x, y, w, h, align, callthis, false);
}

void fl_draw(const char* str, int x, int y, int w, int h, Fl_Align align, Fl_Image* img) {
  draw_in_box(str, x, y, w, h, align, img, false);
}

void fl_draw_with_special_symbols(const char* str, int x, int y, int w, int h, Fl_Align align,
                                  void (*callthis)(const char*, int, int, int), Fl_Image*) {
  layout(str, x, y, w, h, align, callthis, true);
}

void fl_draw_with_special_symbols(const char* str, int x, int y, int w, int h, Fl_Align align, Fl_Image* img) {
  draw_in_box(str, x, y, w, h, align, img, true);
}

void fl_measure(const char* str, int& w, int& h) { measure(str, w, h, false); }

void fl_measure_with_special_symbols(const char* str, int& w, int& h) { measure(str, w, h, true); }

int fl_height(int font, int size) {
  if (font == fl_font() && size == fl_size()) return fl_height();
  int tf = fl_font(), ts = fl_size();
  fl_font(font, size);
  int height = fl_height();
  fl_font(tf, ts);
  return height;
}

double fl_width(const char* c) {
  if (!c) return 0;
  return fl_graphics_driver->width(c, (int)strlen(c));
}

void fl_draw(const char* str, int x, int y) {
  if (str) fl_draw(str, (int)strlen(str), x, y);
}

void fl_draw(int angle, const char* str, int x, int y) {
  if (str) fl_draw(angle, str, (int)strlen(str), x, y);
}
