#include "gui_widget_services.h"

#include <FL/fl_draw.H>
#include "adt/adt_hooks.h"

namespace {

void noImage(int, gui::ImageSize, int, int, bool, const SvgParameters*) {}

void plainMeasure(const char* text, int font, int size, Fl_Color, int& w, int& h, unsigned) {
  fl_font(font, size);
  fl_measure(text, w, h);
}

void plainDraw(const char* text, int font, int size, Fl_Color color, int x, int y, int w, int h, unsigned align) {
  fl_font(font, size);
  fl_color(color);
  fl_draw(text, x, y, w, h, align);
}

bool noKeyboard() { return false; }
void noKeyboardForm(Fl_Widget*, int, int) {}

const gui::WidgetServices defaults = {noImage, plainMeasure, plainDraw, noKeyboard, noKeyboardForm};
gui::WidgetServices services = defaults;
const adt::HookRegistrar registrar(services, "gui::WidgetServices");

}  // namespace

gui::WidgetServices& gui::widgetServices() { return services; }
void gui::resetWidgetServices() { services = defaults; }
