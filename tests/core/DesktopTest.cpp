// Browser and mail launching and the child watcher, with fake desktop programs that record
// their arguments.
#include "core/ChildProcess.h"
#include "core/Thread.h"
#include "core/Timeouts.h"
#include "core/WebBrowser.h"

#include "CoreTestUtil.h"
#include "support/FakeClock.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <list>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream f(path);
    std::stringstream b;
    b << f.rdbuf();
    return b.str();
}

// A program that writes its arguments, one per line, to <home>/<name>.args.
std::string fakeProgram(const velt::test::TempHome& home, const std::string& name, const std::string& extra = "")
{
    std::string path = home.file(name);
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << home.file(name + ".args") << ".part\"\n"
                        << "mv \"" << home.file(name + ".args") << ".part\" \"" << home.file(name + ".args") << "\"\n"
                        << extra;
    chmod(path.c_str(), 0755);
    return path;
}

// The child has ended when its argument file exists; a short real wait for the program.
bool waitForFile(const std::string& path)
{
    for (int i = 0; i < 1000; ++i) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Waits until the child has ended without reaping it, so the watcher finds it done.
void waitUntilEnded(pid_t pid)
{
    siginfo_t info{};
    waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
}

// Runs the watcher's checks until it has no children left; the real children need a
// moment to end.
void reapAll(velt::test::FakeClock& clock)
{
    for (int i = 0; i < 5000 && core::watchedChildCount() > 0; ++i) {
        clock.advance(3000);
        core::runTimeouts();
        if (core::watchedChildCount() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

pid_t startShell(const char* script)
{
    const char* argv[] = {"/bin/sh", "-c", script, nullptr};
    pid_t pid = -1;
    posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ);
    return pid;
}

class Desktop : public ::testing::Test {
protected:
    void TearDown() override
    {
        core::xdgOpenProgram = "/usr/bin/xdg-open";
        core::xdgEmailProgram = "/usr/bin/xdg-email";
        reapAll(clock);
    }
    // Points a desktop program at a fake one for the test.
    void fake(const char*& program, const std::string& name, const std::string& extra = "")
    {
        programs.push_back(fakeProgram(home, name, extra));
        program = programs.back().c_str();
    }
    velt::test::FakeClock clock;
    velt::test::TempHome home;
    std::list<std::string> programs;
};

} // namespace

TEST_F(Desktop, AddressesGoToTheDesktopHandlerWithoutWaiting)
{
    fake(core::xdgOpenProgram, "xdg-open");
    fake(core::xdgEmailProgram, "xdg-email");
    struct {
        const char* address;
        const char* program;
        const char* argument;
    } cases[] = {
        {"example.org/a b", "xdg-open", "https://example.org/a b"},
        {"HTTP://Example.org", "xdg-open", "HTTP://Example.org"},
        {"svn://host/repo", "xdg-open", "svn://host/repo"},
        {"mailto://someone@example.org", "xdg-email", "mailto://someone@example.org"},
    };
    for (auto& c : cases) {
        std::string args = home.file(std::string(c.program) + ".args");
        unlink(args.c_str());
        ASSERT_TRUE(core::webOpenUrl(adt::LongString(c.address))) << c.address;
        EXPECT_EQ(core::watchedChildCount(), 1u); // started, not waited for
        ASSERT_TRUE(waitForFile(args)) << c.address;
        EXPECT_EQ(readFile(args), std::string(c.argument) + "\n");
        reapAll(clock);
    }

    // An address is never an option of the handler.
    EXPECT_FALSE(core::webOpenUrl(adt::LongString("--help://x")));
    EXPECT_EQ(core::watchedChildCount(), 0u);
}

TEST_F(Desktop, NamedBrowsersAreFoundByTheirDesktopEntries)
{
    mkdir(home.file(".local/share/applications").c_str(), 0755);
    std::ofstream(home.file(".local/share/applications/firefox.desktop")) << "[Desktop Entry]\n";
    adt::Array<adt::LongString> names = core::webBrowser().getAvailableBrowsers(false);
    bool found = false;
    for (auto& n : names)
        found |= n == "Mozilla Firefox";
    EXPECT_TRUE(found);
    EXPECT_TRUE(core::webBrowser().commands.isEmpty());

    fakeProgram(home, "firefox");
    std::string oldPath = getenv("PATH");
    setenv("PATH", (home.path() + ":" + oldPath).c_str(), 1);
    EXPECT_TRUE(core::webBrowser().openUrl(adt::LongString("https://x/"), adt::LongString(), adt::LongString("Mozilla Firefox")));
    EXPECT_FALSE(core::webBrowser().openUrl(adt::LongString("https://x/"), adt::LongString(), adt::LongString("Lynx")));
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(waitForFile(home.file("firefox.args")));
    EXPECT_EQ(readFile(home.file("firefox.args")), "https://x/\n");

    // Without HOME the password entry's home is used (that of whoever runs the test).
    unsetenv("HOME");
    EXPECT_NO_THROW(core::webBrowser().getAvailableBrowsers(true));
}

TEST_F(Desktop, MailEndingsAreLoggedAndTemporaryFilesRemoved)
{
    coretest::LogCapture log;
    fake(core::xdgEmailProgram, "xdg-email", "echo oops >&2\necho said\nexit 3\n");
    core::openFileInMailApp(adt::LongString("/data/отчёт.pdf"));
    ASSERT_TRUE(waitForFile(home.file("xdg-email.args")));
    EXPECT_EQ(readFile(home.file("xdg-email.args")), "--utf8\n--subject\nотчёт.pdf\n--attach\n/data/отчёт.pdf\n");
    reapAll(clock);
    EXPECT_TRUE(log.contains("завершился неожиданно: exit code 3\nstderr: oops\n\nstdout: said", adt::Err));

    std::string folder = home.file("tmp/velt-client-" + std::to_string(geteuid()));
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    DIR* d = opendir(folder.c_str());
    int entries = 0;
    while (dirent* e = readdir(d))
        entries += e->d_name[0] != '.';
    closedir(d);
    EXPECT_EQ(entries, 0);

    fake(core::xdgEmailProgram, "killed-mail", "kill -9 $$\n");
    core::openFileInMailApp(adt::LongString("/x"));
    ASSERT_TRUE(waitForFile(home.file("killed-mail.args")));
    reapAll(clock);
    EXPECT_TRUE(log.contains("завершился неожиданно: Process was unexpectedly ended because of the unhandled Signal9",
                             adt::Err));

    fake(core::xdgEmailProgram, "ok-mail");
    core::openFileInMailApp(adt::LongString("/x"));
    ASSERT_TRUE(waitForFile(home.file("ok-mail.args")));
    reapAll(clock);
    EXPECT_TRUE(log.contains("Успешный вызов", adt::Info));

    core::xdgEmailProgram = "/nonexistent/xdg-email";
    core::openFileInMailApp(adt::LongString("/x"));
    EXPECT_TRUE(log.contains(": exit code 1\nstderr: openFileInMailApp: exec failed, error 2", adt::Err));
}

TEST_F(Desktop, TemporaryFilesNeverGoThroughForeignFolders)
{
    std::string folder = home.file("tmp/velt-client-" + std::to_string(geteuid()));
    mkdir(home.file("elsewhere").c_str(), 0700);
    ASSERT_EQ(symlink(home.file("elsewhere").c_str(), folder.c_str()), 0);
    adt::LongString path;
    EXPECT_EQ(core::createUserTempFile(path), -1);
    unlink(folder.c_str());

    mkdir(folder.c_str(), 0755);
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(core::createUserTempFile(path), -1);
    chmod(folder.c_str(), 0700);
    int fd = core::createUserTempFile(path);
    ASSERT_GE(fd, 0);
    close(fd);
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Desktop, TheWatcherReapsChildrenAndLogsBadEndings)
{
    coretest::LogCapture log;
    pid_t fine = startShell("exit 0");
    pid_t failing = startShell("exit 4");
    pid_t killed = startShell("exec sleep 30"); // exec: no orphaned sleep holds the output open
    core::waitForChildProcessAsync(fine, "fine");
    core::waitForChildProcessAsync(failing, "failing");
    core::waitForChildProcessAsync(killed, "killed");
    kill(killed, SIGKILL);
    waitUntilEnded(fine);
    waitUntilEnded(failing);
    waitUntilEnded(killed);

    clock.advance(2999);
    core::runTimeouts();
    EXPECT_EQ(core::watchedChildCount(), 3u); // the first check comes after three seconds
    clock.advance(1);
    core::runTimeouts();
    EXPECT_EQ(core::watchedChildCount(), 0u);
    EXPECT_EQ(log.count(adt::Err), 2u);
    EXPECT_TRUE(log.contains("failing: child process was unexpectedly exited with exit code 4", adt::Err));
    EXPECT_TRUE(log.contains("killed: child process was ended because of the unhandled Signal 9", adt::Err));
    EXPECT_FALSE(core::hasTimeout(nullptr, nullptr));

    // A child that is not ours cannot be waited for.
    core::waitForChildProcessAsync(1, "init");
    reapAll(clock);
    EXPECT_TRUE(log.contains("init: child process wait error (errno ", adt::Err));
}

TEST(CoreThread, TypeShowsInTheDescriptionAndThePoolStopsIt)
{
    struct Worker : core::Thread {
        Worker() : core::Thread(static_cast<core::StdThreadType>(7)) {}
        void ThreadBody() override
        {
            while (true)
                adt::Idle();
        }
    };
    auto* worker = new Worker;
    adt::StringBuffer description;
    worker->GetThreadDescription(description);
    EXPECT_NE(std::string(description.c_str()).find(" type: 7"), std::string::npos);
    core::globalThreadPool.Start(worker);
    core::globalThreadPool.StopAll();
    // The worker ends at its next idle point.
    for (int i = 0; i < 2000 && !core::globalThreadPool.IsEmpty(); ++i) {
        core::globalThreadPool.DeleteFinished();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(core::globalThreadPool.IsEmpty());
}
