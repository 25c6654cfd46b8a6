// The decoration shapes and pictures the widget layer draws: check boxes,
// radio buttons, arrows, close crosses and images of the icon list. The
// widget layer reaches them only through these functions, so that the
// cached renderers of the rendering layer can take over behind them.
#pragma once

#include <FL/Enumerations.H>

namespace gui {
namespace decor {

// A radio button of size x size at (x, y).
void radioButtonIcon(int x, int y, int size, bool checked, bool active, Fl_Color color, Fl_Color markColor,
                     Fl_Color edgeColor);
// A check box; state 0 unchecked, 1 checked, 2 null.
void checkBoxIcon(int x, int y, int size, int state, bool active, Fl_Color color, Fl_Color checkColor,
                  Fl_Color mixedColor, Fl_Color edgeColor, int radius);
// An arrow centred in the box: type 1 left, 2 right, 3 up, 4 down, 5 down with a bar.
void arrowIcon(int x, int y, int w, int h, int type, int size, bool active, Fl_Color color, bool chevron);
// The close cross of round close buttons; state 0 normal, 1 hovered, 2 pressed.
void closeIcon(int x, int y, int size, int state);
// An image of the global image list at its size class (0..6 = 16 ... 256 pixels).
struct ImageParameters {
  Fl_Color colors[4];
  unsigned char mask;
  unsigned char state;
};
void image(int id, int sizeClass, int x, int y, bool inactive, const ImageParameters* parameters);
// Pixel size of an image size class, 0 outside 0..6.
int imageSide(int sizeClass);

// Replaceable renderers; null members use the cached decorations.
struct Hooks {
  void (*radioButtonIcon)(int, int, int, bool, bool, Fl_Color, Fl_Color, Fl_Color) = nullptr;
  void (*checkBoxIcon)(int, int, int, int, bool, Fl_Color, Fl_Color, Fl_Color, Fl_Color, int) = nullptr;
  void (*arrowIcon)(int, int, int, int, int, int, bool, Fl_Color, bool) = nullptr;
  void (*closeIcon)(int, int, int, int) = nullptr;
  void (*image)(int, int, int, int, bool, const ImageParameters*) = nullptr;
};
Hooks& hooks();

}  // namespace decor
}  // namespace gui
