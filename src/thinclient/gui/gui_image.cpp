#include "gui_image.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <SDL2/SDL.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <exception>

#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "adt/adt_log.h"
#include "core/FileHelpers.h"
#include "core/ProxyClipboard.h"
#include "global_image_list.h"
#include "gui_agg_draw.h"
#include "gui_draw.h"
#include "fltk/sdl_input.h"
#include "gui_system.h"
#include "nfd/nfd.h"
#include "adt/adt_hooks.h"

namespace gui {

namespace {

// Plain defaults: no menus or message boxes yet; the desktop dialogs and
// the process clipboard.
void logWarning(const char* text, const char* caption, unsigned) {
  adt::StringBuffer line;
  line << (caption ? caption : "") << ": " << (text ? text : "");
  adt::WriteLog(adt::Warn, line);
}
int openDialog(const char* extensions, const char* folder, const char* name, const char** filterNames, int count,
               adt::LongString& path) {
  return NFDOpenDialog(extensions, folder, name, filterNames, count, path, nullptr, 0);
}
int saveDialog(const char* extensions, const char* folder, const char* name, const char** filterNames, int count,
               adt::LongString& path) {
  return NFD_SaveDialog(extensions, folder, name, filterNames, count, path, nullptr, nullptr, 0);
}
const char* dialogError() { return NFD_GetError(); }
bool clipboardBusy() { return core::globalClipboard._state != core::ProxyClipboard::State::Idle; }
bool clipboardReady() { return core::globalClipboard.readyLoadFromClipboard(); }
bool clipboardHas(unsigned format) { return core::globalClipboard.has((core::Clipboard::Format)format); }
void clipboardClear() { core::globalClipboard.clear(); }
void clipboardPreparePaste() { core::globalClipboard.preparePaste(); }
int clipboardLoad(const unsigned* formats, int count, unsigned& chosen) {
  adt::Array<core::Clipboard::Format> wanted;
  for (int i = 0; i < count; i++) wanted.pushBack((core::Clipboard::Format)formats[i]);
  core::Clipboard::Format loaded = core::Clipboard::None;
  core::AsyncBool answer = core::globalClipboard.loadFromClipboard(wanted, loaded, false);
  chosen = loaded;
  return (int)answer;
}
void clipboardRead(unsigned format, adt::MemoryBuffer& out) {
  out.Clear();
  if (format == core::Clipboard::Dib)
    core::globalClipboard.loadImage(out);
  else
    core::globalClipboard.read((core::Clipboard::Format)format, out);
}
void clipboardStoreImage(adt::MemoryBuffer& pixels, int w, int h, int bpp) {
  core::globalClipboard.storeImage(pixels, w, h, bpp);
}

const ImageWidgetHooks plainHooks = {logWarning,     openDialog,           saveDialog,
                                     dialogError,    clipboardBusy,  clipboardReady,       clipboardHas,
                                     clipboardClear, clipboardPreparePaste, clipboardLoad, clipboardRead,
                                     clipboardStoreImage};
ImageWidgetHooks hooks_ = plainHooks;
const adt::HookRegistrar registrar(hooks_, "gui::ImageWidgetHooks");

constexpr unsigned CLIPBOARD_BITMAP = 16, CLIPBOARD_PNG = 32;

bool endsWith(const adt::LongString& s, const char* suffix) {
  size_t n = strlen(suffix), len = (size_t)s.Length();
  return n <= len && memcmp(s.c_str() + len - n, suffix, n) == 0;
}

bool endsWith(const char* s, const char* suffix) {
  size_t n = strlen(suffix), len = strlen(s);
  return n <= len && memcmp(s + len - n, suffix, n) == 0;
}

// `extension` with a dot in front unless it has one.
adt::LongString dotted(const char* extension) {
  adt::LongString d(extension[0] == '.' ? "" : ".");
  d += adt::LongString(extension);
  return d;
}

void appendDotted(adt::LongString& name, const char* extension) {
  adt::LongString d = dotted(extension);
  if (!endsWith(name, d.c_str())) name += d;
}

MenuItem* entry(int id) {
  for (MenuItem* e = Image::STD_IMAGE_ITEMS; e->text; e++)
    if (e->id == id && !e->isSeparator()) return e;
  return nullptr;
}

void setFlag(int id, uint8_t flag, bool on) {
  if (MenuItem* e = entry(id)) e->flags = (uint8_t)(on ? e->flags | flag : e->flags & ~flag);
}

MenuItem imageItem(int id, const char* text) {
  MenuItem m = {};
  m.id = id;
  m.text = text;
  return m;
}

}  // namespace

ImageWidgetHooks& imageWidgetHooks() { return hooks_; }
void resetImageWidgetHooks() { hooks_ = plainHooks; }

MenuItem Image::STD_IMAGE_ITEMS[11] = {
    imageItem(miView, "Просмотр"),
    imageItem(miCopy, "Копировать"),
    imageItem(miPaste, "Вставить"),
    imageItem(miClear, "Очистить"),
    *MenuItem::separator(),
    imageItem(miCenter, "По центру"),
    imageItem(miShowfull, "Показать полностью"),
    *MenuItem::separator(),
    imageItem(miFromfile, "Вставить из файла..."),
    imageItem(miFromnode, "Вставить из узла..."),
    imageItem(miTofile, "Сохранить в файл..."),
};

DynamicMenuItem Image::STD_IMAGE_MENU[12] = {
    {&STD_IMAGE_ITEMS[0], nullptr}, {&STD_IMAGE_ITEMS[1], nullptr}, {&STD_IMAGE_ITEMS[2], nullptr},
    {&STD_IMAGE_ITEMS[3], nullptr}, {&STD_IMAGE_ITEMS[4], nullptr}, {&STD_IMAGE_ITEMS[5], nullptr},
    {&STD_IMAGE_ITEMS[6], nullptr}, {&STD_IMAGE_ITEMS[7], nullptr}, {&STD_IMAGE_ITEMS[8], nullptr},
    {&STD_IMAGE_ITEMS[9], nullptr}, {&STD_IMAGE_ITEMS[10], nullptr}, {nullptr, nullptr},
};

Image::Image() : Widget<Fl_Widget>(nullptr, wsNone) {
  _menu.beforePopupSignal.attach(this, beforePopupMenuHandler);
  _menu.afterPopupSignal.attach(this, afterPopupMenuHandler);
}

Image::Image(adt::MemoryBuffer&& content, Fl_Widget* owner) : Image() {
  _content = std::move(content);
  _menuItems.assign(STD_IMAGE_MENU);
  _popup = &_menu;
  _owner = owner;
  decode();
}

void Image::setStandardPopupMenu() {
  if (_menuItems.sources.isEmpty()) _menuItems.assign(STD_IMAGE_MENU);
  _popup = &_menu;
}

void Image::beforePopupMenuHandler(core::Signal& s) {
  if (Image* img = dynamic_cast<Image*>(s.receiver())) img->beforePopupMenuCallback();
}

void Image::afterPopupMenuHandler(core::Signal& s) {
  Image* img = dynamic_cast<Image*>(s.receiver());
  const MenuItem* item = static_cast<const MenuItem*>(s.data());
  if (img && item) img->afterPopupMenuCallback(item->id);
}

Image::~Image() { Fl::remove_timeout(nullptr, this); }

IImageViewer* Image::viewer() const { return dynamic_cast<IImageViewer*>(_owner); }

void Image::decode() {
  _surface.clear();
  _surface.setImage(_content, false);
  _naturalWidth = _surface.w();
  _naturalHeight = _surface.h();
  relayout();
}

void Image::setContent(adt::MemoryBuffer&& content) {
  _content = std::move(content);
  decode();
}

void Image::initSurface() { decode(); }

void Image::setResourceParams(bool autoSize, bool center, bool stretch, bool proportional, bool showFull) {
  _autoSize = autoSize;
  _center = center;
  _stretch = stretch;
  _proportional = proportional;
  _showFull = showFull;
  calculateBounds();
}

void Image::setParams(bool autoSize, bool center, bool stretch, bool proportional, bool showFull,
                      adt::LongString exportName, adt::LongString fileName, adt::LongString fileExt,
                      tools::ImageFormat format, tools::FileFormat fileFormat, double id) {
  _autoSize = autoSize;
  _center = center;
  _stretch = stretch;
  _proportional = proportional;
  _showFull = showFull;
  _exportName = exportName;
  _fileName = fileName;
  _fileExt = fileExt;
  _format = format;
  _fileFormat = fileFormat;
  _id = id;
  calculateBounds();
}

// Geometry.

void Image::prepareImprovedSurface() {
  _improvedReady = false;
  if (!(_showFull || (_stretch && _proportional))) return;
  SDL_Surface* pic = _surface.picture() ? _surface.picture()->_sdl : nullptr;
  if (!pic || pic->w <= 0 || pic->h <= 0) return;
  double W = pic->w, H = pic->h;
  double m = std::min(w() / W, h() / H);
  if (m > 1 || fabs(m * W - W) * W / 100 < 0.15) return;
  int tw = (int)(W * m), th = (int)(H * m);
  if (tw < 1 || th < 1) return;
  uchar r = 255, g = 255, b = 255;
  if (parent() && parent()->parent()) Fl::get_color(parent()->parent()->color(), r, g, b);
  SDL_Surface* flat = SDL_CreateRGBSurface(0, pic->w, pic->h, 24, 0x00ff0000, 0x0000ff00, 0x000000ff, 0);
  SDL_Surface* small = SDL_CreateRGBSurface(0, tw, th, 24, 0x00ff0000, 0x0000ff00, 0x000000ff, 0);
  if (flat && small) {
    // Transparent parts take the background's colour.
    SDL_FillRect(flat, nullptr, SDL_MapRGB(flat->format, r, g, b));
    SDL_BlitSurface(pic, nullptr, flat, nullptr);
    prepareSurfaceWithScale(flat, small, m, SDL_Color{r, g, b, 255});
    _improved.setSurface(adt::SharedPtr<SdlSurface>(new SdlSurface(small)));
    small = nullptr;
    _improvedReady = true;
  }
  if (flat) SDL_FreeSurface(flat);
  if (small) SDL_FreeSurface(small);
}

void Image::calculateBounds() {
  if (layout_flags() & (LAYOUT_W | LAYOUT_H)) prepareImprovedSurface();
  const Surface& p = _improvedReady && _improved.picture() && _improved.picture()->_sdl ? _improved : _surface;
  int pw = p.w(), ph = p.h();
  _imageX = x();
  _imageY = y();
  _imageWidth = pw;
  _imageHeight = ph;
  bool smaller = w() < pw || h() < ph;
  if ((_proportional && (_stretch || smaller)) || (!_proportional && _showFull && smaller)) {
    if (pw && ph) {
      double ry = (double)h() / ph, rx = (double)w() / pw;
      if (ry > rx) {
        _imageWidth = w();
        _imageHeight = (int)((double)w() / pw * ph);
      } else {
        _imageWidth = (int)((double)h() / ph * pw);
        _imageHeight = h();
      }
    }
  } else if (_stretch) {
    _imageWidth = w();
    _imageHeight = h();
  }
  if (_center) {
    _imageX = x() + (w() - _imageWidth) / 2;
    _imageY = y() + (h() - _imageHeight) / 2;
  }
}

void Image::resize(int x, int y, int w, int h) {
  Fl_Widget::resize(x, y, w, h);
  calculateBounds();
}

void Image::layout() {
  if (_autoSize && _surface.picture() && _surface.picture()->_sdl) {
    int nw = w(), nh = h();
    switch (widgetAlign()) {
      case waNone:
      case waMask:
        nw = _surface.w();
        nh = _surface.h();
        break;
      case waLeft:
      case waRight:
        nw = _surface.w();
        break;
      case waTop:
      case waBottom:
        nh = _surface.h();
        break;
      default:
        break;
    }
    resize(x(), y(), nw, nh);
  }
  calculateBounds();
  Fl_Widget::layout();
}

// Drawing and events.

void Image::draw() {
  bool picture = _surface.picture() && _surface.picture()->_sdl;
  if (_format == tools::IMAGE_UNKNOWN && !picture && !_content.IsEmpty()) {
    fl_push_clip(x(), y(), w(), h());
    if (_fileFormat == tools::FILE_XLS || _fileFormat == tools::FILE_XLSX) {
      draw_image(9082, IMAGE_32, x() + w() / 2 - 16, y() + h() / 2 - 16, false, nullptr);
    } else if (_fileFormat == tools::FILE_DOC || _fileFormat == tools::FILE_DOCX) {
      draw_image(9081, IMAGE_32, x() + w() / 2 - 16, y() + h() / 2 - 16, false, nullptr);
    } else {
      fl_color(labelcolor());
      fl_font(0, FL_NORMAL_SIZE);
      draw_text("Неизвестный формат", x(), y(), w(), h(), 0, false);
    }
    fl_pop_clip();
    return;
  }
  if (_improvedReady && _improved.picture() && _improved.picture()->_sdl) {
    if (w() < _imageWidth || h() < _imageHeight)
      _improved.draw(x(), y());
    else
      _improved.draw(std::max(x(), (int)_imageX), std::max(y(), (int)_imageY));
    return;
  }
  if (w() >= _imageWidth && h() >= _imageHeight)
    _surface.draw(std::max(x(), (int)_imageX), std::max(y(), (int)_imageY), _imageWidth, _imageHeight);
  else
    _surface.draw(x(), y(), x() - _imageX, y() - _imageY, std::min((int)_imageWidth, w()),
                  std::min((int)_imageHeight, h()));
}

int Image::handle(int event) {
  switch (event) {
    case FL_PUSH:
      if (Fl::event_button() == FL_LEFT_MOUSE) {
        waitDoubleClick();
        if (Fl::event_clicks()) {
          if (!_content.IsEmpty()) viewContent();
          return 1;
        }
      }
      break;
    case FL_RELEASE:
      if (Fl::event_state() & FL_BUTTON3) {
        if (_popup) _popup->popup(nullptr);
        return 1;
      }
      break;
    case FL_ENTER:
    case FL_LEAVE:
      return 1;
  }
  return Fl_Widget::handle(event);
}

// The menu.

bool Image::canPaste() const { return hooks_.clipboardHas(CLIPBOARD_BITMAP) || hooks_.clipboardHas(CLIPBOARD_PNG); }

void Image::beforePopupMenuCallback() {
  IImageViewer* v = viewer();
  bool modify = v && v->canModifyData();
  bool content = !_content.IsEmpty();
  setFlag(miPaste, MenuItemFlag::Disabled, !(modify && canPaste()));
  setFlag(miClear, MenuItemFlag::Disabled, !(modify && content));
  setFlag(miFromfile, MenuItemFlag::Disabled, !modify);
  setFlag(miFromnode, MenuItemFlag::Disabled, !modify);
  setFlag(miTofile, MenuItemFlag::Disabled, !content);
  setFlag(miView, MenuItemFlag::Disabled, !content);
  setFlag(miCenter, MenuItemFlag::Checked, _center);
  setFlag(miShowfull, MenuItemFlag::Checked, _showFull);
  if (_naturalWidth == w() && _naturalHeight == h()) {
    setFlag(miCenter, MenuItemFlag::Disabled, true);
    setFlag(miShowfull, MenuItemFlag::Disabled, true);
  } else {
    setFlag(miCenter, MenuItemFlag::Disabled, false);
    setFlag(miShowfull, MenuItemFlag::Disabled, !(w() < _naturalWidth || h() < _naturalHeight));
  }
  bool hide = v && v->privateMode();
  setFlag(miView, MenuItemFlag::Hidden, hide);
  setFlag(miCopy, MenuItemFlag::Hidden, hide);
  setFlag(miTofile, MenuItemFlag::Hidden, hide);
  _menuItems.invalidate();
  _menu.items(_menuItems.items());
}

void Image::afterPopupMenuCallback(int tag) {
  switch (tag) {
    case miView:
      viewContent();
      break;
    case miCopy:
      copyClipboardData();
      break;
    case miPaste:
      if (canPaste()) {
        hooks_.clipboardPreparePaste();
        pasteClipboardData(false);
      }
      break;
    case miClear:
      if (IImageViewer* v = viewer()) {
        v->writeToDatasource(nullptr, adt::LongString(""), adt::LongString(""), tools::IMAGE_UNKNOWN);
        _fileFormat = v->fileFormat();
      }
      break;
    case miCenter:
      _center = !_center;
      calculateBounds();
      redraw();
      break;
    case miShowfull:
      _showFull = !_showFull;
      calculateBounds();
      redraw();
      break;
    case miFromfile:
      importFromFile();
      break;
    case miFromnode: {
      MenuItem* e = entry(miFromnode);
      hooks_.warning("Не реализовано действие пункта меню", e ? e->text : "", 0);
      break;
    }
    case miTofile:
      exportToFile();
      break;
    default:
      break;
  }
}

// The clipboard.

void Image::copyClipboardData() {
  if (hooks_.clipboardBusy()) return;
  hooks_.clipboardClear();
  if (imageToolHooks().determineImageFormat(_content, nullptr) == tools::IMAGE_UNKNOWN) return;
  Surface picture;
  picture.setImage(_content, false);
  adt::MemoryBuffer raw;
  int width = 0, height = 0, bytesPerPixel = 0;
  if (imageToolHooks().getRawBitmap(&picture, raw, width, height, bytesPerPixel))
    hooks_.clipboardStoreImage(raw, width, height, bytesPerPixel);
}

void Image::pasteClipboardDataTimeout(void* data) { static_cast<Image*>(data)->pasteClipboardData(true); }

void Image::pasteClipboardData(bool retry) {
  if (!hooks_.clipboardReady()) return;
  if (!retry && !hooks_.clipboardBusy()) hooks_.clipboardClear();
  const unsigned formats[2] = {CLIPBOARD_BITMAP, CLIPBOARD_PNG};
  unsigned chosen = 0;
  int answer = hooks_.clipboardLoad(formats, 2, chosen);
  if (answer == 0) return;
  if (answer == 2) {
    // The data is still on its way: ask again on the next turn.
    Fl::add_timeout(0.0, pasteClipboardDataTimeout, this);
    return;
  }
  adt::MemoryBuffer bytes;
  if (chosen == CLIPBOARD_BITMAP || chosen == CLIPBOARD_PNG) hooks_.clipboardRead(chosen, bytes);
  if (bytes.IsEmpty()) return;
  tools::ImageFormat format = imageToolHooks().determineImageFormat(bytes, nullptr);
  if (format == tools::IMAGE_UNKNOWN) return;
  if (format == tools::IMAGE_BMP) {
    adt::MemoryBuffer png;
    imageToolHooks().bmpToPng(bytes, png);
    if (png.IsEmpty()) return;
    bytes.MoveFrom(png);
  }
  if (IImageViewer* v = viewer()) {
    v->writeToDatasource(&bytes, adt::LongString(""), adt::LongString(""),
                         imageToolHooks().determineImageFormat(bytes, nullptr));
    _fileFormat = v->fileFormat();
  }
}

// Files.

tools::ImageFormat Image::formatByExtension(const char* path) {
  struct Ending {
    const char* suffix;
    tools::ImageFormat format;
  };
  static const Ending endings[] = {{".bmp", tools::IMAGE_BMP},  {".jpg", tools::IMAGE_JPEG},
                                   {".jpeg", tools::IMAGE_JPEG}, {".png", tools::IMAGE_PNG},
                                   {".gif", tools::IMAGE_GIF},   {".ico", tools::IMAGE_ICON},
                                   {".tif", tools::IMAGE_TIFF},  {".tiff", tools::IMAGE_TIFF},
                                   {".wmf", tools::IMAGE_WMF},   {".emf", tools::IMAGE_EMF}};
  for (const Ending& e : endings)
    if (path && endsWith(path, e.suffix)) return e.format;
  return tools::IMAGE_UNKNOWN;
}

void Image::importFromFile() {
  static const char* names[] = {"Рисунок (*.png, *.jpg, *.jpeg, *.bmp, *.gif, *.ico, *.wmf, *.emf)"};
  adt::LongString path;
  int answer = hooks_.openDialog("png,jpg,jpeg,bmp,gif,ico,wmf,emf", nullptr, nullptr, names, 1, path);
  if (answer == NFD_CANCEL) return;
  if (answer != NFD_OKAY) {
    const char* error = hooks_.dialogError();
    adt::WriteLog(adt::Err, error ? error : "");
    throw adt::Exception(error ? error : "");
  }
  skipClicks();
  adt::File file;
  if (!file.TryOpen(path.c_str(), adt::FILE_READ)) {
    adt::WriteLog(adt::Err, " Problem open imageFile. ");
    return;
  }
  adt::MemoryBuffer bytes;
  try {
    size_t size = file.Size();
    bytes.SetSize(size);
    size_t done = 0;
    while (done < size) {
      unsigned n = file.Read(bytes.Data() + done, (unsigned)std::min<size_t>(size - done, 1u << 30));
      if (n == 0) break;
      done += n;
    }
    bytes.SetSize(done);
  } catch (const std::exception&) {
    adt::WriteLog(adt::Err, " Problem open imageFile. ");
    return;
  }
  _content.MoveFrom(bytes);
  _format = formatByExtension(path.c_str());
  afterImportFromFile(path.c_str());
}

void Image::importFromFileCb(int size, tools::ImageFormat format, char* path) {
  size_t n = size < 0 ? 0 : std::min((size_t)size, _importBuffer.Size());
  _content.Assign(_importBuffer.Data(), n);
  _importBuffer.Clear();
  _format = format;
  afterImportFromFile(path);
}

void Image::afterImportFromFile(const char* path) {
  decode();
  const char* slash = path ? strrchr(path, '/') : nullptr;
  const char* name = slash ? slash + 1 : (path ? path : "");
  const char* dot = strrchr(name, '.');
  adt::LongString fileName(name), extension(dot ? dot + 1 : "");
  if (IImageViewer* v = viewer()) {
    adt::MemoryBuffer copy;
    copy.Assign(_content.Data(), _content.Size());
    v->writeToDatasource(&copy, fileName, extension, _format);
    _fileFormat = v->fileFormat();
  }
}

void Image::getFormatForExport(tools::ImageFormat format, const char** filterName, const char** pattern,
                               const char** extension) {
  struct Row {
    const char* name;
    const char* pattern;
    const char* extension;
  };
  static const Row all = {"Все файлы (*.*)", "*.*", ""};
  static const Row rows[] = {all,
                             {"Bmp (*.bmp)", "bmp", "bmp"},
                             {"Ico (*.ico)", "ico", "ico"},
                             {"Wmf (*.wmf)", "wmf", "wmf"},
                             {"Emf (*.emf)", "emf", "emf"},
                             {"Gif (*.gif)", "gif", "gif"},
                             {"Jpg (*.jpg, *.jpeg)", "jpg,jpeg", "jpg"},
                             {"Png (*.png)", "png", "png"},
                             all,
                             {"SVG (*.svg)", "svg", "svg"}};
  const Row& r = format <= tools::IMAGE_SVG ? rows[format] : all;
  if (filterName) *filterName = r.name;
  if (pattern) *pattern = r.pattern;
  if (extension) *extension = r.extension;
}

adt::LongString Image::getFileNameExtExport() const {
  const char* ext = "";
  getFormatForExport(_format, nullptr, nullptr, &ext);
  adt::LongString name;
  if (!_exportName.IsEmpty()) {
    name = _exportName;
    if (*ext) appendDotted(name, ext);
    return name;
  }
  if (!_fileName.IsEmpty()) {
    name = _fileName;
  } else {
    adt::StringBuffer pic;
    pic << "pic" << _id;
    name = adt::LongString(pic.c_str());
  }
  bool ownFormatOnly = _format == tools::IMAGE_UNKNOWN || _format == tools::IMAGE_TIFF || _format == tools::IMAGE_SVG;
  bool differs = !_fileExt.IsEmpty() &&
                 (ownFormatOnly ? true
                  : _format == tools::IMAGE_JPEG
                      ? strcmp(_fileExt.c_str(), "jpg") != 0 && strcmp(_fileExt.c_str(), "jpeg") != 0
                      : strcmp(_fileExt.c_str(), ext) != 0);
  if (differs) {
    appendDotted(name, _fileExt.c_str());
  } else if (*ext && !endsWith(name, ext) && !(strcmp(ext, "jpg") == 0 && endsWith(name, "jpeg"))) {
    adt::LongString d = dotted(ext);
    if (!endsWith(name, d.c_str())) name += d;
  }
  return name;
}

namespace {

// Writes the bytes next to the target and puts them in its place in one
// step, so that a failed save leaves the old file as it was.
bool replaceFile(const char* path, const adt::MemoryBuffer& bytes, adt::LongString& error) {
  adt::LongString temporary;
  adt::File file;
  for (int attempt = 0; attempt < 100 && !file.IsOpen(); attempt++) {
    adt::StringBuffer name;
    name << path << ".~" << (int)SDL_GetTicks() << attempt;
    temporary = adt::LongString(name.c_str());
    file.TryOpen(temporary.c_str(), adt::FILE_WRITE | adt::FILE_CREATE_NEW);
  }
  if (!file.IsOpen()) {
    error = adt::LongString("не удалось создать файл рядом с ним");
    return false;
  }
  try {
    size_t done = 0;
    while (done < bytes.Size()) {
      unsigned n = (unsigned)std::min<size_t>(bytes.Size() - done, 1u << 30);
      file.Write(bytes.Data() + done, n);
      done += n;
    }
    file.Flush();
    file.Close();
    adt::File::Rename(temporary.c_str(), path);
    return true;
  } catch (const std::exception& e) {
    error = adt::LongString(e.what());
  }
  if (file.IsOpen()) file.Close();
  adt::File::TryDelete(temporary.c_str());
  return false;
}

}  // namespace

void Image::exportToFile() {
  const char *filterName = "", *pattern = "", *ext = "";
  getFormatForExport(_format, &filterName, &pattern, &ext);
  adt::LongString suggested = getFileNameExtExport();
  adt::Array<char> name;
  name.setCount((size_t)suggested.Length() + 1);
  memcpy(name.data(), suggested.c_str(), (size_t)suggested.Length() + 1);
  core::modifyInvalidPathChars(name.data());
  const char* names[] = {filterName};
  adt::LongString path;
  int answer = hooks_.saveDialog(pattern, nullptr, name.data(), names, 1, path);
  if (answer == NFD_CANCEL) return;
  if (answer != NFD_OKAY) {
    const char* error = hooks_.dialogError();
    adt::WriteLog(adt::Err, error ? error : "");
    throw adt::Exception(error ? error : "");
  }
  static const char* const endings[] = {nullptr, ".bmp", ".ico", ".wmf", ".emf", ".gif", nullptr, ".png"};
  if (_format == tools::IMAGE_JPEG) {
    if (!endsWith(path, ".jpg") && !endsWith(path, ".jpeg")) path += adt::LongString(".jpg");
  } else if (_format < sizeof endings / sizeof endings[0] && endings[_format] && !endsWith(path, endings[_format])) {
    path += adt::LongString(endings[_format]);
  }
  adt::LongString error;
  if (!replaceFile(path.c_str(), _content, error)) {
    adt::StringBuffer line;
    line << " Problem open imageFile. " << path.c_str() << ": " << error.c_str();
    adt::WriteLog(adt::Err, line);
    adt::StringBuffer text;
    text << "Не удалось сохранить рисунок в файл \"" << path.c_str() << "\": " << error.c_str();
    hooks_.warning(text.c_str(), "Сохранение рисунка", 0);
  }
}

}  // namespace gui
