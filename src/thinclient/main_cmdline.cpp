// The ini file beside the executable, the profile option and the argument loop, with the
// decisions taken after it (mobile mode, the server address, the login dialog).
#include "main.h"
#include "main_help.h"

#include "net/ClientUpdate.h"
#include "net/ServerConnection.h"

#include "core/NetLink.h"
#include "core/NodeActivation.h"
#include "core/Ordinals.h"
#include "core/RequestInspector.h"
#include "core/Strings.h"
#include "core/TypedValue.h"

#include "gui/gui_main_window.h"
#include "gui/gui_system.h"

#include "common/IniFile.h"

#include "adt/adt_file.h"
#include "adt/adt_hooks.h"
#include "adt/adt_log.h"

#include <FL/Fl.H>
#include <SDL.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

adt::LongString exeFileName;
adt::LongString exeFolder;
int32_t SYSTEM_INI_DEFAULT_SERVER_PORT = -1;
bool runKvesConvert = false;
bool nfdForced = false;
int passwordFd = -1;

namespace {

bool noUrl(const char*) { return false; }
void noNfd(bool) {}
bool notForced() { return nfdForced; }
bool htmlInput = false;
bool htmlInputAllowed() { return htmlInput; }
void setHtmlInput(bool allow) { htmlInput = allow; }
void noInstall(const char*, const char*, const char*, const char*) {}
int noDesktopFiles(bool, bool) { return 0; }
void noConvert(const adt::LongString&, const adt::LongString&, const adt::LongString&) {}
void noFolder(const char*) {}
void nothing() {}
void noStorage(bool) {}
void exitNow(int code) { std::exit(code); }

// The port the connection dials; the ini file may change the default.
uint16_t port = 0;

// A decimal integer at the start of the text: the value, and whether a digit was read.
bool readDecimal(const char* text, long long& value)
{
    const char* p = text;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    long long v = 0;
    bool any = false;
    while (*p >= '0' && *p <= '9') {
        if (v < 100000000000LL)
            v = v * 10 + (*p - '0');
        ++p;
        any = true;
    }
    value = negative ? -v : v;
    return any;
}

bool startsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool startsWithLower(const char* text, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    for (size_t i = 0; i < n; ++i) {
        if (!text[i] || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

// "name=value" into nodeActivation's parameters; "windowkey" (any case) sets its window key.
void addNodeParam(const char* text)
{
    const char* eq = std::strchr(text, '=');
    if (!eq || eq == text || !eq[1])
        return;
    adt::LongString name(text, static_cast<int>(eq - text));
    adt::LongString value(eq + 1);
    if (strcasecmp(name.c_str(), "windowkey") == 0) {
        nodeActivation.windowKey = value;
        return;
    }
    nodeActivation.params.pushBack(core::ActivationURLParam{name, value});
}

// The welcome text with \n, \t and \r escapes.
adt::LongString unescapeWelcome(const char* text)
{
    adt::StringBuffer out;
    for (const char* p = text; *p; ++p) {
        if (*p != '\\') {
            out << *p;
            continue;
        }
        const char next = p[1];
        if (!next)
            break;
        ++p;
        if (next == 'n')
            out << '\n';
        else if (next == 't')
            out << '\t';
        else if (next != 'r')
            out << next;
    }
    return adt::LongString(out.c_str(), out.Length());
}

void splitNumbers(const char* text, adt::Array<double, true>& out)
{
    adt::Array<adt::LongString, false> pieces;
    core::splitStringAnsiDelimiters(text, ",;", pieces);
    for (const adt::LongString& piece : pieces) {
        double v = 0;
        if (core::tryStringToNumber(piece.c_str(), v))
            out.pushBack(v);
    }
}

// The value of -x, -l and the token options never reach the log or the kept arguments.
bool isSecretArgument(const char* a)
{
    if (a[0] != '-')
        return false;
    if (a[1] == 'x')
        return a[2] != 0;
    if (a[1] == 'l') // a one-character value is the domain-login switch, longer a session id
        return a[2] != 0 && a[3] != 0;
    return startsWith(a, "--jwt=") || startsWith(a, "--hsession=");
}

adt::LongString maskedArgument(const char* a)
{
    if (!isSecretArgument(a))
        return adt::LongString(a);
    adt::StringBuffer b;
    if (a[1] == '-')
        b.Append(a, static_cast<size_t>(std::strchr(a, '=') - a + 1));
    else
        b.Append(a, 2);
    b << "***";
    return adt::LongString(b.c_str(), b.Length());
}

// Reads the password from a descriptor (0 is standard input): up to the first line end.
bool readPasswordFrom(int fd, adt::LongString& out)
{
    adt::StringBuffer b;
    char c;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || c == '\n')
            break;
        if (c != '\r')
            b << c;
        if (b.Length() > 4096)
            return false;
    }
    if (fd > 2)
        ::close(fd);
    out = adt::LongString(b.c_str(), b.Length());
    return true;
}

} // namespace

EntryHooks defaultEntryHooks()
{
    EntryHooks h{};
    h.tryUrlActivation = noUrl;
    h.setUseNfdEx = noNfd;
    h.isForceSetUseNfdEx = notForced;
    h.htmlInputAllowed = htmlInputAllowed;
    h.allowHtmlInput = setHtmlInput;
    h.installApplication = noInstall;
    h.createDesktopFiles = noDesktopFiles;
    h.kvesConvert = noConvert;
    h.themeInitFromFile = noFolder;
    h.themePrintHelp = nothing;
    h.dbgmallocInit = nothing;
    h.initTestFileDirectoryPath = noFolder;
    h.initConfigurationStorage = noStorage;
    h.destroyConfigurationStorage = nothing;
    h.exitProcess = exitNow;
    return h;
}

EntryHooks& entryHooks()
{
    static EntryHooks hooks = defaultEntryHooks();
    static const adt::HookRegistrar registrar(hooks, "EntryHooks");
    return hooks;
}

void resetEntryHooks()
{
    entryHooks() = defaultEntryHooks();
}

adt::LongString argumentsLogLine(int argc, char** argv)
{
    adt::StringBuffer b;
    b << "arguments:";
    for (int i = 0; i < argc; ++i)
        b << " " << maskedArgument(argv[i]);
    return adt::LongString(b.c_str(), b.Length());
}

void resetCommandLineSettings()
{
    serverName = serverHost = agentName = serverAgentName = userName = userPassword = adt::LongString();
    SYSTEM_INI_DEFAULT_SERVER_PORT = -1;
    port = 0;
    currentADLogin = serverActiveDirectoryLogin = false;
    httpSessionId = httpSessionIdV2 = JWT = adt::LongString();
    httpServerPort = 0;
    configHttpServerPort = 0;
    showLoginDialog = true;
    forceLoginDialog = false;
    requestInspectorFilePath = adt::LongString();
    batchMode = globalVerboseMode = false;
    core::clientUpdateEnabled = true;
    configOpenExistingApplication = configOpenByLinkApplication = false;
    useVirtualKeyroard = false;
    fl_pixel_width = 1;
    fl_pixel_width_assigned = false;
    fl_mobile = false;
    fl_mobile_types = 0;
    showDebugTab = false;
    cmdParamGotoNodeId = 0;
    nodeActivation.clear();
    loginWelcome = webSocketPath = webRoot = adt::LongString();
    fl_opengl_core_profile = fl_opengl_print_info = false;
    launchPanelOnMainWindow = true;
    packTrafficCmdOption = nagleOffCmdOption = useTlsOverTcp = false;
    netActivityCmdOption = 2;
    useTimeZone = true;
    runUnitTests = false;
    globalTraceAppendTables.clear();
    explicitAuthorizedKey = adt::LongString();
    installFile = adt::LongString();
    dk::globalAssemblyPaths.clear();
    core::clientProfile = adt::LongString("default");
    core::clientParams.clear();
    test::needRunTest = test::testRecord = test::debugSlowDownFeature = false;
    test::testRecordMode = 0;
    test::testPoolSize = test::testPoolCurrentNum = 1;
    test::testFile = test::testFunction = test::testFileDirectoryPath = test::testWorkDirectory = adt::LongString();
    core::clientConfigurable = true;
    useDebugHasOwnProperty = false;
    agentManagerConsoleMode = fileConfigurationMode = false;
    runKvesConvert = false;
    nfdForced = false;
    passwordFd = -1;
    htmlInput = false;
    mainWindowStartup = MainWindowStartup();
}

uint16_t currentServerPort()
{
    return port ? port : defaultServerPort;
}

void parsSystemIniText(const char* text)
{
    static const common::IniParam serverKeys[] = {
        {"name", common::IniParam::String, nullptr, nullptr, &serverName, "Задает сервер для подключения"},
        {"default_port", common::IniParam::Integer, &SYSTEM_INI_DEFAULT_SERVER_PORT, nullptr, nullptr,
         "Порт сервера для подключения по-умолчанию"},
    };
    static const common::IniParam databaseKeys[] = {
        {"name", common::IniParam::String, nullptr, nullptr, &serverAgentName, "Задает базу данных для подключения"},
        {"user", common::IniParam::String, nullptr, nullptr, &userName, "Задает имя пользователя для подключения"},
    };
    common::IniOptions options;
    options.separator = '=';
    common::IniFile ini(text, options);
    ini.parse({{"server", serverKeys, 2, "Сервер"}, {"database", databaseKeys, 2, "База данных"}});
    if (SYSTEM_INI_DEFAULT_SERVER_PORT > 0 && SYSTEM_INI_DEFAULT_SERVER_PORT <= 65534)
        defaultServerPort = static_cast<uint16_t>(SYSTEM_INI_DEFAULT_SERVER_PORT);
    agentName = serverAgentName;
}

void parsSystemIniFile()
{
    adt::StringBuffer path;
    const char* full = exeFileName.c_str();
    const char* slash = std::strrchr(full, '/');
    const char* dot = std::strrchr(slash ? slash : full, '.');
    if (dot && dot > (slash ? slash + 1 : full))
        path.Append(full, static_cast<size_t>(dot - full));
    else
        path << full;
    path << ".ini";
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return;
    adt::StringBuffer text;
    char chunk[4096];
    size_t n;
    // An ini file holds a few lines; a huge file is not one.
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && text.Length() < (1 << 20))
        text.Append(chunk, n);
    std::fclose(f);
    parsSystemIniText(text.c_str());
}

void parseProfileArgs(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (!startsWith(argv[i], "--profile="))
            continue;
        const char* value = argv[i] + std::strlen("--profile=");
        if (*value)
            core::clientProfile = adt::LongString(value);
        return;
    }
}

void turnOnVirtualKeyboard()
{
    useVirtualKeyroard = true;
    if (entryHooks().htmlInputAllowed())
        entryHooks().allowHtmlInput(false);
}

bool parseFormIdentificator(const adt::LongString& text, bool isNew)
{
    const char* prefix = isNew ? "runnewnodeid=" : "runnodeid=";
    const size_t n = std::strlen(prefix);
    if (static_cast<size_t>(text.Length()) <= n || !startsWithLower(text.c_str(), prefix))
        return false;
    char* end = nullptr;
    const double id = std::strtod(text.c_str() + n, &end);
    if (end == text.c_str() + n || !std::isfinite(id) || id <= 0)
        return false;
    nodeActivation.nodeId = id;
    nodeActivation.newInstance = isNew;
    return true;
}

bool parseActivationFuncIdentificator(const adt::LongString& text)
{
    const char* prefix = "runactivatefunc=";
    const size_t n = std::strlen(prefix);
    if (static_cast<size_t>(text.Length()) <= n || !startsWithLower(text.c_str(), prefix))
        return false;
    nodeActivation.activationFunction = adt::LongString(text.c_str() + n);
    return true;
}

void testRepaintTimeout(void*)
{
    fl_viewport_damage = true;
    Fl::repeat_timeout(0.1, testRepaintTimeout, nullptr);
}

namespace {

void printUsage()
{
    const char* full = exeFileName.c_str();
    const char* slash = std::strrchr(full, '/');
    adt::StringBuffer header;
    header << "Синтаксис: \n" << (slash ? slash + 1 : full) << "  [option1 [option2 [...]]]\nгде optionN одно из\n";
    printHelp(header.c_str(), commandLineHelp);
}

// One "-" letter option; the value is glued to the letter.
void letterOption(char letter, const char* value)
{
    long long v = 0;
    switch (letter) {
    case 'c':
        if (core::getSystemCurrentUser(userName, true)) {
            currentADLogin = true;
            showLoginDialog = false;
            userPassword = adt::LongString();
        }
        break;
    case 'd':
        if (std::strlen(value) >= 1 && std::strlen(value) <= 15 && readDecimal(value, v) && v >= 0) {
            mainWindowStartup.display = static_cast<int32_t>(v);
            mainWindowStartup.mode = 2;
        }
        break;
    case 'h':
        if (readDecimal(value, v) && v > 90 && v < 100000) {
            mainWindowStartup.h = mainWindowStartup.prevH = static_cast<int32_t>(v);
            mainWindowStartup.mode = 0;
        }
        break;
    case 'w':
        if (readDecimal(value, v) && v > 90 && v < 100000) {
            mainWindowStartup.w = mainWindowStartup.prevW = static_cast<int32_t>(v);
            mainWindowStartup.mode = 0;
        }
        break;
    case 'l':
        if (std::strlen(value) == 1)
            serverActiveDirectoryLogin = value[0] == '1';
        else if (*value)
            httpSessionId = adt::LongString(value);
        break;
    case 'n':
        if (*value) {
            serverAgentName = adt::LongString(value);
            agentName = serverAgentName;
        }
        break;
    case 'p':
        // A port must fit the protocol's 16 bits; anything else is refused clearly.
        if (readDecimal(value, v) && v >= 1) {
            if (v > 65535) {
                adt::StringBuffer line;
                line << "Недопустимый номер порта: " << value;
                adt::WriteLog(adt::Warn, line.c_str());
                std::fprintf(stderr, "%s\n", line.c_str());
            } else {
                port = static_cast<uint16_t>(v);
            }
        }
        break;
    case 'r':
        requestInspectorFilePath = adt::LongString(value);
        break;
    case 's':
        if (*value)
            serverName = adt::LongString(value);
        break;
    case 'u':
        if (*value)
            userName = adt::LongString(value);
        break;
    case 'x':
        if (*value)
            userPassword = adt::LongString(value);
        showLoginDialog = false;
        break;
    default:
        break;
    }
}

// One "--" option. Returns false when the loop must stop (a process-ending option that
// the exit hook did not end).
void longOption(const char* option, int i, int argc, char** argv)
{
    const char* eq = std::strchr(option, '=');
    const adt::LongString name(option, eq ? static_cast<int>(eq - option) : static_cast<int>(std::strlen(option)));
    const char* value = eq ? eq + 1 : "";
    auto is = [&](const char* word) { return std::strcmp(option, word) == 0; };
    auto starts = [&](const char* word) { return startsWith(option, word); };
    auto after = [&](const char* word) { return option + std::strlen(word); };
    long long v = 0;

    if (is("trace")) {
        MainWindow::runRQLmode = true;
    } else if (is("verbose")) {
        globalVerboseMode = true;
        adt::WriteLog(adt::Info, "Verbose mode");
    } else if (starts("updated")) {
        core::clientUpdateEnabled = false;
    } else if (is("batch")) {
        batchMode = true;
    } else if (starts("http-port=")) {
        if (readDecimal(after("http-port="), v) && v >= 0 && v <= 65535 && after("http-port=")[0] != '-')
            httpServerPort = static_cast<uint16_t>(v);
        configHttpServerPort = httpServerPort;
        showLoginDialog = false;
    } else if (starts("openexisting")) {
        configOpenExistingApplication = true;
    } else if (starts("openbylink")) {
        configOpenByLinkApplication = true;
    } else if (starts("login-dialog")) {
        forceLoginDialog = true;
    } else if (starts("virtual-keyboard")) {
        turnOnVirtualKeyboard();
    } else if (starts("goto-node=")) {
        const char* text = after("goto-node=");
        char* end = nullptr;
        const double id = std::strtod(text, &end);
        cmdParamGotoNodeId = (end != text && std::isfinite(id)) ? id : 0;
    } else if (starts("pixel-width=")) {
        if (readDecimal(after("pixel-width="), v) && v >= 1 && v <= 8) {
            fl_pixel_width = static_cast<int>(v);
            fl_pixel_width_assigned = true;
        }
    } else if (is("html-input")) {
        if (!useVirtualKeyroard)
            entryHooks().allowHtmlInput(true);
    } else if (is("mobile")) {
        fl_mobile = true;
        turnOnVirtualKeyboard();
    } else if (starts("mobile-type=")) {
        fl_mobile_types = core::string2ordinalset(adt::LongString(after("mobile-type=")),
                                            const_cast<const char**>(mobileTypeNames()));
    } else if (is("debug-tab")) {
        showDebugTab = true;
    } else if (starts("test-file-dir=")) {
        test::testFileDirectoryPath = adt::LongString(after("test-file-dir="));
    } else if (starts("test-work-dir=")) {
        adt::StringBuffer b;
        b << after("test-work-dir=");
        if (b.IsEmpty() || b.c_str()[b.Length() - 1] != '/')
            b << "/";
        test::testWorkDirectory = adt::LongString(b.c_str(), b.Length());
    } else if (starts("test-pool-size=")) {
        if (readDecimal(after("test-pool-size="), v) && v > 0)
            test::testPoolSize = static_cast<int>(v);
    } else if (starts("test-pool-current=")) {
        if (readDecimal(after("test-pool-current="), v) && v > 0)
            test::testPoolCurrentNum = static_cast<int>(v);
    } else if (starts("test=")) {
        const char* text = after("test=");
        const char* colon = std::strchr(text, ':');
        const size_t fileLength = colon ? static_cast<size_t>(colon - text) : std::strlen(text);
        if (fileLength)
            test::testFile = adt::LongString(text, static_cast<int>(fileLength));
        if (colon && colon[1])
            test::testFunction = adt::LongString(colon + 1);
        core::clientConfigurable = false;
        test::needRunTest = true;
        Fl::add_timeout(0.0, testRepaintTimeout, nullptr);
    } else if (starts("debug-has-own-property")) {
        useDebugHasOwnProperty = true;
    } else if (starts("test-with-config")) {
        core::clientConfigurable = true;
    } else if (starts("test-record")) {
        if (readDecimal(after("test-record"), v) && v >= 0 && after("test-record")[0] != '-')
            test::testRecordMode = static_cast<int>(v);
        test::testRecord = true;
    } else if (is("run-test")) {
        test::needRunTest = true;
    } else if (is("nfd.os")) {
        nfdForced = true;
        entryHooks().setUseNfdEx(false);
    } else if (is("nfd.ex")) {
        nfdForced = true;
        entryHooks().setUseNfdEx(true);
    } else if (starts("welcome=")) {
        loginWelcome = unescapeWelcome(after("welcome="));
    } else if (name == "glcore") {
        fl_opengl_core_profile = true;
    } else if (name == "glinfo") {
        fl_opengl_print_info = true;
    } else if (starts("ws-path=")) {
        webSocketPath = adt::LongString(after("ws-path="));
    } else if (starts("web-root=")) {
        adt::StringBuffer b;
        const char* text = after("web-root=");
        if (text[0] != '/')
            b << "/";
        b << text;
        webRoot = adt::LongString(b.c_str(), b.Length());
        if (webSocketPath.IsEmpty()) {
            adt::StringBuffer ws;
            ws << webRoot << (b.c_str()[b.Length() - 1] == '/' ? "ws" : "/ws");
            webSocketPath = adt::LongString(ws.c_str(), ws.Length());
        }
    } else if (starts("runarg=")) {
        addNodeParam(after("runarg="));
    } else if (starts("old-launch-panel")) {
        const char* text = after("old-launch-panel");
        if (text[0] == '=' && text[1]) {
            core::TypedValue tv;
            tv.setString(adt::LongString(text + 1));
            launchPanelOnMainWindow = !tv.castToBool();
        } else {
            launchPanelOnMainWindow = false;
        }
    } else if (starts("rqi-limit=")) {
        core::TypedValue tv;
        tv.setString(adt::LongString(after("rqi-limit=")));
        RequestInspector::requestLimit(tv.castToInt());
    } else if (starts("rqi-mem-limit=")) {
        core::TypedValue tv;
        tv.setString(adt::LongString(after("rqi-mem-limit=")));
        RequestInspector::requestMemoryLimit(tv.castToInt());
    } else if (is("packtraffic")) {
        packTrafficCmdOption = true;
    } else if (name == "net-activity") {
        bool digits = *value != 0;
        for (const char* p = value; *p; ++p)
            digits = digits && *p >= '0' && *p <= '9';
        if (digits && std::strlen(value) < 10)
            netActivityCmdOption = std::atoi(value);
    } else if (is("nagle-off")) {
        nagleOffCmdOption = true;
    } else if (is("tls")) {
        useTlsOverTcp = true;
    } else if (is("no-time-zone")) {
        useTimeZone = false;
    } else if (is("run-unit-tests")) {
        runUnitTests = true;
    } else if (starts("trace-append=")) {
        splitNumbers(after("trace-append="), globalTraceAppendTables);
    } else if (starts("kves-convert")) {
        runKvesConvert = true;
        const adt::LongString input(i + 1 < argc ? argv[i + 1] : "");
        const adt::LongString output(i + 2 < argc ? argv[i + 2] : "");
        entryHooks().kvesConvert(exeFolder, input, output);
        entryHooks().exitProcess(0);
    } else if (is("install-zevorazid")) {
        entryHooks().installApplication("zevorazid", "VELT AM Console", "ВЕЛТ Консоль менеджера агентов",
                                        "--zevorazid");
        entryHooks().exitProcess(0);
    } else if (is("install")) {
        entryHooks().installApplication(nullptr, nullptr, nullptr, nullptr);
        entryHooks().exitProcess(0);
    } else if (is("gen-desktop")) {
        entryHooks().createDesktopFiles(false, true);
        entryHooks().exitProcess(0);
    } else if (starts("authorized-key=")) {
        explicitAuthorizedKey = adt::LongString(after("authorized-key="));
    } else if (starts("jwt=")) {
        JWT = adt::LongString(after("jwt="));
        showLoginDialog = false;
    } else if (starts("hsession=")) {
        httpSessionIdV2 = adt::LongString(after("hsession="));
        showLoginDialog = false;
    } else if (is("zevorazid")) {
        agentManagerConsoleMode = true;
        fileConfigurationMode = true;
    } else if (starts("install-file=")) {
        installFile = adt::LongString(after("install-file="));
        mainWindowStartup.mode = 0;
    } else if (starts("assembly-paths=")) {
        core::splitStringAnsiDelimiters(after("assembly-paths="), ",;", dk::globalAssemblyPaths);
    } else if (startsWithLower(option, "runnewnodeid=")) {
        parseFormIdentificator(adt::LongString(option), true);
    } else if (startsWithLower(option, "runnodeid=")) {
        parseFormIdentificator(adt::LongString(option), false);
    } else if (startsWithLower(option, "runactivatefunc=")) {
        parseActivationFuncIdentificator(adt::LongString(option));
    } else if (starts("password-fd=")) {
        // The relaunch after an update hands the password through a pipe.
        if (readDecimal(after("password-fd="), v) && v >= 0 && v < 65536) {
            passwordFd = static_cast<int>(v);
            adt::LongString password;
            if (readPasswordFrom(passwordFd, password) && !password.IsEmpty()) {
                userPassword = password;
                showLoginDialog = false;
            }
        }
    }
}

} // namespace

ParseOutcome parseArguments(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
        core::clientParams.push_back(maskedArgument(a));
        if (a[0] != '-') {
            if (i == 0)
                continue;
            if (entryHooks().tryUrlActivation(a))
                break;
            addNodeParam(a);
            continue;
        }
        if (a[1] == '?') {
            if (i + 1 < argc && std::strcmp(argv[i + 1], "theme.ini") == 0)
                entryHooks().themePrintHelp();
            else
                printUsage();
            return ParseOutcome::Help;
        }
        if (a[1] == '-') {
            longOption(a + 2, i, argc, argv);
            continue;
        }
        if (a[1])
            letterOption(a[1], a + 2);
    }
    // A password can also come from the environment, so that it stays off the command line.
    if (userPassword.IsEmpty()) {
        if (const char* env = std::getenv("VELT_PASSWORD"); env && *env) {
            userPassword = adt::LongString(env);
            showLoginDialog = false;
        }
    }
    return ParseOutcome::Run;
}

bool settleMobileMode()
{
    if (!fl_mobile)
        return true;
    if (fl_pixel_width_assigned || batchMode) {
        if (!useVirtualKeyroard)
            entryHooks().allowHtmlInput(true);
        return true;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("Error: %s\n", SDL_GetError());
        return false;
    }
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) != 0) {
        fl_pixel_width = 2;
    } else {
        const int w = static_cast<int>(ddpi / 160 + 0.5f);
        fl_pixel_width = w < 1 ? 1 : w;
    }
    fl_pixel_width_assigned = true;
    if (!useVirtualKeyroard)
        entryHooks().allowHtmlInput(true);
    return true;
}

void settleServerAndLogin()
{
    // Server address: "host:port"; serverName keeps the port only when it is not the default.
    const char* colon = std::strchr(serverName.c_str(), ':');
    if (colon) {
        long long v = 0;
        if (readDecimal(colon + 1, v) && v >= 1 && v <= 65535)
            port = static_cast<uint16_t>(v);
        else if (readDecimal(colon + 1, v) && v > 65535) {
            adt::StringBuffer line;
            line << "Недопустимый номер порта: " << (colon + 1);
            adt::WriteLog(adt::Warn, line.c_str());
            std::fprintf(stderr, "%s\n", line.c_str());
            port = 0;
        } else {
            port = 0;
        }
        serverName = adt::LongString(serverName.c_str(), static_cast<int>(colon - serverName.c_str()));
    }
    if (!port)
        port = defaultServerPort;
    serverHost = serverName;
    if (port != defaultServerPort && !std::strchr(serverName.c_str(), ':')) {
        adt::StringBuffer b;
        b << serverName << ":" << static_cast<unsigned>(port);
        serverName = adt::LongString(b.c_str(), b.Length());
    }

    if (batchMode)
        core::clientUpdateEnabled = false;

    if (forceLoginDialog) {
        showLoginDialog = true;
        currentADLogin = false;
        serverActiveDirectoryLogin = false;
    } else if (serverName.IsEmpty() ||
               (serverAgentName.IsEmpty() && port == defaultServerPort && httpServerPort == 0) ||
               (userName.IsEmpty() && !currentADLogin)) {
        showLoginDialog = true;
    }
}
