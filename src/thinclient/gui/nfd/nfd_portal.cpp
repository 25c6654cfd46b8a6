// The desktop file-chooser portal: connection, request cycle, request
// options and the reading of answers.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/random.h>

#include <string>

#include "adt/adt_clock.h"
#include "adt/adt_log.h"
#include "gui_system.h"
#include "gui_window.h"
#include "nfd/nfd.h"
#include "adt/adt_hooks.h"

namespace {

DBusConnection* dbus_conn = nullptr;
const char* dbus_unique_name = nullptr;
DBusError dbus_err;
bool dbus_err_initialised = false;
adt::LongString KQ19_PARENT_WINDOW;
char g_errorstr[1024];
char owned_err[1024];

const char* const PORTAL_SERVICE = "org.freedesktop.portal.Desktop";
const char* const PORTAL_PATH = "/org/freedesktop/portal/desktop";
const char* const REQUEST_INTERFACE = "org.freedesktop.portal.Request";

const char* const STR_HANDLE_TOKEN = "handle_token";
const char* const STR_ASTERISK = "*";

void replaceError(DBusError& fresh) {
  if (dbus_err_initialised) dbus_error_free(&dbus_err);
  dbus_move_error(&fresh, &dbus_err);
  dbus_err_initialised = true;
}

// Sets the error text from a failed libdbus call.
void setDBusError(DBusError& err) {
  replaceError(err);
  NFDi_SetError(dbus_err.message ? dbus_err.message : "D-Bus error");
}

int defaultOwn() { return 0; }
nfdresult_t noOwnOpen(const char*, const char*, const char*, const char**, int, adt::LongString&, unsigned*) {
  NFDi_SetError("The system's own file dialogs are not available.");
  return NFD_ERROR;
}
nfdresult_t noOwnMultiple(const char*, const char*, const char*, const char**, int, adt::Array<adt::LongString>&) {
  NFDi_SetError("The system's own file dialogs are not available.");
  return NFD_ERROR;
}
nfdresult_t noOwnSave(const char*, const char*, const char*, const char**, int, adt::LongString&, unsigned*,
                      const char*, int) {
  NFDi_SetError("The system's own file dialogs are not available.");
  return NFD_ERROR;
}
nfdresult_t noOwnFolder(const char*, const char*, adt::LongString&) {
  NFDi_SetError("The system's own file dialogs are not available.");
  return NFD_ERROR;
}
const char* emptyText() { return ""; }

}  // namespace

unsigned VERSION_PORTAL_FILE_CHOOSER = 0;

gui::NfdHooks& gui::nfdHooks() {
  static NfdHooks hooks = {defaultOwn, noOwnOpen, noOwnMultiple, noOwnSave, noOwnFolder, emptyText, emptyText,
                           30000,      3600000};
  static const adt::HookRegistrar registrar(hooks, "gui::NfdHooks");
  return hooks;
}

// Error store.

void NFDi_SetError(const char* text) {
  if (!text) text = "";
  size_t n = strlen(text);
  if (n >= sizeof(g_errorstr)) {
    adt::WriteLog(adt::Err, text);
    n = sizeof(g_errorstr) - 1;
  }
  memcpy(g_errorstr, text, n);
  g_errorstr[n] = 0;
}

void NFDi_SetFormattedError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(owned_err, sizeof(owned_err), format, args);
  va_end(args);
  NFDi_SetError(owned_err);
}

const char* NFD_GetError() { return g_errorstr; }

// Connection.

bool NFD_DBus_GetVersion(unsigned& version) {
  DBusMessage* query = dbus_message_new_method_call(PORTAL_SERVICE, PORTAL_PATH, "org.freedesktop.DBus.Properties",
                                                    "Get");
  const char* iface = "org.freedesktop.portal.FileChooser";
  const char* prop = "version";
  dbus_message_append_args(query, DBUS_TYPE_STRING, &iface, DBUS_TYPE_STRING, &prop, DBUS_TYPE_INVALID);
  DBusError err;
  dbus_error_init(&err);
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(dbus_conn, query, 1500, &err);
  dbus_message_unref(query);
  if (!reply) {
    setDBusError(err);
    return false;
  }
  bool ok = false;
  DBusMessageIter iter;
  if (!dbus_message_iter_init(reply, &iter)) {
    NFDi_SetError("D-Bus reply for version query is missing an argument.");
  } else if (dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_VARIANT) {
    NFDi_SetError("D-Bus reply for version query is not a variant.");
  } else {
    DBusMessageIter sub;
    dbus_message_iter_recurse(&iter, &sub);
    if (dbus_message_iter_get_arg_type(&sub) != DBUS_TYPE_UINT32) {
      NFDi_SetError("D-Bus reply for version query is not a uint32.");
    } else {
      dbus_uint32_t v = 0;
      dbus_message_iter_get_basic(&sub, &v);
      version = v;
      ok = true;
    }
  }
  dbus_message_unref(reply);
  return ok;
}

unsigned NFD_DBus_GetPortalFileChooserVersion() {
  unsigned v = 0;
  if (!dbus_conn || !NFD_DBus_GetVersion(v)) {
    std::string line = std::string("Ошибка при запуске диалога выбора через портал: ") + NFD_GetError();
    adt::WriteLog(adt::Err, line.c_str());
    return 0;
  }
  VERSION_PORTAL_FILE_CHOOSER = v;
  return v;
}

adt::LongString getWindowHandleString() {
  if (!fl_window) return adt::LongString();
  SDL_SysWMinfo info;
  info.version.major = 2;
  info.version.minor = 0;
  info.version.patch = 9;
  if (!SDL_GetWindowWMInfo(fl_window, &info)) return adt::LongString();
  char buf[64];
  switch (info.subsystem) {
    case SDL_SYSWM_X11:
      snprintf(buf, sizeof buf, "x11:0x%lx", (unsigned long)info.info.x11.window);
      return adt::LongString(buf);
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    case SDL_SYSWM_WAYLAND:
      snprintf(buf, sizeof buf, "wayland:0x%lx", (unsigned long)(uintptr_t)info.info.wl.surface);
      return adt::LongString(buf);
#endif
    default:
      return adt::LongString();
  }
}

int NFD_InitPortal() {
  DBusError err;
  dbus_error_init(&err);
  if (!dbus_err_initialised) {
    dbus_error_init(&dbus_err);
    dbus_err_initialised = true;
  }
  dbus_conn = dbus_bus_get(DBUS_BUS_SESSION, &err);
  if (!dbus_conn) {
    setDBusError(err);
    return 0;
  }
  dbus_unique_name = dbus_bus_get_unique_name(dbus_conn);
  if (!dbus_unique_name) {
    NFDi_SetError("Unable to get the unique name of our D-Bus connection.");
    return 0;
  }
  unsigned v = 0;
  if (!NFD_DBus_GetVersion(v)) return 0;
  VERSION_PORTAL_FILE_CHOOSER = v;
  KQ19_PARENT_WINDOW = getWindowHandleString();
  return 1;
}

void NFD_QuitPortal() {
  if (dbus_conn) {
    dbus_connection_unref(dbus_conn);
    dbus_conn = nullptr;
    dbus_unique_name = nullptr;
  }
  if (dbus_err_initialised) {
    dbus_error_free(&dbus_err);
    dbus_err_initialised = false;
  }
}

char* MakeUniqueObjectPath(const char** token) {
  std::string sender = dbus_unique_name ? dbus_unique_name : "";
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender)
    if (c == '.') c = '_';
  unsigned char bytes[32];
  size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    got += (size_t)n;
  }
  std::string tok;
  for (size_t i = 0; i < got; i++) {
    tok += (char)('A' + (bytes[i] & 0x0f));
    tok += (char)('A' + (bytes[i] >> 4));
  }
  std::string path = std::string(PORTAL_PATH) + "/request/" + sender + "/" + tok;
  char* out = strdup(path.c_str());
  *token = out + path.size() - tok.size();
  return out;
}

// The request cycle.

namespace gui {

// Stands in front of the application as its modal window while the
// desktop's dialog is open, so that nothing else can start a second request.
class FakeModalWindow : public Window {
 public:
  FakeModalWindow() : Window(adt::LongString(""), 0) {}
  ~FakeModalWindow() override { modalResult(1); }

 protected:
  void draw() override {}
};

}  // namespace gui

namespace {

// Subscription to the answer on one request path; released on every way out.
class DBusSignalSubscriptionHandler {
  char* rule_ = nullptr;

 public:
  ~DBusSignalSubscriptionHandler() { Unsubscribe(); }
  bool Subscribe(const char* path) {
    Unsubscribe();
    std::string r = std::string("type='signal',sender='") + PORTAL_SERVICE + "',path='" + path + "',interface='" +
                    REQUEST_INTERFACE + "',member='Response',destination='" + dbus_unique_name + "'";
    DBusError err;
    dbus_error_init(&err);
    dbus_bus_add_match(dbus_conn, r.c_str(), &err);
    if (dbus_error_is_set(&err)) {
      setDBusError(err);
      return false;
    }
    rule_ = strdup(r.c_str());
    return true;
  }
  void Unsubscribe() {
    if (!rule_) return;
    if (dbus_conn) {
      DBusError err;
      dbus_error_init(&err);
      dbus_bus_remove_match(dbus_conn, rule_, &err);
      dbus_error_free(&err);
    }
    free(rule_);
    rule_ = nullptr;
  }
};

// What the answer filter accepts: a Response on the current request path
// from the connection that owns the portal's name.
struct AnswerState {
  std::string path;
  std::string owner;
  // An answer taken but not handed out (the call failed or was left) is released here.
  DBusMessage* response = nullptr;
  ~AnswerState() {
    if (response) dbus_message_unref(response);
  }
};

DBusHandlerResult answerFilter(DBusConnection*, DBusMessage* msg, void* data) {
  AnswerState* st = static_cast<AnswerState*>(data);
  if (st->response || !dbus_message_is_signal(msg, REQUEST_INTERFACE, "Response"))
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  const char* path = dbus_message_get_path(msg);
  const char* sender = dbus_message_get_sender(msg);
  if (!path || !sender || st->path != path || st->owner != sender) {
    adt::WriteLog(adt::Warn, "D-Bus: ignored a file dialog answer from an unexpected sender or request");
    return DBUS_HANDLER_RESULT_HANDLED;
  }
  dbus_message_ref(msg);
  st->response = msg;
  return DBUS_HANDLER_RESULT_HANDLED;
}

bool portalOwner(std::string& owner) {
  DBusMessage* q = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "GetNameOwner");
  const char* name = PORTAL_SERVICE;
  dbus_message_append_args(q, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
  DBusError err;
  dbus_error_init(&err);
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(dbus_conn, q, 1500, &err);
  dbus_message_unref(q);
  if (!reply) {
    setDBusError(err);
    return false;
  }
  const char* o = nullptr;
  bool ok = dbus_message_get_args(reply, &err, DBUS_TYPE_STRING, &o, DBUS_TYPE_INVALID) && o;
  if (ok)
    owner = o;
  else
    setDBusError(err);
  dbus_message_unref(reply);
  return ok;
}

// Asks the portal to close a request that is no longer waited for.
void closeRequest(const std::string& path) {
  DBusMessage* m = dbus_message_new_method_call(PORTAL_SERVICE, path.c_str(), REQUEST_INTERFACE, "Close");
  if (!m) return;
  dbus_message_set_no_reply(m, TRUE);
  dbus_connection_send(dbus_conn, m, nullptr);
  dbus_connection_flush(dbus_conn);
  dbus_message_unref(m);
}

struct Released {
  DBusMessage* call = nullptr;
  DBusMessage* reply = nullptr;
  DBusPendingCall* pending = nullptr;
  char* path = nullptr;
  AnswerState* filterState = nullptr;
  gui::FakeModalWindow* modal = nullptr;
  ~Released() {
    if (modal) {
      modal->modalResult(1);
      delete modal;
    }
    if (pending) {
      dbus_pending_call_cancel(pending);
      dbus_pending_call_unref(pending);
    }
    if (reply) dbus_message_unref(reply);
    if (call) dbus_message_unref(call);
    if (filterState && dbus_conn) dbus_connection_remove_filter(dbus_conn, answerFilter, filterState);
    free(path);
  }
};

}  // namespace

// One request: subscribe, call, and wait for the answer while the GUI goes on.
nfdresult_t NFD_DBus_Request(const char* method, const char* title,
                             void (*writeOptions)(DBusMessageIter* dict, const char* token, void* data), void* data,
                             DBusMessage*& response) {
  if (!dbus_conn) {
    NFDi_SetError("The desktop file dialog portal is not connected.");
    return NFD_ERROR;
  }
  // The filter goes (with the rest in res) before the state it points at.
  AnswerState state;
  Released res;
  const char* token = nullptr;
  res.path = MakeUniqueObjectPath(&token);
  state.path = res.path;
  if (!portalOwner(state.owner)) return NFD_ERROR;
  DBusSignalSubscriptionHandler subscription;
  if (!subscription.Subscribe(res.path)) return NFD_ERROR;
  if (!dbus_connection_add_filter(dbus_conn, answerFilter, &state, nullptr)) {
    NFDi_SetError("Unable to watch for the desktop file dialog's answer.");
    return NFD_ERROR;
  }
  res.filterState = &state;

  res.call = dbus_message_new_method_call(PORTAL_SERVICE, PORTAL_PATH, "org.freedesktop.portal.FileChooser", method);
  DBusMessageIter iter;
  dbus_message_iter_init_append(res.call, &iter);
  const char* parent = KQ19_PARENT_WINDOW.c_str();
  dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &parent);
  dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &title);
  DBusMessageIter dict;
  dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "{sv}", &dict);
  writeOptions(&dict, token, data);
  dbus_message_iter_close_container(&iter, &dict);

  // The call runs while the GUI goes on, within a limit, and ends on quit.
  const gui::NfdHooks& hooks = gui::nfdHooks();
  if (!dbus_connection_send_with_reply(dbus_conn, res.call, &res.pending, hooks.callTimeoutMs) || !res.pending) {
    NFDi_SetError("D-Bus freedesktop portal did not give us a reply.");
    return NFD_ERROR;
  }
  int64_t started = adt::Clock();
  while (!dbus_pending_call_get_completed(res.pending)) {
    if (fl_quit) return NFD_CANCEL;
    if (!dbus_connection_get_is_connected(dbus_conn)) {
      NFDi_SetError("D-Bus freedesktop portal did not give us a reply.");
      return NFD_ERROR;
    }
    if (adt::Clock() - started > hooks.callTimeoutMs) {
      NFDi_SetError("D-Bus freedesktop portal did not answer in time.");
      return NFD_ERROR;
    }
    gui::hooks().nestedLoop();
    dbus_connection_read_write_dispatch(dbus_conn, 1);
  }
  res.reply = dbus_pending_call_steal_reply(res.pending);
  dbus_pending_call_unref(res.pending);
  res.pending = nullptr;
  if (!res.reply || dbus_message_get_type(res.reply) == DBUS_MESSAGE_TYPE_ERROR) {
    DBusError err;
    dbus_error_init(&err);
    if (res.reply && dbus_set_error_from_message(&err, res.reply))
      setDBusError(err);
    else
      NFDi_SetError("D-Bus freedesktop portal did not give us a reply.");
    return NFD_ERROR;
  }
  DBusMessageIter ri;
  if (!dbus_message_iter_init(res.reply, &ri)) {
    NFDi_SetError("D-Bus reply is missing an argument.");
    return NFD_ERROR;
  }
  if (dbus_message_iter_get_arg_type(&ri) != DBUS_TYPE_OBJECT_PATH) {
    NFDi_SetError("D-Bus reply is not an object path.");
    return NFD_ERROR;
  }
  const char* handle = nullptr;
  dbus_message_iter_get_basic(&ri, &handle);
  if (state.path != handle) {
    state.path = handle;
    subscription.Subscribe(handle);
  }

  res.modal = new gui::FakeModalWindow();
  res.modal->showModal(nullptr, nullptr);
  started = adt::Clock();
  for (;;) {
    gui::hooks().nestedLoop();
    if (!state.response) dbus_connection_read_write_dispatch(dbus_conn, 1);
    if (state.response) break;
    if (!dbus_connection_get_is_connected(dbus_conn)) {
      NFDi_SetError("D-Bus freedesktop portal did not give us a reply.");
      return NFD_ERROR;
    }
    if (fl_quit) {
      closeRequest(state.path);
      return NFD_CANCEL;
    }
    if (adt::Clock() - started > hooks.answerTimeoutMs) {
      closeRequest(state.path);
      NFDi_SetError("D-Bus freedesktop portal did not answer in time.");
      return NFD_ERROR;
    }
  }
  response = state.response;
  state.response = nullptr;
  return NFD_OKAY;
}

// Options.

namespace {

void openEntry(DBusMessageIter* dict, DBusMessageIter* entry, DBusMessageIter* variant, const char* key,
               const char* signature) {
  dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, entry);
  dbus_message_iter_append_basic(entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(entry, DBUS_TYPE_VARIANT, signature, variant);
}

void closeEntry(DBusMessageIter* dict, DBusMessageIter* entry, DBusMessageIter* variant) {
  dbus_message_iter_close_container(entry, variant);
  dbus_message_iter_close_container(dict, entry);
}

// Writes one filter; reports whether one of its extensions is `extension`.
bool writeFilter(DBusMessageIter* iter, const char* name, const char* spec, const char* extension) {
  bool matched = false;
  DBusMessageIter filter, patterns;
  dbus_message_iter_open_container(iter, DBUS_TYPE_STRUCT, nullptr, &filter);
  dbus_message_iter_append_basic(&filter, DBUS_TYPE_STRING, &name);
  dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &patterns);
  const char* p = spec;
  while (*p) {
    // The first character always belongs to the extension, whatever it is.
    const char* e = p + 1;
    while (*e && *e != ',') e++;
    std::string ext(p, (size_t)(e - p));
    std::string pattern = ext == "*" ? std::string("*") : "*." + ext;
    if (extension && ext == extension) matched = true;
    DBusMessageIter item;
    dbus_message_iter_open_container(&patterns, DBUS_TYPE_STRUCT, nullptr, &item);
    dbus_uint32_t kind = 0;
    dbus_message_iter_append_basic(&item, DBUS_TYPE_UINT32, &kind);
    const char* pat = pattern.c_str();
    dbus_message_iter_append_basic(&item, DBUS_TYPE_STRING, &pat);
    dbus_message_iter_close_container(&patterns, &item);
    p = *e ? e + 1 : e;
  }
  dbus_message_iter_close_container(&filter, &patterns);
  dbus_message_iter_close_container(iter, &filter);
  return matched;
}

}  // namespace

int KQ19_USE_WILDCARD = 1;
const char* const STR_OPEN_FILE = "Выбор файла";
const char* const STR_OPEN_FILES = "Выбор файлов";
const char* const STR_SAVE_FILE = "Сохранить файл";
const char* const STR_SELECT_FOLDER = "Выбор папки";
const char* const STR_ALL_FILES = "Все файлы (*.*)";
const char* const STR_MULTIPLE = "multiple";
const char* const STR_DIRECTORY = "directory";
const char* const STR_FILTERS = "filters";
const char* const STR_CURRENT_FILTER = "current_filter";
const char* const STR_CURRENT_NAME = "current_name";
const char* const STR_CURRENT_FOLDER = "current_folder";
const char* const STR_CURRENT_FILE = "current_file";

void AppendSingleFilter(DBusMessageIter* iter, const nfdnfilteritem_t& item) {
  writeFilter(iter, item.name ? item.name : "", item.spec.c_str(), nullptr);
}

bool AppendSingleFilterCheckExtn(DBusMessageIter* iter, const nfdnfilteritem_t& item, const char* extension) {
  return writeFilter(iter, item.name ? item.name : "", item.spec.c_str(), extension);
}

void AppendWildcardFilter(DBusMessageIter* iter) { writeFilter(iter, STR_ALL_FILES, STR_ASTERISK, nullptr); }

void AppendOpenFileQueryDictEntryFilters(DBusMessageIter* iter, const nfdnfilteritem_t* items, unsigned count) {
  DBusMessageIter entry, variant, array;
  openEntry(iter, &entry, &variant, STR_FILTERS, "a(sa(us))");
  dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "(sa(us))", &array);
  for (unsigned i = 0; i < count; i++) AppendSingleFilter(&array, items[i]);
  AppendWildcardFilter(&array);
  dbus_message_iter_close_container(&variant, &array);
  closeEntry(iter, &entry, &variant);
  openEntry(iter, &entry, &variant, STR_CURRENT_FILTER, "(sa(us))");
  AppendSingleFilter(&variant, items[0]);
  closeEntry(iter, &entry, &variant);
}

void AppendBytesEntry(DBusMessageIter* iter, const char* key, const char* text) {
  DBusMessageIter entry, variant, array;
  openEntry(iter, &entry, &variant, key, "ay");
  dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "y", &array);
  const unsigned char* bytes = (const unsigned char*)text;
  dbus_message_iter_append_fixed_array(&array, DBUS_TYPE_BYTE, &bytes, (int)strlen(text) + 1);
  dbus_message_iter_close_container(&variant, &array);
  closeEntry(iter, &entry, &variant);
}

void AppendOpenFileQueryDictEntryCurrentFolder(DBusMessageIter* iter, const char* path) {
  AppendBytesEntry(iter, STR_CURRENT_FOLDER, path ? path : "");
}

void AppendStringEntry(DBusMessageIter* iter, const char* key, const char* value) {
  DBusMessageIter entry, variant;
  openEntry(iter, &entry, &variant, key, "s");
  dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &value);
  closeEntry(iter, &entry, &variant);
}

void AppendBoolEntry(DBusMessageIter* iter, const char* key) {
  DBusMessageIter entry, variant;
  openEntry(iter, &entry, &variant, key, "b");
  dbus_bool_t t = TRUE;
  dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &t);
  closeEntry(iter, &entry, &variant);
}

void AppendHandleToken(DBusMessageIter* iter, const char* token) { AppendStringEntry(iter, STR_HANDLE_TOKEN, token); }

// Answers.

nfdresult_t ReadResponseResults(DBusMessage* message, DBusMessageIter& iter) {
  if (!dbus_message_iter_init(message, &iter)) {
    NFDi_SetError("D-Bus response signal is missing one or more arguments.");
    return NFD_ERROR;
  }
  if (dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_UINT32) {
    NFDi_SetError("D-Bus response signal argument is not a uint32.");
    return NFD_ERROR;
  }
  dbus_uint32_t code = 0;
  dbus_message_iter_get_basic(&iter, &code);
  switch (code) {
    case 0:
      if (!dbus_message_iter_next(&iter)) {
        NFDi_SetError("D-Bus response signal is missing one or more arguments.");
        return NFD_ERROR;
      }
      return NFD_OKAY;
    case 1:
      return NFD_CANCEL;
    case 2:
      adt::WriteLog(adt::Warn,
                    "Файловый диалог был внезапно завершён код ответа XDG Portal: 2, если ваш файловый менеджер "
                    "Caja, то игнорируйте данное сообщение");
      return NFD_CANCEL;
    default: {
      NFDi_SetFormattedError("D-Bus file dialog interaction was ended abruptly with response code %u.",
                             (unsigned)code);
      std::string line = "Файловый диалог был внезапно завершён код ответа XDG Portal: " + std::to_string(code);
      adt::WriteLog(adt::Err, line.c_str());
      return NFD_ERROR;
    }
  }
}

namespace {

// Walks the results dictionary from `results` (standing on it). Calls `visit`
// for each well-formed entry with its key and the variant's content.
template <class Visit>
nfdresult_t walkResults(DBusMessageIter& results, Visit visit) {
  if (dbus_message_iter_get_arg_type(&results) != DBUS_TYPE_ARRAY) {
    NFDi_SetError("D-Bus response signal argument is not an array.");
    return NFD_ERROR;
  }
  DBusMessageIter dict;
  dbus_message_iter_recurse(&results, &dict);
  while (dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY) {
    DBusMessageIter entry;
    dbus_message_iter_recurse(&dict, &entry);
    if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) {
      NFDi_SetError("D-Bus response signal dict entry does not start with a string.");
      return NFD_ERROR;
    }
    const char* key = nullptr;
    dbus_message_iter_get_basic(&entry, &key);
    if (!dbus_message_iter_next(&entry)) {
      NFDi_SetError("D-Bus response signal dict entry is missing one or more arguments.");
      return NFD_ERROR;
    }
    if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT) {
      NFDi_SetError("D-Bus response signal dict entry value is not a variant.");
      return NFD_ERROR;
    }
    DBusMessageIter value;
    dbus_message_iter_recurse(&entry, &value);
    if (visit(key, value) == NFD_ERROR) return NFD_ERROR;
    dbus_message_iter_next(&dict);
  }
  return NFD_OKAY;
}

}  // namespace

nfdresult_t ReadResponseUris(DBusMessage* message, DBusMessageIter& iter) {
  DBusMessageIter results;
  nfdresult_t r = ReadResponseResults(message, results);
  if (r != NFD_OKAY) return r;
  bool found = false;
  r = walkResults(results, [&](const char* key, DBusMessageIter& value) {
    if (strcmp(key, "uris") != 0) return NFD_OKAY;
    if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_ARRAY) {
      NFDi_SetError("D-Bus response signal URI iter is not an array.");
      return NFD_ERROR;
    }
    dbus_message_iter_recurse(&value, &iter);
    found = true;
    return NFD_OKAY;
  });
  if (r != NFD_OKAY) return r;
  if (!found) {
    NFDi_SetError("D-Bus response signal has no URI field.");
    return NFD_ERROR;
  }
  return NFD_OKAY;
}

namespace {

// The "uris" array of a response, whatever its code; false when absent.
bool findUris(DBusMessage* message, DBusMessageIter& uris) {
  DBusMessageIter iter;
  if (!dbus_message_iter_init(message, &iter) || !dbus_message_iter_next(&iter)) return false;
  bool found = false;
  walkResults(iter, [&](const char* key, DBusMessageIter& value) {
    if (!found && strcmp(key, "uris") == 0 && dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_ARRAY) {
      dbus_message_iter_recurse(&value, &uris);
      found = true;
    }
    return NFD_OKAY;
  });
  return found;
}

}  // namespace

unsigned ReadResponseUrisUncheckedGetArraySize(DBusMessage* message) {
  DBusMessageIter uris;
  if (!findUris(message, uris)) return 0;
  unsigned n = 0;
  while (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_INVALID) {
    n++;
    dbus_message_iter_next(&uris);
  }
  return n;
}

nfdresult_t NFD_PathSet_GetPathN(DBusMessage* message, unsigned index, char** path) {
  DBusMessageIter uris;
  unsigned count = ReadResponseUrisUncheckedGetArraySize(message);
  if (index >= count || !findUris(message, uris)) {
    NFDi_SetFormattedError("Index out of bounds; you asked for index %u but there are only %u file paths available.",
                           index, count);
    return NFD_ERROR;
  }
  for (unsigned i = 0; i < index; i++) dbus_message_iter_next(&uris);
  if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) {
    NFDi_SetError("D-Bus response signal URI sub iter is not a string.");
    return NFD_ERROR;
  }
  const char* uri = nullptr;
  dbus_message_iter_get_basic(&uris, &uri);
  return AllocAndCopyFilePath(uri, *path);
}

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool TryUriDecodeLen(const char* text, size_t& length, const char*& end) {
  size_t n = 0;
  const char* p = text;
  while (*p) {
    if (*p == '%') {
      int hi = p[1] ? hexValue(p[1]) : -1;
      int lo = (hi >= 0 && p[2]) ? hexValue(p[2]) : -1;
      // A NUL byte would cut the path short where the caller cannot see it.
      if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return false;
      p += 3;
    } else {
      p++;
    }
    n++;
  }
  length = n;
  end = p;
  return true;
}

nfdresult_t AllocAndCopyFilePath(const char* uri, char*& path) {
  static const char prefix[] = "file://";
  if (!uri || strncmp(uri, prefix, sizeof(prefix) - 1) != 0) {
    NFDi_SetFormattedError("D-Bus freedesktop portal returned \"%s\", which is not a file URI.", uri ? uri : "");
    return NFD_ERROR;
  }
  const char* rest = uri + sizeof(prefix) - 1;
  // Only local files: an empty host or "localhost".
  if (strncmp(rest, "localhost/", 10) == 0) rest += 9;
  if (*rest != '/') {
    NFDi_SetFormattedError("D-Bus freedesktop portal returned \"%s\", which is not a file URI.", uri);
    return NFD_ERROR;
  }
  size_t length = 0;
  const char* end = nullptr;
  if (!TryUriDecodeLen(rest, length, end)) {
    NFDi_SetFormattedError("D-Bus freedesktop portal returned a malformed URI \"%s\".", uri);
    return NFD_ERROR;
  }
  char* out = (char*)malloc(length + 1);
  char* o = out;
  for (const char* p = rest; *p;) {
    if (*p == '%') {
      *o++ = (char)(hexValue(p[1]) * 16 + hexValue(p[2]));
      p += 3;
    } else {
      *o++ = *p++;
    }
  }
  *o = 0;
  path = out;
  return NFD_OKAY;
}

// The folder dialog's request.

namespace {

struct FolderOptions {
  const char* folder;
};

void writeFolderOptions(DBusMessageIter* dict, const char* token, void* data) {
  FolderOptions* o = static_cast<FolderOptions*>(data);
  AppendHandleToken(dict, token);
  AppendBoolEntry(dict, STR_DIRECTORY);
  AppendOpenFileQueryDictEntryCurrentFolder(dict, o->folder);
}

}  // namespace

nfdresult_t NFD_DBus_OpenFile(DBusMessage*& response, const nfdnfilteritem_t*, unsigned, const char* folder) {
  FolderOptions o{folder};
  return NFD_DBus_Request("OpenFile", STR_SELECT_FOLDER, writeFolderOptions, &o, response);
}
