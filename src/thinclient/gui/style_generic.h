// The reference-counted base of every widget style, the shared default of
// each style class, and the common square or rounded box of the styles.
#pragma once

#include <FL/Enumerations.H>
#include <SDL2/SDL_rect.h>

#include "adt/adt_rcobject.h"
#include "theme_vars.h"

namespace gui {

namespace Colors {
constexpr Fl_Color clNone = FL_NO_COLOR;
// Weight of the background when a selection colour is blended into it.
inline double selectionBlandFactor = 0.75;
}

inline bool isColor(Fl_Color c) { return c != Colors::clNone; }

class GenericStyle : public adt::RcObject {
 public:
  static constexpr Fl_Color _lowerColor = 0x00000000;
  static constexpr Fl_Color _upperColor = 0xFFFFFF00;

  GenericStyle(Fl_Color color, Fl_Color fontColor);
  GenericStyle(const GenericStyle& other);
  ~GenericStyle() override {}

  // The shared default of the object's own class.
  virtual const GenericStyle& getDefaultStyleRef() const = 0;

  // clNone takes the default style's value.
  void setColor(Fl_Color c);
  void setFontColor(Fl_Color c);
  void setFont(int f) { font = f; }
  // A negative size becomes the toolkit's normal size.
  void setFontSize(int s);

  // A dotted frame whose dots alternate round the corners.
  static void drawFocus(int x, int y, int w, int h, Fl_Color color);

  Fl_Color color;
  int font;
  int fontSize;
  Fl_Color fontColor;
  bool copied;

  // One shared default per style class T, built from the theme on first use
  // and dropped when a new theme is parsed.
  template <class T, bool>
  struct DefaultStyle {
    static inline adt::SharedPtr<T> Style;
    static inline bool Registered = false;
    static void clearStyle() { Style = nullptr; }
    static T& defaultStyleRef() {
      if (!Style) {
        if (!Registered) {
          theme::registerStyleClear(&clearStyle);
          Registered = true;
        }
        Style = adt::SharedPtr<T>(new T());
      }
      return *Style;
    }
    static adt::SharedPtr<T> defaultStyle() {
      defaultStyleRef();
      return Style;
    }
  };
};

// A style with four colours for recolouring vector icons.
class SvgStyle : public GenericStyle {
 public:
  SvgStyle(Fl_Color color, Fl_Color fontColor);
  SvgStyle(const SvgStyle& other) = default;

  Fl_Color imageColors[4];
};

struct BorderRadius {
  bool verticalOrientation = false;
  int leftSideRadius = 0;
  int rightSideRadius = 0;
};

// 0 the two left (or top) corners, 1 the two right (or bottom), 2 none, 3 all.
typedef unsigned char DrawCorners;
constexpr DrawCorners dcLeft = 0;
constexpr DrawCorners dcRight = 1;
constexpr DrawCorners dcNone = 2;
constexpr DrawCorners dcAll = 3;

// 3 draws every edge; 0, 1 and 2 leave one out (see drawBox).
typedef unsigned char DrawEdges;
constexpr DrawEdges deAll = 3;

// 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
enum Corner { cornerTopLeft = 0, cornerTopRight = 1, cornerBottomLeft = 2, cornerBottomRight = 3 };

void drawBox(const SDL_Rect& rect, const BorderRadius& bordersRadius, Fl_Color color, Fl_Color edgeColor,
             DrawCorners drawCorners, DrawEdges drawEdges, unsigned char alpha, bool allowLargeRadius);

// One filled and outlined quarter circle in a size x size box; the cached
// corner images of the decorations unless a test installs its own.
extern void (*drawRoundBoxCornerHook)(int x, int y, int size, Corner corner, Fl_Color color, Fl_Color edgeColor,
                                      unsigned char alpha);

}  // namespace gui
