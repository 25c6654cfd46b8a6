// Shortcut labels, the old shortcut notation and shortcut tests.
#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>
#include <stdlib.h>
#include <string.h>

const char* fl_local_ctrl = "Ctrl";
const char* fl_local_alt = "Alt";
const char* fl_local_shift = "Shift";
const char* fl_local_meta = "Meta";

namespace {

struct Keyname {
  unsigned int key;
  const char* name;
};

const Keyname table[] = {
    {' ', "Space"},         {FL_BackSpace, "Backspace"}, {FL_Tab, "Tab"},           {0xff0b, "Clear"},
    {FL_Enter, "Enter"},    {FL_Pause, "Pause"},         {FL_Scroll_Lock, "Scroll_Lock"}, {FL_Escape, "Escape"},
    {FL_Home, "Home"},      {FL_Left, "Left"},           {FL_Up, "Up"},             {FL_Right, "Right"},
    {FL_Down, "Down"},      {FL_Page_Up, "PageUp"},      {FL_Page_Down, "PageDown"}, {FL_End, "End"},
    {FL_Print, "Print"},    {FL_Insert, "Insert"},       {FL_Menu, "Menu"},         {FL_Num_Lock, "Num_Lock"},
    {FL_KP_Enter, "KP_Enter"}, {FL_Shift_L, "Shift_L"},  {FL_Shift_R, "Shift_R"},   {FL_Control_L, "Control_L"},
    {FL_Control_R, "Control_R"}, {FL_Caps_Lock, "Caps_Lock"}, {FL_Meta_L, "Meta_L"}, {FL_Meta_R, "Meta_R"},
    {FL_Alt_L, "Alt_L"},    {FL_Alt_R, "Alt_R"},         {FL_Delete, "Delete"}};

char* add_modifier_key(char* p, const char* end, const char* name) {
  size_t ln = strlen(name);
  if (p + ln > end) {
    if (p + 4 <= end) {
      strcpy(p, "...");
      p += 3;
    } else {
      return p;
    }
  } else {
    strcpy(p, name);
    p += ln;
  }
  if (p[-1] == '\\')
    p--;
  else if (p[-1] != '+')
    *p++ = '+';
  return p;
}

}  // namespace

const char* fl_shortcut_label(unsigned int shortcut) { return fl_shortcut_label(shortcut, nullptr); }

const char* fl_shortcut_label(unsigned int shortcut, const char** eom) {
  static char buf[80];
  char* p = buf;
  char* end = &buf[sizeof(buf) - 20];
  if (eom) *eom = p;
  if (!shortcut) {
    *p = 0;
    return buf;
  }
  if (shortcut & FL_CTRL) p = add_modifier_key(p, end, fl_local_ctrl);
  if (shortcut & FL_ALT) p = add_modifier_key(p, end, fl_local_alt);
  if (shortcut & FL_SHIFT) p = add_modifier_key(p, end, fl_local_shift);
  if (shortcut & FL_META) p = add_modifier_key(p, end, fl_local_meta);
  if (eom) *eom = p;
  unsigned int key = shortcut & 0xFFFF;
  if (key >= FL_F && key <= FL_F_Last) {
    *p++ = 'F';
    if (key > FL_F + 9) *p++ = (char)((key - FL_F) / 10 + '0');
    *p++ = (char)((key - FL_F) % 10 + '0');
  } else {
    int a = 0;
    int b = (int)(sizeof(table) / sizeof(*table));
    while (a < b) {
      int c = (a + b) / 2;
      if (table[c].key == key) {
        if (p > buf) {
          strcpy(p, table[c].name);
          return buf;
        }
        if (eom) *eom = table[c].name;
        return table[c].name;
      }
      if (table[c].key < key)
        a = c + 1;
      else
        b = c;
    }
    if (key >= FL_KP && key <= FL_KP_Last) {
      strcpy(p, "KP_");
      p += 3;
      *p++ = (char)(key & 127);
    } else {
      p += fl_utf8encode((unsigned)fl_toupper(key), p);
    }
  }
  *p = 0;
  return buf;
}

unsigned int fl_old_shortcut(const char* s) {
  if (!s || !*s) return 0;
  if (s[1] == 0 && strchr("@!", s[0])) return (unsigned)s[0];
  unsigned int n = 0;
  if (*s == '#') {
    n |= FL_ALT;
    s++;
  }
  if (*s == '+') {
    n |= FL_SHIFT;
    s++;
  }
  if (*s == '^') {
    n |= FL_CTRL;
    s++;
  }
  if (*s == '!') {
    n |= FL_META;
    s++;
  }
  if (*s == '@') {
    n |= FL_CTRL;
    s++;
  }
  if (*s && s[1]) return n | (unsigned)strtol(s, nullptr, 0);
  return n | (unsigned char)*s;
}

int Fl::test_shortcut(unsigned int shortcut) {
  if (!shortcut) return 0;
  unsigned int v = shortcut & FL_KEY_MASK;
  if ((unsigned)fl_tolower(v) != v) shortcut |= FL_SHIFT;
  int shift = Fl::event_state();
  if ((shortcut & shift) != (shortcut & 0x7fff0000)) return 0;
  unsigned mismatch = (shortcut ^ (unsigned)shift) & 0x7fff0000;
  if (mismatch & (FL_META | FL_ALT | FL_CTRL)) return 0;
  unsigned int key = shortcut & FL_KEY_MASK;
  if (!(mismatch & FL_SHIFT) && key == (unsigned)Fl::event_key()) return 1;
  const char* text = Fl::event_text() ? Fl::event_text() : "";
  unsigned int firstChar = fl_utf8decode(text, text + Fl::event_length(), nullptr);
  if (!(FL_CAPS_LOCK & shift) && key == firstChar) return 1;
  if ((shift & FL_CTRL) && key >= 0x3f && key <= 0x5F && firstChar == (key ^ 0x40)) return 1;
  return 0;
}

unsigned int Fl_Widget::label_shortcut(const char* t) {
  if (!t) return 0;
  for (;;) {
    if (*t == 0) return 0;
    if (*t == '&') {
      unsigned int s = fl_utf8decode(t + 1, nullptr, nullptr);
      if (s == 0) return 0;
      if (s == (unsigned int)'&')
        t++;
      else
        return s;
    }
    t++;
  }
}

int Fl_Widget::test_shortcut(const char* t, const bool require_alt) {
  if (!t) return 0;
  if (require_alt && Fl::event_state(FL_ALT) == 0) return 0;
  const char* text = Fl::event_text() ? Fl::event_text() : "";
  unsigned int c = fl_utf8decode(text, text + Fl::event_length(), nullptr);
  if (!c) return 0;
  return c == label_shortcut(t) ? 1 : 0;
}

int Fl_Widget::test_shortcut() {
  if (!(flags() & SHORTCUT_LABEL)) return 0;
  return test_shortcut(label());
}
