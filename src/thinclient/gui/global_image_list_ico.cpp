// ICO files: validity, entries, decoding of device-independent bitmaps,
// greying, surfaces and PNG, and the message-box icons. ICO bytes come from
// the server, disk and scripts, so every entry is bounded before it is read.
#include <SDL2/SDL_image.h>
#include <string.h>

#include "common/svg_renderer.h"
#include "global_image_list.h"
#include "gui_painter.h"
#include "gui_system.h"
#include "icons/builtin_icons.h"

namespace {

uint16_t u16(const unsigned char* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
uint32_t u32(const unsigned char* p) {
  return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

ICONDIRENTRY readEntry(const unsigned char* ico, int i) {
  const unsigned char* p = ico + 6 + 16 * i;
  ICONDIRENTRY e;
  e.bWidth = p[0];
  e.bHeight = p[1];
  e.bColorCount = p[2];
  e.bReserved = p[3];
  e.wPlanes = u16(p + 4);
  e.wBitCount = u16(p + 6);
  e.dwBytesInRes = u32(p + 8);
  e.dwImageOffset = u32(p + 12);
  return e;
}

int edgeOf(uint8_t b) { return b ? b : 256; }

// Header and directory checks of an ICO buffer.
bool validIco(const unsigned char* ico, uint64_t size) {
  if (!ico || size < 22) return false;
  if (u16(ico) != 0 || u16(ico + 2) != 1) return false;
  uint64_t count = u16(ico + 4);
  uint64_t need = 6 + 16 * count;
  if (size < need) return false;
  for (uint64_t i = 0; i < count; i++) need += readEntry(ico, (int)i).dwBytesInRes;
  return size >= need;
}

// The entry's image inside the file: [offset, offset + bytes in resource).
bool entryBytes(const IconDef& def, const ICONDIRENTRY& e, const unsigned char*& data, uint64_t& size) {
  uint64_t end = (uint64_t)e.dwImageOffset + e.dwBytesInRes;
  if (!def.ico || end > def.icoSize) return false;
  data = def.ico + e.dwImageOffset;
  size = e.dwBytesInRes;
  return true;
}

}  // namespace

bool checkPngSignature(const unsigned char* bytes, size_t size) {
  return bytes && size >= 4 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
}

bool isSvgIconFormat(const IconDef& def) {
  return def.svg && def.svgSize && isSvgContent((const unsigned char*)def.svg, (unsigned long)def.svgSize);
}

bool isIcoIconFormat(const IconDef& def, adt::StringBuffer* problems) {
  if (!validIco(def.ico, def.icoSize)) return false;
  if (problems) {
    int count = u16(def.ico + 4);
    for (int i = 0; i < count; i++) {
      ICONDIRENTRY e = readEntry(def.ico, i);
      bool standard = false;
      for (int edge : {0, 16, 24, 32, 48, 64, 128})
        if (e.bWidth == edge) standard = true;
      if (standard && e.bWidth == e.bHeight) continue;
      if (!problems->IsEmpty()) *problems << ", ";
      *problems << "Нестандартный размер (" << (int)e.bWidth << "x" << (int)e.bHeight << ") иконки";
    }
  }
  return true;
}

bool checkIconFormatFromMemory(const adt::MemoryBuffer& bytes, adt::StringBuffer* problems) {
  IconDef def{0, bytes.Data(), bytes.Size(), nullptr, 0};
  return isIcoIconFormat(def, problems);
}

bool entryFromIconDefUnchecked(const IconDef& def, gui::ImageDimension d, ICONDIRENTRY& entry) {
  if (!validIco(def.ico, def.icoSize)) return false;
  int count = u16(def.ico + 4);
  for (int i = 0; i < count; i++) {
    ICONDIRENTRY e = readEntry(def.ico, i);
    if (edgeOf(e.bWidth) == d && edgeOf(e.bHeight) == d) {
      entry = e;
      return true;
    }
  }
  return false;
}

bool checkIconSizeAndFormat(const IconDef& def, gui::ImageDimension d) {
  ICONDIRENTRY e;
  if (entryFromIconDefUnchecked(def, d, e)) return true;
  return isSvgIconFormat(def);
}

void greyPixels(unsigned char* p, size_t count, bool rgba) {
  for (size_t i = 0; i < count; i++, p += 4) {
    int r = rgba ? p[0] : p[2], g = p[1], b = rgba ? p[2] : p[0];
    int grey = (int)(g * 0.587 + r * 0.299 + b * 0.114);
    unsigned char v = (unsigned char)(grey + (255 - grey) / 2);
    p[0] = p[1] = p[2] = v;
  }
}

namespace {

size_t rowSize(int w, int bits) { return (size_t)((w * bits + 31) / 32) * 4; }

// Palette pictures: the colour of the first stored pixel is transparent,
// except for 1 bit.
template <class IndexOf>
void convertPalette(const unsigned char* rows, const unsigned char* palette, int w, int h, int bits,
                    unsigned char* out, IndexOf indexOf) {
  const size_t stride = rowSize(w, bits);
  const unsigned char* key = palette + indexOf(rows, 0) * 4;
  for (int y = 0; y < h; y++) {
    const unsigned char* row = rows + stride * (size_t)(h - 1 - y);
    unsigned char* o = out + (size_t)y * w * 4;
    for (int x = 0; x < w; x++, o += 4) {
      const unsigned char* c = palette + indexOf(row, x) * 4;
      if (bits != 1 && c[0] == key[0] && c[1] == key[1] && c[2] == key[2]) {
        o[0] = o[1] = o[2] = o[3] = 0;
        continue;
      }
      o[0] = c[0];
      o[1] = c[1];
      o[2] = c[2];
      o[3] = 255;
    }
  }
}

}  // namespace

void convert1To32(const unsigned char* rows, const unsigned char* palette, int w, int h, unsigned char* out) {
  convertPalette(rows, palette, w, h, 1, out, [](const unsigned char* r, int x) { return (r[x >> 3] >> (7 - (x & 7))) & 1; });
}

void convert4To32(const unsigned char* rows, const unsigned char* palette, int w, int h, unsigned char* out) {
  convertPalette(rows, palette, w, h, 4, out, [](const unsigned char* r, int x) { return (r[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF; });
}

void convert8To32(const unsigned char* rows, const unsigned char* palette, int w, int h, unsigned char* out) {
  convertPalette(rows, palette, w, h, 8, out, [](const unsigned char* r, int x) { return (int)r[x]; });
}

void convert24To32(const unsigned char* rows, int w, int h, unsigned char* out) {
  const size_t stride = rowSize(w, 24);
  const unsigned char* key = rows;
  for (int y = 0; y < h; y++) {
    const unsigned char* row = rows + stride * (size_t)(h - 1 - y);
    unsigned char* o = out + (size_t)y * w * 4;
    for (int x = 0; x < w; x++, o += 4) {
      const unsigned char* c = row + x * 3;
      if (c[0] == key[0] && c[1] == key[1] && c[2] == key[2]) {
        o[0] = o[1] = o[2] = o[3] = 0;
        continue;
      }
      o[0] = c[0];
      o[1] = c[1];
      o[2] = c[2];
      o[3] = 255;
    }
  }
}

bool getIconRawPixels(const IconDef& def, const ICONDIRENTRY& e, adt::MemoryBuffer& out, bool grey) {
  if (out.Size()) return true;
  const unsigned char* data;
  uint64_t size;
  if (!entryBytes(def, e, data, size)) return false;
  if (checkPngSignature(data, (size_t)size)) return false;
  const int w = edgeOf(e.bWidth), h = edgeOf(e.bHeight);
  int bits = e.wBitCount;
  int paletteEntries = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
  // Bit counts other than 1, 4, 8 and 24 are read as 32.
  int rowBits = w * (bits == 1 || bits == 4 || bits == 8 || bits == 24 ? bits : 32);
  uint64_t rowBytes = (uint64_t)((rowBits + 31) / 32) * 4;
  uint64_t need = 40 + (uint64_t)paletteEntries * 4 + rowBytes * h;
  if (size < need) return false;
  const unsigned char* palette = data + 40;
  const unsigned char* rows = palette + paletteEntries * 4;
  out.SetSize((size_t)w * h * 4);
  unsigned char* dst = out.Data();
  switch (bits) {
    case 1:
      convert1To32(rows, palette, w, h, dst);
      break;
    case 4:
      convert4To32(rows, palette, w, h, dst);
      break;
    case 8:
      convert8To32(rows, palette, w, h, dst);
      break;
    case 24:
      convert24To32(rows, w, h, dst);
      break;
    default:
      for (int y = 0; y < h; y++) memcpy(dst + (size_t)y * w * 4, rows + rowBytes * (uint64_t)(h - 1 - y), (size_t)w * 4);
      break;
  }
  if (grey) greyPixels(dst, (size_t)w * h, false);
  return true;
}

bool iconDefToPixelsUnchecked(const IconDef& def, SvgIcon* svg, gui::ImageDimension d, adt::MemoryBuffer& out,
                              const SvgParameters& parameters, bool grey) {
  if (out.Size()) return true;
  if (d <= 0 || d > 4096) return false;
  if (svg) {
    out.SetSize((size_t)(d * d * 4));
    memset(out.Data(), 0, out.Size());
    svg->renderABGR(out.Data(), (unsigned)d, (unsigned)d, (int)d * 4, parameters);
    if (grey) greyPixels(out.Data(), (size_t)(d * d), true);
    return true;
  }
  ICONDIRENTRY e;
  if (!entryFromIconDefUnchecked(def, d, e)) return false;
  return getIconRawPixels(def, e, out, grey);
}

// Surfaces and PNG

adt::SharedPtr<gui::SdlSurface> createSurfaceFromIcon(const adt::MemoryBuffer& bytes, adt::MemoryBuffer& pixels,
                                                      int size) {
  IconDef def{0, bytes.Data(), bytes.Size(), nullptr, 0};
  if (!validIco(def.ico, def.icoSize)) return nullptr;
  int count = u16(def.ico + 4);
  if (count < 1) return nullptr;
  int chosen = -1, tallest = -1;
  for (int i = 0; i < count && chosen < 0; i++) {
    ICONDIRENTRY e = readEntry(def.ico, i);
    if (size == 256 ? e.bHeight == 0 : e.bHeight == size) chosen = i;
    if (tallest < 0 || edgeOf(e.bHeight) >= edgeOf(readEntry(def.ico, tallest).bHeight)) tallest = i;
  }
  if (chosen < 0) {
    for (int i = 0; i < count; i++)
      if (edgeOf(readEntry(def.ico, i).bHeight) >= edgeOf(readEntry(def.ico, tallest).bHeight)) tallest = i;
    chosen = tallest;
  }
  ICONDIRENTRY e = readEntry(def.ico, chosen);
  const unsigned char* data;
  uint64_t n;
  if (!entryBytes(def, e, data, n)) return nullptr;
  if (checkPngSignature(data, (size_t)n)) {
    if (e.bWidth != 0 || e.bHeight != 0) return nullptr;
    SDL_Surface* s = IMG_LoadTyped_RW(SDL_RWFromConstMem(data, (int)n), 1, "PNG");
    return s ? adt::SharedPtr<gui::SdlSurface>(new gui::SdlSurface(s)) : nullptr;
  }
  pixels.Clear();
  if (!getIconRawPixels(def, e, pixels, false)) return nullptr;
  const int w = edgeOf(e.bWidth), h = edgeOf(e.bHeight);
  // The surface owns its pixels: the caller's buffer may go first.
  SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
  if (!s) return nullptr;
  for (int y = 0; y < h; y++)
    memcpy((unsigned char*)s->pixels + (size_t)y * s->pitch, pixels.Data() + (size_t)y * w * 4, (size_t)w * 4);
  return adt::SharedPtr<gui::SdlSurface>(new gui::SdlSurface(s));
}

namespace {

// An SDL stream that appends what is written to a growable buffer.
struct GrowingWriter {
  static Sint64 size(SDL_RWops* rw) { return (Sint64)buffer(rw)->Size(); }
  static Sint64 seek(SDL_RWops* rw, Sint64 offset, int whence) {
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? position(rw) : (Sint64)buffer(rw)->Size();
    Sint64 p = base + offset;
    if (p < 0) return -1;
    position(rw) = p;
    return p;
  }
  static size_t read(SDL_RWops*, void*, size_t, size_t) { return 0; }
  static size_t write(SDL_RWops* rw, const void* data, size_t size, size_t num) {
    adt::MemoryBuffer* b = buffer(rw);
    size_t n = size * num;
    size_t at = (size_t)position(rw);
    if (at + n > b->Size()) b->SetSize(at + n);
    memcpy(b->Data() + at, data, n);
    position(rw) = (Sint64)(at + n);
    return num;
  }
  static int close(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
  }
  static adt::MemoryBuffer* buffer(SDL_RWops* rw) { return (adt::MemoryBuffer*)rw->hidden.unknown.data1; }
  static Sint64& position(SDL_RWops* rw) { return *(Sint64*)&rw->hidden.unknown.data2; }
};

}  // namespace

bool tools::iconToPng(const adt::MemoryBuffer& ico, adt::MemoryBuffer& png, int size) {
  adt::MemoryBuffer pixels;
  adt::SharedPtr<gui::SdlSurface> s = createSurfaceFromIcon(ico, pixels, size);
  if (!s || !s->sdl() || (int64_t)s->sdl()->h * s->sdl()->pitch == 0) return false;
  adt::MemoryBuffer written;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return false;
  rw->size = GrowingWriter::size;
  rw->seek = GrowingWriter::seek;
  rw->read = GrowingWriter::read;
  rw->write = GrowingWriter::write;
  rw->close = GrowingWriter::close;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &written;
  rw->hidden.unknown.data2 = nullptr;
  if (IMG_SavePNG_RW(s->sdl(), rw, 1) != 0 || written.IsEmpty()) return false;
  png.Append(written.Data(), written.Size());
  return true;
}

// Message-box icons

void draw_icon(int type, int x, int y, int w, int h, bool small) {
  if (type < 1 || type > dialog_icons_count || !paint::draw) return;
  const IconDef& def = dialog_icons[type - 1];
  gui::ImageDimension edge = (small ? 24 : 48) * (gui::ImageDimension)fl_pixel_width;
  ICONDIRENTRY e;
  if (!isIcoIconFormat(def) || !entryFromIconDefUnchecked(def, edge, e)) return;
  if (w < 1) w = (int)edge;
  if (h < 1) h = (int)edge;
  adt::MemoryBuffer pixels;
  if (!getIconRawPixels(def, e, pixels, false)) return;
  SDL_Surface* s = SDL_CreateRGBSurface(0, (int)edge, (int)edge, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
  if (!s) return;
  for (int row = 0; row < (int)edge; row++)
    memcpy((unsigned char*)s->pixels + (size_t)row * s->pitch, pixels.Data() + (size_t)row * edge * 4,
           (size_t)edge * 4);
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
  paint::draw->image(adt::SharedPtr<gui::SdlSurface>(new gui::SdlSurface(s)), x, y, w, h);
}
