#include "gui_decor.h"

#include <FL/fl_draw.H>

#include <algorithm>

#include "gui_painter.h"
#include "gui_utils.h"
#include "gui_widget_services.h"
#include "gui_system.h"
#include "style_generic.h"
#include "adt/adt_hooks.h"

namespace gui {
namespace decor {

Hooks& hooks() {
  static Hooks h;
  static const adt::HookRegistrar registrar(h, "gui::decor::Hooks");
  return h;
}

int imageSide(int sizeClass) {
  static const int sides[7] = {16, 24, 32, 48, 64, 128, 256};
  return sizeClass >= 0 && sizeClass < 7 ? sides[sizeClass] : 0;
}

void radioButtonIcon(int x, int y, int size, bool checked, bool active, Fl_Color color, Fl_Color markColor,
                     Fl_Color edgeColor) {
  if (hooks().radioButtonIcon) return hooks().radioButtonIcon(x, y, size, checked, active, color, markColor, edgeColor);
  draw_radio_button_icon(x, y, size, checked, active, color, markColor, edgeColor);
}

void checkBoxIcon(int x, int y, int size, int state, bool active, Fl_Color color, Fl_Color checkColor,
                  Fl_Color mixedColor, Fl_Color edgeColor, int radius) {
  if (hooks().checkBoxIcon)
    return hooks().checkBoxIcon(x, y, size, state, active, color, checkColor, mixedColor, edgeColor, radius);
  draw_check_box_icon(x, y, size, state, active, color, checkColor, mixedColor, edgeColor, radius);
}

void arrowIcon(int x, int y, int w, int h, int type, int size, bool active, Fl_Color color, bool chevron) {
  if (hooks().arrowIcon) return hooks().arrowIcon(x, y, w, h, type, size, active, color, chevron);
  draw_arrow_icon(x, y, w, h, type, size, active, color, chevron);
}

void closeIcon(int x, int y, int size, int state) {
  if (hooks().closeIcon) return hooks().closeIcon(x, y, size, state);
  draw_close_icon(x, y, size, state);
}

void image(int id, int sizeClass, int x, int y, bool inactive, const ImageParameters* parameters) {
  if (hooks().image) return hooks().image(id, sizeClass, x, y, inactive, parameters);
  (void)parameters;
  if (widgetServices().drawImage) widgetServices().drawImage(id, (ImageSize)sizeClass, x, y, inactive, nullptr);
}

}  // namespace decor
}  // namespace gui
