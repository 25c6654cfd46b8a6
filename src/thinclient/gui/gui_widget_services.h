// What the toolkit's own widgets need of higher layers (the icon list, the
// markup renderer and the on-screen keyboard), installed by those layers at
// start-up. The defaults draw no icons, treat markup as plain text and have
// no on-screen keyboard.
#pragma once

#include <FL/Enumerations.H>

#include "gui_image_size.h"

class Fl_Widget;
struct SvgParameters;

namespace gui {

struct WidgetServices {
  void (*drawImage)(int id, ImageSize size, int x, int y, bool inactive, const SvgParameters* params);
  // Size of a markup text laid out at most w wide (w in: the limit; out: the size).
  void (*measureHtml)(const char* text, int font, int size, Fl_Color color, int& w, int& h, unsigned align);
  void (*drawHtml)(const char* text, int font, int size, Fl_Color color, int x, int y, int w, int h,
                   unsigned align);
  bool (*useVirtualKeyboard)();
  void (*virtualKeyboardForm)(Fl_Widget* target, int x, int y);
};

WidgetServices& widgetServices();
// Back to the defaults (tests).
void resetWidgetServices();

}  // namespace gui
