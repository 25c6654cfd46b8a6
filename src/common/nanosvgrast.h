#pragma once

#include "common/nanosvg.h"
#include "common/svg_params.h"

// Anti-aliased scanline rasteriser for images of the SVG parser: five
// sub-scanlines per row, 1/1024 pixel horizontal precision, straight-alpha
// RGBA output.

namespace nano___ {

struct NSVGrasterizer;

NSVGrasterizer* nsvgCreateRasterizer();

// Draws `image` scaled by `scale` and then moved by (tx, ty) into `dst`
// (width x height pixels, rows `stride` bytes apart; only the first width x 4
// bytes of each row are written).
void nsvgRasterize(NSVGrasterizer* r, NSVGimage* image, float tx, float ty, float scale, unsigned char* dst,
    int w, int h, int stride, const SvgParameters& parameters);

void nsvgDeleteRasterizer(NSVGrasterizer* r);

} // namespace nano___
