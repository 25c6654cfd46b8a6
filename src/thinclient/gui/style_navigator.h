// How navigator strips and their buttons look, and the variant used for the
// buttons glued to the right end of an edit field.
#pragma once

#include "style_generic.h"

namespace gui {

class NavigatorStyle : public SvgStyle {
 public:
  // Bits of the button state word.
  typedef unsigned short NavButtonStateType;
  enum : unsigned short {
    NavDisabled = 0x0001,
    NavHover = 0x0002,
    NavPushed = 0x0004,
    NavChecked = 0x0008,
    NavAtStart = 0x0010,
    NavAtEnd = 0x0020,
    NavVertical = 0x0040,
    NavEditFocus = 0x0080,
    NavEditHover = 0x0100,
    NavEditUpper = 0x0200,
    NavEditLower = 0x0400,
    NavEditRight = 0x0800,
    NavEditButton = 0x1000,
  };
  struct NavigatorStyleColors {
    Fl_Color button, buttonEdge, hover, hoverEdge, pushed, pushedEdge, checked, checkedEdge, divider;
  };

  NavigatorStyle();
  explicit NavigatorStyle(const NavigatorStyleColors& colors);
  NavigatorStyle(const NavigatorStyle& other) = default;

  static NavigatorStyle& defaultStyleRef() { return DefaultStyle<NavigatorStyle, true>::defaultStyleRef(); }
  static adt::SharedPtr<NavigatorStyle> defaultStyle() { return DefaultStyle<NavigatorStyle, true>::defaultStyle(); }
  const GenericStyle& getDefaultStyleRef() const override { return defaultStyleRef(); }

  virtual void drawNavigatorButtonBox(const SDL_Rect& r, unsigned short state) const;
  void drawNavigatorBox(const SDL_Rect& r, unsigned char state) const;

  // clNone stores the default navigator style's value.
  void setButtonColor(Fl_Color c);
  void setButtonEdgeColor(Fl_Color c);
  void setHoverButtonColor(Fl_Color c);
  void setPushedButtonColor(Fl_Color c);
  void setCheckedButtonColor(Fl_Color c);
  void setHoverButtonEdgeColor(Fl_Color c);
  void setPushedButtonEdgeColor(Fl_Color c);
  void setCheckedButtonEdgeColor(Fl_Color c);
  void setDividerLineColor(Fl_Color c);

  int paddingLeft, paddingRight, paddingTop, paddingBottom;
  Fl_Color buttonColor;
  Fl_Color buttonEdgeColor;
  Fl_Color hoverButtonColor;
  Fl_Color hoverButtonEdgeColor;
  Fl_Color pushedButtonColor;
  Fl_Color pushedButtonEdgeColor;
  Fl_Color checkedButtonColor;
  Fl_Color checkedButtonEdgeColor;
  Fl_Color dividerLineColor;
  int edgeRadius = 0;
  int innerRadius = 0;
  int buttonGap = 0;
  bool boldChecked = false;

 protected:
  void stateColors(unsigned short state, Fl_Color& fill, Fl_Color& edge) const;
};

class EditNavigatorStyle : public NavigatorStyle {
 public:
  // Bits of editOptions.
  enum {
    PlainEdges2 = 0x01,
    RecolourIcons = 0x02,
    HandCursor = 0x04,
    HandWhilePressed = 0x10,
    KeepActiveLook = 0x20,
  };

  EditNavigatorStyle();
  EditNavigatorStyle(const EditNavigatorStyle& other) = default;

  // One shared instance, kept until exit.
  static EditNavigatorStyle& defaultStyleRef();
  static adt::SharedPtr<EditNavigatorStyle> defaultStyle();
  const GenericStyle& getDefaultStyleRef() const override { return defaultStyleRef(); }

  void drawNavigatorButtonBox(const SDL_Rect& r, unsigned short state) const override;
  void setDisabledColor(Fl_Color c);
  void setDisabledEdgeColor(Fl_Color c);

  unsigned char editOptions = 0;
  Fl_Color disabledColor = Colors::clNone;
  Fl_Color disabledEdgeColor = Colors::clNone;
};

// Half of a stacked pair of edit-field buttons; the side shared with the
// other half is not stroked.
void drawEditNavigatorButton(const SDL_Rect& r, int radius, Fl_Color fill, Fl_Color edge, bool upper);

}  // namespace gui
