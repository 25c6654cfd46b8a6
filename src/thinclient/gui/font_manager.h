// The font registry: descriptors of families and styles with their files and
// rendering options, the font configuration files, font file loading (disk,
// fontconfig, server), and the fonts that widgets name by number.
#pragma once

#include <SDL2/SDL_surface.h>
#include <stdint.h>

#include "adt/adt_array.h"
#include "adt/adt_hash.h"
#include "adt/adt_membuf.h"
#include "adt/adt_strings.h"
#include "gui_agg_draw.h"
#include "gui_agg_freetype.h"
#include "gui_render_hooks.h"

namespace adt {
class TaggedWriter;
}

namespace gui {

// Family name of the built-in system font.
extern const char* const SYSTEM_FONT_NAME;

// A font request: family, size in points (0: by pixel height) and style
// (bit 0 bold, 1 italic, 2 underline, 3 strike-through).
struct FontDesc {
  const char* name = nullptr;
  uint8_t size = 0;
  uint8_t style = 0;
  // Names compare without regard to case.
  bool equals(const FontDesc& other) const;
  uint32_t hashCode() const;
};

// Pixel height of a point size, and back, with the options' dpi and
// textYScale at the window's pixel scale.
double fontSizeToHeight(int size, const FontOptions& options);
int heightToFontSize(double height, const FontOptions& options);

}  // namespace gui

namespace FontFileType {

// A family name and style served by one font file.
struct Desc {
  uint16_t id = 0;
  adt::LongString name;  // lower case: the key
  adt::LongString displayName;
  adt::LongString fileName;
  bool local = false;
  uint8_t style = 0;
  gui::FontOptions options;
  bool listed = false;
  bool synthetic = false;
};

struct DescKey {
  adt::LongString name;
  uint8_t style;
};

// Descriptors by (lower-case name, style), owned, in insertion order.
class FontDescriptors {
 public:
  FontDescriptors();
  ~FontDescriptors();
  FontDescriptors(const FontDescriptors&) = delete;
  FontDescriptors& operator=(const FontDescriptors&) = delete;

  // The stored descriptor, or null when (name, style) is taken already.
  Desc* insert(const Desc& desc);
  Desc* find(const char* lowerName, uint8_t style) const;
  int count() const { return (int)items_.count(); }
  Desc* at(int index) const { return items_[(size_t)index]; }
  void clear();

 private:
  struct Node;
  uint32_t bucketOf(const char* lowerName, uint8_t style) const;
  Node** buckets_ = nullptr;
  uint32_t bucketCount_ = 0;
  adt::Array<Desc*> items_;
};

// A raster (".fon") font declared for one pixel height.
struct RasterDesc {
  adt::LongString name;
  adt::LongString fileName;
  uint8_t style = 0;
  double pixelHeight = 0;
  int size = 0;
  int index = 0;
  double ascender = 0;
  double descender = 0;
  double leading = 0;
};

// The bytes of one font file, read from disk or requested from the server;
// every file is read or requested at most once per run.
class FileContentLoader : public adt::HashListItem, public gui::ServerReceiver {
 public:
  using KeyType = const char*;
  static uint32_t KeyHashCode(const char* key) { return adt::StringHashCode(key); }
  bool EqualsKey(const char* key) const { return strcmp(name.c_str(), key) == 0; }
  uint32_t HashCode() const override { return adt::StringHashCode(name.c_str()); }

  enum Source { DISK, SERVER };
  // DISK reads the file at `path` at once; SERVER asks for the file name.
  FileContentLoader(Source source, const char* path);
  // Sends the server request for the file.
  void send();

  void requestComplete(const adt::MemoryBuffer& result) override;
  void requestError(const adt::LongString& error, const adt::LongString& detail) override;

  adt::MemoryBuffer content;
  bool done = false;
  bool ok = false;
  adt::LongString error;
  adt::LongString name;

 private:
  Source source_;
};

extern FontDescriptors descFonts;
extern FontDescriptors monoDescFonts;
extern Desc* defaultFondDesc;
extern adt::Array<DescKey> absentFonts;
extern adt::Array<RasterDesc> rasterFiles;
extern adt::HashList<FileContentLoader> loaders;

Desc* fontFileType(const char* name, uint8_t style);
Desc* fontInternFileType(uint8_t style);
Desc* findFontFileType(const char* name, uint8_t style);
// Registers the seven built-in descriptors.
void registerBuiltinFonts();

FileContentLoader* findLoader(const char* name);
bool getSize(const char* name, size_t& size);
bool getResultLoader(const char* name, bool& pending, adt::LongString& error);

}  // namespace FontFileType

extern const char* const standardFontNames[];
constexpr int COUNT_STANDARD_FONT_NAME = 3;
extern const char* const SYSTEM_FILE_NAME;
extern bool useAbsentFontsLog;

// One cached pair of faces for a (height, descriptor, style).
class FontFile : public adt::HashListItem {
 public:
  struct FontKey {
    double height;
    uint16_t descId;
    uint16_t style;  // bit 15: requested by pixel height
  };
  using KeyType = FontKey;
  static uint32_t KeyHashCode(const FontKey& key);
  bool EqualsKey(const FontKey& key) const {
    return height == key.height && descId == key.descId && keyStyle == key.style;
  }
  uint32_t HashCode() const override { return KeyHashCode(FontKey{height, descId, keyStyle}); }

  FontFile(double h, uint16_t id, uint8_t s, bool byHeight)
      : height(h), descId(id), style(s), keyStyle((uint16_t)(s | (byHeight ? 0x8000 : 0))) {}

  double height;
  uint16_t descId;
  uint8_t style;
  uint16_t keyStyle;
  gui::AggFont* vectorFace = nullptr;
  gui::RasterFont* rasterFace = nullptr;
};

class FontFileCache : public gui::ServerReceiver {
 public:
  // The file pair for a descriptor at a height; `pending` is set when the
  // font's own file is still on its way. Throws when a face file cannot be
  // read.
  FontFile* getFile(const FontFileType::Desc& desc, double height, bool byHeight, uint8_t style, bool& pending);
  // Empties both faces of every file; the next getFile refills them.
  void clear();
  static void clearItem(FontFile* file);

  void loadLocalConf();
  // Parses `text`, or the file at `path` when text is null.
  void applyConf(const char* path, const char* text, bool defaultsPass, bool local);
  void applyDefConf(const char* path, const char* text, bool local) { applyConf(path, text, true, local); }
  void applyFontsConf(const char* path, const char* text, bool local) { applyConf(path, text, false, local); }
  void applyConf(const char* path, const char* text, bool local);
  void loadSystemConf();
  void loadConf();

  void requestComplete(const adt::MemoryBuffer& result) override;
  void requestError(const adt::LongString& error, const adt::LongString& detail) override;

  adt::HashList<FontFile> files;
  bool confAnswered = false;
  bool localFontsLoaded = false;

 private:
  FontFile* attachVector(FontFile* file, const FontFileType::Desc& desc, double height, bool byHeight,
                         uint8_t combined, const char* path, adt::MemoryBuffer* buffer);
};

extern FontFileCache fontFileCache;

// The program's folder; fonts live in settings/fonts under it.
void setFontRootFolder(const char* path);
const adt::LongString& fontRootFolder();
// Path of a built-in font file.
adt::LongString builtinFontPath(const char* fileName);

bool isUsedFontsDone();
void storeUsedFontsToWriter(adt::TaggedWriter& writer);
void clearAbsentFontList();
void showAbsentFontsLog();

// A font request at an explicit pixel height.
struct FontHandle {
  gui::FontDesc desc;
  double height = 0;
  bool equals(const FontHandle& other) const { return desc.equals(other.desc) && height == other.height; }
  uint32_t hashCode() const;
};

// One family and style at one pixel height, named by its font number.
class Font : public adt::HashListItem {
 public:
  using KeyType = FontHandle;
  static uint32_t KeyHashCode(const FontHandle& key) { return key.hashCode(); }
  bool EqualsKey(const FontHandle& key) const { return handle().equals(key); }
  uint32_t HashCode() const override { return handle().hashCode(); }

  Font(int number, const FontHandle& handle, const FontFileType::Desc& desc);
  ~Font() override;

  FontHandle handle() const { return FontHandle{desc, height}; }
  // Resolves again when the font has no file or its own file is pending.
  void check();
  void resolve(bool fromPoll = false);
  void updateMetrics();
  static void checkInProcessTimeout(void* data);

  int textWidth(const char* text, int length, gui::DrawOffset offset, double scale);
  double textDoubleWidth(const char* text, int length, gui::DrawOffset offset, double scale);
  double textWidthInLine(const char* text, int length, double& width, double& pen, bool newLine);
  double textWidthInLine(const adt::LongString& text, double& width, double& pen, bool newLine);
  bool updateForEllipsis(char* buffer, int& length, int maxLen, double width, const char* ellipsis,
                         int ellipsisLen);
  bool existUnknownGlyph(const char* text, int length);
  gui::AggFont* aggFont();
  gui::RasterFont* rasterFont();
  // A new surface with the text in `colour` (r | g << 8 | b << 16 | a << 24)
  // on transparent pixels, each side at most maxFontSurfaceSize(sizeFactor).
  virtual SDL_Surface* createSurface(const adt::LongString& text, unsigned colour, gui::DrawOffset offset,
                                     double scale, bool vectorWhenScaled, int sizeFactor, unsigned textFlags);

  int number;
  gui::FontDesc desc;
  double height;
  adt::LongString nameCopy;
  FontFile* _file = nullptr;
  int ascent = 0;
  int descent = 0;
  int lineHeight = 0;
  FontFileType::Desc fileType;
  bool inProcess = false;
};

class FontCache {
 public:
  FontCache();
  // Number of the font for a request, created when missing.
  int getFontHandle(const gui::FontDesc& desc, bool* pending = nullptr);
  Font* getFont(const gui::FontDesc& desc);
  Font* getFont(const FontHandle& handle);
  // An unknown number answers for font 0.
  Font* getFont(int number);
  int count() const { return (int)byNumber.count(); }
  // Drops every font (tests).
  void reset();

  adt::HashList<Font> fonts;
  adt::Array<Font*> byNumber;

 private:
  Font* create(const FontHandle& handle, const FontFileType::Desc& desc);
  friend void clearFontAndTextureCache(bool full);
};

extern FontCache fontCache;

// Drops the text caches and rebuilds the fonts, keeping their numbers.
void clearFontAndTextureCache(bool full);

namespace gui {

int get_font(const FontDesc& desc);
int get_font(const FontDesc& desc, bool& pending);
int get_font(const char* name, uint8_t size, uint8_t style);
int get_font(const char* name, int size, uint8_t style);
int get_font(const char* name, uint8_t size, uint8_t style, bool& pending);
int get_font(const char* name, int size, uint8_t style, bool& pending);
int get_font(int number, uint8_t size, uint8_t style);
int get_font(int number, int size, uint8_t style);
int get_font(int number, uint8_t size, uint8_t style, bool& pending);
int get_font(int number, int size, uint8_t style, bool& pending);
int get_font(int number, FontDesc& desc);
double get_font_charSize(int number);
uint8_t get_font_style(int number);

void set_font(int number);
void set_font(int number, uint8_t size);
void set_font(int number, int size);
void set_font(int number, uint8_t size, uint8_t style);
void set_font(int number, int size, uint8_t style);
void set_font(int number, uint8_t size, uint8_t style, bool& pending);
void set_font(int number, int size, uint8_t style, bool& pending);

// Start of the font system from the program's folder: built-in fonts, the
// folder's configuration, font 0 as the current font, and the toolkit's
// font hooks.
void startFontSystem(const char* rootPath);
// Forgets every descriptor, file, font and loader and puts the toolkit's
// stand-in fonts back (tests).
void resetFontSystem();

}  // namespace gui

namespace core {
void resetFontLists();
int globalFontListCount();
const adt::LongString& globalFontListAt(int index);
int globalMonoFontListCount();
const adt::LongString& globalMonoFontListAt(int index);
}  // namespace core
