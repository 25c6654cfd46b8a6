// FreeType faces, sized fonts, kerning and the glyph cache.
#include "gui_agg_freetype.h"

#include FT_OUTLINE_H

#include <limits.h>
#include <math.h>
#include <string.h>

#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "agg_conv_contour.h"
#include "agg_conv_curve.h"
#include "agg_conv_transform.h"
#include "agg_path_storage_integer.h"
#include "agg_rasterizer_scanline_aa.h"
#include "agg_renderer_scanline.h"
#include "agg_scanline_storage_aa.h"
#include "agg_scanline_u.h"
#include "agg_trans_affine.h"
#include "gui_agg_outline.h"

namespace gui {

namespace {

// Whole pixels of a measure; sizes beyond any screen stay inside int.
int32_t wholePixels(double v) { return v >= INT32_MAX ? INT32_MAX : v <= INT32_MIN ? INT32_MIN : (int32_t)v; }

}  // namespace

FT_Library AggFreetypeLibrary::freetypeLibrary = nullptr;

FT_Library AggFreetypeLibrary::get() {
  if (!freetypeLibrary && FT_Init_FreeType(&freetypeLibrary) != 0) freetypeLibrary = nullptr;
  return freetypeLibrary;
}

AggFreetypeLibrary::~AggFreetypeLibrary() {
  if (freetypeLibrary) FT_Done_FreeType(freetypeLibrary);
  freetypeLibrary = nullptr;
}

// Declared before the file list so that the faces go before the library.
AggFreetypeLibrary freetype;
adt::UniquePtr<AggFontFileList> fontFileList(new AggFontFileList);
AggFontFaceCache fontFaceCache;

int getOutlineOrientation(FT_Orientation& orientation) {
  switch (orientation) {
    case FT_ORIENTATION_TRUETYPE:
      return 1;
    case FT_ORIENTATION_POSTSCRIPT:
      return 2;
    default:
      return 0;
  }
}

// Faces

AggFreetypeFace::AggFreetypeFace(const char* path, adt::MemoryBuffer* external) {
  FT_Library lib = AggFreetypeLibrary::get();
  if (!lib) return;
  const unsigned char* data = nullptr;
  size_t size = 0;
  if (external) {
    data = external->Data();
    size = external->Size();
  } else {
    adt::File file;
    if (!path || !file.TryOpen(path, 1)) return;
    size_t n = file.Size();
    buffer.SetSize(n);
    if (n && file.Read(buffer.Data(), (unsigned)n) != n) {
      buffer.Clear();
      return;
    }
    file.Close();
    data = buffer.Data();
    size = buffer.Size();
  }
  if (!data || !size) return;
  if (FT_New_Memory_Face(lib, data, (FT_Long)size, 0, &face) != 0) face = nullptr;
}

AggFreetypeFace::~AggFreetypeFace() {
  if (face) FT_Done_Face(face);
  face = nullptr;
}

AggFontFile::AggFontFile(const char* p, adt::MemoryBuffer* buf) : AggFreetypeFace(p, buf), path(p) {
  if (!face) throw adt::Exception((adt::StringBuffer() << "Error loading font file:" << p).c_str());
}

AggFontFile::~AggFontFile() {
  // Fonts first: they hold the face.
  fonts.Clear();
}

AggFont* AggFontFile::addFont(FontOptions& options, uint16_t id, uint16_t style, double height, double width,
                              bool) {
  if (width == 0) width = height * 1;  // one horizontal sub-pixel per pixel
  AggFontSize key;
  key.height = height;
  key.width = width;
  key.style = style;
  key.id = id;
  if (AggFont* f = fonts.FindKey(key)) return f;
  AggFont* f = new AggFont(face, key, options);
  fonts.Insert(f);
  return f;
}

void AggFontFile::reset() {
  fonts.forEach([](AggFont* f) { f->clearGlyphCache(); });
}

void AggFontFile::resetItem(adt::HashListItem* item) { static_cast<AggFont*>(item)->clearGlyphCache(); }

AggFontFileList::~AggFontFileList() { Clear(); }

AggFontFile* AggFontFileList::add(const char* path, adt::MemoryBuffer* buffer) {
  if (AggFontFile* f = FindKey(path)) return f;
  AggFontFile* f = new AggFontFile(path, buffer);
  Insert(f);
  return f;
}

void AggFontFileList::reset() {
  forEach([](AggFontFile* f) { f->reset(); });
}

void AggFontFileList::resetItem(adt::HashListItem* item) { static_cast<AggFontFile*>(item)->reset(); }

AggFont* AggFontFaceCache::getFont(FontOptions& options, const char* path, adt::MemoryBuffer* buffer, uint16_t id,
                                   uint16_t style, double height, double width, bool byHeight) {
  AggFontFile* file = fontFileList->add(path, buffer);
  return file->addFont(options, id, style, height, width, byHeight);
}

void clearAggFontCache() {
  if (fontFileList.get() && !fontFileList->IsEmpty()) fontFileList->reset();
}

// Sized fonts

uint32_t AggFont::KeyHashCode(const AggFontSize& key) {
  unsigned char bytes[sizeof(double) * 2 + sizeof(uint16_t) * 2];
  memcpy(bytes, &key.height, sizeof(double));
  memcpy(bytes + 8, &key.width, sizeof(double));
  memcpy(bytes + 16, &key.style, sizeof(uint16_t));
  memcpy(bytes + 18, &key.id, sizeof(uint16_t));
  return adt::MemoryHashCode(bytes, (int)sizeof bytes);
}

AggFont::AggFont(FT_Face f, const AggFontSize& key, FontOptions& opts) : options(opts), face(f), size(key) {
  style = key.style;
  id = key.id;
  if ((key.style & 1) && !(face->style_flags & FT_STYLE_FLAG_BOLD)) {
    if (options.textXScale == 1.0) boldWidthFactor = 1.111;
    // The caller's options start later fonts from the same weight.
    if (options.weight == 0) {
      options.weight = 0.5;
      opts.weight = 0.5;
    }
  }
  charHeight = key.height * 64;
  charWidth = boldWidthFactor * key.width * xScale * options.textXScale * 64;
  select();
  if (!face->size) return;
  FT_Fixed ys = face->size->metrics.y_scale;
  ascender = FT_MulFix(face->ascender, ys) / 64.0;
  ascent = wholePixels(ascender + 0.5);
  descender = FT_MulFix(face->descender, ys) / 64.0;
  height = ascender - descender;
  pixelHeight = wholePixels(height + 0.5);
  descent = pixelHeight - ascent;
  faceLineHeight = (double)((FT_MulFix(face->height, ys) + 63) >> 6);
  underlinePosition = FT_MulFix(face->underline_position, ys) / 64.0;
  underlineThickness = FT_MulFix(face->underline_thickness, ys) / 64.0;
  double em = FT_MulFix(face->units_per_EM, ys) / 64.0;
  internalLeading = height - em > 0 ? height - em : 0;

  double lead = options.leadingM * height + options.leadingA;
  double wanted = key.height;
  lineHeight = lead;
  if (wanted > lead) {
    lineHeight = wanted;
    ascender = (wanted + 0.5) / height * ascender;
    descender = ascender - wanted;
  } else if (lead > height) {
    ascender = lead / height * ascender;
    descender = ascender - lead;
  }
}

AggFont::~AggFont() {
  if (face && face->generic.data == this) face->generic.data = nullptr;
}

void AggFont::select() {
  // The face remembers which of its fonts set its size last.
  if (face->generic.data == this) return;
  FT_Set_Char_Size(face, (FT_F26Dot6)charWidth, (FT_F26Dot6)charHeight, 0, 0);
  face->generic.data = this;
  face->generic.finalizer = nullptr;
}

void AggFont::addKerning(double& penX, double& penY) {
  if (!prevGlyph || !curGlyph) return;
  if (FT_HAS_KERNING(face)) {
    FT_Vector delta = {0, 0};
    FT_Get_Kerning(face, prevGlyph->index, curGlyph->index, FT_KERNING_DEFAULT, &delta);
    double kx = delta.x / 64.0;
    penX += kx;
    penY += delta.y / 64.0;
    if (!options.autoKerning || kx != 0) return;
  }
  if (options.autoKerning) {
    double room = prevGlyph->advance - prevGlyph->x2;
    if (room > 0 && curGlyph->x1 > room) penX -= (curGlyph->x1 - room) * 0.5;
  }
}

void AggFont::addInterval(double& penX) {
  if (options.extraInterval != 0) penX += options.extraInterval * 1;
}

void AggFont::clearGlyphCache() {
  resetGlyphPair();
  glyphs.Clear();
}

GlyphCache* AggFont::glyph(wchar_t code, GlyphType type, double scale) {
  bool unit = fabs(scale - 1) < 1e-12;
  GlyphList* list = &glyphs;
  if (!unit) {
    adt::SharedPtr<ScalableGlyphEntry>* entry = scaledGlyphs.FindKey(scale);
    list = entry ? &(*entry)->glyphs : nullptr;
  }
  if (list) {
    if (GlyphCache* found = list->FindKey((uint32_t)code)) {
      prevGlyph = curGlyph;
      curGlyph = found;
      return found;
    }
  }
  GlyphCache* g = new GlyphCache;
  g->code = (uint32_t)code;
  g->index = FT_Get_Char_Index(face, (FT_ULong)(uint32_t)code);
  if (list) {
    list->Insert(g);
    fillGlyph(g, type, unit ? 1.0 : scale);
  } else {
    adt::SharedPtr<ScalableGlyphEntry> entry(new ScalableGlyphEntry(scale));
    entry->glyphs.Insert(g);
    fillGlyph(g, type, scale);
    scaledGlyphs.Insert(entry);
  }
  prevGlyph = curGlyph;
  curGlyph = g;
  return g;
}

namespace {

using IntPath = agg::path_storage_integer<int32_t, 6>;

// Rasterises one glyph outline into serialized 8-bit coverage.
class GlyphCacheSolidPainter {
 public:
  GlyphCacheSolidPainter(const FontOptions& options, double fontHeight) : options_(options), height_(fontHeight) {
    ras_.gamma(agg::gamma_power(options.gamma));
  }

  void paint(IntPath& path, adt::Array<uint8_t>& out) {
    agg::trans_affine a = agg::trans_affine_scaling(options_.glyphHorzScale / 100.0, options_.glyphVertScale);
    if (options_.skewing != 0) a *= agg::trans_affine(1.0, 0.0, tan(-options_.skewing * 1 / 3.0), 1.0, 0.0, 0.0);
    agg::conv_curve<IntPath> curve(path);
    curve.approximation_method(agg::curve_div);
    curve.approximation_scale(options_.approximation);
    agg::conv_transform<agg::conv_curve<IntPath>> shaped(curve, a);
    if (fabs(options_.weight) < 0.05) {
      ras_.add_path(shaped);
    } else {
      agg::trans_affine up = agg::trans_affine_scaling(100.0, 100.0);
      agg::trans_affine down = agg::trans_affine_scaling(0.01, 0.01);
      agg::conv_transform<decltype(shaped)> stretched(shaped, up);
      agg::conv_contour<decltype(stretched)> contour(stretched);
      contour.width(options_.weight * height_ / 15.0);
      contour.auto_detect_orientation(false);
      agg::conv_transform<decltype(contour)> back(contour, down);
      ras_.add_path(back);
    }
    agg::scanline_u8 sl;
    agg::scanline_storage_aa8 storage;
    agg::render_scanlines(ras_, sl, storage);
    out.setCount(storage.byte_size());
    storage.serialize(out.data());
  }

 private:
  const FontOptions& options_;
  double height_;
  agg::rasterizer_scanline_aa<> ras_;
};

}  // namespace

void AggFont::fillGlyph(GlyphCache* g, GlyphType, double scale) {
  if (FT_Load_Glyph(face, g->index, (FT_Int32)loadFlags) != 0) return;
  FT_GlyphSlot slot = face->glyph;
  IntPath path;
  if (!decomposeOutline(slot->outline, options.flipY, scale, path)) return;
  if (options.outline) {
    FT_Orientation o = FT_Outline_Get_Orientation(&slot->outline);
    g->kind = (uint32_t)getOutlineOrientation(o);
    g->data.setCount(path.byte_size());
    if (g->data.count()) path.serialize(g->data.data());
  } else {
    GlyphCacheSolidPainter painter(options, height);
    painter.paint(path, g->data);
  }
  const FT_Glyph_Metrics& m = slot->metrics;
  g->x1 = (double)(m.horiBearingX >> 6);
  g->x2 = (double)((m.horiBearingX + m.width + 63) >> 6);
  g->y2 = (double)(m.horiBearingY >> 6);
  g->y1 = g->y2 - (double)((m.height + 63) >> 6);
  g->advance = slot->linearHoriAdvance / 65536.0;
  g->topOffset = ascender - g->y2;
  if ((style & 1) && !(face->style_flags & FT_STYLE_FLAG_BOLD)) g->advance *= boldWidthFactor;
}

}  // namespace gui
