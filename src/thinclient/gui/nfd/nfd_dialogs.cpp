// The file dialog entry points over the portal or the system's own dialogs.
#include <ctype.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "adt/adt_log.h"
#include "gui_system.h"
#include "nfd/nfd.h"

adt::LongString _NFD_PORTAL_lastFilePath;

namespace {

bool isSeparator(char c) {
  signed char s = (signed char)c;
  return c == ',' || c == ':' || c == ';' || s <= 0x20;
}

bool isDirectory(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool fileExists(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0;
}

std::string canonical(const std::string& p) {
  char buf[PATH_MAX];
  if (realpath(p.c_str(), buf)) return buf;
  return p;
}

void logPortalError() {
  std::string line = std::string("Ошибка при запуске диалога выбора через портал: ") + NFD_GetError();
  adt::WriteLog(adt::Err, line.c_str());
}

// The filter items of a call: name i with extension group i.
std::vector<nfdnfilteritem_t> filterItems(const char* extensions, const char** names, int count) {
  std::vector<nfdnfilteritem_t> items;
  if (count <= 0) return items;
  adt::Array<adt::LongString> groups;
  extStrToArray(extensions, groups, false);
  for (int i = 0; i < count; i++) items.push_back({names ? names[i] : "", groups[(size_t)i]});
  return items;
}

std::string startFolder(const char* folder) {
  if (folder && *folder) return folder;
  return _NFD_PORTAL_lastUsedDir().c_str();
}

struct OpenOptions {
  bool multiple;
  const std::vector<nfdnfilteritem_t>* items;
  std::string folder;
};

void writeOpenOptions(DBusMessageIter* dict, const char* token, void* data) {
  OpenOptions* o = static_cast<OpenOptions*>(data);
  AppendHandleToken(dict, token);
  if (o->multiple) AppendBoolEntry(dict, STR_MULTIPLE);
  if (!o->items->empty()) AppendOpenFileQueryDictEntryFilters(dict, o->items->data(), (unsigned)o->items->size());
  AppendOpenFileQueryDictEntryCurrentFolder(dict, o->folder.c_str());
}

struct Message {
  DBusMessage* m = nullptr;
  ~Message() {
    if (m) dbus_message_unref(m);
  }
};

// The local path of the first URI of an answer.
nfdresult_t firstPath(DBusMessage* response, std::string& path) {
  DBusMessageIter uri;
  nfdresult_t r = ReadResponseUris(response, uri);
  if (r != NFD_OKAY) return r;
  if (dbus_message_iter_get_arg_type(&uri) != DBUS_TYPE_STRING) {
    NFDi_SetError("D-Bus response signal URI sub iter is not a string.");
    return NFD_ERROR;
  }
  const char* text = nullptr;
  dbus_message_iter_get_basic(&uri, &text);
  char* p = nullptr;
  if (AllocAndCopyFilePath(text, p) != NFD_OKAY) return NFD_ERROR;
  path = p;
  free(p);
  return NFD_OKAY;
}

nfdresult_t finish(nfdresult_t r) {
  if (r == NFD_ERROR) logPortalError();
  return r;
}

}  // namespace

void extStrToArray(const char* text, adt::Array<adt::LongString>& out, bool commaSeparates) {
  if (!text) return;
  const char* p = text;
  for (;;) {
    while (*p && isSeparator(*p)) p++;
    if (!*p) return;
    const char* e = p;
    while (*e && *e != ':' && *e != ';' && (signed char)*e > 0x20 && !(commaSeparates && *e == ',')) e++;
    out.pushBack(adt::LongString(p, (int)(e - p)));
    p = e;
  }
}

adt::LongString _NFD_PORTAL_lastUsedDir() {
  std::string path = canonical(_NFD_PORTAL_lastFilePath.c_str());
  while (!path.empty()) {
    if (isDirectory(path)) return adt::LongString(path.c_str());
    size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
      path.clear();
    else
      path.erase(slash);
  }
  return adt::LongString(canonical(".").c_str());
}

nfdresult_t NFD_OpenDialog(const char* extensions, const char* start, const char* defaultName,
                           const char** filterNames, int filterCount, adt::LongString& path, unsigned* filterNumber,
                           int) {
  const gui::NfdHooks& h = gui::nfdHooks();
  if (h.useOwnDialogs())
    return h.ownOpen(extensions, start, defaultName, filterNames, filterCount, path, filterNumber);
  std::vector<nfdnfilteritem_t> items = filterItems(extensions, filterNames, filterCount);
  OpenOptions o{false, &items, startFolder(start)};
  Message response;
  nfdresult_t r = NFD_DBus_Request("OpenFile", STR_OPEN_FILE, writeOpenOptions, &o, response.m);
  if (r != NFD_OKAY) return finish(r);
  std::string chosen;
  r = firstPath(response.m, chosen);
  if (r == NFD_OKAY) {
    path = adt::LongString(chosen.c_str());
    _NFD_PORTAL_lastFilePath = path;
  }
  return finish(r);
}

nfdresult_t NFDOpenDialog(const char* extensions, const char* start, const char* defaultName,
                          const char** filterNames, int filterCount, adt::LongString& path, unsigned* filterNumber,
                          int unused) {
  if (!gui::hooks().uiTestRun())
    return NFD_OpenDialog(extensions, start, defaultName, filterNames, filterCount, path, filterNumber, unused);
  const gui::NfdHooks& h = gui::nfdHooks();
  std::string name = h.testOpenDialogName();
  std::string folder = h.testFileDirectory();
  if (name.empty() || folder.empty()) {
    adt::WriteLog(adt::Err, "Test path is not specified");
    return NFD_ERROR;
  }
  for (char& c : name)
    if (c == '\\') c = '/';
  for (char& c : folder)
    if (c == '\\') c = '/';
  // The test names a file inside its folder, never a path of its own.
  bool escapes = name[0] == '/';
  for (size_t pos = 0; !escapes && pos <= name.size();) {
    size_t next = name.find('/', pos);
    if (next == std::string::npos) next = name.size();
    if (name.compare(pos, next - pos, "..") == 0) escapes = true;
    pos = next + 1;
  }
  if (escapes) {
    adt::WriteLog(adt::Err, "The file was not found");
    return NFD_ERROR;
  }
  std::string full = folder;
  if (full.back() != '/') full += '/';
  full += name;
  if (!fileExists(full)) {
    adt::WriteLog(adt::Err, "The file was not found");
    return NFD_ERROR;
  }
  path = adt::LongString(full.c_str());
  return NFD_OKAY;
}

nfdresult_t NFD_OpenDialogMultiple(const char* extensions, const char* start, const char* defaultName,
                                   const char** filterNames, int filterCount, adt::Array<adt::LongString>& paths,
                                   int) {
  const gui::NfdHooks& h = gui::nfdHooks();
  if (h.useOwnDialogs()) return h.ownOpenMultiple(extensions, start, defaultName, filterNames, filterCount, paths);
  std::vector<nfdnfilteritem_t> items = filterItems(extensions, filterNames, filterCount);
  OpenOptions o{true, &items, startFolder(start)};
  Message response;
  nfdresult_t r = NFD_DBus_Request("OpenFile", STR_OPEN_FILES, writeOpenOptions, &o, response.m);
  if (r != NFD_OKAY) return finish(r);
  DBusMessageIter uri;
  r = ReadResponseUris(response.m, uri);
  if (r != NFD_OKAY) return finish(r);
  unsigned n = ReadResponseUrisUncheckedGetArraySize(response.m);
  std::vector<std::string> chosen;
  for (unsigned i = 0; i < n; i++) {
    char* p = nullptr;
    // A URI that is not a local file fails the whole dialog.
    if (NFD_PathSet_GetPathN(response.m, i, &p) != NFD_OKAY) return finish(NFD_ERROR);
    chosen.push_back(p);
    free(p);
  }
  paths.setCount(chosen.size());
  for (size_t i = 0; i < chosen.size(); i++) paths[i] = adt::LongString(chosen[i].c_str());
  if (!chosen.empty()) _NFD_PORTAL_lastFilePath = paths[chosen.size() - 1];
  return NFD_OKAY;
}

namespace {

struct SaveOptions {
  const std::vector<nfdnfilteritem_t>* items;
  std::string proposedName;
  std::string proposedExtension;
  std::string folder;
  bool allFiles;
};

void writeSaveOptions(DBusMessageIter* dict, const char* token, void* data) {
  SaveOptions* o = static_cast<SaveOptions*>(data);
  AppendHandleToken(dict, token);
  const std::vector<nfdnfilteritem_t>& items = *o->items;
  if (!items.empty()) {
    int match = -1;
    DBusMessageIter entry, variant, array;
    const char* key = STR_FILTERS;
    dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "a(sa(us))", &variant);
    dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "(sa(us))", &array);
    for (size_t i = 0; i < items.size(); i++) {
      if (match < 0 && !o->proposedExtension.empty()) {
        if (AppendSingleFilterCheckExtn(&array, items[i], o->proposedExtension.c_str())) match = (int)i;
      } else {
        AppendSingleFilter(&array, items[i]);
      }
    }
    if (o->allFiles) AppendWildcardFilter(&array);
    dbus_message_iter_close_container(&variant, &array);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(dict, &entry);

    key = STR_CURRENT_FILTER;
    dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "(sa(us))", &variant);
    if (match >= 0)
      AppendSingleFilter(&variant, items[(size_t)match]);
    else if (o->allFiles)
      AppendWildcardFilter(&variant);
    else
      AppendSingleFilter(&variant, items[0]);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(dict, &entry);
  }
  if (!o->proposedName.empty()) AppendStringEntry(dict, STR_CURRENT_NAME, o->proposedName.c_str());
  AppendOpenFileQueryDictEntryCurrentFolder(dict, o->folder.c_str());
  if (!o->proposedName.empty()) {
    std::string file = o->folder;
    if (file.empty() || file.back() != '/') file += '/';
    file += o->proposedName;
    if (fileExists(file)) AppendBytesEntry(dict, STR_CURRENT_FILE, file.c_str());
  }
}

// The first pattern of the chosen filter, when the answer names one.
void chosenPattern(DBusMessageIter value, std::string& pattern) {
  if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_STRUCT) return;
  DBusMessageIter filter;
  dbus_message_iter_recurse(&value, &filter);
  if (!dbus_message_iter_next(&filter) || dbus_message_iter_get_arg_type(&filter) != DBUS_TYPE_ARRAY) return;
  DBusMessageIter patterns;
  dbus_message_iter_recurse(&filter, &patterns);
  if (dbus_message_iter_get_arg_type(&patterns) != DBUS_TYPE_STRUCT) return;
  DBusMessageIter item;
  dbus_message_iter_recurse(&patterns, &item);
  if (dbus_message_iter_get_arg_type(&item) != DBUS_TYPE_UINT32) return;
  dbus_uint32_t kind = 1;
  dbus_message_iter_get_basic(&item, &kind);
  if (kind != 0 || !dbus_message_iter_next(&item) || dbus_message_iter_get_arg_type(&item) != DBUS_TYPE_STRING)
    return;
  const char* p = nullptr;
  dbus_message_iter_get_basic(&item, &p);
  pattern = p ? p : "";
}

}  // namespace

nfdresult_t NFD_SaveDialog(const char* extensions, const char* start, const char* defaultName,
                           const char** filterNames, int filterCount, adt::LongString& path, unsigned* filterNumber,
                           const char* defaultExtension, int allFiles) {
  const gui::NfdHooks& h = gui::nfdHooks();
  if (h.useOwnDialogs())
    return h.ownSave(extensions, start, defaultName, filterNames, filterCount, path, filterNumber, nullptr, allFiles);
  struct ResetWildcard {
    ~ResetWildcard() { KQ19_USE_WILDCARD = 1; }
  } reset;
  SaveOptions o;
  std::string name = defaultName ? defaultName : "";
  if (!name.empty() && name.find('.') != std::string::npos)
    o.proposedName = name;
  else if (!name.empty() && defaultExtension && *defaultExtension)
    o.proposedName = name + "." + defaultExtension;
  size_t dot = o.proposedName.rfind('.');
  if (dot != std::string::npos) o.proposedExtension = o.proposedName.substr(dot + 1);
  std::vector<nfdnfilteritem_t> items = filterItems(extensions, filterNames, filterCount);
  o.items = &items;
  o.folder = startFolder(start);
  KQ19_USE_WILDCARD = allFiles;
  o.allFiles = KQ19_USE_WILDCARD != 0;

  Message response;
  nfdresult_t r = NFD_DBus_Request("SaveFile", STR_SAVE_FILE, writeSaveOptions, &o, response.m);
  if (r != NFD_OKAY) return finish(r);
  DBusMessageIter results;
  r = ReadResponseResults(response.m, results);
  if (r != NFD_OKAY) return finish(r);
  std::string uri, pattern;
  bool haveUri = false;
  r = NFD_OKAY;
  if (dbus_message_iter_get_arg_type(&results) != DBUS_TYPE_ARRAY) {
    NFDi_SetError("D-Bus response signal argument is not an array.");
    return finish(NFD_ERROR);
  }
  DBusMessageIter dict;
  dbus_message_iter_recurse(&results, &dict);
  while (dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY) {
    DBusMessageIter entry;
    dbus_message_iter_recurse(&dict, &entry);
    if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) {
      NFDi_SetError("D-Bus response signal dict entry does not start with a string.");
      return finish(NFD_ERROR);
    }
    const char* key = nullptr;
    dbus_message_iter_get_basic(&entry, &key);
    if (!dbus_message_iter_next(&entry)) {
      NFDi_SetError("D-Bus response signal dict entry is missing one or more arguments.");
      return finish(NFD_ERROR);
    }
    if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT) {
      NFDi_SetError("D-Bus response signal dict entry value is not a variant.");
      return finish(NFD_ERROR);
    }
    DBusMessageIter value;
    dbus_message_iter_recurse(&entry, &value);
    if (strcmp(key, "uris") == 0) {
      if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_ARRAY) {
        NFDi_SetError("D-Bus response signal URI iter is not an array.");
        return finish(NFD_ERROR);
      }
      DBusMessageIter first;
      dbus_message_iter_recurse(&value, &first);
      if (dbus_message_iter_get_arg_type(&first) != DBUS_TYPE_STRING) {
        NFDi_SetError("D-Bus response signal URI sub iter is not a string.");
        return finish(NFD_ERROR);
      }
      const char* u = nullptr;
      dbus_message_iter_get_basic(&first, &u);
      uri = u ? u : "";
      haveUri = true;
    } else if (strcmp(key, STR_CURRENT_FILTER) == 0) {
      chosenPattern(value, pattern);
    }
    dbus_message_iter_next(&dict);
  }
  if (!haveUri) {
    NFDi_SetError("D-Bus response signal has no URI field.");
    return finish(NFD_ERROR);
  }
  char* decoded = nullptr;
  if (AllocAndCopyFilePath(uri.c_str(), decoded) != NFD_OKAY) return finish(NFD_ERROR);
  std::string chosen = decoded;
  free(decoded);
  // Completes a name without extension from the chosen filter's pattern.
  size_t mark = uri.find_last_of("./");
  if (mark != std::string::npos && uri[mark] == '/' && pattern.size() >= 2 && pattern[0] == '*' && pattern[1] == '.')
    chosen += pattern.substr(1);
  if (filterNumber) {
    *filterNumber = 0;
    std::string test = pattern;
    if (test.empty()) {
      size_t d = chosen.rfind('.');
      if (d != std::string::npos) test = "*" + chosen.substr(d);
    }
    if (!test.empty()) {
      for (size_t i = 0; i < items.size(); i++) {
        if (test.find(items[i].spec.c_str()) != std::string::npos) {
          *filterNumber = (unsigned)(i + 1);
          break;
        }
      }
    }
  }
  path = adt::LongString(chosen.c_str());
  _NFD_PORTAL_lastFilePath = path;
  return NFD_OKAY;
}

nfdresult_t NFD_PickFolder(const char* start, const char* title, adt::LongString& folder) {
  const gui::NfdHooks& h = gui::nfdHooks();
  if (h.useOwnDialogs() || VERSION_PORTAL_FILE_CHOOSER <= 2) return h.ownPickFolder(start, title, folder);
  std::string from = startFolder(start);
  unsigned v = 0;
  if (!NFD_DBus_GetVersion(v)) return finish(NFD_ERROR);
  VERSION_PORTAL_FILE_CHOOSER = v;
  if (v < 3) {
    NFDi_SetFormattedError(
        "The xdg-desktop-portal installed on this system does not support a folder picker; at least version 3 of "
        "the org.freedesktop.portal.FileChooser interface is required but the installed interface version is %u.",
        v);
    return finish(NFD_ERROR);
  }
  Message response;
  nfdresult_t r = NFD_DBus_OpenFile(response.m, nullptr, 0, from.c_str());
  if (r != NFD_OKAY) return finish(r);
  std::string chosen;
  r = firstPath(response.m, chosen);
  if (r == NFD_OKAY) {
    folder = adt::LongString(chosen.c_str());
    _NFD_PORTAL_lastFilePath = folder;
  }
  return finish(r);
}
