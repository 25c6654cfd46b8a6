// The reference-counted base of widget styles and the shared default of
// each style class.
#pragma once

#include <FL/Enumerations.H>

#include "adt/adt_rcobject.h"

namespace gui {

namespace Colors {
constexpr Fl_Color clNone = FL_NO_COLOR;
}

inline bool isColor(Fl_Color c) { return c != Colors::clNone; }

class GenericStyle : public adt::RcObject {
 public:
  Fl_Color color = Colors::clNone;
  int font = 0;
  int fontSize = 0;
  Fl_Color fontColor = 0;

  GenericStyle();
  ~GenericStyle() override {}

  // The default of T, built on first use.
  template <typename T>
  static T& defaultOf() {
    static adt::SharedPtr<T> style;
    if (!style) style = adt::SharedPtr<T>(new T());
    return *style;
  }
};

}  // namespace gui
