#include "style_edit.h"

#include "theme_vars.h"

namespace {
int notNegative(int v) { return v < 0 ? 0 : v; }
}  // namespace

gui::EditStyle::EditStyle()
    : marginLeft(notNegative(theme::editMarginLeft)),
      marginRight(notNegative(theme::editMarginRight)),
      marginTop(notNegative(theme::editMarginTop)),
      marginBottom(notNegative(theme::editMarginBottom)) {}
