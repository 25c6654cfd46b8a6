// The font configuration files: the program folder's "font.ini" and the
// server's "fonts.ini".
#include <FL/Enumerations.H>
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "adt/adt_filepath.h"
#include "adt/adt_tagged.h"
#include "common/IniFile.h"
#include "core/Constants.h"
#include "core/Ordinals.h"
#include "core/TypedValue.h"
#include "font_manager.h"

namespace {

using FontFileType::Desc;
using FontFileType::descFonts;

// Values as the core typed-value conversion reads texts.
core::TypedValue typed(const adt::LongString& v, core::ValueType type) {
  core::TypedValue t;
  t.setString(v);
  t.castTo(type);
  return t;
}
// Integers beyond the int range read as its ends.
long confInt(const adt::LongString& v) {
  double n = typed(v, core::VT_INTEGER).number;
  if (!(n > INT_MIN)) return INT_MIN;
  if (n > INT_MAX) return INT_MAX;
  return (long)n;
}
double confReal(const adt::LongString& v) { return typed(v, core::VT_FLOAT).number; }
bool confBool(const adt::LongString& v) { return typed(v, core::VT_BOOLEAN).number != 0; }

struct Conf {
  adt::LongString name;
  adt::LongString file;
  uint8_t style = 0;
  gui::FontOptions options;
  int size = 0;
  int index = 0;
  double ascender = 0;
  double descender = 0;
  double leading = 0;

  void reset() {
    *this = Conf();
    options = gui::globalFontOptions;
    options.givenMask = 0;
  }
};

void setKey(Conf& c, bool isDefault, const adt::LongString& key, const adt::LongString& value) {
  if (value.IsEmpty()) return;
  gui::FontOptions& o = c.options;
  auto real = [&](double& field, uint16_t bit, double lo, double hi) {
    double v = confReal(value);
    if (v < lo || v > hi) return;
    field = v;
    o.givenMask |= bit;
  };
  auto anyReal = [&](double& field, uint16_t bit) {
    field = confReal(value);
    o.givenMask |= bit;
  };
  const char* k = key.c_str();
  if (!strcmp(k, "name")) {
    c.name = value;
  } else if (!strcmp(k, "dpi")) {
    long v = confInt(value);
    if (v >= 72 && v <= 0x7fffffff) {
      o.dpi = (int32_t)v;
      o.givenMask |= 0x0001;
    }
  } else if (!strcmp(k, "glyphVertScale")) {
    real(o.glyphVertScale, 0x0002, 0.25, 2);
  } else if (!strcmp(k, "glyphHorzScale")) {
    real(o.glyphHorzScale, 0x0004, 0.25, 2);
  } else if (!strcmp(k, "gamma")) {
    real(o.gamma, 0x0008, 0.25, 2.5);
  } else if (!strcmp(k, "weight") || !strcmp(k, "normalWeight") || !strcmp(k, "boldWeight")) {
    real(o.weight, 0x0020, -1, 1);
  } else if (!strcmp(k, "skewing")) {
    real(o.skewing, 0x0040, -1, 2);
  } else if (!strcmp(k, "textXScale")) {
    real(o.textXScale, 0x0080, 0.25, 2);
  } else if (!strcmp(k, "autoKerning")) {
    o.autoKerning = confBool(value);
    o.givenMask |= 0x0100;
  } else if (!strcmp(k, "textYScale")) {
    real(o.textYScale, 0x0200, 0.25, 2);
  } else if (!strcmp(k, "extraInterval")) {
    anyReal(o.extraInterval, 0x0400);
  } else if (!strcmp(k, "hinting")) {
    long v = confInt(value);
    if (v >= 0 && v <= 2) {
      o.hinting = (int32_t)v;
      o.givenMask |= 0x0800;
    } else {
      o.givenMask &= (uint16_t)~0x0800;
    }
  } else if (!strcmp(k, "outline")) {
    o.outline = confBool(value);
    o.givenMask |= 0x1000;
  } else if (!strcmp(k, "leadingA")) {
    anyReal(o.leadingA, 0x2000);
  } else if (!strcmp(k, "leadingM")) {
    anyReal(o.leadingM, 0x4000);
  } else if (!strcmp(k, "style")) {
    static const char* names[] = {"bold", "italic", nullptr};
    c.style = (uint8_t)core::string2ordinalset(value, names);
  } else if (!strcmp(k, "size")) {
    long v = confInt(value);
    if (isDefault)
      FL_NORMAL_SIZE = (int)(labs(v) > INT_MAX ? INT_MAX : labs(v));
    else
      c.size = (int)v;
  } else if (!strcmp(k, "index")) {
    c.index = (int)confInt(value);
  } else if (!strcmp(k, "ascender")) {
    c.ascender = (double)confInt(value);
  } else if (!strcmp(k, "descender")) {
    c.descender = (double)confInt(value);
  } else if (!strcmp(k, "leading")) {
    c.leading = (double)confInt(value);
  }
}

// Writes the options a section gave over `base`.
void overlay(gui::FontOptions& base, const gui::FontOptions& given) {
  uint16_t m = given.givenMask;
  if (m & 0x0001) base.dpi = given.dpi;
  if (m & 0x0002) base.glyphVertScale = given.glyphVertScale;
  if (m & 0x0004) base.glyphHorzScale = given.glyphHorzScale;
  if (m & 0x0008) base.gamma = given.gamma;
  if (m & 0x0010) base.approximation = given.approximation;
  if (m & 0x0020) base.weight = given.weight;
  if (m & 0x0040) base.skewing = given.skewing;
  if (m & 0x0080) base.textXScale = given.textXScale;
  if (m & 0x0100) base.autoKerning = given.autoKerning;
  if (m & 0x0200) base.textYScale = given.textYScale;
  if (m & 0x0400) base.extraInterval = given.extraInterval;
  if (m & 0x0800) base.hinting = given.hinting;
  if (m & 0x1000) base.outline = given.outline;
  if (m & 0x2000) base.leadingA = given.leadingA;
  if (m & 0x4000) base.leadingM = given.leadingM;
}

void applyDefault(const Conf& c, bool local) {
  gui::globalFontOptions = gui::FontOptions();
  overlay(gui::globalFontOptions, c.options);
  for (int i = 0; i < descFonts.count(); i++) {
    Desc* d = descFonts.at(i);
    if (d->local == local) d->options = gui::globalFontOptions;
  }
}

void applyRaster(const Conf& c) {
  gui::FontOptions o = gui::globalFontOptions;
  overlay(o, c.options);
  FontFileType::RasterDesc r;
  r.name = c.name;
  r.fileName = c.file;
  r.style = c.style;
  r.pixelHeight = gui::fontSizeToHeight(c.size, o);
  r.size = c.size;
  r.index = c.index;
  r.ascender = c.ascender;
  r.descender = c.descender;
  r.leading = c.leading;
  FontFileType::rasterFiles.pushBack(r);
}

void applyFont(const Conf& c, bool local) {
  if (c.name.IsEmpty()) return;
  adt::LongString file = c.file;
  if (file == "systemfont") {
    if (Desc* builtin = FontFileType::fontInternFileType(c.style)) file = builtin->fileName;
  }
  Desc* d = FontFileType::fontFileType(c.name.c_str(), c.style);
  if (!d) {
    Desc n;
    n.id = (uint16_t)descFonts.count();
    if (n.id != descFonts.count()) adt::assertFailHook("fontId == count()", __FILE__, __LINE__, __func__);
    n.name = c.name;
    n.name.LowerCase();
    n.fileName = file;
    n.local = local;
    n.style = c.style;
    d = descFonts.insert(n);
    if (!d) return;
  }
  if (!local && !FontFileType::findLoader(file.c_str())) {
    adt::LongString path = builtinFontPath(file.c_str());
    FontFileType::loaders.Insert(new FontFileType::FileContentLoader(FontFileType::FileContentLoader::DISK,
                                                                     path.c_str()));
  }
  d->options = gui::globalFontOptions;
  overlay(d->options, c.options);
}

bool isRasterSection(const adt::LongString& name) {
  int n = name.Length();
  return n > 4 && strcmp(name.c_str() + n - 4, ".fon") == 0;
}

}  // namespace

void FontFileCache::applyConf(const char* path, const char* text, bool defaultsPass, bool local) {
  common::IniFile ini(text ? text : "", common::IniOptions{'=', true});
  if (!text) ini.loadFromFile(path);
  Conf c;
  c.reset();
  bool active = false;
  bool isDefault = false;
  auto close = [&]() {
    if (!active) return;
    if (isDefault)
      applyDefault(c, local);
    else if (isRasterSection(c.file))
      applyRaster(c);
    else
      applyFont(c, local);
  };
  for (;;) {
    int kind = ini.readNext();
    if (kind == common::IniFile::End || kind == common::IniFile::BadSection) {
      close();
      return;
    }
    if (kind == common::IniFile::Section) {
      close();
      c.reset();
      isDefault = strcasecmp(ini.section.c_str(), "default") == 0;
      if (isDefault) {
        active = defaultsPass;
      } else {
        c.file = ini.section;
        active = !defaultsPass && !ini.section.IsEmpty();
      }
      continue;
    }
    if (kind == common::IniFile::Key && active) setKey(c, isDefault, ini.key, ini.value);
  }
}

void FontFileCache::applyConf(const char* path, const char* text, bool local) {
  applyDefConf(path, text, local);
  applyFontsConf(path, text, local);
  if (local) loadLocalConf();
}

void FontFileCache::loadSystemConf() {
  FontFileType::registerBuiltinFonts();
  adt::FilePath path(fontRootFolder().c_str());
  path.AppendName(core::getString(core::S_SETTINGS));
  path.AppendName("font.ini");
  applyDefConf(path.c_str(), nullptr, false);
  applyFontsConf(path.c_str(), nullptr, false);
}

void FontFileCache::loadConf() {
  if (confAnswered) return;
  adt::MemoryBuffer body;
  {
    adt::MemoryTaggedWriter w;
    w.PutAnsiUtf8(2, adt::LongString("fonts.ini"));
    w.Flush();
    w.AssignTo(body);
  }
  if (!gui::serverHooks().send(gui::REQUEST_GET_FONTS, body, this))
    requestError(adt::LongString("No connection"), adt::LongString());
}

void FontFileCache::requestComplete(const adt::MemoryBuffer& result) {
  adt::LongString text;
  try {
    adt::TaggedBufferReader r(result);
    while (r.NextTag()) {
      if (r.CurrentTag() != 3) continue;
      adt::MemoryBuffer bytes;
      r.Get(bytes);
      text.Assign((const char*)bytes.Data(), (int)bytes.Size());
    }
  } catch (const adt::Exception&) {
    // A broken answer counts as an empty configuration.
    text.Clear();
  }
  confAnswered = true;
  if (!text.IsEmpty()) {
    applyDefConf(nullptr, text.c_str(), true);
    applyFontsConf(nullptr, text.c_str(), true);
  }
  loadLocalConf();
}

void FontFileCache::requestError(const adt::LongString&, const adt::LongString&) { confAnswered = true; }
