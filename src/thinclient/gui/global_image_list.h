// The icon image list: icons by id and size from the theme's collection, a
// disk folder, the server and the built-in table, decoded from ICO or
// rendered from SVG into the standard image cache; and the ICO decoding
// behind it.
#pragma once

#include <SDL2/SDL_mouse.h>
#include <stdint.h>

#include "adt/adt_hash.h"
#include "adt/adt_membuf.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"
#include "common/svg_params.h"
#include "gui_image_size.h"
#include "gui_render_hooks.h"
#include "gui_std_img_cache.h"
#include "gui_surface.h"

class SvgIcon;

namespace gui {

// The edge of a size class; any other value gives 16.
int imageSizeEdge(int size);

void draw_image(int id, ImageSize size, int x, int y, bool inactive, const SvgParameters* parameters);
// The raw content: the SVG text, or the whole ICO file. Leaves `out` alone
// when there is nothing.
void get_image_content(int id, ImageSize size, adt::MemoryBuffer& out);
// Grows with every server answer; cached renderings with icons compare it.
uint64_t imageListChangeNo();

}  // namespace gui

// ICO files as read: a 6-byte header and 16-byte directory entries.
struct ICONDIRENTRY {
  uint8_t bWidth;
  uint8_t bHeight;
  uint8_t bColorCount;
  uint8_t bReserved;
  uint16_t wPlanes;
  uint16_t wBitCount;
  uint32_t dwBytesInRes;
  uint32_t dwImageOffset;
};

bool isSvgIconFormat(const IconDef& def);
// Validity of the ICO bytes; `problems` collects warnings about entries of
// non-standard sizes.
bool isIcoIconFormat(const IconDef& def, adt::StringBuffer* problems = nullptr);
bool checkIconFormatFromMemory(const adt::MemoryBuffer& bytes, adt::StringBuffer* problems = nullptr);
// True when the ICO has a d x d entry, or else when the SVG text is SVG.
bool checkIconSizeAndFormat(const IconDef& def, gui::ImageDimension d);
bool entryFromIconDefUnchecked(const IconDef& def, gui::ImageDimension d, ICONDIRENTRY& entry);
bool checkPngSignature(const unsigned char* bytes, size_t size);
// 32-bit pixels of the icon at d x d, rendered from `svg` when given, else
// decoded from the ICO entry of that size (blue, green, red, alpha). An
// `out` that already holds data is kept as it is.
bool iconDefToPixelsUnchecked(const IconDef& def, SvgIcon* svg, gui::ImageDimension d, adt::MemoryBuffer& out,
                              const SvgParameters& parameters, bool grey);
bool getIconRawPixels(const IconDef& def, const ICONDIRENTRY& entry, adt::MemoryBuffer& out, bool grey);
// Bottom-up bitmap rows (padded to 4 bytes) to top-down 32-bit pixels.
void convert1To32(const unsigned char* rows, const unsigned char* palette, int w, int h, unsigned char* out);
void convert4To32(const unsigned char* rows, const unsigned char* palette, int w, int h, unsigned char* out);
void convert8To32(const unsigned char* rows, const unsigned char* palette, int w, int h, unsigned char* out);
void convert24To32(const unsigned char* rows, int w, int h, unsigned char* out);
// Greys 32-bit pixels in place; `rgba` tells the byte order.
void greyPixels(unsigned char* pixels, size_t count, bool rgba);

// The surface of an ICO file's entry of `size` (or the tallest), which owns
// its pixels; `pixels` receives a copy of them as well.
adt::SharedPtr<gui::SdlSurface> createSurfaceFromIcon(const adt::MemoryBuffer& bytes, adt::MemoryBuffer& pixels,
                                                      int size);

namespace tools {
// PNG bytes of the chosen entry appended to `png`.
bool iconToPng(const adt::MemoryBuffer& ico, adt::MemoryBuffer& png, int size);
}  // namespace tools

// Draws message-box icon `type` (1 warning, 2 question, 3 error,
// 4 information, 5 shield) scaled into the box; a width or height below 1
// means the natural edge.
void draw_icon(int type, int x, int y, int w, int h, bool small);

// Built-in icons by (id, dimension).
class ImageListKey : public adt::HashListItem {
 public:
  struct Key {
    int32_t id;
    gui::ImageDimension dimension;
  };
  using KeyType = Key;
  static uint32_t KeyHashCode(const Key& k) {
    uint32_t id = (uint32_t)k.id;
    return ((id << 3) | (id >> 29)) ^ (uint32_t)k.dimension;
  }
  bool EqualsKey(const Key& k) const { return id == k.id && dimension == k.dimension; }
  uint32_t HashCode() const override { return KeyHashCode(Key{id, dimension}); }

  ImageListKey(int32_t i, gui::ImageDimension d) : id(i), dimension(d) {}
  int32_t id;
  gui::ImageDimension dimension;
};

class ImageListItem : public ImageListKey {
 public:
  // Throws for a dimension the definition does not support.
  ImageListItem(int32_t id, gui::ImageDimension d, const IconDef* def);
  ImageListItem(const Key& key, const IconDef* def);
  ~ImageListItem() override;
  // Copies the definition; parses the SVG on the first call.
  void getIcon(IconDef& out, SvgIcon*& svg);

  const IconDef* def;
  SvgIcon* svgIcon = nullptr;
  bool needParse = true;
};

// "Icon's definition reading error! { id, dxd }"
adt::LongString getIconErrDefStr(int id, gui::ImageDimension d);

class ImageList : public gui::ServerReceiver {
 public:
  ImageList();
  ~ImageList() override;

  void draw(int id, gui::ImageSize size, int x, int y, bool inactive, const SvgParameters* parameters);
  gui::StandardImageCacheItem* getDataImageFromCache(int id, gui::ImageDimension d, bool inactive,
                                                     const SvgParameters* parameters);
  // A colour cursor from the icon (never greyed); the caller owns it.
  SDL_Cursor* createCursor(int id, gui::ImageSize size, int hotX, int hotY, const SvgParameters* parameters);
  void getPixels(int id, gui::ImageSize size, adt::MemoryBuffer& out);
  // Sends one request for every queued id.
  void getIconsFromServer();
  void requestComplete(const adt::MemoryBuffer& result) override;
  void requestError(const adt::LongString& error, const adt::LongString& detail) override;

  bool itemExists(int id, gui::ImageDimension d, bool useTheme);
  bool adjustSize(int id, gui::ImageDimension d, gui::ImageDimension& out);
  void fillHash();
  void fillHash(const IconDef* def, gui::ImageDimension d);
  void fillIconFromDisk(int id);
  // Forgets everything (tests).
  void reset();

  struct IntTraits {
    using ItemType = int;
    using KeyType = int;
    static uint32_t HashKey(int k) { return (uint32_t)k; }
    static bool MatchKey(int item, int k) { return item == k; }
    static int GetKey(int item) { return item; }
  };
  typedef adt::HashTable<IntTraits> IdSet;

  bool hashFilled = false;
  adt::HashList<ImageListItem> items;
  IdSet loadQueue;
  IdSet knownMissing;
  IdSet sentIds;
  bool loading = false;
};

extern ImageList globalImageList;

// The folder "icons" under `folder` when it exists; null forgets it.
void set_icon_disk_folder(const char* folder);
