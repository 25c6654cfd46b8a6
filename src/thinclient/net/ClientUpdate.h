#pragma once
// The client's local environment on Linux (per-user folders, the start-up variables file,
// the operating-system user, launching programs and a fresh copy of the client) and its
// self-update: the package from the server is unpacked beside the executable, the files
// it replaces go to a backup folder, the new ones take their place and the new client
// starts; every move is recorded so that a failure or a cancel puts the old one back.
//
// The update package carries no signature: it is trusted as far as the connection to
// the server is (TLS with a verified certificate where it matters).

#include "core/NetTask.h"
#include "core/VersionInfo.h"

#include "common/ZipReader.h"

#include "adt/adt_array.h"
#include "adt/adt_membuf.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Start-up folders and files.
extern adt::LongString userHomeFolder;
extern adt::LongString configFolderPath;
extern adt::LongString globalConfigFolderPath;
extern adt::LongString commonConfigFolderPath;
extern adt::StringBuffer crcName;
// Whether the current login used the operating-system user's domain account, and whether
// the server logs users in through its directory.
extern bool currentADLogin;
extern bool serverActiveDirectoryLogin;

namespace core {

extern const char* clientUpdateFiles[2];
extern const char* const clientUpdateFolders[];
extern bool clientUpdateEnabled;
extern adt::LongString clientProfile;
// The process's command-line arguments as program start kept them.
extern std::vector<adt::LongString> clientParams;

// The main window's place as the start-up variables file keeps it; the window system
// copies it to and from its own record.
struct StartupVars {
    int32_t display = 0, x = 0, y = 0, width = 0, height = 0;
    int32_t state = 0; // 0 not set, 1 normal, 2 maximised
};
extern StartupVars startupVars;

// Fills the folders (creating the per-user ones) and reads the start-up variables file.
void initStartupVars();
void storeStartupVars();
// The start-up variables file (made once).
adt::LongString startupVarsPath();
bool getSystemCurrentUser(adt::LongString& user, bool allowShiftOverride);

enum QrxLaunch : int {};
bool canLaunchQrx();
void launchQrx(QrxLaunch, double, int);

enum class ExternalAppType : int { Program = 0, Client = 1 };
void launchThin(ExternalAppType type, adt::LongString program, adt::LongString commandLine, adt::LongString,
                adt::LongString server, adt::LongString database, bool useSessionLogin, adt::LongString user,
                adt::LongString password, bool loginDialog, bool runNode, double nodeId, adt::LongString);

// Command lines (argv without the program): the relaunch after an update and a second
// client. The password never travels on a command line: it goes through a pipe whose
// read end the child inherits, named by "--password-fd=".
struct LaunchCommand {
    adt::LongString program;
    std::vector<adt::LongString> args;
    adt::LongString password; // handed through the pipe when not empty
};
void makeCmdLine(const adt::LongString& folder, LaunchCommand& out);
void makeCustomCmdLine(bool loginDialog, const adt::LongString& server, const adt::LongString& database,
                       bool useSessionLogin, const adt::LongString& user, const adt::LongString& password,
                       bool runNode, double nodeId, LaunchCommand& out);
std::vector<adt::LongString> splitExternalCommandLine(const adt::LongString& commandLine);
// Forks and executes without waiting; the child's pid, or -1 when no child was made.
// execFailed tells whether the child could not start the program.
int spawn(const LaunchCommand& command, bool* execFailed);

// A window the update waits on; result 0 while open.
class UpdateWindow {
public:
    virtual ~UpdateWindow() = default;
    virtual int result() = 0;
};

// The update's progress window: states 2 downloading, 3 unpacking, 4 installing; its
// result 2 means the user cancelled.
class ClientUpdateState : public UpdateWindow {
public:
    virtual void setState(int state) = 0;
    virtual void setPercent(int percent) = 0;
};

namespace updatehooks {
// The default windows (the toolkit installs real ones). Defaults: a progress window that
// is never cancelled, a question nobody answers yes (result 2), an error window that is
// closed at once (the text goes to the log).
extern ClientUpdateState* (*createStateWindow)();
extern UpdateWindow* (*createConfirmWindow)(const char* caption, const char* text, const char* yes, const char* no);
extern UpdateWindow* (*createErrorWindow)(const char* text, const char* detail);
// Ends the process after the new client started. Default: exit(0).
extern void (*exitProcess)();
void resetAll();
} // namespace updatehooks

bool isClientUpdatable();
bool needClientUpdate();
void versionText(int major, int minor, int build, int number, const adt::LongString& channel, adt::StringBuffer& out);

class ClientUpdateProcess : public adt::RcObject, public RequestCallback {
public:
    class DownloadClientRequest : public RequestCallbackTask {
    public:
        DownloadClientRequest(ClientUpdateProcess* process, adt::MemoryBuffer&& body);
        ~DownloadClientRequest() override;

    private:
        adt::MemoryBuffer _body;
    };

    struct Move {
        adt::LongString name, from, to;
    };

    ClientUpdateProcess();
    ~ClientUpdateProcess() override;

    int process();
    void customUpdateChunk(const void* data, unsigned long size);
    void requestComplete(RequestCallbackTask* task) override;
    void requestError(RequestCallbackTask* task) override;
    bool requestChunk(RequestCallbackTask* task, const void* data, unsigned size) override;
    void undo();
    int halt();
    ClientUpdateState* state();
    int showError(const char* text, const char* detail);
    static bool exists(const adt::LongString& name, const adt::LongString& folder);
    static bool moveFile(const adt::LongString& name, const adt::LongString& from, const adt::LongString& to);
    int launchNewClient();

    bool customMode = false;
    int32_t customVersion[4] = {0, 0, 0, 0};
    adt::LongString customChannel;
    int32_t step = 3;
    int32_t status = 2;
    int32_t counter = 0;
    uint64_t byteCount = 0;
    std::function<ClientUpdateState*()> stateFactory;
    std::function<UpdateWindow*(const char* cancelText)> confirmFactory;
    adt::LongString clientFolder, updateFolder, backupFolder, newVersionFolder;
    adt::MemoryBuffer package;
    adt::LongString subFolder;
    std::vector<adt::LongString> installList;
    std::vector<Move> undoList;

private:
    int step_();
    int init();
    int askForUpdate();
    int prepareBackup();
    int prepareNewVersion();
    int download();
    int extract();
    int backup();
    int copyNewVersion();
    int createEmptyFolder(adt::LongString& folder, int start);
    int accessError(const adt::LongString& path);
    adt::LongString targetVersionText() const;

    std::unique_ptr<ClientUpdateState> _state;
    std::unique_ptr<UpdateWindow> _confirm;
    std::unique_ptr<UpdateWindow> _error;
    std::unique_ptr<zip::ZipReader> _reader;
};

} // namespace core
