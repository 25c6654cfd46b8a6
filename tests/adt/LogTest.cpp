#include "adt/adt_clock.h"
#include "adt/adt_filepath.h"
#include "adt/adt_log.h"

#include "support/FakeClock.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

std::string ids()
{
    return "[" + std::to_string(getpid()) + "," + std::to_string(static_cast<uint32_t>(pthread_self())) + "]";
}

// A log in a fresh home with a fixed clock; the global settings go back to their defaults.
class LogFixture : public ::testing::Test {
protected:
    LogFixture()
    {
        base = home.file("logs/app");
        fs::create_directories(home.file("logs"));
        adt::SetSystemLogFileName(base.c_str());
        clock.setLocalTime(2024, 3, 10, 9, 8, 7, 6);
    }
    ~LogFixture() override
    {
        adt::SetErrorLogLevelText(nullptr);
        adt::SetSystemLogTail(0);
        adt::SetSystemLogMaxSize(0, 0, nullptr);
        adt::SetAsyncLogMode(false);
        adt::SetSystemLogFileName("");
    }

    std::string mainFile() const { return base + ".log"; }
    std::string prefix() const { return "2024/03/10 09:08:07:006 " + ids() + " "; }

    velt::test::TempHome home;
    velt::test::FakeClock clock;
    std::string base;
};

// The first write of a process does things once (the start line, emptying a stale file):
// `body` runs in a new process of this test program, where nothing has been logged yet.
// It answers what went wrong, or nothing.
void inFreshProcess(const std::function<std::string()>& body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string problem = body();
            fputs(problem.c_str(), stderr);
            fflush(stderr);
            _exit(problem.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

std::string expectEqual(const std::string& what, const std::string& got, const std::string& wanted)
{
    return got == wanted ? "" : what + ": got [" + got + "], wanted [" + wanted + "]\n";
}

} // namespace

TEST_F(LogFixture, FirstErrLinePutsTheStartLineIntoTheErrFile)
{
    inFreshProcess([this] {
        adt::SetErrorLogLevelText("velt 6.1");
        adt::WriteLog(adt::Err, "boom");
        char exe[4096] = {};
        if (readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0)
            return std::string("no /proc/self/exe");
        std::string line = prefix() + "ERR velt 6.1 boom\n";
        return expectEqual("err file", readFile(base + ".err"),
                           prefix() + "Program start: " + exe + " logtail: 0\n" + line) +
               expectEqual("main file", readFile(mainFile()), line);
    });
}

TEST_F(LogFixture, StaleHugeFileIsEmptiedByTheFirstWrite)
{
    inFreshProcess([this] {
        {
            std::ofstream(mainFile()) << "old";
        }
        fs::resize_file(mainFile(), 1536ull * 1024 * 1024); // sparse
        adt::WriteLog(adt::Info, "fresh");
        std::vector<std::string> got = lines(readFile(mainFile()));
        if (got.size() != 2)
            return "main file has " + std::to_string(got.size()) + " lines";
        std::string problem;
        if (got[0].find("Program start: ") == std::string::npos)
            problem = "no start line: " + got[0] + "\n";
        return problem + expectEqual("second line", got[1], prefix() + "INFO  fresh");
    });
}

TEST_F(LogFixture, LevelWordsAndSideFiles)
{
    adt::WriteLog(adt::Dbg, "d");
    adt::WriteLog(adt::Info, "i");
    adt::WriteLog(adt::Warn, "w");
    adt::WriteLog(adt::Ddl, "create table");
    adt::WriteLog(adt::Danger, "rm");
    adt::WriteLog(adt::Sec, "login");
    adt::WriteLog(static_cast<adt::LogLevel>(9), "nine");
    std::vector<std::string> got;
    for (const std::string& l : lines(readFile(mainFile())))
        if (l.find("Program start") == std::string::npos)
            got.push_back(l);
    std::string p = prefix();
    EXPECT_EQ(got, (std::vector<std::string>{p + "DBG d", p + "INFO  i", p + "WARN w", p + "DDL create table",
                                             p + "DANGER rm", p + "SEC login", p + " nine"}));
    EXPECT_NE(readFile(base + ".ddl.log").find(p + "DDL create table\n"), std::string::npos);
    EXPECT_NE(readFile(base + ".danger.log").find(p + "DANGER rm\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(base + ".err"));

    adt::LogMutexWarning("lock held");
    EXPECT_NE(readFile(base + ".err").find(p + "WARN lock held\n"), std::string::npos);
    EXPECT_EQ(readFile(mainFile()).find("lock held"), std::string::npos);
}

TEST_F(LogFixture, InstalledWriterTakesEveryLine)
{
    static std::vector<std::string> taken;
    taken.clear();
    adt::SetLogWriter([](adt::LogLevel level, const char* text) { taken.push_back(std::to_string(level) + text); });
    adt::WriteLog(adt::Err, "e");
    adt::SetLogWriter(nullptr);
    EXPECT_EQ(taken, (std::vector<std::string>{"3e"}));
    EXPECT_FALSE(fs::exists(mainFile()));
}

TEST_F(LogFixture, FullFileIsTrimmedToItsTail)
{
    std::string old;
    for (int i = 0; old.size() < 1000; ++i)
        old += "old line " + std::to_string(i) + "\n";
    old.resize(1000);
    writeFile(mainFile(), old);
    adt::SetSystemLogMaxSize(1000, 300, nullptr);
    adt::WriteLog(adt::Info, "next");
    std::string text = readFile(mainFile());
    std::string head = "Log above is cutted\n" + old.substr(700);
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_TRUE(text.ends_with(" INFO  next\n")) << text;

    // A keep size above the limit keeps a quarter of it.
    writeFile(mainFile(), old);
    adt::SetSystemLogMaxSize(1000, 4000, "--cut--\n");
    adt::WriteLog(adt::Info, "again");
    text = readFile(mainFile());
    EXPECT_EQ(text.substr(0, 8 + 250), "--cut--\n" + old.substr(750));

    // Below 128 bytes the limit is off.
    adt::SetSystemLogMaxSize(100, 10, nullptr);
    writeFile(mainFile(), old);
    adt::WriteLog(adt::Info, "kept");
    EXPECT_EQ(readFile(mainFile()).substr(0, 1000), old);
    adt::SetSystemLogMaxSize(0, 0, "Log above is cutted\n");
}

TEST_F(LogFixture, DailyFilesKeepTheLastDays)
{
    adt::SetSystemLogTail(3);
    adt::SetSystemLogMaxSize(1000, 10, nullptr); // no effect in daily mode
    std::vector<std::string> days = {"2024-02-26", "2024-02-27", "2024-02-29", "2024-03-01", "2024-03-05",
                                     "2024-03-06", "2024-03-07", "2024-03-08", "2024-03-09"};
    for (const std::string& d : days)
        writeFile(base + "-" + d + ".log", std::string(2000, 'x'));
    adt::WriteLog(adt::Info, "today");
    std::vector<std::string> left;
    for (const std::string& d : days)
        if (fs::exists(base + "-" + d + ".log"))
            left.push_back(d);
    EXPECT_EQ(left, (std::vector<std::string>{"2024-02-26", "2024-03-07", "2024-03-08", "2024-03-09"}));
    EXPECT_NE(readFile(base + "-2024-03-10.log").find(prefix() + "INFO  today\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(mainFile()));
    adt::StringBuffer full;
    adt::GetSystemLogFullFileName(full);
    EXPECT_EQ(full.view(), base + "-2024-03-10");
}

TEST_F(LogFixture, FileNames)
{
    struct Case {
        const char* given;
        const char* stored;
    } cases[] = {{"x/log.txt", "x/log"}, {"abc.db", "abc.db"}, {"a.lo", "a.lo"}, {"dir/app.log", "dir/app"}};
    for (const Case& c : cases) {
        adt::SetSystemLogFileName(c.given);
        adt::FilePath path;
        adt::GetSystemLogFileName(path);
        EXPECT_STREQ(path.c_str(), c.stored);
    }

    std::string exeDir = home.file("bin");
    fs::create_directories(exeDir);
    std::string exe = exeDir + "/velt-client";
    const char* args[] = {exe.c_str(), "--log", "out/client.log"};
    EXPECT_TRUE(adt::TrySetSystemLogFileNameFromArguments(3, args));
    EXPECT_TRUE(fs::is_directory(exeDir + "/out"));
    adt::FilePath path;
    adt::GetSystemLogFileName(path);
    EXPECT_EQ(std::string(path.c_str()), exeDir + "/out/client");

    std::string absolutePath = home.path() + "/abs/name";
    const char* absolute[] = {"velt", "-x", "--log", absolutePath.c_str()};
    EXPECT_TRUE(adt::TrySetSystemLogFileNameFromArguments(4, absolute));
    adt::GetSystemLogFileName(path);
    EXPECT_EQ(std::string(path.c_str()), home.path() + "/abs/name");
    const char* trailing[] = {"velt", "a", "--log"};
    EXPECT_FALSE(adt::TrySetSystemLogFileNameFromArguments(3, trailing));
    EXPECT_FALSE(adt::TrySetSystemLogFileNameFromArguments(2, args));

    adt::SetSystemLogFileName("");
    adt::GetSystemLogFileName(path); // empty: the executable's path
    char exePath[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", exePath, sizeof exePath - 1), 0);
    EXPECT_STREQ(path.c_str(), exePath);
}

TEST_F(LogFixture, ThreadsInterleaveWholeLinesInOrder)
{
    constexpr int kThreads = 4, kLines = 150;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                std::string text = "t" + std::to_string(t) + " n" + std::to_string(i);
                adt::WriteLog(adt::Info, text.c_str());
            }
        });
    for (std::thread& th : threads)
        th.join();
    adt::WriteLog(adt::Info, "last"); // flushes what the last writer left queued
    std::vector<int> next(kThreads, 0);
    int total = 0;
    for (const std::string& l : lines(readFile(mainFile()))) {
        size_t at = l.find("INFO  t");
        if (at == std::string::npos)
            continue;
        int t = 0, n = 0;
        ASSERT_EQ(sscanf(l.c_str() + at, "INFO  t%d n%d", &t, &n), 2) << l;
        EXPECT_EQ(n, next[t]) << l;
        next[t] = n + 1;
        ++total;
    }
    EXPECT_EQ(total, kThreads * kLines);
}

TEST_F(LogFixture, DeferredModeWritesOnFlush)
{
    adt::SetAsyncLogMode(true);
    adt::SystemAsyncPushLog(adt::Info, "one");
    adt::SystemAsyncPushLog(adt::Err, "two");
    EXPECT_FALSE(fs::exists(mainFile()));
    EXPECT_TRUE(adt::FlushSystemAsyncLog());
    EXPECT_FALSE(adt::FlushSystemAsyncLog());
    std::string main = readFile(mainFile());
    EXPECT_NE(main.find(prefix() + "INFO  one\n" + prefix() + "ERR two\n"), std::string::npos);
    EXPECT_NE(readFile(base + ".err").find(prefix() + "ERR two\n"), std::string::npos);
    adt::SystemAsyncPushLog(adt::Warn, "three");
    adt::SetAsyncLogMode(false); // flushes
    EXPECT_NE(readFile(mainFile()).find("WARN three"), std::string::npos);
    adt::SystemAsyncPushLog(adt::Warn, "direct");
    EXPECT_NE(readFile(mainFile()).find("WARN direct"), std::string::npos);
}

TEST_F(LogFixture, LastLinesOfTheMainFile)
{
    std::string text;
    for (int i = 0; text.size() < 100 * 1024; ++i)
        text += "line number " + std::to_string(i) + "\n";
    writeFile(mainFile(), text);
    adt::StringBuffer out;
    int n = adt::AppendSysLogLastLines(65536, out);
    std::string tail = text.substr(text.size() - 65536);
    tail = tail.substr(tail.find('\n') + 1);
    EXPECT_EQ(out.view(), tail);
    EXPECT_EQ(n, static_cast<int>(tail.size()));
    EXPECT_EQ(adt::AppendSysLogLastLines(0, out), 0);

    writeFile(mainFile(), "no line feed");
    adt::StringBuffer none;
    EXPECT_EQ(adt::AppendSysLogLastLines(100, none), 12);
    EXPECT_EQ(none.Length(), 0);

    static std::vector<std::string> logged;
    logged.clear();
    adt::SetLogWriter([](adt::LogLevel level, const char* t) { logged.push_back(std::to_string(level) + t); });
    fs::remove(mainFile());
    EXPECT_EQ(adt::AppendSysLogLastLines(100, none), 0);
    adt::SetLogWriter(nullptr);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], "3Не удалось открыть файл \"" + mainFile() + "\" для чтения.");
    EXPECT_EQ(logged[1].rfind("3\"" + mainFile() + "\" => Нет такого файла или каталога", 0), 0u) << logged[1];
}

TEST_F(LogFixture, ExecutionTimeChecker)
{
    static std::vector<std::string> logged;
    logged.clear();
    adt::SetLogWriter([](adt::LogLevel level, const char* t) { logged.push_back(std::to_string(level) + t); });
    {
        adt::ExecutionTimeChecker slow("load", 100);
        clock.advance(250);
    }
    {
        adt::ExecutionTimeChecker fast("load", 100);
        clock.advance(50);
    }
    {
        adt::ExecutionTimeChecker valued("fetch", 10, 2.5);
        clock.advance(11);
    }
    adt::SetLogWriter(nullptr);
    EXPECT_EQ(logged, (std::vector<std::string>{"2load 250 (100) msec", "2fetch [2.5] 11 (10) msec"}));
}
