#pragma once
// The program itself: process entry and shutdown, the ini file and the command line, and
// the main loop with its nested form for modal waits. The settings that lower layers
// read live in gui/gui_app_settings.h; the ones only the program reads are here.

#include "gui/gui_app_settings.h"

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

#include <cstdint>
#include <string>
#include <vector>

class Fl_Window;

// Entry (main.cpp).
int mainEntry(int argc, char** argv);

// Start-up steps, in start-up order.
void updateMaxMemoryUsage();
// The sizing rule behind updateMaxMemoryUsage, for a given total memory in bytes.
void applyMemoryRule(uint64_t totalMemory);
bool isZEVorazidExeName();
bool isZEVorazidExeName(const char* exePath);
// Places the log in HOME/.cache/velt-client; false when a folder could not be made.
bool placeLogFile(adt::LongString* logPath = nullptr);
void doubleToDecimalString(double value, adt::LongString& out);
// The arguments line of the log, with secret option values masked.
adt::LongString argumentsLogLine(int argc, char** argv);
// Hooks of the lower layers that the program fills at start-up.
void installStartupHooks();

// Ini file and command line (main_cmdline.cpp).
void parsSystemIniFile();
void parsSystemIniText(const char* text);
void parseProfileArgs(int argc, char** argv);
// What the argument loop decided.
enum class ParseOutcome { Run, Help, Exit };
ParseOutcome parseArguments(int argc, char** argv);
bool parseFormIdentificator(const adt::LongString& text, bool isNew);
bool parseActivationFuncIdentificator(const adt::LongString& text);
void turnOnVirtualKeyboard();
// Step 1 of the decisions after parsing; false when SDL cannot start (exit code 1).
bool settleMobileMode();
// Steps 2 to 4: the server address, updates in batch mode, the login dialog.
void settleServerAndLogin();
// The port the connection dials (the default one unless given).
uint16_t currentServerPort();
void testRepaintTimeout(void*);
// Resets every command-line setting to its initial value (tests).
void resetCommandLineSettings();

extern adt::LongString exeFileName; // full path of the executable
extern adt::LongString exeFolder;   // its folder, absolute
extern int32_t SYSTEM_INI_DEFAULT_SERVER_PORT;
extern bool runKvesConvert;
extern bool nfdForced;
// The password arrived through a descriptor or the environment instead of the command
// line (see parseArguments).
extern int passwordFd;

// Services of the desktop-integration, theme, file-dialog and input layers that the
// command line reaches, through hooks until they land. Defaults: nothing (false, 0).
struct EntryHooks {
    bool (*tryUrlActivation)(const char* text);
    void (*setUseNfdEx)(bool own);
    bool (*isForceSetUseNfdEx)();
    bool (*htmlInputAllowed)();
    void (*allowHtmlInput)(bool allow);
    void (*installApplication)(const char* name, const char* title, const char* localTitle, const char* argument);
    int (*createDesktopFiles)(bool createNew, bool flag);
    void (*kvesConvert)(const adt::LongString& folder, const adt::LongString& input, const adt::LongString& output);
    void (*themeInitFromFile)(const char* folder);
    void (*themePrintHelp)();
    void (*dbgmallocInit)();
    void (*initTestFileDirectoryPath)(const char* folder);
    // The configuration storage: in files (console mode) or on the server.
    void (*initConfigurationStorage)(bool fileBased);
    void (*destroyConfigurationStorage)();
    // Ends the process for the options that do so (tests catch it).
    void (*exitProcess)(int code);
};
EntryHooks& entryHooks();
void resetEntryHooks();

// Main loop (main_loop.cpp).
void main_loop();
void gui_loop();
bool processNetwork(bool& activity);
void updateFrameRate();
int velt_handle(int event, Fl_Window* window);
int velt_test_handle(int event, Fl_Window* window);
void checkNYMode(void*);
void nyModeIdle(void*);
void nyModeInit();
// The slow-turn label of the request inspector for the last measured turn.
adt::LongString slowTurnText(uint32_t lastFrameNo, uint32_t frameNo, uint32_t time);

extern const char* MAIN_LOOP_STAGE;
extern uint32_t frameTicks[128];
extern uint32_t frameTickPaints[128];
extern uint32_t frameTickIndex;
extern uint32_t framePaintCount;
extern int nyIndex;
extern uint64_t rdnSeed;

// The stage durations of the last measured turn (milliseconds).
struct LoopTicks {
    uint32_t net[4] = {0, 0, 0, 0};
    uint32_t atq = 0;
    uint32_t content[3] = {0, 0, 0};
    uint32_t events = 0, scripts = 0, timers = 0, paint = 0;
};
extern LoopTicks loopTicks;

// What the loop runs besides the toolkit and the connection, reached through hooks until
// the owning subsystems land: the node content caches' flush, the draw-information
// cache, the script jobs. Defaults: nothing.
struct LoopHooks {
    void (*flushNodeContents)();
    void (*checkUnusedDrawInfo)();
    void (*scriptAsyncJob)();
    // The window-system event step (default: the toolkit's).
    bool (*processEvents)();
    void (*processTimers)();
    bool (*guiStep)(bool& painted, bool& events);
    uint32_t (*ticks)();
    void (*sleep)(unsigned ms);
};
LoopHooks& loopHooks();
void resetLoopHooks();
