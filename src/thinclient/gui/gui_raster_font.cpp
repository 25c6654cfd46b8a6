#include "gui_raster_font.h"

#include <SDL2/SDL.h>
#include FT_BITMAP_H
#include <string.h>

#include <vector>

#include "adt/adt_exception.h"
#include "adt/adt_strings.h"
#include "adt/adt_unicode.h"
#include "gui_agg_freetype.h"
#include "gui_system.h"

namespace gui {

adt::UniquePtr<RasterFontFileList> rFontFileList(new RasterFontFileList);
adt::UniquePtr<RasterFontFaceCache> rFontFaceCache(new RasterFontFaceCache);

namespace {

FT_Face openFace(const adt::MemoryBuffer* bytes, unsigned faceIndex) {
  FT_Library lib = AggFreetypeLibrary::get();
  if (!lib || !bytes || bytes->Size() == 0) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(lib, bytes->Data(), (FT_Long)bytes->Size(), (FT_Long)faceIndex, &face) != 0) return nullptr;
  return face;
}

void closeFace(FT_Face face) {
  // The library frees its faces itself when it goes first at exit.
  if (face && AggFreetypeLibrary::freetypeLibrary) FT_Done_Face(face);
}

bool prepareFace(FT_Face face) {
  if (!face) return false;
  if (face->charmap) return true;
  for (int i = 0; i < face->num_charmaps; i++)
    if (face->charmaps[i]) {
      FT_Set_Charmap(face, face->charmaps[i]);
      return true;
    }
  return false;
}

// The glyph of one code-page byte, rendered; null when any step fails.
FT_GlyphSlot renderByte(FT_Face face, unsigned char c) {
  FT_UInt index = FT_Get_Char_Index(face, c);
  if (!index) return nullptr;
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return nullptr;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
  return face->glyph;
}

int advanceOf(RasterFont* font, FT_GlyphSlot g) {
  int advance = (int)(g->advance.x >> 6);
  return advance + (font->isBold() && advance > 0 ? 1 : 0);
}

}  // namespace

RasterFont::RasterFont(FT_Face face, const RasterFontSize& key, unsigned style, unsigned pixelSize)
    : _face(face), _style(style), _pixelSize(pixelSize), _key(key) {
  if (face && face->num_fixed_sizes > 0 && face->available_sizes) {
    _strikeHeight = face->available_sizes[0].height;
    _strikeWidth = face->available_sizes[0].width + (isBold() ? 1 : 0);
  }
}

RasterFontFile::RasterFontFile(const char* fileName, const adt::MemoryBuffer* fileBytes, unsigned pixelSize,
                               unsigned faceIndex)
    : _name(fileName ? fileName : ""), _pixelSize(pixelSize) {
  if (fileBytes) _bytes.Assign(fileBytes->Data(), fileBytes->Size());
  _face = fileBytes ? openFace(&_bytes, faceIndex) : nullptr;
  if (!_face) {
    adt::StringBuffer text;
    text << "Error loading raster font file:" << _name.c_str();
    throw adt::Exception(text.c_str());
  }
  // A bitmap face draws at its (first) strike.
  if (_face->num_fixed_sizes > 0) FT_Select_Size(_face, 0);
}

RasterFontFile::~RasterFontFile() {
  _fonts.Clear();
  closeFace(_face);
}

bool RasterFontFile::EqualsKey(const RasterFontFileKey& key) const {
  return _pixelSize == key.pixelSize && strcmp(_name.c_str(), key.name ? key.name : "") == 0;
}

RasterFont* RasterFontFile::addFont(unsigned style, const RasterFontOptions& options) {
  RasterFontSize key = {(uint8_t)style, (uint8_t)_pixelSize};
  if (RasterFont* f = _fonts.FindKey(key)) return f;
  RasterFont* f = new RasterFont(_face, key, style, _pixelSize);
  f->setParams(options);
  _fonts.Insert(f);
  return f;
}

RasterFontFile* RasterFontFileList::add(const char* fileName, adt::MemoryBuffer* fileBytes, unsigned pixelSize,
                                        unsigned faceIndex) {
  RasterFontFileKey key = {fileName ? fileName : "", pixelSize};
  if (RasterFontFile* f = FindKey(key)) return f;
  RasterFontFile* f = new RasterFontFile(fileName, fileBytes, pixelSize, faceIndex);
  Insert(f);
  return f;
}

RasterFont* RasterFontFaceCache::getFont(const char* fileName, adt::MemoryBuffer* fileBytes, unsigned pixelSize,
                                         unsigned style, unsigned faceIndex, const RasterFontOptions& options) {
  if (fl_pixel_width != 1) return nullptr;
  return rFontFileList->add(fileName, fileBytes, pixelSize, faceIndex)->addFont(style, options);
}

RasterFreetypeFace::RasterFreetypeFace(const adt::MemoryBuffer* bytes, unsigned faceIndex)
    : _face(openFace(bytes, faceIndex)) {}

RasterFreetypeFace::~RasterFreetypeFace() { closeFace(_face); }

void clearRasterFontCache() { ADT_ASSERT(rFontFileList); }

// Measuring.

void RasterPaintInfo::calcTextSize(RasterFont* font, const adt::LongString& text, int& width, int& height) {
  if (!font || !prepareFace(font->face())) return;
  adt::LongString ansi;
  adt::Utf8LongStringToAnsiLongString(text, ansi);
  bool first = true;
  for (int i = 0; i < ansi.Length(); i++) {
    FT_GlyphSlot g = renderByte(font->face(), (unsigned char)ansi.c_str()[i]);
    if (!g) continue;
    width += advanceOf(font, g);
    if (first) {
      height += (int)g->bitmap.rows;
      first = false;
    }
  }
}

void RasterPaintInfo::calcTextWitdh(RasterFont* font, const adt::LongString& text, double& width, double& x, bool) {
  int w = 0, h = 0;
  calcTextSize(font, text, w, h);
  x += w;
  width = x;
}

bool RasterPaintInfo::updateForEllipsis(RasterFont* font, char* text, int& length, int capacity, double maxWidth,
                                        const char* ellipsis, int ellipsisLength) {
  if (!font || !prepareFace(font->face()) || !text || length <= 0 || !*text) return false;
  double width = 0;
  const char* lastFit = nullptr;
  int fitted = 0;
  int i = 0;
  while (i < length && text[i]) {
    unsigned char c = (unsigned char)text[i];
    if ((c & 0xC0) == 0x80) {
      i++;
      continue;
    }
    int seq = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    if (i + seq > length) seq = length - i;
    char ansi[4];
    size_t n = adt::utf8ToAnsiBuffer(text + i, (size_t)seq, ansi, sizeof ansi);
    if (n > 0)
      if (FT_GlyphSlot g = renderByte(font->face(), (unsigned char)ansi[0])) width += advanceOf(font, g);
    if (width > maxWidth) {
      if (fitted <= 1) return false;
      int newLength = (int)(lastFit - text) + ellipsisLength;
      if (newLength > capacity) return false;
      memcpy((char*)lastFit, ellipsis, (size_t)ellipsisLength);
      length = newLength;
      return true;
    }
    lastFit = text + i;
    fitted++;
    i += seq;
  }
  return false;
}

bool RasterPaintInfo::existUnknownGlyph(RasterFont* font, const char*, unsigned) {
  if (!font || !font->face()) return false;
  return !prepareFace(font->face());
}

// Drawing.

void RasterPainter::textOut(SDL_Surface* target, RasterFont* font, double x, double y, const adt::LongString& text,
                            unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
  if (!target || !font || !prepareFace(font->face())) return;
  FT_Face face = font->face();
  int penX = (int)x, penY = (int)y;
  adt::LongString ansi;
  adt::Utf8LongStringToAnsiLongString(text, ansi);
  int bold = font->isBold() ? 1 : 0;
  std::vector<unsigned char> rgba;
  for (int i = 0; i < ansi.Length(); i++) {
    FT_GlyphSlot slot = renderByte(face, (unsigned char)ansi.c_str()[i]);
    if (!slot) continue;
    const FT_Bitmap& src = slot->bitmap;
    if (src.width > 0 && src.rows > 0) {
      FT_Bitmap gray;
      FT_Bitmap_Init(&gray);
      if (FT_Bitmap_Convert(AggFreetypeLibrary::get(), &src, &gray, 1) == 0) {
        int w = (int)gray.width + bold, h = (int)gray.rows;
        rgba.assign((size_t)w * h * 4, 0);
        for (int row = 0; row < h; row++) {
          const unsigned char* s = gray.buffer + (ptrdiff_t)row * gray.pitch;
          unsigned char* d = rgba.data() + (size_t)row * w * 4;
          for (int j = 0; j < (int)gray.width; j++) {
            unsigned char* p = d + (j + bold) * 4;
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = s[j] ? a : 0;
            if (bold && j > 0 && s[j]) d[j * 4 + 3] = a;
          }
        }
        SDL_Surface* glyph = SDL_CreateRGBSurfaceFrom(rgba.data(), w, h, 32, 4 * w, 0x000000ff, 0x0000ff00,
                                                      0x00ff0000, 0xff000000);
        if (glyph) {
          SDL_SetSurfaceBlendMode(glyph, SDL_BLENDMODE_BLEND);
          SDL_Rect at = {penX, penY, w, h};
          SDL_UpperBlit(glyph, nullptr, target, &at);
          SDL_FreeSurface(glyph);
        }
      }
      FT_Bitmap_Done(AggFreetypeLibrary::get(), &gray);
    }
    penX += advanceOf(font, slot);
    penY += (int)(slot->advance.y >> 6);
  }
  double leading = font->_options.leading;
  int width = (int)(penX - x + 0.5);
  Uint32 colour = SDL_MapRGBA(target->format, r, g, b, a);
  if (font->_style & 4) {
    SDL_Rect line = {(int)(x + 0.5), (int)(y + leading - 1 + 0.5), width, 1};
    SDL_FillRect(target, &line, colour);
  }
  if (font->_style & 8) {
    SDL_Rect line = {(int)(x + 0.5), (int)(leading * 0.5 + y + 0.5), width, 1};
    SDL_FillRect(target, &line, colour);
  }
}

}  // namespace gui
