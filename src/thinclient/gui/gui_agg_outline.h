// FreeType outlines into AGG integer paths (1/64 units), which the packaged
// AGG does not export.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <stdint.h>

#include "agg_path_storage_integer.h"

namespace gui {

// Every point is taken in pixels (26.6 / 64), y negated with flipY, scaled,
// and stored as (value * 64 + 0.5) truncated. False for an outline that is
// malformed: a contour starting with a cubic control point, a lone cubic
// control point, or contour ends outside the points.
bool decomposeOutline(const FT_Outline& outline, bool flipY, double scale,
                      agg::path_storage_integer<int32_t, 6>& path);

}  // namespace gui
