// Redrawing one SDL surface into another through an affine image matrix that
// maps destination points to the source points sampled.
#include <math.h>
#include <string.h>

#include "agg_image_accessors.h"
#include "agg_image_filters.h"
#include "agg_pixfmt_rgb.h"
#include "agg_pixfmt_rgba.h"
#include "agg_rasterizer_scanline_aa.h"
#include "agg_renderer_base.h"
#include "agg_renderer_scanline.h"
#include "agg_rendering_buffer.h"
#include "agg_scanline_u.h"
#include "agg_span_allocator.h"
#include "agg_span_image_filter_rgb.h"
#include "agg_span_image_filter_rgba.h"
#include "agg_span_interpolator_linear.h"
#include "agg_trans_affine.h"
#include "gui_agg_draw.h"

namespace gui {

namespace {

typedef agg::span_interpolator_linear<agg::trans_affine> Interpolator;

// Nearest source pixel of each destination pixel centre; transparent black
// outside the source.
class NearestSpan {
 public:
  NearestSpan(agg::pixfmt_bgra32_pre& src, Interpolator& in) : src_(src), in_(in) {}
  void prepare() {}
  void generate(agg::rgba8* span, int x, int y, unsigned len) {
    in_.begin(x + 0.5, y + 0.5, len);
    const int w = (int)src_.width(), h = (int)src_.height();
    for (unsigned i = 0; i < len; i++, ++in_) {
      int u, v;
      in_.coordinates(&u, &v);
      int sx = (u - agg::image_subpixel_scale / 2) >> agg::image_subpixel_shift;
      int sy = (v - agg::image_subpixel_scale / 2) >> agg::image_subpixel_shift;
      if (sx < 0 || sy < 0 || sx >= w || sy >= h) {
        span[i] = agg::rgba8(0, 0, 0, 0);
        continue;
      }
      const agg::int8u* p = src_.pix_ptr(sx, sy);
      span[i] = agg::rgba8(p[2], p[1], p[0], p[3]);
    }
  }

 private:
  agg::pixfmt_bgra32_pre& src_;
  Interpolator& in_;
};

}  // namespace

void prepareSurfaceWithScale(SDL_Surface* source, SDL_Surface* destination, double scale, SDL_Color background) {
  if (!source || !destination || scale == 0) return;
  agg::rendering_buffer srcBuf((agg::int8u*)source->pixels, (unsigned)source->w, (unsigned)source->h, source->pitch);
  agg::rendering_buffer dstBuf((agg::int8u*)destination->pixels, (unsigned)destination->w, (unsigned)destination->h,
                               destination->pitch);
  agg::pixfmt_bgr24 srcPix(srcBuf), dstPix(dstBuf);
  for (int y = 0; y < destination->h; y++) {
    agg::int8u* p = dstBuf.row_ptr(y);
    for (int x = 0; x < destination->w; x++, p += 3) {
      p[0] = background.b;
      p[1] = background.g;
      p[2] = background.r;
    }
  }
  agg::renderer_base<agg::pixfmt_bgr24> ren(dstPix);
  agg::trans_affine matrix = agg::trans_affine_scaling(1.0 / scale, 1.0 / scale);
  Interpolator interpolator(matrix);
  agg::image_filter_lut filter(agg::image_filter_bicubic(), true);
  typedef agg::image_accessor_clip<agg::pixfmt_bgr24> Source;
  Source src(srcPix, agg::rgba8(0, 0, 0, 255));
  agg::span_image_filter_rgb<Source, Interpolator> spans(src, interpolator, filter);
  agg::span_allocator<agg::rgba8> alloc;
  agg::rasterizer_scanline_aa<> ras;
  ras.clip_box(0, 0, destination->w, destination->h);
  ras.move_to_d(0, 0);
  ras.line_to_d(destination->w, 0);
  ras.line_to_d(destination->w, destination->h);
  ras.line_to_d(0, destination->h);
  agg::scanline_u8 sl;
  agg::render_scanlines_aa(ras, sl, ren, alloc, spans);
}

void prepareSurfaceWithTransform(SDL_Surface* source, SDL_Surface* destination, double scaleX, double scaleY,
                                 double angle, SDL_Color background, SDL_Point pivot, int clipWidth, int clipHeight,
                                 bool opaque) {
  if (!source || !destination || fabs(scaleX) < 1e-12 || fabs(scaleY) < 1e-12) return;
  agg::rendering_buffer srcBuf((agg::int8u*)source->pixels, (unsigned)source->w, (unsigned)source->h, source->pitch);
  agg::rendering_buffer dstBuf((agg::int8u*)destination->pixels, (unsigned)destination->w, (unsigned)destination->h,
                               destination->pitch);
  agg::pixfmt_bgra32_pre srcPix(srcBuf), dstPix(dstBuf);
  if (opaque) {
    for (int y = 0; y < destination->h; y++) {
      agg::int8u* p = dstBuf.row_ptr(y);
      for (int x = 0; x < destination->w; x++, p += 4) {
        p[0] = background.b;
        p[1] = background.g;
        p[2] = background.r;
        p[3] = 255;
      }
    }
  }
  agg::renderer_base<agg::pixfmt_bgra32_pre> ren(dstPix);
  agg::trans_affine matrix = agg::trans_affine_translation(pivot.x - destination->w / 2, pivot.y - destination->h / 2);
  matrix *= agg::trans_affine_rotation(angle);
  matrix *= agg::trans_affine_scaling(scaleX, scaleY);
  matrix *= agg::trans_affine_translation(source->w / 2, source->h / 2);
  Interpolator interpolator(matrix);
  agg::rasterizer_scanline_aa<> ras;
  ras.clip_box(0, 0, clipWidth, clipHeight);
  ras.move_to_d(0, 0);
  ras.line_to_d(destination->w, 0);
  ras.line_to_d(destination->w, destination->h);
  ras.line_to_d(0, destination->h);
  agg::scanline_u8 sl;
  agg::span_allocator<agg::rgba8> alloc;
  if (opaque) {
    NearestSpan spans(srcPix, interpolator);
    agg::render_scanlines_aa(ras, sl, ren, alloc, spans);
  } else {
    agg::span_image_filter_rgba_bilinear_clip<agg::pixfmt_bgra32_pre, Interpolator> spans(
        srcPix, agg::rgba8(0, 0, 0, 0), interpolator);
    agg::render_scanlines_aa(ras, sl, ren, alloc, spans);
  }
}

}  // namespace gui
