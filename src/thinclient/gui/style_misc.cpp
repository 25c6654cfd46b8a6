// Constructors of the small styles that read the theme.
#include "style_label.h"
#include "style_scrollbar.h"

namespace gui {

LabelStyle::LabelStyle() : GenericStyle(Colors::clNone, isColor(theme::labelTextColor) ? theme::labelTextColor : 0) {}

ScrollBarStyle::ScrollBarStyle()
    : GenericStyle(isColor(theme::splitterColor) ? theme::splitterColor : 0xF0F0F000, 0),
      sliderRound(theme::scrollSliderRound),
      buttonWidth(theme::scrollButtonWidth),
      width(theme::scrollWidth ? theme::scrollWidth : 18),
      triangleWidth(theme::scrollTriangleWidth),
      lineCountScrolledByMouseWheel(theme::scrollLineCountScrolledByMouseWheel),
      navButtonColor(isColor(theme::scrollButtonColor) ? theme::scrollButtonColor : 0xF0F0F000),
      sliderColor(isColor(theme::scrollSliderColor) ? theme::scrollSliderColor : 0xCDCDCD00),
      alwaysVisible(theme::scrollAlwaysVisible ? 1 : 0) {}

}  // namespace gui
