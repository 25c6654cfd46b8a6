// How edit fields look in their states: frame and fill colours, margins and
// corner radius.
#pragma once

#include "style_generic.h"

namespace gui {

class EditNavigatorStyle;

class EditStyle : public GenericStyle {
 public:
  // Bits of the edit state.
  enum EditState : unsigned {
    EditHover = 0x001,
    EditFocus = 0x002,
    EditDisabled = 0x004,
    EditReadOnly = 0x008,
    EditNoCorners = 0x010,
    EditNoFrame = 0x020,
    EditNoBox = 0x040,
    EditInvalid = 0x080,
    EditSquare = 0x100,
  };

  EditStyle();
  EditStyle(const EditStyle& other);
  ~EditStyle() override;

  static EditStyle& defaultStyleRef() { return DefaultStyle<EditStyle, true>::defaultStyleRef(); }
  static adt::SharedPtr<EditStyle> defaultStyle() { return DefaultStyle<EditStyle, true>::defaultStyle(); }
  const GenericStyle& getDefaultStyleRef() const override { return defaultStyleRef(); }

  // clNone stores the default edit style's value.
  void setEdgeColor(Fl_Color c);
  void setHoverEdgeColor(Fl_Color c);
  void setFocusEdgeColor(Fl_Color c);
  void setBackTextColor(Fl_Color c);
  void setDisabledEdgeColor(Fl_Color c);
  void setMarkColor(Fl_Color c);
  // clNone stores the default's value, or its base colour when that is none too.
  void setDisabledColor(Fl_Color c);
  void setReadOnlyColor(Fl_Color c);

  Fl_Color disabledColor() const { return isColor(disabledFillColor) ? disabledFillColor : color; }
  Fl_Color readOnlyColor() const { return isColor(readOnlyFillColor) ? readOnlyFillColor : color; }

  void drawBox(const SDL_Rect& r, unsigned state) const;
  // The style of the navigator buttons glued to a field of this style.
  const EditNavigatorStyle& navigatorStyle() const;

  int marginLeft, marginRight, marginTop, marginBottom;
  mutable adt::SharedPtr<EditNavigatorStyle> navigatorStyleCache;
  Fl_Color disabledFillColor;
  Fl_Color readOnlyFillColor;
  Fl_Color edgeColor;
  Fl_Color hoverEdgeColor;
  Fl_Color focusEdgeColor;
  Fl_Color backTextColor;
  Fl_Color disabledEdgeColor;
  Fl_Color markColor;
  int borderRadius;
  int frameMetric;
};

}  // namespace gui
