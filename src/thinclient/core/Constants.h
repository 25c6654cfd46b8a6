#pragma once
// Texts and small tables shared by the whole client: the pool of common interface texts,
// named text constants, and the names of the per-user configurations kept on the server.

#include "adt/adt_strings.h"

namespace core {

// Ids of the shared text pool.
enum String : int {
    S_EMPTY = 0,
    S_CALLSTACK,
    S_YES,
    S_NO,
    S_LAUNCH_CLIENT,
    S_DEBUG,
    S_SORT,
    S_SORT_DELAY,
    S_LOAD_DELAY,
    S_OK_TEXT,
    S_CANCEL_TEXT,
    S_CLOSE_TEXT,
    S_ADD,
    S_DELETE_TEXT,
    S_DELETING,
    S_REFRESH,
    S_REPLACE,
    S_NULL_PRESENTATION,
    S_WAIT_PRESENTATION,
    S_ERROR_PRESENTATION,
    S_COMMA_PRESENTATION,
    S_IGNORED_PRESENTATION,
    S_DIFFERNT_VALUES_PRESENTATION,
    S_DEFAULT,
    S_DEFAULT_TITLE,
    S_SETTINGS,
    S_SEARCH,
    S_CANCELED_BY_USER_MESSAGE,
    S_SYSTEMFONTNAME,
    S_OBJECT_TREE,
    S_DATAMODEL,
    S_DATASOURCE,
    S_PARAMETER,
    S_PARAMETERS,
    S_WILDCARD_EXT,
};

// The pool text of the id, built once and kept until exit.
const adt::LongString& getString(String id);

extern const char S_ACTIVATION_PROTOCOL[];
extern const char S_ACTIVATION_PROTOCOL_KVES[];
extern const char S_BAD_ALLOC[];
extern const char S_CACHE_FOLDER_ITEM[];
extern const char S_CONFIG_FOLDER_ITEM[];
extern const char S_CANNOT_MAKE_DIRECTORY[];
extern const char S_CLEAR[];
extern const char S_COMPONENTS[];
extern const char S_CONFIRM[];
extern const char S_CONTROLS[];
extern const char S_COPY_TEXT[];
extern const char S_CUT_TEXT[];
extern const char S_PASTE_TEXT[];
extern const char S_PASTE_TEXT_NOFORMAT[];
extern const char S_PASTE_SYMBOL[];
extern const char S_UNDO_TEXT[];
extern const char S_REDO_TEXT[];
extern const char S_FIND[];
extern const char S_FIND_USAGE[];
extern const char S_FORM_PROPS[];
extern const char S_REPORT_PROPS[];
extern const char S_GOTO_QRX_ACTION[];
extern const char S_HTTP_PROTOCOL[];
extern const char S_HTTPS_PROTOCOL[];
extern const char S_LAUNCH_TEXT[];
extern const char S_MODULE[];
extern const char S_MOVE_UP[];
extern const char S_MOVE_DOWN[];
extern const char S_MTD_TREE[];
extern const char S_SHOW_MTD_TREE[];
extern const char S_OPEN_TEXT[];
extern const char S_SAVE_TEXT[];
extern const char S_SAVE_PRIMITIVE_TEXT[];
extern const char S_PASSWORD[];
extern const char S_USER[];
extern const char S_UNIMPLEMENTED_MI[];
extern const char S_FILTERS_TIPS_FORMAT_ERROR[];
// An error text holding this marker is never shown.
extern const char SILENT_SIG_TEXT[];

extern const char DEFAULT_CHANNEL[];
constexpr int WAIT_MODAL_ACTION_TIMEOUT = 300;

// An error text that is never shown: "silent" itself, or one holding the silent marker.
bool isSilentText(const char* text);

// Kinds of per-user configuration nodes, 0 to 111.
enum ConfigurationType : int {
    CONFIGURATION_TYPE_COUNT = 112,
};

struct ConfigurationTypeDescriptor {
    int type;
    const char* configName;
    const char* oldName; // the name used before, or null
};

// The record of the kind; an empty record (all zero) past the table.
const ConfigurationTypeDescriptor* getConfigurationTypeDescriptor(ConfigurationType type);

// Names of the configurations kept on the local host, ended by a null entry.
const char* const* localHostConfigurationNames();

} // namespace core
