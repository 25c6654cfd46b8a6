// Outline decomposition after FreeType's documented rules: on-curve points,
// conic control points with implied on-curve midpoints, cubic pairs.
#include "gui_agg_outline.h"

namespace gui {

namespace {

struct Mapper {
  bool flipY;
  double scale;
  int32_t x(FT_Pos v) const { return (int32_t)((double)v / 64.0 * scale * 64.0 + 0.5); }
  int32_t y(FT_Pos v) const {
    double d = (double)v / 64.0;
    if (flipY) d = -d;
    return (int32_t)(d * scale * 64.0 + 0.5);
  }
};

}  // namespace

bool decomposeOutline(const FT_Outline& outline, bool flipY, double scale,
                      agg::path_storage_integer<int32_t, 6>& path) {
  Mapper m{flipY, scale};
  const FT_Vector* pts = outline.points;
  const char* tags = outline.tags;
  int first = 0;
  for (int n = 0; n < outline.n_contours; n++) {
    int last = outline.contours[n];
    if (last < first || last >= outline.n_points) return false;
    int limit = last;
    FT_Vector vStart = pts[first];
    FT_Vector vLast = pts[last];
    FT_Vector vControl = vStart;
    int i = first;
    int tag = FT_CURVE_TAG(tags[first]);
    if (tag == FT_CURVE_TAG_CUBIC) return false;
    if (tag == FT_CURVE_TAG_CONIC) {
      if (FT_CURVE_TAG(tags[last]) == FT_CURVE_TAG_ON) {
        vStart = vLast;
        limit--;
      } else {
        vStart.x = (vStart.x + vLast.x) / 2;
        vStart.y = (vStart.y + vLast.y) / 2;
      }
      i--;
    }
    path.move_to(m.x(vStart.x), m.y(vStart.y));
    bool closedByArc = false;
    while (i < limit && !closedByArc) {
      i++;
      tag = FT_CURVE_TAG(tags[i]);
      if (tag == FT_CURVE_TAG_ON) {
        path.line_to(m.x(pts[i].x), m.y(pts[i].y));
        continue;
      }
      if (tag == FT_CURVE_TAG_CONIC) {
        vControl = pts[i];
        for (;;) {
          if (i >= limit) {
            path.curve3(m.x(vControl.x), m.y(vControl.y), m.x(vStart.x), m.y(vStart.y));
            closedByArc = true;
            break;
          }
          i++;
          FT_Vector vec = pts[i];
          tag = FT_CURVE_TAG(tags[i]);
          if (tag == FT_CURVE_TAG_ON) {
            path.curve3(m.x(vControl.x), m.y(vControl.y), m.x(vec.x), m.y(vec.y));
            break;
          }
          if (tag != FT_CURVE_TAG_CONIC) return false;
          FT_Vector middle = {(vControl.x + vec.x) / 2, (vControl.y + vec.y) / 2};
          path.curve3(m.x(vControl.x), m.y(vControl.y), m.x(middle.x), m.y(middle.y));
          vControl = vec;
        }
        continue;
      }
      // A cubic segment needs two control points.
      if (i + 1 > limit || FT_CURVE_TAG(tags[i + 1]) != FT_CURVE_TAG_CUBIC) return false;
      FT_Vector c1 = pts[i];
      FT_Vector c2 = pts[i + 1];
      i += 2;
      if (i <= limit) {
        path.curve4(m.x(c1.x), m.y(c1.y), m.x(c2.x), m.y(c2.y), m.x(pts[i].x), m.y(pts[i].y));
        continue;
      }
      path.curve4(m.x(c1.x), m.y(c1.y), m.x(c2.x), m.y(c2.y), m.x(vStart.x), m.y(vStart.y));
      closedByArc = true;
    }
    path.close_polygon();
    first = last + 1;
  }
  return true;
}

}  // namespace gui
