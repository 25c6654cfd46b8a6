// Constants and small types of the toolkit: events, keys, boxes, labels,
// alignment, fonts, colours and cursors, with the system's numbering.
#pragma once

#define FL_MAJOR_VERSION 1
#define FL_MINOR_VERSION 3
#define FL_PATCH_VERSION 4
#define FL_VERSION 1.0304
#define FL_API_VERSION 10304
#define FL_ABI_VERSION 10300

typedef unsigned char uchar;
typedef unsigned long ulong;

enum Fl_Event {
  FL_NO_EVENT = 0,
  FL_PUSH = 1,
  FL_RELEASE = 2,
  FL_ENTER = 3,
  FL_LEAVE = 4,
  FL_DRAG = 5,
  FL_FOCUS = 6,
  FL_UNFOCUS = 7,
  FL_KEYDOWN = 8,
  FL_KEYBOARD = 8,
  FL_KEYUP = 9,
  FL_CLOSE = 10,
  FL_MOVE = 11,
  FL_SHORTCUT = 12,
  FL_DEACTIVATE = 13,
  FL_ACTIVATE = 14,
  FL_HIDE = 15,
  FL_SHOW = 16,
  FL_PASTE = 17,
  FL_SELECTIONCLEAR = 18,
  FL_MOUSEWHEEL = 19,
  FL_DND_ENTER = 20,
  FL_DND_DRAG = 21,
  FL_DND_LEAVE = 22,
  FL_DND_RELEASE = 23,
  FL_SCREEN_CONFIGURATION_CHANGED = 24,
  FL_FULLSCREEN = 25,
  FL_ZOOM_GESTURE = 26,
  // Per-widget timer event of the widget layer.
  FL_WIDGET_TIMER = 100,
  // Second key of a two-key chord.
  FL_CHORD_SHORTCUT = 101
};

enum Fl_When {
  FL_WHEN_NEVER = 0,
  FL_WHEN_CHANGED = 1,
  FL_WHEN_NOT_CHANGED = 2,
  FL_WHEN_RELEASE = 4,
  FL_WHEN_RELEASE_ALWAYS = 6,
  FL_WHEN_ENTER_KEY = 8,
  FL_WHEN_ENTER_KEY_ALWAYS = 10,
  FL_WHEN_ENTER_KEY_CHANGED = 11
};

#define FL_Button 0xfee8
#define FL_BackSpace 0xff08
#define FL_Tab 0xff09
#define FL_Iso_Key 0xff0c
#define FL_Enter 0xff0d
#define FL_Pause 0xff13
#define FL_Scroll_Lock 0xff14
#define FL_Escape 0xff1b
#define FL_Kana 0xff2e
#define FL_Eisu 0xff2f
#define FL_Yen 0xff30
#define FL_JIS_Underscore 0xff31
#define FL_Home 0xff50
#define FL_Left 0xff51
#define FL_Up 0xff52
#define FL_Right 0xff53
#define FL_Down 0xff54
#define FL_Page_Up 0xff55
#define FL_Page_Down 0xff56
#define FL_End 0xff57
#define FL_Print 0xff61
#define FL_Insert 0xff63
#define FL_Menu 0xff67
#define FL_Help 0xff68
#define FL_Num_Lock 0xff7f
#define FL_KP 0xff80
#define FL_KP_Enter 0xff8d
#define FL_KP_Last 0xffbd
#define FL_F 0xffbd
#define FL_F_Last 0xffe0
#define FL_Shift_L 0xffe1
#define FL_Shift_R 0xffe2
#define FL_Control_L 0xffe3
#define FL_Control_R 0xffe4
#define FL_Caps_Lock 0xffe5
#define FL_Meta_L 0xffe7
#define FL_Meta_R 0xffe8
#define FL_Alt_L 0xffe9
#define FL_Alt_R 0xffea
#define FL_Delete 0xffff
#define FL_Volume_Down 0xEF11
#define FL_Volume_Mute 0xEF12
#define FL_Volume_Up 0xEF13
#define FL_Media_Play 0xEF14
#define FL_Media_Stop 0xEF15
#define FL_Media_Prev 0xEF16
#define FL_Media_Next 0xEF17
#define FL_Home_Page 0xEF18
#define FL_Mail 0xEF19
#define FL_Search 0xEF1B
#define FL_Back 0xEF26
#define FL_Forward 0xEF27
#define FL_Stop 0xEF28
#define FL_Refresh 0xEF29
#define FL_Sleep 0xEF2F
#define FL_Favorites 0xEF30

#define FL_LEFT_MOUSE 1
#define FL_MIDDLE_MOUSE 2
#define FL_RIGHT_MOUSE 3

#define FL_SHIFT 0x00010000
#define FL_CAPS_LOCK 0x00020000
#define FL_CTRL 0x00040000
#define FL_ALT 0x00080000
#define FL_NUM_LOCK 0x00100000
#define FL_META 0x00400000
#define FL_SCROLL_LOCK 0x00800000
#define FL_BUTTON1 0x01000000
#define FL_BUTTON2 0x02000000
#define FL_BUTTON3 0x04000000
#define FL_BUTTONS 0x7f000000
#define FL_BUTTON(n) (0x00800000 << (n))
#define FL_KEY_MASK 0x0000ffff
#define FL_COMMAND FL_CTRL
#define FL_CONTROL FL_META

enum Fl_Damage {
  FL_DAMAGE_CHILD = 0x01,
  FL_DAMAGE_EXPOSE = 0x02,
  FL_DAMAGE_SCROLL = 0x04,
  FL_DAMAGE_OVERLAY = 0x08,
  FL_DAMAGE_USER1 = 0x10,
  FL_DAMAGE_USER2 = 0x20,
  FL_DAMAGE_ALL = 0x80
};

// Values 0 to 29 are the classic ones; 30 and on are this toolkit's own
// order (hover boxes, then the scheme families).
enum Fl_Boxtype {
  FL_NO_BOX = 0,
  FL_FLAT_BOX,
  FL_UP_BOX,
  FL_DOWN_BOX,
  FL_UP_FRAME,
  FL_DOWN_FRAME,
  FL_THIN_UP_BOX,
  FL_THIN_DOWN_BOX,
  FL_THIN_UP_FRAME,
  FL_THIN_DOWN_FRAME,
  FL_ENGRAVED_BOX,
  FL_EMBOSSED_BOX,
  FL_ENGRAVED_FRAME,
  FL_EMBOSSED_FRAME,
  FL_BORDER_BOX,
  _FL_SHADOW_BOX,
  FL_BORDER_FRAME,
  _FL_SHADOW_FRAME,
  _FL_ROUNDED_BOX,
  _FL_RSHADOW_BOX,
  _FL_ROUNDED_FRAME,
  _FL_RFLAT_BOX,
  _FL_ROUND_UP_BOX,
  _FL_ROUND_DOWN_BOX,
  _FL_DIAMOND_UP_BOX,
  _FL_DIAMOND_DOWN_BOX,
  _FL_OVAL_BOX,
  _FL_OSHADOW_BOX,
  _FL_OVAL_FRAME,
  _FL_OFLAT_BOX,
  _FL_HOVER_BOX,
  _FL_HOVER_FRAME,
  _FL_ROUND_HOVER_BOX,
  _FL_ROUND_HOVER_FRAME,
  _FL_PLASTIC_UP_BOX,
  _FL_PLASTIC_DOWN_BOX,
  _FL_PLASTIC_UP_FRAME,
  _FL_PLASTIC_DOWN_FRAME,
  _FL_PLASTIC_THIN_UP_BOX,
  _FL_PLASTIC_THIN_DOWN_BOX,
  _FL_PLASTIC_ROUND_UP_BOX,
  _FL_PLASTIC_ROUND_DOWN_BOX,
  _FL_GTK_UP_BOX,
  _FL_GTK_DOWN_BOX,
  _FL_GTK_UP_FRAME,
  _FL_GTK_DOWN_FRAME,
  _FL_GTK_THIN_UP_BOX,
  _FL_GTK_THIN_DOWN_BOX,
  _FL_GTK_THIN_UP_FRAME,
  _FL_GTK_THIN_DOWN_FRAME,
  _FL_GTK_ROUND_UP_BOX,
  _FL_GTK_ROUND_DOWN_BOX,
  _FL_GLEAM_UP_BOX,
  _FL_GLEAM_DOWN_BOX,
  _FL_GLEAM_UP_FRAME,
  _FL_GLEAM_DOWN_FRAME,
  _FL_GLEAM_THIN_UP_BOX,
  _FL_GLEAM_THIN_DOWN_BOX,
  _FL_GLEAM_ROUND_UP_BOX,
  _FL_GLEAM_ROUND_DOWN_BOX,
  _FL_VELT_UP_BOX,
  _FL_VELT_DOWN_BOX,
  _FL_VELT_UP_FRAME,
  _FL_VELT_DOWN_FRAME,
  _FL_VELT_THIN_UP_BOX,
  _FL_VELT_THIN_DOWN_BOX,
  _FL_VELT_THIN_UP_FRAME,
  _FL_VELT_THIN_DOWN_FRAME,
  _FL_VELT_ROUND_UP_BOX,
  _FL_VELT_ROUND_DOWN_BOX,
  _FL_VELT_BORDER_BOX,
  _FL_VELT_HOVER_BORDER_BOX,
  _FL_RESERVED_72,
  _FL_RESERVED_73,
  _FL_RESERVED_74,
  FL_FREE_BOXTYPE
};

extern Fl_Boxtype fl_define_FL_ROUND_UP_BOX();
#define FL_ROUND_UP_BOX fl_define_FL_ROUND_UP_BOX()
#define FL_ROUND_DOWN_BOX (Fl_Boxtype)(fl_define_FL_ROUND_UP_BOX() + 1)
extern Fl_Boxtype fl_define_FL_SHADOW_BOX();
#define FL_SHADOW_BOX fl_define_FL_SHADOW_BOX()
#define FL_SHADOW_FRAME (Fl_Boxtype)(fl_define_FL_SHADOW_BOX() + 2)
extern Fl_Boxtype fl_define_FL_ROUNDED_BOX();
#define FL_ROUNDED_BOX fl_define_FL_ROUNDED_BOX()
#define FL_ROUNDED_FRAME (Fl_Boxtype)(fl_define_FL_ROUNDED_BOX() + 2)
extern Fl_Boxtype fl_define_FL_RFLAT_BOX();
#define FL_RFLAT_BOX fl_define_FL_RFLAT_BOX()
extern Fl_Boxtype fl_define_FL_RSHADOW_BOX();
#define FL_RSHADOW_BOX fl_define_FL_RSHADOW_BOX()
extern Fl_Boxtype fl_define_FL_DIAMOND_BOX();
#define FL_DIAMOND_UP_BOX fl_define_FL_DIAMOND_BOX()
#define FL_DIAMOND_DOWN_BOX (Fl_Boxtype)(fl_define_FL_DIAMOND_BOX() + 1)
extern Fl_Boxtype fl_define_FL_OVAL_BOX();
#define FL_OVAL_BOX fl_define_FL_OVAL_BOX()
#define FL_OSHADOW_BOX (Fl_Boxtype)(fl_define_FL_OVAL_BOX() + 1)
#define FL_OVAL_FRAME (Fl_Boxtype)(fl_define_FL_OVAL_BOX() + 2)
#define FL_OFLAT_BOX (Fl_Boxtype)(fl_define_FL_OVAL_BOX() + 3)
extern Fl_Boxtype fl_define_FL_PLASTIC_UP_BOX();
#define FL_PLASTIC_UP_BOX fl_define_FL_PLASTIC_UP_BOX()
extern Fl_Boxtype fl_define_FL_GTK_UP_BOX();
#define FL_GTK_UP_BOX fl_define_FL_GTK_UP_BOX()
extern Fl_Boxtype fl_define_FL_GLEAM_UP_BOX();
#define FL_GLEAM_UP_BOX fl_define_FL_GLEAM_UP_BOX()
extern Fl_Boxtype fl_define_FL_VELT_UP_BOX();
#define FL_VELT_UP_BOX fl_define_FL_VELT_UP_BOX()

#define FL_FRAME FL_ENGRAVED_FRAME
#define FL_FRAME_BOX FL_ENGRAVED_BOX
#define FL_CIRCLE_BOX FL_ROUND_DOWN_BOX
#define FL_DIAMOND_BOX FL_DIAMOND_DOWN_BOX

inline Fl_Boxtype fl_box(Fl_Boxtype b) {
  return (Fl_Boxtype)((b < FL_UP_BOX || b % 4 > 1) ? b : (b - 2));
}
inline Fl_Boxtype fl_down(Fl_Boxtype b) {
  return (Fl_Boxtype)((b < FL_UP_BOX) ? b : (b | 1));
}
inline Fl_Boxtype fl_frame(Fl_Boxtype b) {
  return (Fl_Boxtype)((b % 4 < 2) ? b : (b + 2));
}

enum Fl_Labeltype {
  FL_NORMAL_LABEL = 0,
  FL_NO_LABEL,
  _FL_SHADOW_LABEL,
  _FL_ENGRAVED_LABEL,
  _FL_EMBOSSED_LABEL,
  _FL_MULTI_LABEL,
  _FL_ICON_LABEL,
  _FL_IMAGE_LABEL,
  FL_FREE_LABELTYPE
};
#define FL_SYMBOL_LABEL FL_NORMAL_LABEL

typedef unsigned Fl_Align;
const Fl_Align FL_ALIGN_CENTER = 0x0000;
const Fl_Align FL_ALIGN_TOP = 0x0001;
const Fl_Align FL_ALIGN_BOTTOM = 0x0002;
const Fl_Align FL_ALIGN_LEFT = 0x0004;
const Fl_Align FL_ALIGN_RIGHT = 0x0008;
const Fl_Align FL_ALIGN_INSIDE = 0x0010;
const Fl_Align FL_ALIGN_TEXT_OVER_IMAGE = 0x0020;
const Fl_Align FL_ALIGN_IMAGE_OVER_TEXT = 0x0000;
const Fl_Align FL_ALIGN_CLIP = 0x0040;
const Fl_Align FL_ALIGN_WRAP = 0x0080;
const Fl_Align FL_ALIGN_IMAGE_NEXT_TO_TEXT = 0x0100;
const Fl_Align FL_ALIGN_TEXT_NEXT_TO_IMAGE = 0x0120;
const Fl_Align FL_ALIGN_IMAGE_BACKDROP = 0x0200;
const Fl_Align FL_ALIGN_TOP_LEFT = FL_ALIGN_TOP | FL_ALIGN_LEFT;
const Fl_Align FL_ALIGN_TOP_RIGHT = FL_ALIGN_TOP | FL_ALIGN_RIGHT;
const Fl_Align FL_ALIGN_BOTTOM_LEFT = FL_ALIGN_BOTTOM | FL_ALIGN_LEFT;
const Fl_Align FL_ALIGN_BOTTOM_RIGHT = FL_ALIGN_BOTTOM | FL_ALIGN_RIGHT;
const Fl_Align FL_ALIGN_LEFT_TOP = 0x0007;
const Fl_Align FL_ALIGN_RIGHT_TOP = 0x000b;
const Fl_Align FL_ALIGN_LEFT_BOTTOM = 0x000d;
const Fl_Align FL_ALIGN_RIGHT_BOTTOM = 0x000e;
const Fl_Align FL_ALIGN_NOWRAP = 0x0000;
const Fl_Align FL_ALIGN_POSITION_MASK = 0x000f;
const Fl_Align FL_ALIGN_IMAGE_MASK = 0x0320;

typedef int Fl_Font;
const Fl_Font FL_HELVETICA = 0;
const Fl_Font FL_HELVETICA_BOLD = 1;
const Fl_Font FL_HELVETICA_ITALIC = 2;
const Fl_Font FL_HELVETICA_BOLD_ITALIC = 3;
const Fl_Font FL_COURIER = 4;
const Fl_Font FL_COURIER_BOLD = 5;
const Fl_Font FL_COURIER_ITALIC = 6;
const Fl_Font FL_COURIER_BOLD_ITALIC = 7;
const Fl_Font FL_TIMES = 8;
const Fl_Font FL_TIMES_BOLD = 9;
const Fl_Font FL_TIMES_ITALIC = 10;
const Fl_Font FL_TIMES_BOLD_ITALIC = 11;
const Fl_Font FL_SYMBOL = 12;
const Fl_Font FL_SCREEN = 13;
const Fl_Font FL_SCREEN_BOLD = 14;
const Fl_Font FL_ZAPF_DINGBATS = 15;
const Fl_Font FL_FREE_FONT = 16;
const Fl_Font FL_BOLD = 1;
const Fl_Font FL_ITALIC = 2;
const Fl_Font FL_BOLD_ITALIC = 3;

typedef int Fl_Fontsize;
extern int FL_NORMAL_SIZE;

// A value below 256 indexes the colour map, any other is 0xRRGGBB00.
typedef unsigned int Fl_Color;
const Fl_Color FL_FOREGROUND_COLOR = 0;
const Fl_Color FL_BACKGROUND2_COLOR = 7;
const Fl_Color FL_INACTIVE_COLOR = 8;
const Fl_Color FL_SELECTION_COLOR = 15;
const Fl_Color FL_GRAY0 = 32;
const Fl_Color FL_DARK3 = 39;
const Fl_Color FL_DARK2 = 45;
const Fl_Color FL_DARK1 = 47;
const Fl_Color FL_BACKGROUND_COLOR = 49;
const Fl_Color FL_LIGHT1 = 50;
const Fl_Color FL_LIGHT2 = 52;
const Fl_Color FL_LIGHT3 = 54;
const Fl_Color FL_BLACK = 56;
const Fl_Color FL_RED = 88;
const Fl_Color FL_GREEN = 63;
const Fl_Color FL_YELLOW = 95;
const Fl_Color FL_BLUE = 216;
const Fl_Color FL_MAGENTA = 248;
const Fl_Color FL_CYAN = 223;
const Fl_Color FL_DARK_RED = 72;
const Fl_Color FL_DARK_GREEN = 60;
const Fl_Color FL_DARK_YELLOW = 76;
const Fl_Color FL_DARK_BLUE = 136;
const Fl_Color FL_DARK_MAGENTA = 152;
const Fl_Color FL_DARK_CYAN = 140;
const Fl_Color FL_WHITE = 255;
// "No colour" in styles and themes.
const Fl_Color FL_NO_COLOR = 0xFFFFFF1F;

#define FL_FREE_COLOR (Fl_Color)16
#define FL_NUM_FREE_COLOR 16
#define FL_GRAY_RAMP (Fl_Color)32
#define FL_NUM_GRAY 24
#define FL_GRAY FL_BACKGROUND_COLOR
#define FL_COLOR_CUBE (Fl_Color)56
#define FL_NUM_RED 5
#define FL_NUM_GREEN 8
#define FL_NUM_BLUE 5

Fl_Color fl_inactive(Fl_Color c);
Fl_Color fl_contrast(Fl_Color fg, Fl_Color bg);
Fl_Color fl_color_average(Fl_Color c1, Fl_Color c2, float weight);
inline Fl_Color fl_lighter(Fl_Color c) { return fl_color_average(c, FL_WHITE, .67f); }
inline Fl_Color fl_darker(Fl_Color c) { return fl_color_average(c, FL_BLACK, .67f); }
inline Fl_Color fl_rgb_color(uchar r, uchar g, uchar b) {
  if (!r && !g && !b) return FL_BLACK;
  return (Fl_Color)(((((r << 8) | g) << 8) | b) << 8);
}
inline Fl_Color fl_rgb_color(uchar g) {
  if (!g) return FL_BLACK;
  return (Fl_Color)(((((g << 8) | g) << 8) | g) << 8);
}
inline Fl_Color fl_gray_ramp(int i) { return (Fl_Color)(i + FL_GRAY_RAMP); }
inline Fl_Color fl_color_cube(int r, int g, int b) {
  return (Fl_Color)((b * FL_NUM_RED + r) * FL_NUM_GREEN + g + FL_COLOR_CUBE);
}

enum Fl_Cursor {
  FL_CURSOR_DEFAULT = 0,
  FL_CURSOR_ARROW = 35,
  FL_CURSOR_CROSS = 66,
  FL_CURSOR_WAIT = 76,
  FL_CURSOR_INSERT = 77,
  FL_CURSOR_HAND = 31,
  FL_CURSOR_HELP = 47,
  FL_CURSOR_MOVE = 27,
  FL_CURSOR_NS = 78,
  FL_CURSOR_WE = 79,
  FL_CURSOR_NWSE = 80,
  FL_CURSOR_NESW = 81,
  FL_CURSOR_N = 70,
  FL_CURSOR_NE = 69,
  FL_CURSOR_E = 49,
  FL_CURSOR_SE = 8,
  FL_CURSOR_S = 9,
  FL_CURSOR_SW = 7,
  FL_CURSOR_W = 36,
  FL_CURSOR_NW = 68,
  // Cursors of the scheme editor, drawn from built-in icons.
  FL_CURSOR_SCHEME_FIRST = 100,
  FL_CURSOR_SCHEME_LAST = 125,
  FL_CURSOR_NO = 254,
  FL_CURSOR_NONE = 255
};

enum Fl_Mode {
  FL_RGB = 0,
  FL_INDEX = 1,
  FL_SINGLE = 0,
  FL_DOUBLE = 2,
  FL_ACCUM = 4,
  FL_ALPHA = 8,
  FL_DEPTH = 16,
  FL_STENCIL = 32,
  FL_RGB8 = 64,
  FL_MULTISAMPLE = 128,
  FL_STEREO = 256,
  FL_FAKE_SINGLE = 512
};

#define FL_IMAGE_WITH_ALPHA 0x40000000


class Fl_Widget;
class Fl_Window;
typedef int (*Fl_Event_Dispatch)(int event, Fl_Window* w);
