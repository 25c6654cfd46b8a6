// Fixed-size bitmap fonts (".fon" files) opened through FreeType and drawn
// pixel for pixel, in the Windows-1251 code page.
#pragma once

#include <SDL2/SDL_surface.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <stdint.h>

#include "adt/adt_hash.h"
#include "adt/adt_membuf.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"

namespace gui {

// The keys "ascender", "descender" and "leading" of the font's section.
struct RasterFontOptions {
  double ascender = 0;
  double descender = 0;
  double leading = 0;
};

// A font inside its file: style byte, then pixel size byte.
struct RasterFontSize {
  uint8_t style;
  uint8_t size;
};

class RasterFont : public adt::HashListItem {
 public:
  using KeyType = RasterFontSize;
  RasterFont(FT_Face face, const RasterFontSize& key, unsigned style, unsigned pixelSize);
  uint32_t HashCode() const override { return KeyHashCode(_key); }
  static uint32_t KeyHashCode(const RasterFontSize& key) { return adt::MemoryHashCode(&key, 2); }
  bool EqualsKey(const RasterFontSize& key) const { return _key.style == key.style && _key.size == key.size; }

  FT_Face face() const { return _face; }
  bool isBold() const { return (_style & 1) != 0; }
  void setParams(const RasterFontOptions& options) { _options = options; }

  FT_Face _face;
  // 1 bold, 4 underline, 8 strike-out.
  unsigned _style;
  unsigned _pixelSize;
  RasterFontSize _key;
  double _strikeHeight = 0;
  double _strikeWidth = 0;
  RasterFontOptions _options;
};

struct RasterFontFileKey {
  const char* name;
  unsigned pixelSize;
};

class RasterFontFile : public adt::HashListItem {
 public:
  using KeyType = RasterFontFileKey;
  // Opens the face from a copy of the bytes; throws adt::Exception when
  // FreeType cannot.
  RasterFontFile(const char* fileName, const adt::MemoryBuffer* fileBytes, unsigned pixelSize, unsigned faceIndex);
  ~RasterFontFile() override;
  uint32_t HashCode() const override { return adt::StringHashCode(_name.c_str()); }
  static uint32_t KeyHashCode(const RasterFontFileKey& key) { return adt::StringHashCode(key.name); }
  bool EqualsKey(const RasterFontFileKey& key) const;

  RasterFont* addFont(unsigned style, const RasterFontOptions& options);

  FT_Face _face = nullptr;
  adt::LongString _name;
  unsigned _pixelSize;
  adt::HashList<RasterFont> _fonts;
  // FreeType reads the face from these bytes for as long as it lives.
  adt::MemoryBuffer _bytes;
};

class RasterFontFileList : public adt::HashList<RasterFontFile> {
 public:
  RasterFontFile* add(const char* fileName, adt::MemoryBuffer* fileBytes, unsigned pixelSize, unsigned faceIndex);
};

class RasterFontFaceCache {
 public:
  // Null unless one device pixel is one logical pixel.
  RasterFont* getFont(const char* fileName, adt::MemoryBuffer* fileBytes, unsigned pixelSize, unsigned style,
                      unsigned faceIndex, const RasterFontOptions& options);
};

class RasterFreetypeFace {
 public:
  RasterFreetypeFace(const adt::MemoryBuffer* bytes, unsigned faceIndex);
  ~RasterFreetypeFace();
  RasterFreetypeFace(const RasterFreetypeFace&) = delete;
  RasterFreetypeFace& operator=(const RasterFreetypeFace&) = delete;
  FT_Face _face = nullptr;
};

class RasterPaintInfo {
 public:
  // Add the text's size, or width, to what the arguments hold.
  static void calcTextSize(RasterFont* font, const adt::LongString& text, int& width, int& height);
  static void calcTextWitdh(RasterFont* font, const adt::LongString& text, double& width, double& x, bool);
  // Replaces the last character that fits and all after it by the ellipsis.
  static bool updateForEllipsis(RasterFont* font, char* text, int& length, int capacity, double maxWidth,
                                const char* ellipsis, int ellipsisLength);
  static bool existUnknownGlyph(RasterFont* font, const char* text, unsigned length);
};

class RasterPainter {
 public:
  // Top left of the text at (x, y) of a 32-bit target.
  static void textOut(SDL_Surface* target, RasterFont* font, double x, double y, const adt::LongString& text,
                      unsigned char r, unsigned char g, unsigned char b, unsigned char a);
};

extern adt::UniquePtr<RasterFontFileList> rFontFileList;
extern adt::UniquePtr<RasterFontFaceCache> rFontFaceCache;

// Files and fonts stay loaded; the list only has to exist.
void clearRasterFontCache();

}  // namespace gui
