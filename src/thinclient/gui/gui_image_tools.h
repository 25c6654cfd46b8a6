// Image formats and the image tools of the client tools layer that pictures
// use; each tool is a hook with a plain default until that layer installs
// its own.
#pragma once

#include <stdint.h>

#include "adt/adt_membuf.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"
#include "gui_surface.h"

namespace tools {

enum ImageFormat : uint8_t {
  IMAGE_UNKNOWN = 0,
  IMAGE_BMP = 1,
  IMAGE_ICON = 2,
  IMAGE_WMF = 3,
  IMAGE_EMF = 4,
  IMAGE_GIF = 5,
  IMAGE_JPEG = 6,
  IMAGE_PNG = 7,
  IMAGE_TIFF = 8,
  IMAGE_SVG = 9
};

// Office files kept in an image field.
enum FileFormat : uint8_t { FILE_NONE = 0, FILE_XLS = 1, FILE_XLSX = 2, FILE_DOC = 3, FILE_DOCX = 4 };

}  // namespace tools

namespace gui {

struct ImageToolHooks {
  // The format by content.
  tools::ImageFormat (*determineImageFormat)(const adt::MemoryBuffer& bytes, adt::StringBuffer* diagnostics);
  // PNG bytes of BMP bytes; the output stays empty on failure.
  bool (*bmpToPng)(const adt::MemoryBuffer& bmp, adt::MemoryBuffer& png);
  // The picture's pixel rows, last row first, palettised pictures as 32 bits.
  bool (*getRawBitmap)(Surface* picture, adt::MemoryBuffer& bytes, int& width, int& height, int& bytesPerPixel);
  // Decodes TIFF bytes (which may be replaced by PNG bytes).
  bool (*replaceTiffWithPngAndCreateSurface)(adt::MemoryBuffer& bytes, adt::SharedPtr<SdlSurface>& picture);
  void (*silenceTiffErrors)();
  // A picture of an icon file at a preferred size (-1: the tallest entry);
  // `pixels` may keep the pixel memory. Null when the bytes are no icon.
  adt::SharedPtr<SdlSurface> (*iconSurface)(const adt::MemoryBuffer& bytes, adt::MemoryBuffer& pixels, int size);
};
ImageToolHooks& imageToolHooks();
// Puts the plain defaults back (tests).
void resetImageToolHooks();

// The plain detection by signature.
tools::ImageFormat detectImageFormat(const unsigned char* data, size_t size);

}  // namespace gui
