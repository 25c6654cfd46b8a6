#include "net/ClientUpdate.h"

#include "net/NetHooks.h"
#include "net/ServerConnection.h"
#include "net/TLSConnection.h"

#include "core/AppVersion.h"
#include "core/Constants.h"
#include "core/Hooks.h"

#include "adt/adt_clock.h"
#include "adt/adt_exception.h"
#include "adt/adt_filepath.h"
#include "adt/adt_hooks.h"
#include "adt/adt_log.h"
#include "adt/adt_tagged.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

const char* const clientUpdateFolders[] = {"settings", nullptr};
bool clientUpdateEnabled = true;

namespace {

constexpr int kSliceMs = 50;
const char* const kAccess = "Ошибка обновления клиента:  нет доступа к ";

class SilentState : public ClientUpdateState {
public:
    int result() override { return 0; }
    void setState(int) override {}
    void setPercent(int) override {}
};

class FixedWindow : public UpdateWindow {
public:
    explicit FixedWindow(int r) : _r(r) {}
    int result() override { return _r; }

private:
    int _r;
};

ClientUpdateState* defaultState()
{
    return new SilentState;
}
UpdateWindow* defaultConfirm(const char*, const char*, const char*, const char*)
{
    return new FixedWindow(2);
}
UpdateWindow* defaultError(const char* text, const char* detail)
{
    adt::StringBuffer line;
    line << "update client: " << (text ? text : "") << "\n" << (detail ? detail : "");
    adt::WriteLog(adt::Err, line);
    return new FixedWindow(1);
}
void defaultExit()
{
    std::exit(0);
}

int64_t now()
{
    return adt::Clock();
}

adt::LongString path(const adt::LongString& folder, const adt::LongString& name)
{
    adt::StringBuffer b;
    b << folder << "/" << name;
    adt::FilePath p(adt::LongString(b).c_str());
    p.Normalize();
    return adt::LongString(p.c_str());
}

bool isFolder(const adt::LongString& p)
{
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool existsPath(const adt::LongString& p)
{
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

// Empties a folder (a missing one is empty); the folder itself stays.
bool cleanupFolder(const adt::LongString& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return errno == ENOENT;
    bool ok = true;
    while (dirent* e = ::readdir(dir)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
            continue;
        adt::LongString child = path(folder, adt::LongString(e->d_name));
        if (isFolder(child)) {
            if (!cleanupFolder(child) || ::rmdir(child.c_str()) != 0) {
                ok = false;
                break;
            }
        } else if (::unlink(child.c_str()) != 0) {
            ok = false;
            break;
        }
    }
    ::closedir(dir);
    return ok;
}

bool makeFolders(const adt::LongString& folder)
{
    if (isFolder(folder))
        return true;
    const char* p = folder.c_str();
    const char* slash = std::strrchr(p, '/');
    if (slash && slash != p) {
        adt::LongString parent(p, static_cast<int>(slash - p));
        if (!parent.IsEmpty() && parent.c_str()[parent.Length() - 1] != ':' && !makeFolders(parent))
            return false;
    }
    return ::mkdir(p, 0755) == 0 || isFolder(folder);
}

// An entry name that stays inside the install folder: relative, no "..", no backslash.
bool safeEntryName(const adt::LongString& name)
{
    const char* p = name.c_str();
    if (name.IsEmpty() || p[0] == '/' || std::strchr(p, '\\') || static_cast<int>(std::strlen(p)) != name.Length())
        return false;
    const char* start = p;
    for (const char* q = p;; ++q) {
        if (*q == '/' || !*q) {
            if (q - start == 2 && start[0] == '.' && start[1] == '.')
                return false;
            if (!*q)
                break;
            start = q + 1;
        }
    }
    return true;
}

int compareVersions(const int32_t a[4], const adt::LongString& ac, const int32_t b[4], const adt::LongString& bc)
{
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return std::strcmp(ac.c_str(), bc.c_str());
}

} // namespace

namespace updatehooks {
ClientUpdateState* (*createStateWindow)() = defaultState;
UpdateWindow* (*createConfirmWindow)(const char*, const char*, const char*, const char*) = defaultConfirm;
UpdateWindow* (*createErrorWindow)(const char*, const char*) = defaultError;
void (*exitProcess)() = defaultExit;
static const adt::HookRegistrar registrars[] = {
    {createStateWindow, "core::updatehooks::createStateWindow"},
    {createConfirmWindow, "core::updatehooks::createConfirmWindow"},
    {createErrorWindow, "core::updatehooks::createErrorWindow"},
    {exitProcess, "core::updatehooks::exitProcess"},
};
void resetAll()
{
    createStateWindow = defaultState;
    createConfirmWindow = defaultConfirm;
    createErrorWindow = defaultError;
    exitProcess = defaultExit;
}
} // namespace updatehooks

void versionText(int major, int minor, int build, int number, const adt::LongString& channel, adt::StringBuffer& out)
{
    out << major;
    if (major == 0 || minor != 0)
        out << "." << minor;
    out << "." << build;
    if (!channel.IsEmpty())
        out << channel << number;
}

namespace {

bool detectIsPathUpdatable()
{
    if (!clientUpdateEnabled)
        return false;
    adt::LongString exe = net::hooks::executablePath();
    adt::LongString folder = net::executableFolder();
    bool ok = exe.Length() > 1 && std::strncmp(exe.c_str(), "\\\\", 2) != 0 && ::access(exe.c_str(), W_OK) == 0 &&
              folder.Length() > 1 && std::strncmp(folder.c_str(), "\\\\", 2) != 0;
    for (const char* name : {"version.cmd", ".noupdate", "_noupdate", ".svn", "_svn"})
        if (ok && existsPath(path(folder, adt::LongString(name))))
            ok = false;
    if (!ok) {
        clientUpdateEnabled = false;
        adt::StringBuffer line;
        line << "update client: folder \"" << folder
             << "\" is not suitable for client updates, the update will not be executed";
        adt::WriteLog(adt::Info, line);
    }
    return ok;
}

} // namespace

bool isClientUpdatable()
{
    detectIsPathUpdatable();
    return clientUpdateEnabled;
}

bool needClientUpdate()
{
    if (!detectIsPathUpdatable() || !serverConnection)
        return false;
    ProductUpdateInfo& info = serverConnection->updateInfo();
    if (std::strcmp(info.descriptor.productName.c_str(), "velt-client") != 0 ||
        std::strcmp(info.descriptor.operatingSystem.c_str(), "linux") != 0 ||
        std::strcmp(info.descriptor.architecture.c_str(), "x64") != 0 ||
        (info.version.major == 0 && info.version.build == 0)) {
        adt::WriteLog(adt::Info, "update client: server does not contain updates, the update will not be executed");
        clientUpdateEnabled = false;
        return false;
    }
    const VersionInfo& v = app_version;
    int32_t running[4] = {v.major, v.minor, v.build, v.revision};
    for (const ProductUpdateInfo::Entry& e : info.entries)
        if (e.numbers[0] == running[0] && e.numbers[1] == running[1] && e.numbers[2] == running[2] &&
            e.numbers[3] == running[3])
            return true;
    int32_t offered[4] = {info.version.major, info.version.minor, info.version.build, info.version.revision};
    bool newer = compareVersions(running, v.letters, offered, info.version.letters) < 0;
    if (!newer)
        clientUpdateEnabled = false;
    return newer;
}

// ---------------------------------------------------------------------------

ClientUpdateProcess::DownloadClientRequest::DownloadClientRequest(ClientUpdateProcess* process,
                                                                  adt::MemoryBuffer&& body)
    : RequestCallbackTask(69, 0, process), _body(std::move(body))
{
    header.body = _body.Data();
    header.bodySize = static_cast<uint32_t>(_body.Size());
}

ClientUpdateProcess::DownloadClientRequest::~DownloadClientRequest() = default;

ClientUpdateProcess::ClientUpdateProcess() = default;

ClientUpdateProcess::~ClientUpdateProcess()
{
    cleanup();
}

ClientUpdateState* ClientUpdateProcess::state()
{
    if (!_state)
        _state.reset(stateFactory ? stateFactory() : updatehooks::createStateWindow());
    return _state.get();
}

adt::LongString ClientUpdateProcess::targetVersionText() const
{
    adt::StringBuffer b;
    if (customMode) {
        versionText(customVersion[0], customVersion[1], customVersion[2], customVersion[3], customChannel, b);
    } else if (serverConnection) {
        const VersionInfo& v = serverConnection->updateInfo().version;
        versionText(v.major, v.minor, v.build, v.revision, v.letters, b);
    }
    return adt::LongString(b);
}

bool ClientUpdateProcess::exists(const adt::LongString& name, const adt::LongString& folder)
{
    return existsPath(path(folder, name));
}

bool ClientUpdateProcess::moveFile(const adt::LongString& name, const adt::LongString& from, const adt::LongString& to)
{
    // rename replaces a file target in one step; the target is never removed first, so a
    // failed move leaves it where it was.
    return ::rename(path(from, name).c_str(), path(to, name).c_str()) == 0;
}

void ClientUpdateProcess::undo()
{
    for (size_t i = undoList.size(); i-- > 0;)
        moveFile(undoList[i].name, undoList[i].from, undoList[i].to);
    undoList.clear();
}

int ClientUpdateProcess::halt()
{
    step = 0;
    undo();
    return 0;
}

int ClientUpdateProcess::accessError(const adt::LongString& p)
{
    adt::StringBuffer text;
    text << kAccess << p;
    return showError(adt::LongString(text).c_str(), "");
}

int ClientUpdateProcess::showError(const char* text, const char* detail)
{
    step = 1;
    if (_error) {
        if (_error->result() == 0)
            return 2;
        _error.reset();
        return halt();
    }
    adt::StringBuffer full;
    if (text)
        full << (detail ? detail : "") << "\n";
    _error.reset(updatehooks::createErrorWindow(text, adt::LongString(full).c_str()));
    if (!_error)
        return halt();
    return 2;
}

int ClientUpdateProcess::process()
{
    if (status != 2)
        return status;
    if (_state && _state->result() == 2) {
        undo();
        status = 0;
        return 0;
    }
    try {
        status = step_();
    } catch (const adt::DetailedException& e) {
        adt::StringBuffer detail;
        detail << e.Detailing();
        status = showError(e.Text().c_str(), adt::LongString(detail).c_str());
    } catch (const std::bad_alloc&) {
        status = showError(S_BAD_ALLOC, "");
    } catch (const std::exception& e) {
        status = showError(e.what(), "");
    } catch (...) {
        status = halt();
    }
    return status;
}

int ClientUpdateProcess::step_()
{
    switch (step) {
    case 0:
        return 0;
    case 1:
        return showError(nullptr, nullptr);
    case 2:
        return askForUpdate();
    case 3:
        return init();
    case 4:
        return prepareBackup();
    case 5:
        return prepareNewVersion();
    case 6:
    case 7:
        return 2;
    case 8:
        return extract();
    case 9:
        return backup();
    case 10:
        return copyNewVersion();
    case 12:
        return launchNewClient();
    default:
        return halt();
    }
}

int ClientUpdateProcess::init()
{
    adt::LongString folder = net::executableFolder();
    adt::FilePath c(folder.c_str());
    c.Normalize();
    clientFolder = c.c_str();
    while (clientFolder.Length() > 1 && clientFolder.c_str()[clientFolder.Length() - 1] == '/')
        clientFolder = adt::LongString(clientFolder.c_str(), clientFolder.Length() - 1);
    updateFolder = path(clientFolder, adt::LongString("autoupdate"));
    if (!subFolder.IsEmpty())
        updateFolder = path(updateFolder, subFolder);
    backupFolder = path(updateFolder, adt::LongString("backup"));
    newVersionFolder = path(updateFolder, targetVersionText());
    if (customMode) {
        step = 4;
        return prepareBackup();
    }
    step = 2;
    return askForUpdate();
}

int ClientUpdateProcess::askForUpdate()
{
    step = 2;
    if (!_confirm) {
        bool required = serverConnection && (serverConnection->updateFlags() & 1);
        if (confirmFactory) {
            _confirm.reset(confirmFactory(required ? getString(S_CANCEL_TEXT).c_str() : nullptr));
        } else {
            adt::StringBuffer text, current;
            const VersionInfo& v = app_version;
            versionText(v.major, v.minor, v.build, v.revision, v.letters, current);
            text << "На сервере найдена новая версия клиента.\nОбновить текущую версию клиента " << current
                 << " на новую " << targetVersionText() << "?";
            _confirm.reset(updatehooks::createConfirmWindow(getString(S_LAUNCH_CLIENT).c_str(),
                                                            adt::LongString(text).c_str(), getString(S_REFRESH).c_str(),
                                                            getString(S_NO).c_str()));
        }
    }
    int r = _confirm->result();
    if (r == 0)
        return 2;
    _confirm.reset();
    if (r != 1)
        return halt();
    counter = 0;
    step = 4;
    state()->setState(2);
    return 2;
}

int ClientUpdateProcess::createEmptyFolder(adt::LongString& folder, int start)
{
    int64_t began = now();
    adt::LongString base = folder;
    for (int attempt = 0; attempt < 100; ++attempt) {
        adt::LongString candidate = base;
        if (attempt > 0) {
            adt::StringBuffer b;
            b << base << "-" << (start + attempt - 1);
            candidate = adt::LongString(b);
        }
        if (cleanupFolder(candidate)) {
            folder = candidate;
            return makeFolders(candidate) ? 1 : 0;
        }
        if (now() - began > kSliceMs)
            return 2;
    }
    return 0;
}

int ClientUpdateProcess::prepareBackup()
{
    step = 4;
    if (!makeFolders(updateFolder))
        return accessError(updateFolder);
    switch (createEmptyFolder(backupFolder, counter)) {
    case 0:
        return accessError(backupFolder);
    case 1:
        counter = 0;
        step = 5;
        return 2;
    default:
        return 2;
    }
}

int ClientUpdateProcess::prepareNewVersion()
{
    switch (createEmptyFolder(newVersionFolder, counter)) {
    case 0:
        return accessError(newVersionFolder);
    case 1:
        counter = 0;
        return download();
    default:
        return 2;
    }
}

int ClientUpdateProcess::download()
{
    if (customMode) {
        step = 6;
        return 2;
    }
    step = 7;
    if (!serverConnection)
        return showError("Нет соединения с сервером", "");
    adt::MemoryBuffer body;
    adt::TaggedBufferWriter w(body);
    serverConnection->updateInfo().storeForUpadate(w);
    w.Flush();
    if (body.Size() > 0xFFFFFFFFu) {
        adt::StringBuffer text;
        text << "Ошибка преобразования " << static_cast<unsigned long long>(body.Size())
             << " в 32-битное беззнаковое целое";
        throw adt::Exception(adt::LongString(text).c_str());
    }
    serverConnection->addNetTask(new DownloadClientRequest(this, std::move(body)));
    return 2;
}

void ClientUpdateProcess::customUpdateChunk(const void* data, unsigned long size)
{
    if (data)
        package.Append(data, size);
    else
        step = 8;
    state()->setPercent(byteCount ? static_cast<int>(80 * package.Size() / byteCount) : 80);
}

bool ClientUpdateProcess::requestChunk(RequestCallbackTask*, const void*, unsigned size)
{
    byteCount += size;
    uint32_t total = serverConnection ? static_cast<uint32_t>(serverConnection->updateInfo().value) : 0;
    state()->setPercent(total ? static_cast<int>(80 * byteCount / total) : 80);
    return false;
}

void ClientUpdateProcess::requestComplete(RequestCallbackTask* task)
{
    task->swapResultContent(package);
    step = 8;
    RequestCallback::requestComplete(task);
}

void ClientUpdateProcess::requestError(RequestCallbackTask* task)
{
    status = showError(task->failureText.c_str(), task->failureDetail.c_str());
    RequestCallback::requestError(task);
}

int ClientUpdateProcess::extract()
{
    int64_t began = now();
    if (!_reader) {
        step = 8;
        state()->setState(3);
        _reader = std::make_unique<zip::ZipReader>(std::move(package), adt::LongString());
        counter = 0;
    }
    const adt::LongString product("velt-client");
    int count = static_cast<int>(_reader->entryCount());
    for (; counter < count; ++counter) {
        zip::ZipEntry* entry = _reader->getEntry(counter);
        adt::LongString name = entry->checkedName();
        if (!safeEntryName(name)) {
            adt::StringBuffer text;
            text << "Zip: недопустимое имя файла в архиве: \"" << name << "\"";
            throw adt::Exception(adt::LongString(text).c_str());
        }
        const char* n = name.c_str();
        size_t len = std::strlen(n);
        auto endsWithX64 = [&] { return len >= 4 && std::strcmp(n + len - 4, ".x64") == 0; };
        if (!subFolder.IsEmpty()) {
            if (name == product)
                name = subFolder;
            else if (std::strncmp(n, "velt-client", 11) == 0 && endsWithX64())
                name = adt::LongString((std::string(subFolder.c_str()) + ".x64").c_str());
        } else {
            if (name == "zevorazid")
                name = product;
            else if (std::strncmp(n, "zevorazid", 9) == 0 && endsWithX64())
                name = adt::LongString("velt-client.x64");
        }
        const char* m = name.c_str();
        const char* cut = std::strchr(m, '/');
        adt::LongString top = cut ? adt::LongString(m, static_cast<int>(cut - m)) : name;
        bool listed = false;
        for (const adt::LongString& i : installList)
            listed = listed || i == top;
        if (!listed)
            installList.push_back(top);
        adt::LongString target = path(newVersionFolder, name);
        bool folderEntry = m[std::strlen(m) - 1] == '/';
        if (folderEntry) {
            if (!makeFolders(target))
                return accessError(target);
        } else {
            const char* slash = std::strrchr(target.c_str(), '/');
            adt::LongString parent(target.c_str(), static_cast<int>(slash - target.c_str()));
            if (!makeFolders(parent))
                return accessError(parent);
            adt::MemoryBuffer content;
            _reader->getContentEntry(counter, content);
            if (content.Size() > 0xFFFFFFFFu) {
                adt::StringBuffer text;
                text << "Ошибка преобразования " << static_cast<unsigned long long>(content.Size())
                     << " в 32-битное беззнаковое целое";
                throw adt::Exception(adt::LongString(text).c_str());
            }
            FILE* f = std::fopen(target.c_str(), "wb");
            if (!f)
                return accessError(target);
            bool written = std::fwrite(content.Data(), 1, content.Size(), f) == content.Size();
            written = std::fclose(f) == 0 && written;
            if (!written)
                return accessError(target);
        }
        if (now() - began > kSliceMs) {
            ++counter;
            return 2;
        }
    }
    _reader.reset();
    step = 9;
    return 2;
}

int ClientUpdateProcess::backup()
{
    state()->setState(4);
    std::vector<adt::LongString> handled;
    auto moveOut = [&](const adt::LongString& name) {
        handled.push_back(name);
        // A part of the installation that is not there has nothing to back up.
        if (!exists(name, clientFolder))
            return true;
        if (!moveFile(name, clientFolder, backupFolder))
            return false;
        undoList.push_back(Move{name, backupFolder, clientFolder});
        return true;
    };
    for (const char* const* f = clientUpdateFolders; *f; ++f)
        if (!moveOut(adt::LongString(*f)))
            return accessError(path(backupFolder, adt::LongString(*f)));
    for (const char* f : clientUpdateFiles)
        if (f && !moveOut(adt::LongString(f)))
            return accessError(path(backupFolder, adt::LongString(f)));
    for (const adt::LongString& name : installList) {
        bool done = false;
        for (const adt::LongString& h : handled)
            done = done || h == name;
        if (!done && !moveOut(name))
            return accessError(path(backupFolder, name));
    }
    step = 10;
    return 2;
}

int ClientUpdateProcess::copyNewVersion()
{
    for (const adt::LongString& name : installList) {
        if (!moveFile(name, newVersionFolder, clientFolder)) {
            adt::StringBuffer text;
            text << kAccess << clientFolder << "/" << name;
            return showError(adt::LongString(text).c_str(), "");
        }
        undoList.push_back(Move{name, clientFolder, newVersionFolder});
    }
    step = 12;
    return 2;
}

int ClientUpdateProcess::launchNewClient()
{
    step = 12;
    state()->setState(4);
    LaunchCommand command;
    makeCmdLine(clientFolder, command);
    bool execFailed = false;
    int pid = spawn(command, &execFailed);
    if (pid < 0)
        return halt();
    if (execFailed)
        return 1;
    step = 0;
    updatehooks::exitProcess();
    return 0;
}

} // namespace core
