// Font descriptors, the resolving lookup, the operating system's fonts and
// the family-name lists.
#include "font_manager.h"

#include <ctype.h>
#include <limits.h>
#include <math.h>
#include <fontconfig/fontconfig.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <unordered_set>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "core/Strings.h"
#include "gui_system.h"

extern int fl_pixel_width;

namespace gui {

const char* const SYSTEM_FONT_NAME = "system";
FontOptions globalFontOptions;

namespace {

unsigned char lowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? (unsigned char)(c + 32) : c; }
uint32_t rotl3(uint32_t v) { return (v << 3) | (v >> 29); }

}  // namespace

bool FontDesc::equals(const FontDesc& other) const {
  if (size != other.size || style != other.style) return false;
  const char* a = name ? name : "";
  const char* b = other.name ? other.name : "";
  for (; *a && *b; a++, b++)
    if (lowerAscii((unsigned char)*a) != lowerAscii((unsigned char)*b)) return false;
  return *a == *b;
}

uint32_t FontDesc::hashCode() const {
  uint32_t h = 0;
  for (const char* p = name ? name : ""; *p; p++) h = rotl3(h) ^ lowerAscii((unsigned char)*p);
  h = rotl3(h) ^ size;
  h = rotl3(h) ^ style;
  return h;
}

double fontSizeToHeight(int size, const FontOptions& options) {
  // Wide enough for any dpi a configuration may give.
  __int128 r = (((__int128)size * options.dpi * 1000) / 72 + 505) / 1000;
  return trunc((double)r * options.textYScale * fl_pixel_width);
}

int heightToFontSize(double height, const FontOptions& options) {
  double v = (height / fl_pixel_width / options.textYScale * 1000 - 505) * 72 / options.dpi / 1000 + 0.5;
  return v >= INT_MAX ? INT_MAX : v <= INT_MIN ? INT_MIN : (int)v;
}

}  // namespace gui

const char* const standardFontNames[] = {"Times New Roman", "Courier New", "Arial"};
const char* const SYSTEM_FILE_NAME = "PTS55E.ttf";

namespace FontFileType {

FontDescriptors descFonts;
FontDescriptors monoDescFonts;
Desc* defaultFondDesc = nullptr;
adt::Array<DescKey> absentFonts;
adt::Array<RasterDesc> rasterFiles;

struct FontDescriptors::Node {
  Desc* desc;
  Node* next;
};

FontDescriptors::FontDescriptors() {
  // Room for 2^20 descriptors; untouched buckets cost no memory.
  bucketCount_ = (uint32_t)adt::findNextHashSize(1398101);
  buckets_ = (Node**)calloc(bucketCount_, sizeof(Node*));
  if (!buckets_) throw std::bad_alloc();
}

FontDescriptors::~FontDescriptors() {
  clear();
  free(buckets_);
}

void FontDescriptors::clear() {
  for (Desc* d : items_) {
    uint32_t b = bucketOf(d->name.c_str(), d->style);
    while (Node* n = buckets_[b]) {
      buckets_[b] = n->next;
      delete n;
    }
    delete d;
  }
  items_.clear();
}

uint32_t FontDescriptors::bucketOf(const char* lowerName, uint8_t style) const {
  uint32_t h = adt::StringHashCode(lowerName);
  h = ((h << 3) | (h >> 29)) ^ style;
  return h % bucketCount_;
}

Desc* FontDescriptors::find(const char* lowerName, uint8_t style) const {
  for (Node* n = buckets_[bucketOf(lowerName, style)]; n; n = n->next)
    if (n->desc->style == style && strcmp(n->desc->name.c_str(), lowerName) == 0) return n->desc;
  return nullptr;
}

Desc* FontDescriptors::insert(const Desc& desc) {
  if (find(desc.name.c_str(), desc.style)) return nullptr;
  Desc* d = new Desc(desc);
  uint32_t b = bucketOf(d->name.c_str(), d->style);
  buckets_[b] = new Node{d, buckets_[b]};
  items_.pushBack(d);
  return d;
}

namespace {

adt::LongString lowered(const char* name) {
  adt::LongString s(name ? name : "");
  s.LowerCase();
  return s;
}

// Id of the next descriptor of a table; ids are 16-bit.
uint16_t nextId(const FontDescriptors& table) {
  uint16_t fontId = (uint16_t)table.count();
  if (fontId != table.count()) adt::assertFailHook("fontId == count()", __FILE__, __LINE__, __func__);
  return fontId;
}

// Misses are looked up by key; the list keeps the order they were found in.
std::unordered_set<std::string>& absentKeys() {
  static std::unordered_set<std::string> keys;
  return keys;
}

void addAbsent(const adt::LongString& name, uint8_t style) {
  if (absentKeys().size() != absentFonts.count()) {
    absentKeys().clear();
    for (const DescKey& k : absentFonts) absentKeys().insert(std::string(k.name.c_str()) + '\0' + (char)k.style);
  }
  if (!absentKeys().insert(std::string(name.c_str()) + '\0' + (char)style).second) return;
  absentFonts.pushBack(DescKey{name, style});
}

}  // namespace

Desc* fontFileType(const char* name, uint8_t style) {
  adt::LongString n = lowered(name);
  if (Desc* d = descFonts.find(n.c_str(), (uint8_t)(style & 0xF3))) return d;
  return descFonts.find(n.c_str(), style);
}

Desc* fontInternFileType(uint8_t style) {
  uint8_t wanted = (uint8_t)(style & 0xF3);
  for (int i = 0; i < descFonts.count(); i++) {
    Desc* d = descFonts.at(i);
    if (d->local) break;
    if (d->style == wanted) return d;
  }
  return descFonts.count() ? descFonts.at(0) : nullptr;
}

Desc* findFontFileType(const char* name, uint8_t style) {
  adt::LongString n = lowered(name);
  if (Desc* d = fontFileType(name, style)) {
    if (d->synthetic) addAbsent(n, (uint8_t)(style & 0xF3));
    return d;
  }
  if (style != 0) {
    addAbsent(n, (uint8_t)(style & 0xF3));
    if (Desc* regular = fontFileType(name, 0)) {
      Desc copy = *regular;
      copy.style = style;
      if (style & 1) copy.options.weight = 0.7;
      if (style & 2) copy.options.skewing = 1.0;
      copy.synthetic = true;
      if (Desc* stored = descFonts.insert(copy)) return stored;
      return descFonts.find(copy.name.c_str(), style);
    }
  }
  addAbsent(n, 0);
  return fontInternFileType(style);
}

void registerBuiltinFonts() {
  if (defaultFondDesc != nullptr)
    adt::assertFailHook("FontFileType::defaultFondDesc == nullptr", __FILE__, __LINE__, __func__);
  struct Builtin {
    const char* name;
    const char* file;
    uint8_t style;
  };
  static const Builtin builtins[] = {
      {gui::SYSTEM_FONT_NAME, "PTS55E.ttf", 0}, {gui::SYSTEM_FONT_NAME, "PTS75F.ttf", 1},
      {gui::SYSTEM_FONT_NAME, "PTS76F.ttf", 3}, {gui::SYSTEM_FONT_NAME, "PTS56F.ttf", 2},
      {"lato", "lato-regular.ttf", 0},          {"lato", "lato-bold.ttf", 1},
      {"lato", "lato-italic.ttf", 2},
  };
  for (const Builtin& b : builtins) {
    Desc d;
    d.id = nextId(descFonts);
    d.name = b.name;
    d.fileName = b.file;
    d.style = b.style;
    Desc* stored = descFonts.insert(d);
    if (!defaultFondDesc) defaultFondDesc = stored;
  }
  for (int i = 0; i < descFonts.count(); i++) {
    Desc* d = descFonts.at(i);
    if (d->fileName != SYSTEM_FILE_NAME) continue;
    d->options.autoKerning = false;
    d->options.givenMask &= (uint16_t)~0x100;
    d->options.textYScale = 1.05;
    d->options.gamma = 1.2;
    d->options.weight = -0.1;
  }
}

}  // namespace FontFileType

// Operating system fonts

namespace {

using FontFileType::Desc;
using FontFileType::descFonts;
using FontFileType::monoDescFonts;

bool isStandardName(const char* family) {
  for (const char* s : standardFontNames)
    if (strcmp(s, family) == 0) return true;
  return false;
}

void registerSystemFont(const char* family, const char* file, uint8_t style, int spacing) {
  Desc d;
  d.id = FontFileType::nextId(descFonts);
  d.name = family;
  d.name.LowerCase();
  d.displayName = family;
  d.fileName = file;
  d.local = true;
  d.style = style;
  d.listed = true;
  descFonts.insert(d);
  if (spacing == FC_MONO || spacing == FC_CHARCELL) {
    d.id = FontFileType::nextId(monoDescFonts);
    monoDescFonts.insert(d);
  }
}

int styleOf(const char* s) {
  if (!strcmp(s, "Regular") || !strcmp(s, "Thin") || !strcmp(s, "Light")) return 0;
  if (!strcmp(s, "Bold")) return 1;
  if (!strcmp(s, "Italic")) return 2;
  if (!strcmp(s, "Bold Italic")) return 3;
  return -1;
}

}  // namespace

void FontFileCache::loadLocalConf() {
  if (localFontsLoaded) return;
  localFontsLoaded = true;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return;
  static const char* const styleNames[] = {"Regular", "Bold", "Italic", "Bold Italic"};
  for (const char* name : standardFontNames) {
    for (int style = 0; style < 4; style++) {
      FcPattern* pattern = FcNameParse((const FcChar8*)name);
      if (!pattern) continue;
      FcPatternAddString(pattern, FC_FONTFORMAT, (const FcChar8*)"TrueType");
      FcPatternAddString(pattern, FC_LANG, (const FcChar8*)"ru");
      FcPatternAddString(pattern, FC_STYLE, (const FcChar8*)styleNames[style]);
      FcConfigSubstitute(config, pattern, FcMatchPattern);
      FcDefaultSubstitute(pattern);
      FcResult result;
      FcPattern* match = FcFontMatch(config, pattern, &result);
      if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
          int spacing = -1;
          if (FcPatternGetInteger(match, FC_SPACING, 0, &spacing) != FcResultMatch) spacing = -1;
          registerSystemFont(name, (const char*)file, (uint8_t)style, spacing);
        }
        FcPatternDestroy(match);
      }
      FcPatternDestroy(pattern);
    }
  }
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_LANG, FC_FILE, FC_SPACING, (char*)nullptr);
  static const char* const formats[] = {"TrueType", "CFF"};
  for (const char* format : formats) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FONTFORMAT, (const FcChar8*)format);
    FcFontSet* set = objects ? FcFontList(config, pattern, objects) : nullptr;
    for (int i = 0; set && i < set->nfont; i++) {
      FcPattern* font = set->fonts[i];
      FcChar8* file = nullptr;
      FcChar8* family = nullptr;
      if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
      if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch || !family) continue;
      if (isStandardName((const char*)family)) continue;
      int spacing = -1;
      if (FcPatternGetInteger(font, FC_SPACING, 0, &spacing) != FcResultMatch) spacing = -1;
      FcChar8* style = nullptr;
      for (int s = 0; s < 2000 && FcPatternGetString(font, FC_STYLE, s, &style) == FcResultMatch; s++) {
        int st = styleOf((const char*)style);
        if (st >= 0) registerSystemFont((const char*)family, (const char*)file, (uint8_t)st, spacing);
      }
    }
    if (set) FcFontSetDestroy(set);
    FcPatternDestroy(pattern);
  }
  if (objects) FcObjectSetDestroy(objects);
  FcConfigDestroy(config);
}

// Family-name lists

namespace core {

namespace {

adt::Array<adt::LongString> dynFontNames;
adt::Array<adt::LongString> dynMonoFontNames;
bool dynFontNamesBuilt = false;
bool dynMonoFontNamesBuilt = false;

bool contains(const adt::Array<adt::LongString>& list, const adt::LongString& name) {
  for (const adt::LongString& s : list)
    if (s == name) return true;
  return false;
}

bool nameLess(const adt::LongString& a, const adt::LongString& b) { return core::compareText(a, b) < 0; }

void collect(adt::Array<adt::LongString>& list, const FontFileType::FontDescriptors& table, size_t fixed) {
  for (int i = 0; i < table.count(); i++) {
    const Desc* d = table.at(i);
    if (!d->listed) continue;
    adt::LongString name = d->displayName.IsEmpty() ? d->name : d->displayName;
    if (isStandardName(name.c_str()) || contains(list, name)) continue;
    list.pushBack(name);
  }
  std::sort(list.begin() + fixed, list.end(), nameLess);
}

void initDynFontNames() {
  if (dynFontNamesBuilt) return;
  dynFontNamesBuilt = true;
  for (const char* s : standardFontNames) dynFontNames.pushBack(adt::LongString(s));
  if (gui::hooks().uiTestRun()) dynFontNames.pushBack(adt::LongString("MS Sans Serif"));
  collect(dynFontNames, descFonts, COUNT_STANDARD_FONT_NAME);
}

void initDynMonoFontNames() {
  if (dynMonoFontNamesBuilt) return;
  dynMonoFontNamesBuilt = true;
  dynMonoFontNames.pushBack(adt::LongString("Courier New"));
  collect(dynMonoFontNames, monoDescFonts, 1);
}

}  // namespace

int globalFontListCount() {
  initDynFontNames();
  return (int)dynFontNames.count();
}

const adt::LongString& globalFontListAt(int index) {
  initDynFontNames();
  return dynFontNames[(size_t)index];
}

int globalMonoFontListCount() {
  initDynMonoFontNames();
  return (int)dynMonoFontNames.count();
}

const adt::LongString& globalMonoFontListAt(int index) {
  initDynMonoFontNames();
  return dynMonoFontNames[(size_t)index];
}

void resetFontLists() {
  dynFontNames.clear();
  dynMonoFontNames.clear();
  dynFontNamesBuilt = dynMonoFontNamesBuilt = false;
}

}  // namespace core
