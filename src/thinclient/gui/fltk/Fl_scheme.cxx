// Scheme selection and the grey-ramp colour setters.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "fl_boxdraw.h"

namespace {

// The names a scheme may be selected by; anything else means none.
const char* const known_schemes[] = {"gtk+", "velt_theme", "plastic", "gleam"};

// putenv keeps the pointer, so the text lives here.
char scheme_env[1024];

void copy_family(Fl_Boxtype (*define)(), int up, int down, int upFrame, int downFrame, int thinUp, int thinDown,
                 int thinUpFrame, int thinDownFrame, int roundUp, int roundDown) {
  auto copy = [define](int to, int from) {
    define();
    Fl::set_boxtype((Fl_Boxtype)to, (Fl_Boxtype)from);
  };
  copy(FL_UP_BOX, up);
  copy(FL_DOWN_BOX, down);
  copy(FL_UP_FRAME, upFrame);
  copy(FL_DOWN_FRAME, downFrame);
  copy(FL_THIN_UP_BOX, thinUp);
  copy(FL_THIN_DOWN_BOX, thinDown);
  copy(FL_THIN_UP_FRAME, thinUpFrame);
  copy(FL_THIN_DOWN_FRAME, thinDownFrame);
  copy(_FL_ROUND_UP_BOX, roundUp);
  copy(_FL_ROUND_DOWN_BOX, roundDown);
}

}  // namespace

int Fl::scheme(const char* s) {
  if (!s) s = getenv("FLTK_SCHEME");
  const char* chosen = nullptr;
  if (s)
    for (const char* name : known_schemes)
      if (!strcmp(s, name)) chosen = name;
  if (scheme_) free((void*)scheme_);
  scheme_ = chosen ? strdup(chosen) : nullptr;
  snprintf(scheme_env, sizeof(scheme_env), "FLTK_SCHEME=%s", scheme_ ? scheme_ : "");
  putenv(scheme_env);
  return reload_scheme();
}

int Fl::is_scheme(const char* name) { return scheme_ && name && !strcasecmp(name, scheme_); }

int Fl::reload_scheme() {
  // The classic round drawers, taken before any scheme copies over them.
  static Fl_Box_Draw_F* const classic_round_up = (fl_define_FL_ROUND_UP_BOX(), get_boxtype(_FL_ROUND_UP_BOX));
  static Fl_Box_Draw_F* const classic_round_down = get_boxtype(_FL_ROUND_DOWN_BOX);

  if (is_scheme("plastic")) {
    copy_family(fl_define_FL_PLASTIC_UP_BOX, 34, 35, 36, 37, 38, 39, 36, 37, 40, 41);
    scrollbar_size(16);
  } else if (is_scheme("gtk+")) {
    copy_family(fl_define_FL_GTK_UP_BOX, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51);
    scrollbar_size(15);
  } else if (is_scheme("velt_theme")) {
    copy_family(fl_define_FL_VELT_UP_BOX, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69);
    scrollbar_size(15);
  } else if (is_scheme("gleam")) {
    copy_family(fl_define_FL_GLEAM_UP_BOX, 52, 53, 54, 55, 56, 57, 54, 55, 58, 59);
    scrollbar_size(15);
  } else {
    set_boxtype(FL_UP_FRAME, fl_up_frame, 2, 2, 4, 4);
    set_boxtype(FL_DOWN_FRAME, fl_down_frame, 2, 2, 4, 4);
    set_boxtype(FL_THIN_UP_FRAME, fl_thin_up_frame, 1, 1, 2, 2);
    set_boxtype(FL_THIN_DOWN_FRAME, fl_thin_down_frame, 1, 1, 2, 2);
    set_boxtype(FL_ROUND_UP_BOX, classic_round_up, 3, 3, 6, 6);
    set_boxtype(FL_ROUND_DOWN_BOX, classic_round_down, 3, 3, 6, 6);
    set_boxtype(FL_UP_BOX, fl_up_box, 2, 2, 4, 4);
    set_boxtype(FL_DOWN_BOX, fl_down_box, 2, 2, 4, 4);
    set_boxtype(FL_THIN_UP_BOX, fl_thin_up_box, 1, 1, 2, 2);
    set_boxtype(FL_THIN_DOWN_BOX, fl_thin_down_box, 1, 1, 2, 2);
    scrollbar_size(16);
  }
  for (Fl_Window* win = first_window(); win; win = next_window(win)) {
    win->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    win->image(scheme_bg_);
    win->labeltype(scheme_bg_ ? FL_NORMAL_LABEL : FL_NO_LABEL);
    win->redraw();
  }
  return 1;
}

void Fl::background(uchar r, uchar g, uchar b) {
  auto exponent = [](uchar c) {
    if (c < 1) c = 1;
    if (c > 254) c = 254;
    return log(c / 255.0) / log((FL_GRAY - FL_GRAY_RAMP) / (FL_NUM_GRAY - 1.0));
  };
  double powr = exponent(r), powg = exponent(g), powb = exponent(b);
  for (int i = 0; i < FL_NUM_GRAY; i++) {
    double gray = i / (FL_NUM_GRAY - 1.0);
    set_color(fl_gray_ramp(i), (uchar)(pow(gray, powr) * 255 + .5), (uchar)(pow(gray, powg) * 255 + .5),
              (uchar)(pow(gray, powb) * 255 + .5));
  }
}

void Fl::foreground(uchar r, uchar g, uchar b) { set_color(FL_FOREGROUND_COLOR, r, g, b); }

void Fl::background2(uchar r, uchar g, uchar b) {
  set_color(FL_BACKGROUND2_COLOR, r, g, b);
  set_color(FL_FOREGROUND_COLOR, get_color(fl_contrast(FL_FOREGROUND_COLOR, FL_BACKGROUND2_COLOR)));
}
