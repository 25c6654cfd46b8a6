// Start-up and shutdown of the program: memory limits, the log, console mode, the ini
// file, the saved window state, the command line, the toolkit and the one window, the
// main window and the loop; then everything closed down in a fixed order.
#include "main.h"
#include "main_window.h"

#include "net/ClientUpdate.h"
#include "net/NetHooks.h"
#include "net/ServerConnection.h"

#include "core/AppVersion.h"
#include "core/AsyncErrorQueue.h"
#include "core/Hooks.h"
#include "core/NetLink.h"
#include "core/RequestInspector.h"
#include "core/Thread.h"
#include "core/Timeouts.h"

#include "gui/global_image_list.h"
#include "gui/gui_draw.h"
#include "gui/gui_drop_files.h"
#include "gui/gui_edit.h"
#include "gui/gui_helpers.h"
#include "gui/gui_main_window.h"
#include "gui/gui_system.h"
#include "gui/gui_utils.h"
#include "gui/nfd/nfd.h"

#include "adt/adt_decimal.h"
#include "adt/adt_file.h"
#include "adt/adt_filepath.h"
#include "adt/adt_log.h"
#include "adt/adt_sysfunc.h"

#include <FL/Fl.H>
#include <FL/fl_utf8.h>
#include <SDL.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <pwd.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace {

constexpr uint64_t GIB = 1024ull * 1024ull * 1024ull;

// HOME, or the password database's home folder when HOME is unset or empty.
adt::LongString homeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home)
        return adt::LongString(home);
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return adt::LongString(pw->pw_dir);
    return adt::LongString();
}

bool batchModeHook() { return batchMode; }
const char* installFileHook() { return installFile.c_str(); }
bool verboseModeHook() { return globalVerboseMode; }
bool consoleModeHook() { return agentManagerConsoleMode; }
bool uiTestRunHook() { return test::needRunTest; }
void dropFilesHook(int x, int y) { gui::sharedMainWindowDropFiles(x, y, 0, nullptr, 0, nullptr, 0); }
void exitCodeHook(int code) { MainWindow::setApplicationExitCode(static_cast<ExitCodes>(code)); }
unsigned delphiToToolkit(unsigned c) { return gui::delphi2fltk_color(c); }
unsigned toolkitToDelphi(unsigned c) { return gui::fltk2delphi_color(c); }
char32_t upperCase(char32_t cp) { return static_cast<char32_t>(fl_toupper(static_cast<unsigned>(cp))); }
char32_t lowerCase(char32_t cp) { return static_cast<char32_t>(fl_tolower(static_cast<unsigned>(cp))); }
void iconsFromServer() { globalImageList.getIconsFromServer(); }
bool shiftKey() { return gui::is_shift_key(); }
const char* testFolder() { return test::testFileDirectoryPath.c_str(); }
void agentIcon(adt::MemoryBuffer& out)
{
    if (serverConnection)
        serverConnection->getAgentIcon(out);
    else
        out.Clear();
}

adt::LongString lastSaveError;
const char* saveError() { return lastSaveError.c_str(); }
int saveDialog(const char* filters, const char* folder, const char* name, const char** descriptions, int count,
               adt::LongString& chosen, unsigned* chosenFilter, const char*, int)
{
    const nfdresult_t r = NFD_SaveDialog(filters, folder, name, descriptions, count, chosen, chosenFilter, nullptr, 0);
    return static_cast<int>(r);
}

void toolkitRepeat(double seconds, core::TimeoutHandler handler, void* argument)
{
    Fl::remove_timeout(handler, argument);
    Fl::add_timeout(seconds, handler, argument);
}
void toolkitRemove(core::TimeoutHandler handler, void* argument)
{
    if (handler || argument)
        Fl::remove_timeout(handler, argument);
}
const core::TimeoutDriver toolkitTimeouts{toolkitRepeat, toolkitRemove};

// The saved window state: the start-up variables file keeps display, place and mode.
void startupToWindow()
{
    const core::StartupVars& v = core::startupVars;
    if (v.width > 90 && v.height > 90) {
        mainWindowStartup.x = v.x;
        mainWindowStartup.y = v.y;
        mainWindowStartup.w = mainWindowStartup.prevW = v.width;
        mainWindowStartup.h = mainWindowStartup.prevH = v.height;
    }
    mainWindowStartup.display = v.display;
    mainWindowStartup.mode = (v.state >= 0 && v.state <= 2) ? v.state : 0;
}

void windowToStartup()
{
    core::startupVars.display = mainWindowStartup.display;
    core::startupVars.x = mainWindowStartup.x;
    core::startupVars.y = mainWindowStartup.y;
    core::startupVars.width = mainWindowStartup.w;
    core::startupVars.height = mainWindowStartup.h;
    core::startupVars.state = mainWindowStartup.mode;
}

void verbose(const char* text)
{
    if (!globalVerboseMode)
        return;
    adt::StringBuffer b;
    b << "[verbose]" << text;
    adt::WriteLog(adt::Info, b.c_str());
}

} // namespace

void applyMemoryRule(uint64_t total)
{
    if (total <= 3 * GIB)
        return;
    MAX_RECORDS_SIZE *= 2;
    MAX_MEMORY_USAGE = total - GIB;
    const uint64_t statistics = (total - GIB) * 800 / 1200;
    if (statistics > DATASOURCE_STATISTICS_MEMORY_SIZE)
        DATASOURCE_STATISTICS_MEMORY_SIZE = statistics;
}

void updateMaxMemoryUsage()
{
    struct sysinfo info;
    if (sysinfo(&info) != 0)
        return;
    applyMemoryRule(static_cast<uint64_t>(info.mem_unit) * static_cast<uint64_t>(info.totalram));
}

bool isZEVorazidExeName(const char* exePath)
{
    const char* slash = std::strrchr(exePath, '/');
    return std::strncmp(slash ? slash + 1 : exePath, "zevorazid", 9) == 0;
}

bool isZEVorazidExeName()
{
    return isZEVorazidExeName(exeFileName.c_str());
}

bool placeLogFile(adt::LongString* logPath)
{
    const adt::LongString home = homeFolder();
    if (home.IsEmpty())
        return false;
    adt::StringBuffer cache;
    cache << home << "/.cache";
    if (!adt::TryMakeDirectory(cache.c_str()))
        return false;
    cache << "/velt-client";
    if (!adt::TryMakeDirectory(cache.c_str()))
        return false;
    cache << "/velt-client.log";
    adt::SetSystemLogFileName(cache.c_str());
    if (logPath)
        *logPath = adt::LongString(cache.c_str(), cache.Length());
    return true;
}

void doubleToDecimalString(double value, adt::LongString& out)
{
    adt::StringBuffer b;
    b << value;
    out = adt::LongString(b.c_str(), b.Length());
}

void installStartupHooks()
{
    client_app_name = agentManagerConsoleMode ? "zevorazid" : "velt-client";

    gui::GuiHooks& g = gui::hooks();
    g.batchMode = batchModeHook;
    g.installFile = installFileHook;
    g.verboseMode = verboseModeHook;
    g.consoleMode = consoleModeHook;
    g.uiTestRun = uiTestRunHook;
    g.dropFiles = dropFilesHook;
    g.nestedLoop = gui_loop;

    core::hooks::setApplicationExitCode = exitCodeHook;
    core::hooks::saveFileDialog = saveDialog;
    core::hooks::saveFileDialogError = saveError;
    core::hooks::delphiToToolkitColor = delphiToToolkit;
    core::hooks::toolkitToDelphiColor = toolkitToDelphi;
    core::hooks::getIconsFromServer = iconsFromServer;
    core::hooks::upperCodePoint = upperCase;
    core::hooks::lowerCodePoint = lowerCase;
    core::setTimeoutDriver(&toolkitTimeouts);
    net::hooks::isShiftKey = shiftKey;
    gui::agentIconHooks().getAgentIcon = agentIcon;
    gui::nfdHooks().testFileDirectory = testFolder;
    core::inspectorhooks::applicationStartClock = applicationStartClock;
    core::inspectorhooks::applicationStartDateTime = applicationStartDateTime;
    entryHooks().htmlInputAllowed = [] { return gui::Edit::allowHtmlInput(); };
    entryHooks().allowHtmlInput = [](bool allow) { gui::Edit::allowHtmlInput(allow); };
}

// The client's own version.
const char CLIENT_VERSION[] = "6.1.1r1";

int mainEntry(int argc, char** argv)
{
    core::app_version.parse(CLIENT_VERSION);
    updateMaxMemoryUsage();

    char exe[4096] = {0};
    adt::GetExeFileName(exe, sizeof exe);
    exeFileName = adt::LongString(exe);
    placeLogFile();

    if (isZEVorazidExeName()) {
        agentManagerConsoleMode = true;
        fileConfigurationMode = true;
    }
    client_app_name = agentManagerConsoleMode ? "zevorazid" : "velt-client";
    adt::SetSystemLogMaxSize(33554432, 8388608, nullptr);

    {
        adt::FilePath folder(exeFileName.c_str());
        folder.ExtractPath();
        folder.Normalize();
        exeFolder = adt::LongString(folder.c_str());
    }
    core::clientConfigurable = true;
    set_icon_disk_folder(exeFolder.c_str());
    entryHooks().initTestFileDirectoryPath(exeFolder.c_str());
    {
        adt::StringBuffer line;
        line << "Запуск приложения \"" << exeFileName << "\"";
        adt::WriteLog(adt::Sec, line.c_str());
    }

    // The request layer starts with the option off; the program's default sends at once.
    netActivityCmdOption = 2;
    parsSystemIniFile();
    parseProfileArgs(argc, argv);
    core::initStartupVars();
    startupToWindow();

    adt::Decimal::doubleToDecimalString = doubleToDecimalString;
    adt::WriteLog(adt::Info, argumentsLogLine(argc, argv).c_str());
    // The options reach the toolkit and the inputs through these already.
    installStartupHooks();

    if (parseArguments(argc, argv) == ParseOutcome::Help)
        return applicationExitCode;
    client_app_name = agentManagerConsoleMode ? "zevorazid" : "velt-client";
    verbose("command line arguments parsed");

    installStartupHooks();
    entryHooks().initConfigurationStorage(fileConfigurationMode);
    verbose("configuration initialized");

    {
        adt::StringBuffer line;
        line << "net-activity: " << netActivityCmdOption;
        if (nagleOffCmdOption)
            line << "nagle-off";
        adt::WriteLog(adt::Info, line.c_str());
    }
    SDL_SetHint("SDL_VIDEO_ALLOW_SCREENSAVER", "1");

    if (!settleMobileMode())
        return 1;
    settleServerAndLogin();

    Fl::set_color(49, 0xfefefe00u);
    Fl::set_color(15, 66, 165, 245);
    Fl::scheme("velt_theme");
    Fl::event_dispatch(test::needRunTest ? velt_test_handle : velt_handle);
    entryHooks().themeInitFromFile(exeFolder.c_str());
    if (fl_mobile)
        mainWindowStartup.mode = 2;

    const char* title = serverAgentName.IsEmpty() ? "VELT Client" : serverAgentName.c_str();
    if (!InitGuiSystem(title, exeFolder.c_str()))
        return 1;
    verbose("GUI system initialized");
    Fl::add_timeout(1.0, checkNYMode, nullptr);
    std::locale::global(std::locale::classic());

    const int portal = NFD_InitPortal();
    if (!entryHooks().isForceSetUseNfdEx())
        entryHooks().setUseNfdEx(portal != 1);

    const uint32_t now = SDL_GetTicks();
    for (uint32_t& t : frameTicks)
        t = now;
    applicationStartClock = static_cast<uint32_t>(adt::Clock());
    applicationStartDateTime = adt::CurrentDateTime();
    core::inspectorhooks::applicationStartClock = applicationStartClock;
    core::inspectorhooks::applicationStartDateTime = applicationStartDateTime;

    mainWindow = new ClientMainWindow();
    while (mainWindow->running())
        main_loop();

    if (serverConnection)
        serverConnection->close();
    if (installFile.IsEmpty()) {
        windowToStartup();
        core::storeStartupVars();
    }
    core::globalThreadPool.StopAll();
    core::globalThreadPool.DeleteFinished();
    core::globalThreadPool.DetachAll();
    mainWindow.free();
    entryHooks().destroyConfigurationStorage();
    Fl::remove_timeout(testRepaintTimeout, nullptr);
    NFD_QuitPortal();
    CloseGuiSystem();
    // The toolkit's timers are gone; what core arms while the process ends uses its own list.
    core::setTimeoutDriver(nullptr);
    {
        adt::StringBuffer line;
        line << "Завершение приложения \"" << exeFileName << "\"";
        adt::WriteLog(adt::Sec, line.c_str());
    }
    return applicationExitCode;
}
