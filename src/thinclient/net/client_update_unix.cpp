#include "net/ClientUpdate.h"

#include "net/NetHooks.h"
#include "net/ServerConnection.h"
#include "net/TLSConnection.h"

#include "core/Hooks.h"
#include "core/Strings.h"

#include "adt/adt_filepath.h"
#include "adt/adt_log.h"
#include "adt/adt_tagged.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

adt::LongString userHomeFolder;
adt::LongString configFolderPath;
adt::LongString globalConfigFolderPath;
adt::LongString commonConfigFolderPath;
adt::StringBuffer crcName;
bool currentADLogin = false;
bool serverActiveDirectoryLogin = false;

namespace core {

const char* clientUpdateFiles[2] = {nullptr, nullptr};
adt::LongString clientProfile("default");
std::vector<adt::LongString> clientParams;
StartupVars startupVars;

namespace {

adt::LongString joined(const adt::LongString& folder, const char* name)
{
    adt::StringBuffer b;
    b << folder;
    if (!folder.IsEmpty() && folder.c_str()[folder.Length() - 1] != '/')
        b << "/";
    b << name;
    return adt::LongString(b);
}

void makeFolder(const adt::LongString& path)
{
    ::mkdir(path.c_str(), 0700);
}

// Adds execute bits only: the executable never becomes writable by anyone else.
void allowExecution(const adt::LongString& program)
{
    struct stat st;
    if (::stat(program.c_str(), &st) == 0)
        ::chmod(program.c_str(), (st.st_mode & 07777) | S_IXUSR | S_IXGRP | S_IXOTH);
}

adt::LongString withPrefix(const char* prefix, const adt::LongString& value)
{
    adt::StringBuffer b;
    b << prefix << value;
    return adt::LongString(b);
}

void splitServer(const adt::LongString& server, LaunchCommand& out)
{
    const char* s = server.c_str();
    const char* colon = std::strchr(s, ':');
    if (!colon) {
        out.args.push_back(withPrefix("-s", server));
        return;
    }
    out.args.push_back(withPrefix("-s", adt::LongString(s, static_cast<int>(colon - s))));
    out.args.push_back(withPrefix("-p", adt::LongString(colon + 1)));
}

void addLogin(const adt::LongString& user, const adt::LongString& password, LaunchCommand& out)
{
    if (currentADLogin) {
        out.args.push_back(adt::LongString("-c"));
        return;
    }
    out.args.push_back(withPrefix("-u", user));
    out.password = password;
    if (serverActiveDirectoryLogin)
        out.args.push_back(adt::LongString("-l1"));
}

adt::LongString trimmed(const adt::StringBuffer& text)
{
    adt::LongString t(text);
    core::trimString(t);
    return t;
}

} // namespace

adt::LongString startupVarsPath()
{
    static std::once_flag once;
    static adt::LongString path;
    std::call_once(once, [] {
        adt::FilePath log;
        adt::GetSystemLogFileName(log);
        log.Normalize();
        log.ExtractPath();
        adt::StringBuffer b;
        b << log.c_str();
        if (!b.IsEmpty() && b.c_str()[b.Length() - 1] != '/')
            b << "/";
        b << ".startup";
        if (!clientProfile.IsEmpty())
            b << "-" << clientProfile;
        path = b;
    });
    return path;
}

void initStartupVars()
{
    const char* home = std::getenv("HOME");
    userHomeFolder = joined(adt::LongString(home ? home : ""), ".config");
    makeFolder(userHomeFolder);
    configFolderPath = joined(userHomeFolder, client_app_name);
    makeFolder(configFolderPath);
    globalConfigFolderPath = joined(adt::LongString("/etc"), client_app_name);
    commonConfigFolderPath = joined(userHomeFolder, "velt-client");
    makeFolder(commonConfigFolderPath);
    authorizedKeyFolder = joined(commonConfigFolderPath, "keys");
    crcName.Clear();
    crcName << client_app_name << ".x64";
    clientUpdateFiles[0] = client_app_name;
    clientUpdateFiles[1] = crcName.c_str();

    FILE* f = std::fopen(startupVarsPath().c_str(), "rb");
    if (!f)
        return;
    adt::MemoryBuffer data;
    char chunk[256];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && data.Size() < 4096)
        data.Append(chunk, n);
    std::fclose(f);
    StartupVars v = startupVars;
    try {
        adt::TaggedBufferReader r(data);
        while (adt::Tag tag = r.NextTag()) {
            int32_t* field = tag == 1 ? &v.display : tag == 2 ? &v.x : tag == 3 ? &v.y : tag == 4 ? &v.width
                           : tag == 5 ? &v.height : tag == 6 ? &v.state : nullptr;
            if (field)
                r.Get(*field);
        }
    } catch (const std::exception& e) {
        adt::StringBuffer line;
        line << "startup vars: " << e.what();
        adt::WriteLog(adt::Warn, line);
        return;
    }
    if (static_cast<uint32_t>(v.state) > 2)
        v.state = 0;
    startupVars = v;
}

void storeStartupVars()
{
    try {
        adt::MemoryBuffer data;
        adt::TaggedBufferWriter w(data);
        w.Put(1, startupVars.display);
        w.Put(2, startupVars.x);
        w.Put(3, startupVars.y);
        w.Put(4, startupVars.width);
        w.Put(5, startupVars.height);
        w.Put(6, startupVars.state);
        w.Flush();
        FILE* f = std::fopen(startupVarsPath().c_str(), "wb");
        if (!f)
            throw adt::Exception("cannot open the start-up variables file");
        std::fwrite(data.Data(), 1, data.Size(), f);
        std::fclose(f);
    } catch (const std::exception& e) {
        adt::StringBuffer line;
        line << "storeStartupVars: " << e.what();
        adt::WriteLog(adt::Err, line);
    }
}

bool getSystemCurrentUser(adt::LongString& user, bool allowShiftOverride)
{
    if (allowShiftOverride && net::hooks::isShiftKey())
        return false;
    char name[1024];
    if (getlogin_r(name, sizeof name) == 0) {
        char* at = std::strrchr(name, '@');
        if (at)
            *at = 0;
        user = name;
    }
    if (user.IsEmpty()) {
        passwd entry;
        passwd* found = nullptr;
        char buffer[1024];
        if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
            user = found->pw_name;
    }
    return !user.IsEmpty();
}

bool canLaunchQrx()
{
    return false;
}

void launchQrx(QrxLaunch, double, int) {}

void makeCmdLine(const adt::LongString& folder, LaunchCommand& out)
{
    adt::FilePath program(joined(folder, client_app_name));
    program.Normalize();
    out.program = program.c_str();
    allowExecution(out.program);
    out.args.clear();
    out.password.Clear();
    for (const adt::LongString& a : clientParams) {
        const char* t = a.c_str();
        if (t[0] != '-')
            continue;
        if (t[1] && std::strchr("clnpsux", t[1]))
            continue;
        out.args.push_back(a);
    }
    adt::LongString server = serverConnection ? serverConnection->connectionInfo().serverAddress : adt::LongString();
    splitServer(server, out);
    if (!serverAgentName.IsEmpty())
        out.args.push_back(withPrefix("-n", serverAgentName));
    adt::LongString user = serverConnection ? serverConnection->connectionInfo().userName : adt::LongString();
    addLogin(user, serverConnection ? serverConnection->connectionInfo().password : userPassword, out);
    if (!explicitAuthorizedKey.IsEmpty())
        out.args.push_back(withPrefix("--authorized-key=", explicitAuthorizedKey));
    out.args.push_back(adt::LongString("--updated"));
}

void makeCustomCmdLine(bool loginDialog, const adt::LongString& server, const adt::LongString& database,
                       bool useSessionLogin, const adt::LongString& user, const adt::LongString& password,
                       bool runNode, double nodeId, LaunchCommand& out)
{
    adt::FilePath program(joined(net::executableFolder(), client_app_name));
    program.Normalize();
    out.program = program.c_str();
    allowExecution(out.program);
    out.args.clear();
    out.password.Clear();
    if (loginDialog)
        out.args.push_back(adt::LongString("--login-dialog"));
    if (!server.IsEmpty())
        splitServer(server, out);
    if (!database.IsEmpty())
        out.args.push_back(withPrefix("-n", database));
    if (useSessionLogin)
        addLogin(serverConnection ? serverConnection->connectionInfo().userName : adt::LongString(), userPassword,
                 out);
    else
        addLogin(user, password, out);
    if (nodeId != 0 && runNode) {
        adt::StringBuffer b;
        b << "--runnodeid=" << nodeId;
        out.args.push_back(adt::LongString(b));
    }
}

std::vector<adt::LongString> splitExternalCommandLine(const adt::LongString& commandLine)
{
    std::vector<adt::LongString> args;
    adt::StringBuffer collected;
    bool any = false;
    const char* t = commandLine.c_str();
    for (const char* p = t; *p; ++p) {
        if (*p == '"')
            continue;
        if (*p == '-' && (p == t || p[-1] == ' ')) {
            if (any)
                args.push_back(trimmed(collected));
            collected.Clear();
            any = false;
        }
        collected.Append(p, 1);
        any = true;
    }
    if (any)
        args.push_back(trimmed(collected));
    return args;
}

int spawn(const LaunchCommand& command, bool* execFailed)
{
    if (execFailed)
        *execFailed = false;
    int pipeFds[2] = {-1, -1};
    std::vector<adt::LongString> args = command.args;
    if (!command.password.IsEmpty()) {
        if (::pipe(pipeFds) != 0)
            return -1;
        // The read end stays open across exec; the child reads the password and closes it.
        args.push_back(withPrefix("--password-fd=", adt::LongString(std::to_string(pipeFds[0]).c_str())));
        const char* p = command.password.c_str();
        size_t left = static_cast<size_t>(command.password.Length());
        while (left) {
            ssize_t n = ::write(pipeFds[1], p, left);
            if (n <= 0)
                break;
            p += n;
            left -= static_cast<size_t>(n);
        }
        ::close(pipeFds[1]);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(command.program.c_str()));
    for (const adt::LongString& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Closed on a successful exec; the child writes errno into it when exec fails.
    int status[2] = {-1, -1};
    if (::pipe2(status, O_CLOEXEC) != 0)
        status[0] = status[1] = -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        int e = errno;
        if (status[1] >= 0)
            [[maybe_unused]] ssize_t w = ::write(status[1], &e, sizeof e);
        ::_exit(127);
    }
    if (status[1] >= 0)
        ::close(status[1]);
    if (pid > 0 && status[0] >= 0) {
        int e = 0;
        ssize_t n;
        do {
            n = ::read(status[0], &e, sizeof e);
        } while (n < 0 && errno == EINTR);
        if (n == sizeof e && execFailed)
            *execFailed = true;
    }
    if (status[0] >= 0)
        ::close(status[0]);
    if (pipeFds[0] >= 0)
        ::close(pipeFds[0]);
    return pid;
}

void launchThin(ExternalAppType type, adt::LongString program, adt::LongString commandLine, adt::LongString,
                adt::LongString server, adt::LongString database, bool useSessionLogin, adt::LongString user,
                adt::LongString password, bool loginDialog, bool runNode, double nodeId, adt::LongString)
{
    LaunchCommand command;
    if (type == ExternalAppType::Program) {
        command.program = program;
        command.args = splitExternalCommandLine(commandLine);
    } else if (type == ExternalAppType::Client) {
        makeCustomCmdLine(loginDialog, server, database, useSessionLogin, user, password, runNode, nodeId, command);
    } else {
        return;
    }
    spawn(command, nullptr);
}

} // namespace core
