// Font files: their bytes from disk or the server, the cached face pairs of
// each descriptor and height, and the used-font store of scheme exports.
#include <string.h>

#include "adt/adt_file.h"
#include "adt/adt_filepath.h"
#include "adt/adt_log.h"
#include "adt/adt_tagged.h"
#include "core/Constants.h"
#include "font_manager.h"

using FontFileType::Desc;
using FontFileType::FileContentLoader;

bool useAbsentFontsLog = false;
FontFileCache fontFileCache;

namespace {

adt::LongString rootFolder(".");

const char* lastComponent(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

FileContentLoader* addLoader(FileContentLoader::Source source, const char* path) {
  FileContentLoader* l = new FileContentLoader(source, path);
  FontFileType::loaders.Insert(l);
  // A server request sent here can be answered (or fail) at once.
  if (source == FileContentLoader::SERVER) l->send();
  return l;
}

uint32_t loadFlagsFor(int hinting) {
  if (hinting == 1) return FT_LOAD_TARGET_LIGHT;
  if (hinting == 2) return FT_LOAD_NO_HINTING;
  return 0;
}

}  // namespace

void setFontRootFolder(const char* path) { rootFolder = path && *path ? path : "."; }
const adt::LongString& fontRootFolder() { return rootFolder; }

adt::LongString builtinFontPath(const char* fileName) {
  adt::FilePath p(rootFolder.c_str());
  p.AppendName(core::getString(core::S_SETTINGS));
  p.AppendName("fonts");
  p.AppendName(fileName);
  return adt::LongString(p.c_str());
}

// Loaders

namespace FontFileType {

adt::HashList<FileContentLoader> loaders;

FileContentLoader::FileContentLoader(Source source, const char* path) : name(lastComponent(path ? path : "")) {
  source_ = source;
  if (source == SERVER) return;
  done = true;
  adt::File f;
  if (!path || !f.TryOpen(path, 1)) return;
  size_t n = f.Size();
  content.SetSize(n);
  if (n && f.Read(content.Data(), (unsigned)n) != n) {
    content.Clear();
    return;
  }
  ok = true;
}

void FileContentLoader::send() {
  adt::MemoryBuffer body;
  adt::MemoryTaggedWriter w;
  w.PutAnsiUtf8(2, name);
  w.Flush();
  w.AssignTo(body);
  if (!gui::serverHooks().send(gui::REQUEST_GET_FONTS, body, this))
    requestError(adt::LongString("No connection"), adt::LongString());
}

void FileContentLoader::requestComplete(const adt::MemoryBuffer& result) {
  try {
    adt::TaggedBufferReader r(result);
    while (adt::Tag t = r.NextTag()) {
      if (t == 1)
        r.GetUtf8(error);
      else if (t == 3)
        r.Get(content);
    }
  } catch (const adt::Exception&) {
    // A broken answer keeps what was read; an empty content fails below.
  }
  done = true;
  ok = !content.IsEmpty();
  if (error.IsEmpty() && content.IsEmpty()) error = "The content is empty";
}

void FileContentLoader::requestError(const adt::LongString&, const adt::LongString&) {
  done = true;
  ok = false;
  error = "The request is completed with an error";
}

FileContentLoader* findLoader(const char* name) { return loaders.FindKey(name ? name : ""); }

bool getSize(const char* name, size_t& size) {
  FileContentLoader* l = findLoader(name);
  if (!l || !l->done || !l->ok) return false;
  size = l->content.Size();
  return true;
}

bool getResultLoader(const char* name, bool& pending, adt::LongString& error) {
  FileContentLoader* l = findLoader(name);
  if (!l) return false;
  pending = !l->done;
  if (l->done) {
    error = l->error;
    if (!l->ok && error.IsEmpty()) error = "Unknown error.";
  }
  return true;
}

}  // namespace FontFileType

bool isUsedFontsDone() {
  bool all = true;
  FontFileType::loaders.forEach([&](FileContentLoader* l) { all = all && l->done; });
  return all;
}

// Files

uint32_t FontFile::KeyHashCode(const FontKey& key) {
  return (adt::DoubleHashCode(key.height) << 16) ^ (((uint32_t)key.descId << 8) | key.style);
}

FontFile* FontFileCache::attachVector(FontFile* file, const Desc& desc, double height, bool byHeight,
                                      uint8_t combined, const char* path, adt::MemoryBuffer* buffer) {
  gui::FontOptions& options = const_cast<Desc&>(desc).options;
  gui::AggFont* face = gui::fontFaceCache.getFont(options, path, buffer, desc.id, combined, height, 0, byHeight);
  face->loadFlags = loadFlagsFor(desc.options.hinting);
  if (!file) {
    file = new FontFile(height, desc.id, combined, byHeight);
    files.Insert(file);
  }
  file->vectorFace = face;
  return file;
}

FontFile* FontFileCache::getFile(const Desc& requested, double height, bool byHeight, uint8_t style,
                                 bool& pending) {
  const Desc* desc = &requested;
  if (!confAnswered && desc->local) desc = FontFileType::fontInternFileType(style);
  const uint8_t combined = (uint8_t)(style | desc->style);
  FontFile::FontKey key{height, desc->id, (uint16_t)(combined | (byHeight ? 0x8000 : 0))};
  FontFile* file = files.FindKey(key);
  if (file && file->vectorFace && !(confAnswered && !file->rasterFace)) return file;

  if (confAnswered) {
    const FontFileType::RasterDesc* entry = nullptr;
    for (const FontFileType::RasterDesc& r : FontFileType::rasterFiles)
      if (r.name == desc->name && r.style == desc->style && r.pixelHeight == height) {
        entry = &r;
        break;
      }
    if (!entry) {
      if (file && file->vectorFace) return file;
    } else if (FileContentLoader* loader = FontFileType::findLoader(entry->fileName.c_str())) {
      if (!loader->done || !loader->ok) {
        pending = !loader->done;
        if (file && file->vectorFace) return file;
      } else {
        const double options[3] = {entry->ascender, entry->descender, entry->leading};
        gui::RasterFont* raster =
            gui::rasterFontHooks().getFont(entry->fileName.c_str(), &loader->content, (unsigned)entry->size,
                                           (unsigned)(style | entry->style), (unsigned)entry->index, options);
        if (raster) {
          if (!file) {
            file = new FontFile(height, desc->id, combined, byHeight);
            files.Insert(file);
          }
          file->rasterFace = raster;
        }
        if (file && file->vectorFace) return file;
      }
    } else {
      addLoader(FileContentLoader::SERVER, entry->fileName.c_str());
      pending = true;
    }
  }

  bool stands = false;
  if (!desc->local) {
    adt::LongString path = builtinFontPath(desc->fileName.c_str());
    file = attachVector(file, *desc, height, byHeight, combined, path.c_str(), nullptr);
    if (!FontFileType::findLoader(desc->fileName.c_str())) addLoader(FileContentLoader::DISK, path.c_str());
    stands = true;
  } else if (desc->listed && !desc->fileName.IsEmpty()) {
    const char* name = lastComponent(desc->fileName.c_str());
    FileContentLoader* loader = FontFileType::findLoader(name);
    if (!loader) loader = addLoader(FileContentLoader::DISK, desc->fileName.c_str());
    pending = false;
    // A file that went missing since it was listed falls back like a
    // missing family instead of failing every text operation.
    if (loader->ok) {
      file = attachVector(file, *desc, height, byHeight, combined, name, &loader->content);
      stands = true;
    }
  } else {
    FileContentLoader* loader = FontFileType::findLoader(desc->fileName.c_str());
    if (!loader) {
      addLoader(FileContentLoader::SERVER, desc->fileName.c_str());
      pending = true;
      stands = file && file->rasterFace;
    } else if (loader->done && loader->ok) {
      return attachVector(file, *desc, height, byHeight, combined, desc->fileName.c_str(), &loader->content);
    } else {
      stands = file && file->rasterFace;
      if (!pending && !loader->done) pending = true;
    }
  }

  if (!desc->local) return file;
  if (file && stands) return file;
  bool ignored = false;
  return getFile(*FontFileType::fontInternFileType(combined), height, byHeight, style, ignored);
}

void FontFileCache::clearItem(FontFile* file) {
  file->vectorFace = nullptr;
  file->rasterFace = nullptr;
}

void FontFileCache::clear() {
  files.forEach([](FontFile* f) { clearItem(f); });
}

// Scheme exports

void storeUsedFontsToWriter(adt::TaggedWriter& writer) {
  FontFileType::loaders.forEach([&](FileContentLoader* l) {
    if (!l->done || !l->ok || l->content.IsEmpty()) return;
    writer.PutAnsiUtf8(2, l->name);
    writer.PutRaw(3, l->content.Data(), l->content.Size());
    for (int i = 0; i < FontFileType::descFonts.count(); i++) {
      const Desc* d = FontFileType::descFonts.at(i);
      if (strcmp(lastComponent(d->fileName.c_str()), l->name.c_str()) != 0) continue;
      const char* word = (d->style & 3) == 3 ? "ItalicBold" : (d->style & 2) ? "Italic" : (d->style & 1) ? "Bold"
                                                                                                       : "Regular";
      adt::StringBuffer family;
      family << d->name << "-" << word;
      writer.PutAnsiUtf8(4, family);
      break;
    }
  });
  writer.Flush();
  useAbsentFontsLog = true;
}

void clearAbsentFontList() { FontFileType::absentFonts.clear(); }

void showAbsentFontsLog() {
  gui::WaitLogHooks& log = gui::waitLogHooks();
  if (!log.available() || !useAbsentFontsLog || FontFileType::absentFonts.isEmpty()) return;
  if (log.appendLine("Не удалось экспортировать ряд шрифтов. Необходимо установить их в систему.")) {
    for (const FontFileType::DescKey& k : FontFileType::absentFonts) {
      static const char* const styles[] = {"", " (жирный)", " (курсив)", " (жирный курсив)"};
      if (k.style > 3) continue;
      adt::StringBuffer line;
      line << "Шрифт: " << k.name << styles[k.style];
      log.appendLine(line.c_str());
    }
  }
  useAbsentFontsLog = false;
}
