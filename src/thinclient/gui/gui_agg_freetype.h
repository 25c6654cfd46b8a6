// FreeType faces, sized fonts and their glyph caches: the lowest layer of the
// software text path. Horizontal glyph measures are in pen units, hundredths
// of a pixel, because every face is asked for a character width 100 times the
// wanted one.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <stdint.h>
#include <wchar.h>

#include "adt/adt_array.h"
#include "adt/adt_hash.h"
#include "adt/adt_membuf.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"

namespace gui {

// How a face is rasterised; one instance per font descriptor and one global
// instance, copied whole into every sized font.
struct FontOptions {
  int32_t dpi = 96;
  double glyphVertScale = 1.0;
  double glyphHorzScale = 1.0;
  double gamma = 1.0;
  double approximation = 4.0;
  double weight = 0.0;
  double skewing = 0.0;
  double textXScale = 1.0;
  bool autoKerning = true;
  double textYScale = 1.0;
  double extraInterval = 0.0;
  bool flipY = true;
  int32_t hinting = 1;
  bool outline = true;
  double leadingA = 0.0;
  double leadingM = 1.0;
  uint16_t givenMask = 0xFFFF;
};

// Options given by configuration "default" sections.
extern FontOptions globalFontOptions;

// Kind of glyph asked for; the cache serves every kind from one entry.
enum GlyphType { GLYPH_DATA_INVALID = 0, GLYPH_DATA_OUTLINE = 1, GLYPH_DATA_GRAY8 = 2 };

// One prepared glyph: its outline as an integer path (outline fonts) or its
// coverage as serialized scanlines, and its metrics.
class GlyphCache : public adt::HashListItem {
 public:
  using KeyType = uint32_t;
  static uint32_t KeyHashCode(uint32_t code) { return code; }
  bool EqualsKey(uint32_t key) const { return code == key; }
  uint32_t HashCode() const override { return code; }

  uint32_t code = 0;
  uint32_t index = 0;
  adt::Array<uint8_t> data;
  double x1 = 0;  // pen units
  double y1 = 0;
  double x2 = 0;  // pen units
  double y2 = 0;
  double advance = 0;  // pen units
  double topOffset = 0;
  uint32_t kind = 0;
};

using GlyphList = adt::HashList<GlyphCache>;

// Glyphs prepared at one scale other than 1.
class ScalableGlyphEntry : public adt::RcObject {
 public:
  explicit ScalableGlyphEntry(double s) : scale(s) {}
  double scale;
  GlyphList glyphs;
};

struct ScalableGlyphEntryTraits {
  using ItemType = adt::SharedPtr<ScalableGlyphEntry>;
  using KeyType = double;
  static uint32_t HashKey(double key) { return adt::DoubleHashCode(key); }
  static bool MatchKey(const ItemType& item, double key) { return item->scale == key; }
  static double GetKey(const ItemType& item) { return item->scale; }
};

// 1 for TrueType outline orientation, 2 for PostScript, 0 otherwise.
int getOutlineOrientation(FT_Orientation& orientation);

// The key of a sized font.
struct AggFontSize {
  double height = 0;
  double width = 0;
  uint16_t style = 0;
  uint16_t id = 0;
};

class AggFont : public adt::HashListItem {
 public:
  static constexpr double xScale = 100.0;

  using KeyType = AggFontSize;
  static uint32_t KeyHashCode(const AggFontSize& key);
  bool EqualsKey(const AggFontSize& key) const {
    return size.id == key.id && size.height == key.height && size.width == key.width && size.style == key.style;
  }
  uint32_t HashCode() const override { return KeyHashCode(size); }

  AggFont(FT_Face face, const AggFontSize& size, FontOptions& options);
  ~AggFont() override;
  AggFont(const AggFont&) = delete;
  AggFont& operator=(const AggFont&) = delete;

  // All fonts of a file share one face: every use selects this font's size.
  void select();
  // The prepared glyph of a character at a scale; never null.
  GlyphCache* glyph(wchar_t code, GlyphType type, double scale);
  void fillGlyph(GlyphCache* glyph, GlyphType type, double scale);
  void addKerning(double& penX, double& penY);
  void addInterval(double& penX);
  void clearGlyphCache();
  // Forgets the glyph pair that drives kerning.
  void resetGlyphPair() {
    prevGlyph = nullptr;
    curGlyph = nullptr;
  }
  bool fixedWidth() const { return face && FT_IS_FIXED_WIDTH(face); }

  FontOptions options;
  FT_Face face;
  AggFontSize size;
  double charHeight;
  double charWidth;
  GlyphList glyphs;
  adt::HashTable<ScalableGlyphEntryTraits> scaledGlyphs;
  GlyphCache* prevGlyph = nullptr;
  GlyphCache* curGlyph = nullptr;
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t pixelHeight = 0;
  double height = 0;
  double ascender = 0;
  double descender = 0;
  double lineHeight = 0;
  double internalLeading = 0;
  double faceLineHeight = 0;
  double underlinePosition = 0;
  double underlineThickness = 0;
  double boldWidthFactor = 1.0;
  uint32_t loadFlags = 0;
  uint32_t style = 0;
  uint32_t id = 0;
};

class AggFreetypeLibrary {
 public:
  static FT_Library freetypeLibrary;
  // Creates the library on first use.
  static FT_Library get();
  ~AggFreetypeLibrary();
};

// Releases the library at exit.
extern AggFreetypeLibrary freetype;

class AggFreetypeFace {
 public:
  // Loads face 0 of the file at `path`, or of `buffer` (which the caller keeps
  // alive and unchanged); the face stays null when that fails.
  AggFreetypeFace(const char* path, adt::MemoryBuffer* buffer);
  ~AggFreetypeFace();
  AggFreetypeFace(const AggFreetypeFace&) = delete;
  AggFreetypeFace& operator=(const AggFreetypeFace&) = delete;

  FT_Face face = nullptr;
  adt::MemoryBuffer buffer;
};

class AggFontFile : public AggFreetypeFace, public adt::HashListItem {
 public:
  using KeyType = const char*;
  static uint32_t KeyHashCode(const char* key) { return adt::StringHashCode(key); }
  bool EqualsKey(const char* key) const { return strcmp(path.c_str(), key) == 0; }
  uint32_t HashCode() const override { return adt::StringHashCode(path.c_str()); }

  // Throws when the file cannot be loaded.
  AggFontFile(const char* path, adt::MemoryBuffer* buffer);
  ~AggFontFile() override;

  AggFont* addFont(FontOptions& options, uint16_t id, uint16_t style, double height, double width, bool byHeight);
  void reset();
  static void resetItem(adt::HashListItem* item);

  adt::LongString path;
  adt::HashList<AggFont> fonts;
};

class AggFontFileList : public adt::HashList<AggFontFile> {
 public:
  ~AggFontFileList();
  AggFontFile* add(const char* path, adt::MemoryBuffer* buffer);
  void reset();
  static void resetItem(adt::HashListItem* item);
};

extern adt::UniquePtr<AggFontFileList> fontFileList;

class AggFontFaceCache {
 public:
  // The sized font of a file; throws when the file cannot be loaded.
  AggFont* getFont(FontOptions& options, const char* path, adt::MemoryBuffer* buffer, uint16_t id, uint16_t style,
                   double height, double width, bool byHeight);
};

extern AggFontFaceCache fontFaceCache;

// Empties the glyph caches of every sized font.
void clearAggFontCache();

}  // namespace gui
