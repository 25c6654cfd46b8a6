#pragma once
// What the core services need of the layers above them (message boxes, the main window,
// the toolkit, painters and client tools). Each is a function pointer that the owning layer
// sets at start-up; until then the plain default serves, and tests set their own.

#include "adt/adt_membuf.h"
#include "adt/adt_strings.h"

// Name of the running program: "zevorazid" for the agent-manager console, else
// "velt-client". The entry sets it before anything reads it.
extern const char* client_app_name;

namespace core::hooks {

// The error message box. Default: writes the text and detail to the log (nothing for a
// silent text).
extern void (*errorDialog)(const char* text, const char* detail, bool flag);

// Records the process exit code in batch mode. Default: nothing.
extern void (*setApplicationExitCode)(int code);

// Text of a date-time day count as the value formats write it. Default: day.month.year,
// then hours:minutes:seconds when the time is not midnight.
extern adt::LongString (*dateTimeToString)(double value);

// Colours as the older designer stored them and as the toolkit draws them. Defaults
// convert plain colours (0x00BBGGRR and 0xRRGGBB00) and the no-colour values
// (0x1FFFFFFF and 0xFFFFFF1F); system colours and colour-map indices become black.
extern unsigned (*delphiToToolkitColor)(unsigned color);
extern unsigned (*toolkitToDelphiColor)(unsigned color);

// Case of one code point. Defaults: Latin and Russian letters.
extern char32_t (*upperCodePoint)(char32_t cp);
extern char32_t (*lowerCodePoint)(char32_t cp);

// Appends a PNG encoding of the BMP file in `bmp` to `png`; false (appending nothing) when it
// cannot. Default: false.
extern bool (*bmpToPng)(const adt::MemoryBuffer& bmp, adt::MemoryBuffer& png);

// The desktop save-file dialog: filter list, default folder, default name, the group
// descriptions and their count, the chosen path, the chosen group (may be null), an unused
// text and a flag. Returns 1 when a path was chosen, 2 when cancelled, other values on
// error, whose text saveFileDialogError gives. Default: cancelled.
extern int (*saveFileDialog)(const char* filters, const char* folder, const char* name,
                             const char** descriptions, int count, adt::LongString& chosen,
                             unsigned* chosenFilter, const char* unused, int flag);
extern const char* (*saveFileDialogError)();

// Asks the server for the icons the image list is waiting for. Default: nothing.
extern void (*getIconsFromServer)();

// Restores every hook to its default (tests).
void resetAll();

} // namespace core::hooks
