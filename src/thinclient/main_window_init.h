#pragma once
// The post-login initialisation of the main window, stepped once per main-loop turn:
// configurations and fonts, the password change the server may demand, the user's
// start-up settings (request 116), the start script and the node that opens first, and
// the mouse-wheel setting stored per user.

#include "gui/gui_main_window.h"

#include "core/NetTask.h"

#include "adt/adt_membuf.h"
#include "adt/adt_rcobject.h"

#include <cstdint>
#include <memory>

class AskNewPasswordDialog;

class MainWindow::InitializeProcess : public adt::RcObject, public core::RequestCallback {
public:
    enum Stage {
        Ready = 0,
        Init,
        InitFonts,
        ChangeUserPassword,
        InitStartScript,
        GetUserStartup,
        GetStartScriptNodeInfo,
        LaunchStartNodeInfo,
        GetStartScriptNodeContent,
        LaunchStartScript,
        WaitStartScriptLaunched,
        InitMtdTree,
        Halt,
    };
    static const char* const stageNames[13];

    // The request of the user's start-up settings: the start node and the start script.
    class GetUserStartupTask : public core::RequestCallbackTask {
    public:
        explicit GetUserStartupTask(core::RequestCallback* callback);
    };

    explicit InitializeProcess(int mode);
    ~InitializeProcess() override;

    // 0 when done, 1 while working.
    int process();
    void requestComplete(core::RequestCallbackTask* task) override;
    void requestError(core::RequestCallbackTask* task) override;

    int mode;
    int stage = Init;
    int loggedStage = 2147483647;
    double startScriptNodeId = 0;
    double startNodeId = 0;
    adt::MemoryBuffer scriptContent;
    long contentVersion = 0;
    bool configurationLoading = false;
    std::unique_ptr<AskNewPasswordDialog> passwordDialog;
    // The stored mouse-wheel setting: loaded, and whether it differs from the current one.
    bool settingsRequested = false;
    bool settingsLoaded = false;
    bool settingsChanged = false;

    // Compares the stored kind-109 configuration with the current wheel setting.
    void notifyConfigurationLoaded(const adt::MemoryBuffer* content);

private:
    void logStage();
    int afterScript() const;
    bool startNodeDecided();
};

// What the initialisation needs of the metadata caches, the configuration storage and the
// script modules (the metadata subsystem and the forms framework install them). Defaults:
// nothing to load, nodes not to be had, no stored configuration, no script modules.
struct InitHooks {
    bool (*configurationNeedsLoad)();
    void (*startConfigurationLoad)();
    bool (*configurationLoaded)();
    void (*loadFontsConfiguration)();
    bool (*fontsConfigurationLoaded)();
    // 0 available (type filled), 1 loading, 2 failed.
    int (*nodeType)(double nodeId, int& type);
    int (*translatedContent)(double nodeId, adt::MemoryBuffer& content, long* version);
    // Runs the start script; false when no script module can be made.
    bool (*runScriptModule)(double nodeId, const adt::MemoryBuffer& content, long version);
    // Asks for the stored configuration of this kind and owner: 1 while it is coming, 0
    // when `content` holds it (empty when none is stored).
    int (*loadConfiguration)(int kind, double ownerId, adt::MemoryBuffer& content);
    void (*storeConfiguration)(int kind, double ownerId, adt::MemoryBuffer&& content);
    // Whether the server demands a new password (from the login reply).
    bool (*passwordChangeRequired)();
};
InitHooks& initHooks();
void resetInitHooks();
