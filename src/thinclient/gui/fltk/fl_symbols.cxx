// Named vector symbols drawn into label boxes ("@" labels).
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <math.h>
#include <string.h>

namespace {

struct SYMBOL {
  const char* name;
  void (*drawit)(Fl_Color);
  char scalable;
  char notempty;
};

constexpr int MAXSYMBOL = 211;
SYMBOL symbols[MAXSYMBOL];
int symbnumb = -1;

int find(const char* name) {
  const unsigned char* n = (const unsigned char*)name;
  int pos = n[0] ? (n[1] ? (n[2] ? 71 * n[0] + 31 * n[1] + n[2] : 31 * n[0] + n[1]) : n[0]) : 0;
  pos %= MAXSYMBOL;
  int hh2 = n[0] ? (n[1] ? 51 * n[0] + 3 * n[1] : 3 * n[0]) : 1;
  hh2 %= MAXSYMBOL;
  if (!hh2) hh2 = 1;
  for (;;) {
    if (!symbols[pos].notempty) return pos;
    if (!strcmp(symbols[pos].name, name)) return pos;
    pos = (pos + hh2) % MAXSYMBOL;
  }
}

void BP() { fl_begin_polygon(); }
void EP() { fl_end_polygon(); }
void BCP() { fl_begin_complex_polygon(); }
void ECP() { fl_end_complex_polygon(); }
void BL() { fl_begin_line(); }
void EL() { fl_end_line(); }
void BC() { fl_begin_loop(); }
void EC() { fl_end_loop(); }
void vv(double x, double y) { fl_vertex(x, y); }

void set_outline_color(Fl_Color c) { fl_color(fl_darker(c)); }

void rectangle(double x, double y, double x2, double y2, Fl_Color col) {
  fl_color(col);
  BP();
  vv(x, y);
  vv(x2, y);
  vv(x2, y2);
  vv(x, y2);
  EP();
  set_outline_color(col);
  BC();
  vv(x, y);
  vv(x2, y);
  vv(x2, y2);
  vv(x, y2);
  EC();
}

void draw_fltk(Fl_Color col) {
  static const double F[] = {-2.0, -0.5, -1.0, -0.5, -1.0, -0.3, -1.8, -0.3, -1.8, -0.1,
                             -1.2, -0.1, -1.2, 0.1,  -1.8, 0.1,  -1.8, 0.5,  -2.0, 0.5};
  static const double L[] = {-1.0, -0.5, -0.8, -0.5, -0.8, 0.3, 0.0, 0.3, 0.0, 0.5, -1.0, 0.5};
  static const double T[] = {-0.1, -0.5, 1.1, -0.5, 1.1, -0.3, 0.6, -0.3, 0.6, 0.5, 0.4, 0.5, 0.4, -0.3, -0.1, -0.3};
  static const double K[] = {1.1, -0.5, 1.3, -0.5, 1.3, -0.15, 1.70, -0.5, 2.0, -0.5, 1.43,
                             0.0, 2.0,  0.5, 1.70, 0.5, 1.3, 0.15, 1.3,  0.5,  1.1, 0.5};
  struct Letter {
    const double* v;
    int n;
  } letters[] = {{F, 10}, {L, 6}, {T, 8}, {K, 11}};
  fl_color(col);
  for (const Letter& l : letters) {
    BCP();
    for (int i = 0; i < l.n; i++) vv(l.v[2 * i], l.v[2 * i + 1]);
    ECP();
  }
  set_outline_color(col);
  for (const Letter& l : letters) {
    BC();
    for (int i = 0; i < l.n; i++) vv(l.v[2 * i], l.v[2 * i + 1]);
    EC();
  }
}

void draw_search(Fl_Color col) {
  fl_color(col);
  BP();
  vv(-.4, .13);
  vv(-1.0, .73);
  vv(-.73, 1.0);
  vv(-.13, .4);
  EP();
  set_outline_color(col);
  fl_line_style(FL_SOLID, 3, nullptr);
  BC();
  fl_circle(.2, -.2, .6);
  EC();
  fl_line_style(FL_SOLID, 1, nullptr);
  BC();
  vv(-.4, .13);
  vv(-1.0, .73);
  vv(-.73, 1.0);
  vv(-.13, .4);
  EC();
}

void draw_arrow1(Fl_Color col) {
  fl_color(col);
  BP();
  vv(-0.8, -0.4);
  vv(-0.8, 0.4);
  vv(0.0, 0.4);
  vv(0.0, -0.4);
  EP();
  BP();
  vv(0.0, 0.8);
  vv(0.8, 0.0);
  vv(0.0, -0.8);
  vv(0.0, -0.4);
  vv(0.0, 0.4);
  EP();
  set_outline_color(col);
  BC();
  vv(-0.8, -0.4);
  vv(-0.8, 0.4);
  vv(0.0, 0.4);
  vv(0.0, 0.8);
  vv(0.8, 0.0);
  vv(0.0, -0.8);
  vv(0.0, -0.4);
  EC();
}

void draw_arrow1bar(Fl_Color col) {
  draw_arrow1(col);
  rectangle(.6, -.8, .9, .8, col);
}

void triangle(double x0, double y0, double x1, double y1, double x2, double y2, bool fill) {
  if (fill)
    BP();
  else
    BC();
  vv(x0, y0);
  vv(x1, y1);
  vv(x2, y2);
  if (fill)
    EP();
  else
    EC();
}

void quad(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3, bool fill) {
  if (fill)
    BP();
  else
    BC();
  vv(x0, y0);
  vv(x1, y1);
  vv(x2, y2);
  vv(x3, y3);
  if (fill)
    EP();
  else
    EC();
}

void draw_arrow2(Fl_Color col) {
  fl_color(col);
  triangle(-0.3, 0.8, 0.50, 0.0, -0.3, -0.8, true);
  set_outline_color(col);
  triangle(-0.3, 0.8, 0.50, 0.0, -0.3, -0.8, false);
}

void draw_arrow3(Fl_Color col) {
  fl_color(col);
  triangle(0.1, 0.8, 0.9, 0.0, 0.1, -0.8, true);
  triangle(-0.7, 0.8, 0.1, 0.0, -0.7, -0.8, true);
  set_outline_color(col);
  triangle(0.1, 0.8, 0.9, 0.0, 0.1, -0.8, false);
  triangle(-0.7, 0.8, 0.1, 0.0, -0.7, -0.8, false);
}

void draw_arrowbar(Fl_Color col) {
  fl_color(col);
  quad(0.2, 0.8, 0.6, 0.8, 0.6, -0.8, 0.2, -0.8, true);
  triangle(-0.6, 0.8, 0.2, 0.0, -0.6, -0.8, true);
  set_outline_color(col);
  quad(0.2, 0.8, 0.6, 0.8, 0.6, -0.8, 0.2, -0.8, false);
  triangle(-0.6, 0.8, 0.2, 0.0, -0.6, -0.8, false);
}

void draw_arrowbox(Fl_Color col) {
  fl_color(col);
  triangle(-0.6, 0.8, 0.2, 0.0, -0.6, -0.8, true);
  quad(0.2, 0.8, 0.6, 0.8, 0.6, -0.8, 0.2, -0.8, false);
  set_outline_color(col);
  quad(0.2, 0.8, 0.6, 0.8, 0.6, -0.8, 0.2, -0.8, false);
  triangle(-0.6, 0.8, 0.2, 0.0, -0.6, -0.8, false);
}

void draw_bararrow(Fl_Color col) {
  fl_color(col);
  triangle(0.1, 0.8, 0.9, 0.0, 0.1, -0.8, true);
  quad(-0.5, 0.8, -0.1, 0.8, -0.1, -0.8, -0.5, -0.8, true);
  set_outline_color(col);
  triangle(0.1, 0.8, 0.9, 0.0, 0.1, -0.8, false);
  quad(-0.5, 0.8, -0.1, 0.8, -0.1, -0.8, -0.5, -0.8, false);
}

void draw_doublebar(Fl_Color col) {
  rectangle(-0.6, -0.8, -.1, .8, col);
  rectangle(.1, -0.8, .6, .8, col);
}

void draw_arrow01(Fl_Color col) {
  fl_rotate(180);
  draw_arrow1(col);
}
void draw_arrow02(Fl_Color col) {
  fl_rotate(180);
  draw_arrow2(col);
}
void draw_arrow03(Fl_Color col) {
  fl_rotate(180);
  draw_arrow3(col);
}
void draw_0arrowbar(Fl_Color col) {
  fl_rotate(180);
  draw_arrowbar(col);
}
void draw_0arrowbox(Fl_Color col) {
  fl_rotate(180);
  draw_arrowbox(col);
}
void draw_0bararrow(Fl_Color col) {
  fl_rotate(180);
  draw_bararrow(col);
}

void draw_doublearrow(Fl_Color col) {
  fl_color(col);
  quad(-0.35, -0.4, -0.35, 0.4, 0.35, 0.4, 0.35, -0.4, true);
  triangle(0.15, 0.8, 0.95, 0.0, 0.15, -0.8, true);
  triangle(-0.15, 0.8, -0.95, 0.0, -0.15, -0.8, true);
  set_outline_color(col);
  BC();
  vv(-0.15, 0.4);
  vv(0.15, 0.4);
  vv(0.15, 0.8);
  vv(0.95, 0.0);
  vv(0.15, -0.8);
  vv(0.15, -0.4);
  vv(-0.15, -0.4);
  vv(-0.15, -0.8);
  vv(-0.95, 0.0);
  vv(-0.15, 0.8);
  EC();
}

void draw_arrow(Fl_Color col) {
  fl_color(col);
  triangle(0.65, 0.1, 1.0, 0.0, 0.65, -0.1, true);
  BL();
  vv(-1.0, 0.0);
  vv(0.65, 0.0);
  EL();
  set_outline_color(col);
  BL();
  vv(-1.0, 0.0);
  vv(0.65, 0.0);
  EL();
  triangle(0.65, 0.1, 1.0, 0.0, 0.65, -0.1, false);
}

void draw_square(Fl_Color col) { rectangle(-1, -1, 1, 1, col); }

void draw_circle(Fl_Color col) {
  fl_color(col);
  BP();
  fl_circle(0, 0, 1);
  EP();
  set_outline_color(col);
  BC();
  fl_circle(0, 0, 1);
  EC();
}

void draw_line(Fl_Color col) {
  fl_color(col);
  BL();
  vv(-1.0, 0.0);
  vv(1.0, 0.0);
  EL();
}

void draw_plus(Fl_Color col) {
  fl_color(col);
  quad(-0.9, -0.15, -0.9, 0.15, 0.9, 0.15, 0.9, -0.15, true);
  quad(-0.15, -0.9, -0.15, 0.9, 0.15, 0.9, 0.15, -0.9, true);
  set_outline_color(col);
  BC();
  vv(-0.9, -0.15);
  vv(-0.9, 0.15);
  vv(-0.15, 0.15);
  vv(-0.15, 0.9);
  vv(0.15, 0.9);
  vv(0.15, 0.15);
  vv(0.9, 0.15);
  vv(0.9, -0.15);
  vv(0.15, -0.15);
  vv(0.15, -0.9);
  vv(-0.15, -0.9);
  vv(-0.15, -0.15);
  EC();
}

void draw_uparrow(Fl_Color) {
  fl_color(FL_LIGHT3);
  BL();
  vv(-.8, .8);
  vv(-.8, -.8);
  vv(.8, 0);
  EL();
  fl_color(FL_DARK3);
  BL();
  vv(-.8, .8);
  vv(.8, 0);
  EL();
}

void draw_downarrow(Fl_Color) {
  fl_color(FL_DARK3);
  BL();
  vv(-.8, .8);
  vv(-.8, -.8);
  vv(.8, 0);
  EL();
  fl_color(FL_LIGHT3);
  BL();
  vv(-.8, .8);
  vv(.8, 0);
  EL();
}

void draw_menu(Fl_Color col) {
  rectangle(-0.65, 0.85, 0.65, -0.25, col);
  rectangle(-0.65, -0.6, 0.65, -1.0, col);
}

void shape(const double* v, int n, bool complex, bool fill) {
  if (fill)
    complex ? BCP() : BP();
  else
    BC();
  for (int i = 0; i < n; i++) vv(v[2 * i], v[2 * i + 1]);
  if (fill)
    complex ? ECP() : EP();
  else
    EC();
}

void draw_filenew(Fl_Color c) {
  static const double sheet[] = {-0.7, -1.0, 0.1, -1.0, 0.1, -0.4, 0.7, -0.4, 0.7, 1.0, -0.7, 1.0};
  fl_color(c);
  shape(sheet, 6, true, true);
  fl_color(fl_lighter(c));
  triangle(0.1, -1.0, 0.1, -0.4, 0.7, -0.4, true);
  fl_color(fl_darker(c));
  shape(sheet, 6, false, false);
  BL();
  vv(0.1, -1.0);
  vv(0.7, -0.4);
  EL();
}

void draw_fileopen(Fl_Color c) {
  static const double back[] = {-1.0, -0.7, -0.9, -0.8, -0.4, -0.8, -0.3, -0.7, 0.6, -0.7, 0.6, 0.7, -1.0, 0.7};
  static const double front[] = {-1.0, 0.7, -0.6, -0.3, 1.0, -0.3, 0.6, 0.7};
  fl_color(c);
  shape(back, 7, false, true);
  fl_color(fl_darker(c));
  shape(back, 7, false, false);
  fl_color(fl_lighter(c));
  shape(front, 4, false, true);
  fl_color(fl_darker(c));
  shape(front, 4, false, false);
}

void draw_filesave(Fl_Color c) {
  static const double body[] = {-0.9, -1.0, 0.9, -1.0, 1.0, -0.9, 1.0, 0.9, 0.9, 1.0, -0.9, 1.0, -1.0, 0.9, -1.0, -0.9};
  fl_color(c);
  shape(body, 8, false, true);
  fl_color(fl_lighter(c));
  quad(-0.7, -1.0, 0.7, -1.0, 0.7, -0.4, -0.7, -0.4, true);
  quad(-0.7, 0.0, 0.7, 0.0, 0.7, 1.0, -0.7, 1.0, true);
  fl_color(c);
  quad(-0.5, -0.9, -0.3, -0.9, -0.3, -0.5, -0.5, -0.5, true);
  fl_color(fl_darker(c));
  shape(body, 8, false, false);
}

void draw_filesaveas(Fl_Color c) {
  static const double pen[] = {0.6, -0.8, 1.0, -0.4, 0.0, 0.6, -0.4, 0.6, -0.4, 0.2};
  draw_filesave(c);
  fl_color(fl_color_average(c, FL_WHITE, 0.25f));
  shape(pen, 5, false, true);
  fl_color(fl_darker(c));
  shape(pen, 5, false, false);
  triangle(-0.1, 0.6, -0.4, 0.6, -0.4, 0.3, true);
}

void draw_fileprint(Fl_Color c) {
  static const double body[] = {-0.8, 0.0, 0.8, 0.0, 1.0, 0.2, 1.0, 1.0, -1.0, 1.0, -1.0, 0.2};
  static const double outline[] = {-0.8, 0.0, -0.6, 0.0, -0.6, -1.0, 0.6, -1.0, 0.6, 0.0,
                                   0.8,  0.0, 1.0,  0.2, 1.0,  1.0,  -1.0, 1.0, -1.0, 0.2};
  fl_color(c);
  shape(body, 6, false, true);
  fl_color(fl_color_average(c, FL_WHITE, 0.25f));
  quad(-0.6, 0.0, -0.6, -1.0, 0.6, -1.0, 0.6, 0.0, true);
  fl_color(fl_lighter(c));
  quad(0.6, 0.6, -0.6, 0.6, -0.6, 0.2, 0.6, 0.2, true);
  fl_color(fl_darker(c));
  shape(outline, 10, false, false);
  quad(-0.6, 0.6, 0.6, 0.6, 0.6, 0.2, -0.6, 0.2, false);
}

void draw_round_arrow(Fl_Color c, float da = 5.0) {
  for (int j = 0; j < 2; j++) {
    if (j & 1) {
      fl_color(c);
      set_outline_color(c);
      BC();
    } else {
      fl_color(c);
      BCP();
    }
    vv(-0.1, 0.0);
    vv(-1.0, 0.0);
    vv(-1.0, 0.9);
    double a = 140.0, r = 1.0;
    for (int i = 27; i > 0; i--, a -= da, r -= 0.005) {
      double ar = a / 180.0 * M_PI;
      vv(cos(ar) * r, sin(ar) * r);
    }
    for (int i = 27; i >= 0; a += da, i--, r -= 0.015) {
      double ar = a / 180.0 * M_PI;
      vv(cos(ar) * r, sin(ar) * r);
    }
    if (j & 1)
      EC();
    else
      ECP();
  }
}

void draw_refresh(Fl_Color c) {
  draw_round_arrow(c);
  fl_rotate(180.0);
  draw_round_arrow(c);
  fl_rotate(-180.0);
}

void draw_reload(Fl_Color c) {
  fl_rotate(-135.0);
  draw_round_arrow(c, 10);
  fl_rotate(135.0);
}

void draw_undo(Fl_Color c) {
  fl_translate(0.0, 0.2);
  fl_scale(1.0, -1.0);
  draw_round_arrow(c, 6);
  fl_scale(1.0, -1.0);
  fl_translate(0.0, -0.2);
}

void draw_redo(Fl_Color c) {
  fl_scale(-1.0, 1.0);
  draw_undo(c);
  fl_scale(-1.0, 1.0);
}

void fl_init_symbols() {
  static bool beenhere = false;
  if (beenhere) return;
  beenhere = true;
  symbnumb = 0;
  fl_add_symbol("", draw_arrow1, 1);
  fl_add_symbol("->", draw_arrow1, 1);
  fl_add_symbol(">", draw_arrow2, 1);
  fl_add_symbol(">>", draw_arrow3, 1);
  fl_add_symbol(">|", draw_arrowbar, 1);
  fl_add_symbol(">[]", draw_arrowbox, 1);
  fl_add_symbol("|>", draw_bararrow, 1);
  fl_add_symbol("<-", draw_arrow01, 1);
  fl_add_symbol("<", draw_arrow02, 1);
  fl_add_symbol("<<", draw_arrow03, 1);
  fl_add_symbol("|<", draw_0arrowbar, 1);
  fl_add_symbol("[]<", draw_0arrowbox, 1);
  fl_add_symbol("<|", draw_0bararrow, 1);
  fl_add_symbol("<->", draw_doublearrow, 1);
  fl_add_symbol("-->", draw_arrow, 1);
  fl_add_symbol("+", draw_plus, 1);
  fl_add_symbol("->|", draw_arrow1bar, 1);
  fl_add_symbol("arrow", draw_arrow, 1);
  fl_add_symbol("returnarrow", nullptr, 3);
  fl_add_symbol("square", draw_square, 1);
  fl_add_symbol("circle", draw_circle, 1);
  fl_add_symbol("line", draw_line, 1);
  fl_add_symbol("plus", draw_plus, 1);
  fl_add_symbol("menu", draw_menu, 1);
  fl_add_symbol("UpArrow", draw_uparrow, 1);
  fl_add_symbol("DnArrow", draw_downarrow, 1);
  fl_add_symbol("||", draw_doublebar, 1);
  fl_add_symbol("search", draw_search, 1);
  fl_add_symbol("FLTK", draw_fltk, 1);
  fl_add_symbol("filenew", draw_filenew, 1);
  fl_add_symbol("fileopen", draw_fileopen, 1);
  fl_add_symbol("filesave", draw_filesave, 1);
  fl_add_symbol("filesaveas", draw_filesaveas, 1);
  fl_add_symbol("fileprint", draw_fileprint, 1);
  fl_add_symbol("refresh", draw_refresh, 1);
  fl_add_symbol("reload", draw_reload, 1);
  fl_add_symbol("undo", draw_undo, 1);
  fl_add_symbol("redo", draw_redo, 1);
}

}  // namespace

int fl_add_symbol(const char* name, void (*drawit)(Fl_Color), int scalable) {
  fl_init_symbols();
  if (symbnumb > MAXSYMBOL / 2) return 0;
  int pos = find(name);
  symbols[pos].name = name;
  symbols[pos].drawit = drawit;
  symbols[pos].notempty = 1;
  symbols[pos].scalable = (char)scalable;
  symbnumb++;
  return 1;
}

int fl_return_arrow(int x, int y, int w, int h) {
  int size = w;
  if (h < size) size = h;
  int d = (size + 2) / 4;
  if (d < 3) d = 3;
  int t = (size + 9) / 12;
  if (t < 1) t = 1;
  int x0 = x + (w - 2 * d - 2 * t - 1) / 2;
  int x1 = x0 + d;
  int y0 = y + h / 2;
  fl_color(FL_LIGHT3);
  fl_line(x0, y0, x1, y0 + d);
  fl_yxline(x1, y0 + d, y0 + t, x1 + d + 2 * t, y0 - d);
  fl_yxline(x1, y0 - t, y0 - d);
  fl_color(fl_gray_ramp(0));
  fl_line(x0, y0, x1, y0 - d);
  fl_color(FL_DARK3);
  fl_xyline(x1 + 1, y0 - t, x1 + d, y0 - d, x1 + d + 2 * t);
  return 1;
}

int fl_draw_symbol(const char* label, int x, int y, int w, int h, Fl_Color col) {
  const char* p = label;
  if (!p || *p++ != '@') return 0;
  fl_init_symbols();
  int equalscale = 0;
  if (*p == '#') {
    equalscale = 1;
    p++;
  }
  if (*p == '-' && p[1] >= '1' && p[1] <= '9') {
    int n = p[1] - '0';
    x += n;
    y += n;
    w -= 2 * n;
    h -= 2 * n;
    p += 2;
  } else if (*p == '+' && p[1] >= '1' && p[1] <= '9') {
    int n = p[1] - '0';
    x -= n;
    y -= n;
    w += 2 * n;
    h += 2 * n;
    p += 2;
  }
  if (w < 10) {
    x -= (10 - w) / 2;
    w = 10;
  }
  if (h < 10) {
    y -= (10 - h) / 2;
    h = 10;
  }
  w = (w - 1) | 1;
  h = (h - 1) | 1;
  char flip_x = 0, flip_y = 0;
  if (*p == '$') {
    flip_x = 1;
    p++;
  }
  if (*p == '%') {
    flip_y = 1;
    p++;
  }
  int rotangle;
  switch (*p++) {
    case '0':
      if (p[0] && p[1] && p[2] && p[3]) {
        rotangle = 1000 * (p[1] - '0') + 100 * (p[2] - '0') + 10 * (p[3] - '0');
        p += 4;
      } else {
        rotangle = 0;
        p--;
      }
      break;
    case '1': rotangle = 2250; break;
    case '2': rotangle = 2700; break;
    case '3': rotangle = 3150; break;
    case '4': rotangle = 1800; break;
    case '5':
    case '6': rotangle = 0; break;
    case '7': rotangle = 1350; break;
    case '8': rotangle = 900; break;
    case '9': rotangle = 450; break;
    default:
      rotangle = 0;
      p--;
      break;
  }
  int pos = find(p);
  if (!symbols[pos].notempty) return 0;
  if (symbols[pos].scalable == 3) {
    fl_return_arrow(x, y, w, h);
    return 1;
  }
  fl_push_matrix();
  fl_translate(x + 0.5 * w, y + 0.5 * h);
  if (symbols[pos].scalable) {
    if (equalscale) {
      if (w < h)
        h = w;
      else
        w = h;
    }
    fl_scale(0.5 * w, 0.5 * h);
    fl_rotate(rotangle / 10.0);
    if (flip_x) fl_scale(-1.0, 1.0);
    if (flip_y) fl_scale(1.0, -1.0);
  }
  (symbols[pos].drawit)(col);
  fl_pop_matrix();
  return 1;
}
