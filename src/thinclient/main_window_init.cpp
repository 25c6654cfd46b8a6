#include "main_window_init.h"

#include "main.h"
#include "main_window.h"
#include "main_window_password.h"

#include "net/ServerConnection.h"

#include "core/NodeActivation.h"
#include "core/UserUiSettings.h"

#include "gui/font_manager.h"
#include "gui/theme_vars.h"

#include "adt/adt_exception.h"
#include "adt/adt_hooks.h"
#include "adt/adt_log.h"
#include "adt/adt_tagged.h"

namespace {

constexpr int REQUEST_GET_USER_STARTUP = 116;
constexpr int CALLBACK_USER_STARTUP = 5;
constexpr int CONFIGURATION_SYSTEM_SETTINGS = 109;
constexpr int NODE_FORM = 11;
constexpr int NODE_RUN_NODE = 20;
constexpr int NODE_SCRIPT_DATA = 24;

bool nothingToLoad() { return false; }
void noLoad() {}
bool loaded() { return true; }
void loadFonts() { fontFileCache.loadConf(); }
bool fontsLoaded() { return fontFileCache.confAnswered; }
int noNode(double, int&) { return 2; }
int noContent(double, adt::MemoryBuffer&, long*) { return 2; }
bool noScript(double, const adt::MemoryBuffer&, long) { return false; }
int noConfiguration(int, double, adt::MemoryBuffer& content)
{
    content.Clear();
    return 0;
}
void noStore(int, double, adt::MemoryBuffer&&) {}
bool connectionDemandsPassword() { return serverConnection && serverConnection->isPasswordChangeRequired(); }

double readNodeId(adt::TaggedReader& reader)
{
    adt::MemoryTaggedReader nested;
    reader.Get(nested);
    double id = 0;
    for (adt::Tag t = nested.NextTag(); t; t = nested.NextTag()) {
        if (t == 151 && nested.CurrentTagSize() == 8)
            nested.Get(id);
    }
    return id;
}

} // namespace

const char* const MainWindow::InitializeProcess::stageNames[13] = {
    "Ready", "Init", "InitFonts", "ChangeUserPassword", "InitStartScript", "GetUserStartup",
    "GetStartScriptNodeInfo", "LaunchStartNodeInfo", "GetStartScriptNodeContent", "LaunchStartScript",
    "WaitStartScriptLaunched", "InitMtdTree", "Halt"};

InitHooks defaultInitHooks()
{
    InitHooks h{};
    h.configurationNeedsLoad = nothingToLoad;
    h.startConfigurationLoad = noLoad;
    h.configurationLoaded = loaded;
    h.loadFontsConfiguration = loadFonts;
    h.fontsConfigurationLoaded = fontsLoaded;
    h.nodeType = noNode;
    h.translatedContent = noContent;
    h.runScriptModule = noScript;
    h.loadConfiguration = noConfiguration;
    h.storeConfiguration = noStore;
    h.passwordChangeRequired = connectionDemandsPassword;
    return h;
}

InitHooks& initHooks()
{
    static InitHooks hooks = defaultInitHooks();
    static const adt::HookRegistrar registrar(hooks, "InitHooks");
    return hooks;
}

void resetInitHooks()
{
    initHooks() = defaultInitHooks();
}

MainWindow::InitializeProcess::GetUserStartupTask::GetUserStartupTask(core::RequestCallback* callback)
    : core::RequestCallbackTask(REQUEST_GET_USER_STARTUP, application::currentUserId(), callback)
{
    taskType = CALLBACK_USER_STARTUP;
}

MainWindow::InitializeProcess::InitializeProcess(int m) : mode(m) {}

MainWindow::InitializeProcess::~InitializeProcess()
{
    cleanup();
}

void MainWindow::InitializeProcess::logStage()
{
    if (!globalVerboseMode || loggedStage == stage)
        return;
    loggedStage = stage;
    adt::StringBuffer b;
    b << "[verbose]Application Initialize - " << stageNames[stage];
    adt::WriteLog(adt::Info, b.c_str());
}

int MainWindow::InitializeProcess::afterScript() const
{
    return mode == 1 ? Ready : InitMtdTree;
}

bool MainWindow::InitializeProcess::startNodeDecided()
{
    return startNodeId == 0 || nodeActivation.nodeId != 0 || mode == 1;
}

void MainWindow::InitializeProcess::notifyConfigurationLoaded(const adt::MemoryBuffer* content)
{
    bool found = false;
    int32_t stored = 0;
    if (content && content->Size()) {
        try {
            adt::TaggedBufferReader r(*content);
            for (adt::Tag t = r.NextTag(); t; t = r.NextTag()) {
                if (t == 1 && r.CurrentTagSize() == 4) {
                    r.Get(stored);
                    found = true;
                }
            }
        } catch (const adt::Exception&) {
            // A damaged stored setting is compared as absent.
        }
    }
    const int current = theme::scrollLineCountScrolledByMouseWheel;
    settingsChanged = found ? stored != current : current != 1;
    settingsLoaded = true;
}

int MainWindow::InitializeProcess::process()
{
    ClientMainWindow* window = clientMainWindow();
    InitHooks& h = initHooks();
    unsigned entered = 0;
    for (;;) {
        if (stage == Ready)
            return 0;
        if (entered & (1u << stage))
            return 1;
        entered |= 1u << stage;
        logStage();
        switch (stage) {
        case Init:
            if (mode == 1) {
                stage = InitStartScript;
                break;
            }
            if (h.configurationNeedsLoad()) {
                h.startConfigurationLoad();
                configurationLoading = true;
            }
            if (!window || !window->fontsLoaded) {
                if (window)
                    window->fontsLoaded = true;
                h.loadFontsConfiguration();
            }
            stage = InitFonts;
            break;
        case InitFonts:
            if (!h.fontsConfigurationLoaded())
                return 1;
            stage = ChangeUserPassword;
            break;
        case ChangeUserPassword:
            if (passwordDialog) {
                const int result = passwordDialog->modalResult();
                if (result == 0)
                    return 1;
                if (result == 1) {
                    passwordDialog.reset();
                    stage = InitStartScript;
                    break;
                }
                if (mainWindow)
                    mainWindow->quit(core::ruleImmediate);
                return 1;
            }
            if (h.passwordChangeRequired()) {
                passwordDialog.reset(new AskNewPasswordDialog(core::userUiSettings.userInterfaceMode == 1));
                passwordDialog->showModal(nullptr, nullptr);
                return 1;
            }
            stage = InitStartScript;
            break;
        case InitStartScript:
            stage = GetUserStartup;
            if (serverConnection) {
                serverConnection->addNetTask(new GetUserStartupTask(this));
                return 1;
            }
            stage = afterScript();
            break;
        case GetUserStartup:
            return 1;
        case GetStartScriptNodeInfo: {
            if (startScriptNodeId == 0) {
                stage = afterScript();
                break;
            }
            int type = 0;
            const int r = h.nodeType(startScriptNodeId, type);
            if (r == 1)
                return 1;
            stage = (r == 0 && type == NODE_SCRIPT_DATA) ? GetStartScriptNodeContent : afterScript();
            break;
        }
        case GetStartScriptNodeContent: {
            const int r = startScriptNodeId == 0 ? 2
                                                 : h.translatedContent(startScriptNodeId, scriptContent, &contentVersion);
            if (r == 1)
                return 1;
            stage = r == 0 ? LaunchStartScript : afterScript();
            break;
        }
        case LaunchStartScript:
            stage = WaitStartScriptLaunched;
            if (!h.runScriptModule(startScriptNodeId, scriptContent, contentVersion))
                adt::WriteLog(adt::Warn, "Стартовый скрипт не запущен: модули скриптов недоступны");
            break;
        case WaitStartScriptLaunched:
            if (window && window->hasScriptModules())
                return 1;
            stage = afterScript();
            break;
        case InitMtdTree:
            if (configurationLoading && !h.configurationLoaded())
                return 1;
            if (startNodeDecided()) {
                stage = Halt;
                break;
            }
            stage = LaunchStartNodeInfo;
            break;
        case LaunchStartNodeInfo: {
            if (startNodeDecided()) {
                stage = Halt;
                break;
            }
            int type = 0;
            const int r = h.nodeType(startNodeId, type);
            if (r == 1)
                return 1;
            if (r == 0 && (type == NODE_FORM || type == NODE_RUN_NODE)) {
                nodeActivation.clear();
                nodeActivation.nodeId = startNodeId;
            }
            stage = Halt;
            break;
        }
        case Halt: {
            const double owner = application::currentUserId();
            if (!settingsLoaded) {
                adt::MemoryBuffer content;
                if (h.loadConfiguration(CONFIGURATION_SYSTEM_SETTINGS, owner, content) == 1)
                    return 1;
                notifyConfigurationLoaded(&content);
            }
            if (settingsChanged) {
                adt::MemoryBuffer stream;
                adt::TaggedBufferWriter w(stream);
                const int32_t count = theme::scrollLineCountScrolledByMouseWheel;
                w.Put(1, count);
                w.Flush();
                h.storeConfiguration(CONFIGURATION_SYSTEM_SETTINGS, owner, std::move(stream));
            }
            stage = Ready;
            break;
        }
        default:
            stage = Ready;
            break;
        }
    }
}

void MainWindow::InitializeProcess::requestComplete(core::RequestCallbackTask* task)
{
    if (task->taskType != CALLBACK_USER_STARTUP) {
        core::RequestCallback::requestComplete(task);
        throw adt::Exception("Unhandled request MainWindow::InitilizeProcess::requestComplete");
    }
    startScriptNodeId = startNodeId = 0;
    try {
        adt::TaggedBufferReader reader;
        task->getResultReader(reader);
        for (adt::Tag t = reader.NextTag(); t; t = reader.NextTag()) {
            if (t == 2)
                startNodeId = readNodeId(reader);
            else if (t == 4)
                startScriptNodeId = readNodeId(reader);
        }
    } catch (const adt::Exception& e) {
        adt::StringBuffer b;
        b << "user startup: " << e.what();
        adt::WriteLog(adt::Warn, b.c_str());
    }
    core::RequestCallback::requestComplete(task);
    if (startScriptNodeId != 0) {
        stage = GetStartScriptNodeInfo;
        int type = 0;
        const int r = initHooks().nodeType(startScriptNodeId, type);
        if (r == 0 && type == NODE_SCRIPT_DATA)
            stage = GetStartScriptNodeContent;
        else if (r != 1)
            stage = afterScript();
    } else {
        stage = afterScript();
    }
}

void MainWindow::InitializeProcess::requestError(core::RequestCallbackTask* task)
{
    task->postError();
    core::RequestCallback::requestError(task);
    stage = afterScript();
}
