// The icon image list: availability and size choice, the item table of the
// built-in icons, the disk folder, cached images and the server exchange.
#include "global_image_list.h"

#include <SDL2/SDL.h>
#include <stdio.h>
#include <string.h>

#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "adt/adt_filepath.h"
#include "adt/adt_log.h"
#include "adt/adt_tagged.h"
#include "common/svg_renderer.h"
#include "gui_system.h"
#include "icons/builtin_icons.h"

ImageList globalImageList;

namespace {

const int kEdges[] = {16, 24, 32, 48, 64, 128, 256};

adt::LongString iconDiskFolder;
bool hasIconDisk = false;
uint64_t changeNo = 0;

ImageList::IdSet& checkedImages() {
  static ImageList::IdSet set;
  return set;
}

bool contains(const ImageList::IdSet& set, int id) { return set.FindKey(id) != nullptr; }

SvgParameters const& defaultParameters() {
  static const SvgParameters p = DefaultParameters;
  return p;
}

bool readWhole(const char* path, adt::MemoryBuffer& out) {
  adt::File f;
  if (!f.TryOpen(path, 1)) return false;
  size_t n = f.Size();
  out.SetSize(n);
  if (n && f.Read(out.Data(), (unsigned)n) != n) {
    out.Clear();
    return false;
  }
  return true;
}

}  // namespace

namespace gui {

int imageSizeEdge(int size) { return size >= 0 && size <= 6 ? kEdges[size] : 16; }

void draw_image(int id, ImageSize size, int x, int y, bool inactive, const SvgParameters* parameters) {
  globalImageList.draw(id, size, x, y, inactive, parameters);
}

void get_image_content(int id, ImageSize size, adt::MemoryBuffer& out) { globalImageList.getPixels(id, size, out); }

uint64_t imageListChangeNo() { return changeNo; }

}  // namespace gui

adt::LongString getIconErrDefStr(int id, gui::ImageDimension d) {
  adt::StringBuffer s;
  s << "Icon's definition reading error!" << " { " << id << ", " << (long long)d << "x" << (long long)d << " }";
  return adt::LongString(s);
}

// Items

ImageListItem::ImageListItem(int32_t i, gui::ImageDimension d, const IconDef* definition)
    : ImageListKey(i, d), def(definition) {
  if (!def || !checkIconSizeAndFormat(*def, d)) throw adt::Exception(getIconErrDefStr(i, d).c_str());
}

ImageListItem::ImageListItem(const Key& key, const IconDef* definition)
    : ImageListItem(key.id, key.dimension, definition) {}

ImageListItem::~ImageListItem() { delete svgIcon; }

void ImageListItem::getIcon(IconDef& out, SvgIcon*& svg) {
  out = *def;
  if (needParse) {
    needParse = false;
    if (isSvgIconFormat(*def)) {
      svgIcon = new SvgIcon;
      if (!svgIcon->parse(adt::LongString(def->svg, (int)def->svgSize))) {
        delete svgIcon;
        svgIcon = nullptr;
      }
    }
  }
  svg = svgIcon;
}

// The list

ImageList::ImageList() {}

ImageList::~ImageList() {}

void ImageList::reset() {
  hashFilled = false;
  items.Clear();
  loadQueue.Clear();
  knownMissing.Clear();
  sentIds.Clear();
  loading = false;
  checkedImages().Clear();
}

bool ImageList::itemExists(int id, gui::ImageDimension d, bool useTheme) {
  gui::IconCollectionHooks& theme = gui::iconCollection();
  if (useTheme && theme.isExist(id)) {
    IconDef def{id, nullptr, 0, nullptr, 0};
    return theme.getIcon(id, def) && checkIconSizeAndFormat(def, d);
  }
  ImageListItem* item = items.FindKey(ImageListKey::Key{id, d});
  return item && checkIconSizeAndFormat(*item->def, d);
}

bool ImageList::adjustSize(int id, gui::ImageDimension d, gui::ImageDimension& out) {
  if (itemExists(id, d, true)) return true;
  gui::IconCollectionHooks& theme = gui::iconCollection();
  bool themed = theme.isExist(id);
  for (int g : kEdges) {
    if (g > d) break;
    IconDef def{id, nullptr, 0, nullptr, 0};
    if (themed) {
      if (!theme.getIcon(id, def)) continue;
    } else {
      ImageListItem* item = items.FindKey(ImageListKey::Key{id, g});
      if (!item) continue;
      def = *item->def;
    }
    if (checkIconSizeAndFormat(def, g)) out = g;
  }
  return out != d;
}

void ImageList::fillHash(const IconDef* def, gui::ImageDimension d) {
  fillIconFromDisk(def->id);
  ImageListItem* item = items.FindKey(ImageListKey::Key{def->id, d});
  if (item && checkIconSizeAndFormat(*item->def, d)) return;
  if (!item && checkIconSizeAndFormat(*def, d)) items.Insert(new ImageListItem(def->id, d, def));
}

void ImageList::fillHash() {
  if (hashFilled) return;
  hashFilled = true;
  for (int i = 0; i < icons_count; i++) {
    const IconDef* def = &icons[i];
    for (int g : kEdges) fillHash(def, g);
    fillHash(def, 96);
    fillHash(def, 512);
  }
}

void ImageList::fillIconFromDisk(int id) {
  if (!hasIconDisk || contains(checkedImages(), id)) return;
  checkedImages().Insert(id);
  char name[32];
  adt::MemoryBuffer ico, svg;
  snprintf(name, sizeof name, "img%d.ico", id);
  adt::FilePath icoPath(iconDiskFolder.c_str());
  icoPath.AppendName(name);
  bool haveIco = readWhole(icoPath.c_str(), ico);
  snprintf(name, sizeof name, "img%d.svg", id);
  adt::FilePath svgPath(iconDiskFolder.c_str());
  svgPath.AppendName(name);
  bool haveSvg = readWhole(svgPath.c_str(), svg);
  if (!haveIco && !haveSvg) return;
  if (!checkIconFormatFromMemory(ico)) ico.Clear();
  if (!isSvgContent(svg.Data(), (unsigned long)svg.Size())) svg.Clear();
  if (ico.IsEmpty() && svg.IsEmpty()) return;
  gui::iconCollection().addOwnedIcon(id, ico.Data(), ico.Size(), (const char*)svg.Data(), svg.Size());
  loadQueue.DeleteKey(id);
}

gui::StandardImageCacheItem* ImageList::getDataImageFromCache(int id, gui::ImageDimension d, bool inactive,
                                                              const SvgParameters* parameters) {
  fillHash();
  if (!parameters) parameters = &defaultParameters();
  gui::StandardImageKey key;
  key._imageId = id;
  key._dimension = d;
  key._colored = !inactive;
  key._parameters = *parameters;
  if (gui::StandardImageCacheItem* hit = gui::standardImageCache._items.FindKey(key)) return hit;

  fillIconFromDisk(id);
  gui::ImageDimension dOut = d;
  if (!adjustSize(id, d, dOut)) {
    if (!contains(knownMissing, id)) {
      loadQueue.Insert(id);
      knownMissing.Insert(id);
    }
    return nullptr;
  }
  IconDef def{id, nullptr, 0, nullptr, 0};
  SvgIcon* svg = nullptr;
  gui::IconCollectionHooks& theme = gui::iconCollection();
  if (theme.isExist(id)) {
    if (!theme.getIconSvg(id, def, svg)) return nullptr;
  } else if (ImageListItem* item = items.FindKey(ImageListKey::Key{id, dOut})) {
    item->getIcon(def, svg);
  } else {
    return nullptr;
  }

  adt::MemoryBuffer pixels;
  gui::ImageDimension edge = 0;
  bool scale = false, rgba = false;
  ICONDIRENTRY entry;
  bool validIco = isIcoIconFormat(def);
  if (validIco && entryFromIconDefUnchecked(def, d, entry)) {
    edge = d;
  } else if (dOut != d && validIco && entryFromIconDefUnchecked(def, dOut, entry)) {
    edge = dOut;
    scale = fl_pixel_width > 1;
  } else if (svg) {
    edge = d;
    rgba = true;
  } else {
    return nullptr;
  }
  // A chosen bitmap that yields no pixels draws nothing.
  if (!iconDefToPixelsUnchecked(def, rgba ? svg : nullptr, edge, pixels, *parameters, inactive)) return nullptr;

  const Uint32 rmask = rgba ? 0xFF : 0xFF0000, bmask = rgba ? 0xFF0000 : 0xFF;
  SDL_Surface* src = SDL_CreateRGBSurfaceFrom(pixels.Data(), (int)edge, (int)edge, 32, (int)edge * 4, rmask, 0xFF00,
                                              bmask, 0xFF000000);
  if (!src) {
    printf("Error: %s\n", SDL_GetError());
    return nullptr;
  }
  const int side = scale ? (int)d : (int)edge;
  SDL_Surface* dst = SDL_CreateRGBSurface(0, side, side, 32, rmask, 0xFF00, bmask, 0xFF000000);
  if (!dst) {
    printf("Error: %s\n", SDL_GetError());
    SDL_FreeSurface(src);
    return nullptr;
  }
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  int offset = 0;
  if (scale) {
    SDL_BlitScaled(src, nullptr, dst, nullptr);
  } else {
    SDL_BlitSurface(src, nullptr, dst, nullptr);
    offset = (int)((d - edge) / 2);
  }
  SDL_FreeSurface(src);
  auto* item = new gui::StandardImageCacheItem(key, adt::SharedPtr<gui::SdlSurface>(new gui::SdlSurface(dst)),
                                               dst->w, dst->h, offset);
  gui::standardImageCache._items.Insert(item);
  return item;
}

void ImageList::draw(int id, gui::ImageSize size, int x, int y, bool inactive, const SvgParameters* parameters) {
  fillHash();
  gui::ImageDimension d = (gui::ImageDimension)gui::imageSizeEdge(size) * fl_pixel_width;
  if (gui::StandardImageCacheItem* item = getDataImageFromCache(id, d, inactive, parameters)) item->paint(x, y);
}

SDL_Cursor* ImageList::createCursor(int id, gui::ImageSize size, int hotX, int hotY,
                                    const SvgParameters* parameters) {
  fillHash();
  gui::ImageDimension d = (gui::ImageDimension)gui::imageSizeEdge(size) * fl_pixel_width;
  gui::StandardImageCacheItem* item = getDataImageFromCache(id, d, false, parameters);
  if (!item || !item->_image.picture() || !item->_image.picture()->sdl()) return nullptr;
  return SDL_CreateColorCursor(item->_image.picture()->sdl(), hotX, hotY);
}

void ImageList::getPixels(int id, gui::ImageSize size, adt::MemoryBuffer& out) {
  fillHash();
  fillIconFromDisk(id);
  gui::ImageDimension d = (gui::ImageDimension)gui::imageSizeEdge(size) * fl_pixel_width;
  if (!itemExists(id, d, true)) {
    gui::ImageDimension best = 0;
    adjustSize(id, d, best);
    if (best == 0) return;
    d = best;
  }
  IconDef def{id, nullptr, 0, nullptr, 0};
  gui::IconCollectionHooks& theme = gui::iconCollection();
  if (theme.isExist(id)) {
    if (!theme.getIcon(id, def)) return;
  } else if (ImageListItem* item = items.FindKey(ImageListKey::Key{id, d})) {
    def = *item->def;
  } else {
    return;
  }
  ICONDIRENTRY entry;
  if (isSvgIconFormat(def))
    out.Assign(def.svg, (size_t)def.svgSize);
  else if (isIcoIconFormat(def) && entryFromIconDefUnchecked(def, d, entry))
    out.Assign(def.ico, (size_t)def.icoSize);
}

// The server

void ImageList::getIconsFromServer() {
  if (loading || loadQueue.IsEmpty()) return;
  gui::ServerHooks& server = gui::serverHooks();
  if (!server.loggedIn()) {
    loading = false;
    return;
  }
  adt::MemoryTaggedWriter w;
  for (int id : loadQueue) {
    int32_t v = id;
    w.PutRaw(1, &v, 4);
    sentIds.Insert(id);
  }
  w.Flush();
  adt::MemoryBuffer body;
  w.AssignTo(body);
  loading = true;
  if (!server.send(gui::REQUEST_GET_ICONS, body, this)) requestError("No connection", "");
}

void ImageList::requestComplete(const adt::MemoryBuffer& result) {
  changeNo++;
  bool arrived = false;
  try {
    adt::TaggedBufferReader r(result);
    int32_t id = 0;
    while (adt::Tag t = r.NextTag()) {
      if (t == 1) {
        if (r.CurrentTagSize() == 4) r.GetRaw(&id, 4);
      } else if (t == 2) {
        adt::MemoryBuffer ico;
        r.Get(ico);
        gui::iconCollection().addOwnedIcon(id, ico.Data(), ico.Size(), nullptr, 0);
        loadQueue.DeleteKey(id);
        arrived = true;
      } else if (t == 3) {
        adt::LongString svg;
        r.GetAnsi(svg);
        gui::iconCollection().addOwnedSvg(id, svg.c_str(), (size_t)svg.Length());
        loadQueue.DeleteKey(id);
        arrived = true;
      }
    }
  } catch (const adt::Exception& e) {
    adt::StringBuffer line;
    line << "ImageList: task - loading icons, bad answer: " << e.what();
    adt::WriteLog(adt::Err, line);
  }
  if (arrived) gui::standardImageCache.clear();
  for (int id : sentIds) loadQueue.DeleteKey(id);
  loading = false;
  gui::damage_viewport();
}

void ImageList::requestError(const adt::LongString& error, const adt::LongString& detail) {
  changeNo++;
  loading = false;
  loadQueue.Clear();
  adt::StringBuffer line;
  line << "ImageList: task - loading icons" << ", error: " << error << ", detail: " << detail;
  adt::WriteLog(adt::Err, line);
}

void set_icon_disk_folder(const char* folder) {
  hasIconDisk = false;
  if (!folder) return;
  adt::FilePath path(folder);
  path.FullPath();
  path.AppendName("icons");
  if (!adt::File::DirectoryExists(path.c_str())) return;
  iconDiskFolder = path.c_str();
  hasIconDisk = true;
}
