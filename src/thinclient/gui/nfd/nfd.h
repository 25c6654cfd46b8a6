// File dialogs: the system's own ones or the desktop's file-chooser portal.
#pragma once

#include <dbus/dbus.h>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

// 0 error (text in NFD_GetError()), 1 chosen, 2 cancelled.
typedef int nfdresult_t;
enum { NFD_ERROR = 0, NFD_OKAY = 1, NFD_CANCEL = 2 };

struct nfdnfilteritem_t {
  const char* name;
  adt::LongString spec;
};

// Portal connection and request cycle.
int NFD_InitPortal();
void NFD_QuitPortal();
const char* NFD_GetError();
unsigned NFD_DBus_GetPortalFileChooserVersion();
bool NFD_DBus_GetVersion(unsigned& version);
adt::LongString getWindowHandleString();
char* MakeUniqueObjectPath(const char** token);
nfdresult_t NFD_DBus_OpenFile(DBusMessage*& response, const nfdnfilteritem_t* items, unsigned count,
                              const char* folder);
void NFDi_SetError(const char* text);
void NFDi_SetFormattedError(const char* format, ...) __attribute__((format(printf, 1, 2)));
extern unsigned VERSION_PORTAL_FILE_CHOOSER;

// Entry points.
nfdresult_t NFD_OpenDialog(const char* extensions, const char* startFolder, const char* defaultName,
                           const char** filterNames, int filterCount, adt::LongString& path, unsigned* filterNumber,
                           int unused);
nfdresult_t NFDOpenDialog(const char* extensions, const char* startFolder, const char* defaultName,
                          const char** filterNames, int filterCount, adt::LongString& path, unsigned* filterNumber,
                          int unused);
nfdresult_t NFD_OpenDialogMultiple(const char* extensions, const char* startFolder, const char* defaultName,
                                   const char** filterNames, int filterCount, adt::Array<adt::LongString>& paths,
                                   int unused);
nfdresult_t NFD_SaveDialog(const char* extensions, const char* startFolder, const char* defaultName,
                           const char** filterNames, int filterCount, adt::LongString& path, unsigned* filterNumber,
                           const char* defaultExtension, int allFiles);
nfdresult_t NFD_PickFolder(const char* startFolder, const char* title, adt::LongString& folder);
void extStrToArray(const char* text, adt::Array<adt::LongString>& out, bool commaSeparates);
adt::LongString _NFD_PORTAL_lastUsedDir();
extern adt::LongString _NFD_PORTAL_lastFilePath;

// Request options and answers.
extern int KQ19_USE_WILDCARD;
extern const char* const STR_OPEN_FILE;
extern const char* const STR_OPEN_FILES;
extern const char* const STR_SAVE_FILE;
extern const char* const STR_SELECT_FOLDER;
extern const char* const STR_ALL_FILES;
// Option keys of a portal request.
extern const char* const STR_MULTIPLE;
extern const char* const STR_DIRECTORY;
extern const char* const STR_FILTERS;
extern const char* const STR_CURRENT_FILTER;
extern const char* const STR_CURRENT_NAME;
extern const char* const STR_CURRENT_FOLDER;
extern const char* const STR_CURRENT_FILE;
void AppendSingleFilter(DBusMessageIter* iter, const nfdnfilteritem_t& item);
bool AppendSingleFilterCheckExtn(DBusMessageIter* iter, const nfdnfilteritem_t& item, const char* extension);
void AppendWildcardFilter(DBusMessageIter* iter);
void AppendOpenFileQueryDictEntryFilters(DBusMessageIter* iter, const nfdnfilteritem_t* items, unsigned count);
void AppendOpenFileQueryDictEntryCurrentFolder(DBusMessageIter* iter, const char* path);
nfdresult_t ReadResponseResults(DBusMessage* message, DBusMessageIter& iter);
nfdresult_t ReadResponseUris(DBusMessage* message, DBusMessageIter& iter);
unsigned ReadResponseUrisUncheckedGetArraySize(DBusMessage* message);
nfdresult_t NFD_PathSet_GetPathN(DBusMessage* message, unsigned index, char** path);
nfdresult_t AllocAndCopyFilePath(const char* uri, char*& path);
bool TryUriDecodeLen(const char* text, size_t& length, const char*& end);

// One request of `method`: the options are written by `writeOptions`; on 1
// `response` holds the answer, which the caller releases.
nfdresult_t NFD_DBus_Request(const char* method, const char* title,
                             void (*writeOptions)(DBusMessageIter* dict, const char* token, void* data), void* data,
                             DBusMessage*& response);
void AppendHandleToken(DBusMessageIter* dict, const char* token);
void AppendStringEntry(DBusMessageIter* dict, const char* key, const char* value);
void AppendBoolEntry(DBusMessageIter* dict, const char* key);
void AppendBytesEntry(DBusMessageIter* dict, const char* key, const char* text);

namespace gui {

// Services of the system's own file dialogs and of the UI test framework.
struct NfdHooks {
  // Non-zero: the system's own dialogs serve the calls.
  int (*useOwnDialogs)();
  nfdresult_t (*ownOpen)(const char* extensions, const char* startFolder, const char* defaultName,
                         const char** filterNames, int filterCount, adt::LongString& path, unsigned* filterNumber);
  nfdresult_t (*ownOpenMultiple)(const char* extensions, const char* startFolder, const char* defaultName,
                                 const char** filterNames, int filterCount, adt::Array<adt::LongString>& paths);
  nfdresult_t (*ownSave)(const char* extensions, const char* startFolder, const char* defaultName,
                         const char** filterNames, int filterCount, adt::LongString& path, unsigned* filterNumber,
                         const char* defaultExtension, int allFiles);
  nfdresult_t (*ownPickFolder)(const char* startFolder, const char* title, adt::LongString& folder);
  // UI test runs: the folder of the test's files and the name the open dialog returns.
  const char* (*testFileDirectory)();
  const char* (*testOpenDialogName)();
  // Limits of one portal request, in milliseconds.
  int callTimeoutMs;
  int answerTimeoutMs;
};
NfdHooks& nfdHooks();

}  // namespace gui
