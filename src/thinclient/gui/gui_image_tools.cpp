// Plain defaults of the image tools.
#include "gui_image_tools.h"

#include "global_image_list.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <ctype.h>
#include <string.h>

#include "global_image_list.h"
#include "gui_memory_stream.h"
#include "adt/adt_hooks.h"

namespace gui {

namespace {

bool starts(const unsigned char* d, size_t n, const char* sig, size_t len, size_t at = 0) {
  return n >= at + len && memcmp(d + at, sig, len) == 0;
}

uint32_t le32(const unsigned char* d) { return d[0] | d[1] << 8 | d[2] << 16 | (uint32_t)d[3] << 24; }

bool svgText(const unsigned char* d, size_t n) {
  size_t i = 0;
  if (starts(d, n, "\xEF\xBB\xBF", 3)) i = 3;
  while (i < n && isspace(d[i])) i++;
  if (i >= n || d[i] != '<') return false;
  if (starts(d, n, "<svg", 4, i)) return true;
  // An XML prolog or comments before the root element.
  size_t end = n < i + 2048 ? n : i + 2048;
  for (size_t k = i; k + 4 <= end; k++)
    if (memcmp(d + k, "<svg", 4) == 0) return true;
  return false;
}

tools::ImageFormat plainDetect(const adt::MemoryBuffer& bytes, adt::StringBuffer*) {
  return detectImageFormat(bytes.Data(), bytes.Size());
}

bool plainBmpToPng(const adt::MemoryBuffer& bmp, adt::MemoryBuffer& png) {
  png.Clear();
  PictureDecodeLimit limit;
  SdlRWOps in(SDL_RWFromConstMem(bmp.Data(), (int)bmp.Size()));
  if (!in.get()) return false;
  SDL_Surface* s = SDL_LoadBMP_RW(in.get(), 0);
  if (!s) return false;
  adt::MemoryBuffer out;
  bool ok = false;
  if (SDL_RWops* rw = memoryWriteStream(out)) ok = IMG_SavePNG_RW(s, rw, 1) == 0;
  SDL_FreeSurface(s);
  if (ok) png.MoveFrom(out);
  return ok;
}

bool plainRawBitmap(Surface* picture, adt::MemoryBuffer& bytes, int& width, int& height, int& bytesPerPixel) {
  bytes.Clear();
  if (!picture || !picture->picture() || !picture->picture()->_sdl) return false;
  SDL_Surface* s = picture->picture()->_sdl;
  SDL_Surface* converted = nullptr;
  if (s->format->BitsPerPixel <= 8) {
    converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!converted) return false;
    s = converted;
  }
  width = s->w;
  height = s->h;
  bytesPerPixel = s->format->BytesPerPixel;
  size_t row = (size_t)width * bytesPerPixel;
  for (int y = height - 1; y >= 0; y--) bytes.Append((const unsigned char*)s->pixels + (size_t)y * s->pitch, row);
  if (converted) SDL_FreeSurface(converted);
  return width > 0 && height > 0;
}

bool noTiff(adt::MemoryBuffer&, adt::SharedPtr<SdlSurface>&) { return false; }
void nothing() {}

const ImageToolHooks plain = {plainDetect, plainBmpToPng, plainRawBitmap, noTiff, nothing, createSurfaceFromIcon};
ImageToolHooks hooks_ = plain;
const adt::HookRegistrar registrar(hooks_, "gui::ImageToolHooks");

}  // namespace

ImageToolHooks& imageToolHooks() { return hooks_; }
void resetImageToolHooks() { hooks_ = plain; }

tools::ImageFormat detectImageFormat(const unsigned char* d, size_t n) {
  if (!d || n == 0) return tools::IMAGE_UNKNOWN;
  if (svgText(d, n)) return tools::IMAGE_SVG;
  if (starts(d, n, "BM", 2)) return tools::IMAGE_BMP;
  if (starts(d, n, "JFIF", 4, 6) || starts(d, n, "Exif", 4, 6) || starts(d, n, "\xFF\xD8\xFF", 3))
    return tools::IMAGE_JPEG;
  if (starts(d, n, "GIF87a", 6) || starts(d, n, "GIF89a", 6)) return tools::IMAGE_GIF;
  if (starts(d, n, "\x89PNG\r\n\x1A\n", 8)) return tools::IMAGE_PNG;
  if (n >= 6 && starts(d, n, "\0\0\1\0", 4) && (d[4] | d[5] << 8) > 0) return tools::IMAGE_ICON;
  if (n >= 44 && le32(d) == 1 && starts(d, n, " EMF", 4, 40)) return tools::IMAGE_EMF;
  if (starts(d, n, "\xD7\xCD\xC6\x9A", 4) || starts(d, n, "\1\0\x9\0", 4) || starts(d, n, "\2\0\x9\0", 4))
    return tools::IMAGE_WMF;
  if (starts(d, n, "II*\0", 4) || starts(d, n, "MM\0*", 4)) return tools::IMAGE_TIFF;
  return tools::IMAGE_UNKNOWN;
}

}  // namespace gui
