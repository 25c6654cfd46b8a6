#include "core/WebBrowser.h"

#include "core/ChildProcess.h"
#include "core/Strings.h"

#include "adt/adt_date.h"
#include "adt/adt_filepath.h"
#include "adt/adt_log.h"
#include "adt/adt_rcobject.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace core {

const char* xdgOpenProgram = "/usr/bin/xdg-open";
const char* xdgEmailProgram = "/usr/bin/xdg-email";

namespace {

const char ON_WORKER_PROCESS_SUCCESS_MSG[] = "Успешный вызов внешнего приложения отправки электронной почты";
const char ON_WORKER_PROCESS_FAIL_MSG[] = "Вызов внешнего приложения отправки электронной почты завершился неожиданно";

struct KnownBrowser {
    const char* desktopEntry;
    const char* name;
    const char* command;
};

const KnownBrowser knownBrowsers[] = {
    {"google-chrome.desktop", "Google Chrome", "google-chrome"},
    {"chromium-browser.desktop", "Google Chromium", "chromium-browser"},
    {"firefox.desktop", "Mozilla Firefox", "firefox"},
    {"opera.desktop", "Opera", "opera"},
    {"seamonkey.desktop", "SeaMonkey", "seamonkey"},
};

adt::LongString homeFolder()
{
    const char* home = getenv("HOME");
    if (home && *home)
        return adt::LongString(home);
    struct passwd pw;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(geteuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return adt::LongString(found->pw_dir);
    return adt::LongString();
}

bool fileExists(const adt::StringBuffer& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Starts a program without a shell: stdin from /dev/null, stdout and stderr to the given
// descriptors (or /dev/null), nothing else inherited. The process id, or -1 with errno.
pid_t spawn(const char* program, const char* const* argv, bool searchPath, int out = -1, int err = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&actions, out, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (err >= 0)
        posix_spawn_file_actions_adddup2(&actions, err, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    char** args = const_cast<char**>(argv);
    int rc = searchPath ? posix_spawnp(&pid, program, &actions, nullptr, args, environ)
                        : posix_spawn(&pid, program, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    return pid;
}

bool startDetached(const char* program, const char* argument, bool searchPath)
{
    // An address is never an option of the program that opens it.
    if (argument[0] == '-') {
        adt::StringBuffer line;
        line << "openUrl: an address that begins with \"-\" is not opened";
        adt::WriteLog(adt::Warn, line);
        return false;
    }
    const char* argv[] = {program, argument, nullptr};
    pid_t pid = spawn(program, argv, searchPath);
    if (pid < 0) {
        adt::StringBuffer line;
        line << "openUrl: cannot start " << program << " (errno " << errno << ")";
        adt::WriteLog(adt::Err, line);
        return false;
    }
    adt::StringBuffer message;
    message << "openUrl " << program;
    waitForChildProcessAsync(pid, message);
    return true;
}

adt::AutoPtr<WebBrowser> browser;
unsigned openUrlCounter = 0;

} // namespace

adt::Array<adt::LongString> WebBrowser::getAvailableBrowsers(bool withCommands)
{
    names.clear();
    commands.clear();
    adt::LongString home = homeFolder();
    const char* folders[] = {"/.local/share/applications/", "/usr/local/share/applications/", "/usr/share/applications/"};
    for (const KnownBrowser& b : knownBrowsers) {
        for (int i = 0; i < 3; ++i) {
            adt::StringBuffer path;
            if (i == 0)
                path << home;
            path << folders[i] << b.desktopEntry;
            if (fileExists(path)) {
                names.pushBack(adt::LongString(b.name));
                if (withCommands)
                    commands.pushBack(adt::LongString(b.command));
                break;
            }
        }
    }
    return names;
}

bool WebBrowser::openUrl(adt::LongString url, adt::LongString, adt::LongString browserName)
{
    if (!browserName.IsEmpty()) {
        getAvailableBrowsers(true);
        for (size_t i = 0; i < names.count(); ++i)
            if (names[i] == browserName && i < commands.count() && !commands[i].IsEmpty())
                return startDetached(commands[i].c_str(), url.c_str(), true);
        return false;
    }
    if (startsText(adt::LongString("mailto://"), url))
        return startDetached(xdgEmailProgram, url.c_str(), false);
    bool hasScheme = startsText(adt::LongString("http://"), url) || startsText(adt::LongString("https://"), url) ||
                     startsText(adt::LongString("ftp://"), url) || startsText(adt::LongString("file://"), url) ||
                     containsString(adt::LongString("://"), url);
    if (hasScheme)
        return startDetached(xdgOpenProgram, url.c_str(), false);
    adt::StringBuffer withScheme;
    withScheme << "https://" << url;
    return startDetached(xdgOpenProgram, withScheme.c_str(), false);
}

WebBrowser& webBrowser()
{
    if (!browser)
        browser = new WebBrowser;
    return *browser;
}

bool webOpenUrl(adt::LongString url)
{
    adt::StringBuffer target;
    target << ++openUrlCounter;
    return webBrowser().openUrl(url, adt::LongString(target), adt::LongString());
}

bool webOpenUrl(adt::LongString url, adt::LongString target)
{
    return webBrowser().openUrl(url, target, adt::LongString());
}

int createUserTempFile(adt::LongString& path)
{
    adt::FilePath folder;
    folder.GetTempDirectory();
    adt::StringBuffer dir;
    dir << folder.c_str();
    if (dir.IsEmpty() || dir.c_str()[dir.Length() - 1] != '/')
        dir << '/';
    dir << "velt-client-" << static_cast<unsigned>(geteuid());

    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return -1;
    int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0)
        return -1;
    struct stat st;
    // Someone else's folder, or one others may enter, is not ours to write into.
    if (fstat(dirFd, &st) != 0 || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
        close(dirFd);
        return -1;
    }
    unsigned value = adt::GetInitialRandomValue();
    for (int attempt = 0; attempt < 32769; ++attempt) {
        value = (value * 41 + 917) & 0x7FFF;
        char name[32];
        snprintf(name, sizeof name, "%u.tmp", value);
        int fd = openat(dirFd, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(dirFd);
            adt::StringBuffer full;
            full << dir << '/' << name;
            path = full;
            return fd;
        }
        if (errno != EEXIST)
            break;
    }
    close(dirFd);
    return -1;
}

namespace {

struct MailJob {
    adt::LongString outPath;
    adt::LongString errPath;
};

adt::LongString readSmallFile(const adt::LongString& path)
{
    if (path.IsEmpty())
        return adt::LongString();
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return adt::LongString();
    adt::StringBuffer text;
    char buffer[4096];
    ssize_t n;
    while (text.Length() < 65536 && (n = read(fd, buffer, sizeof buffer)) > 0)
        text.Append(buffer, static_cast<size_t>(n));
    close(fd);
    return adt::LongString(text);
}

void finishMail(MailJob* job, int status, const char* execError)
{
    adt::StringBuffer line;
    if (!execError && status >= 0 && WIFSIGNALED(status)) {
        line << ON_WORKER_PROCESS_FAIL_MSG << ": Process was unexpectedly ended because of the unhandled Signal"
             << WTERMSIG(status);
        adt::WriteLog(adt::Err, line);
    } else if (!execError && status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        adt::WriteLog(adt::Info, ON_WORKER_PROCESS_SUCCESS_MSG);
    } else {
        int code = execError || status < 0 ? 1 : WEXITSTATUS(status);
        line << ON_WORKER_PROCESS_FAIL_MSG << ": exit code " << code;
        adt::LongString err = execError ? adt::LongString(execError) : readSmallFile(job->errPath);
        adt::LongString out = readSmallFile(job->outPath);
        if (!err.IsEmpty())
            line << "\nstderr: " << err;
        if (!out.IsEmpty())
            line << "\nstdout: " << out;
        adt::WriteLog(adt::Err, line);
    }
    if (!job->outPath.IsEmpty())
        unlink(job->outPath.c_str());
    if (!job->errPath.IsEmpty())
        unlink(job->errPath.c_str());
    delete job;
}

void mailDone(int status, void* argument)
{
    finishMail(static_cast<MailJob*>(argument), status, nullptr);
}

} // namespace

void openFileInMailApp(const adt::LongString& path)
{
    auto* job = new MailJob;
    int errFd = createUserTempFile(job->errPath);
    int outFd = createUserTempFile(job->outPath);
    adt::LongString name(adt::FilePath::GetNamePtr(path.c_str()));
    const char* argv[] = {xdgEmailProgram, "--utf8", "--subject", name.c_str(), "--attach", path.c_str(), nullptr};
    pid_t pid = spawn(xdgEmailProgram, argv, false, outFd, errFd);
    int spawnError = errno;
    if (outFd >= 0)
        close(outFd);
    if (errFd >= 0)
        close(errFd);
    if (pid < 0) {
        adt::StringBuffer text;
        text << "openFileInMailApp: exec failed, error " << spawnError;
        finishMail(job, -1, text.c_str());
        return;
    }
    watchChildProcess(pid, ON_WORKER_PROCESS_FAIL_MSG, mailDone, job);
}

} // namespace core
