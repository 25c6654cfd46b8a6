#include "adt/adt_file.h"

#include "adt/adt_exception.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace adt;
using velt::test::TempHome;

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeAll(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

mode_t modeOf(const std::string& path)
{
    struct stat st;
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

} // namespace

TEST(File, OpenModesReadWriteAndSizes)
{
    TempHome home;
    std::string p = home.file("a.bin");
    {
        File f(p.c_str(), FILE_READ_WRITE | FILE_CREATE_NEW);
        f.Write("hello world", 11);
        EXPECT_EQ(f.Size(), 11u);
        f.Seek(6);
        char buf[16] = {};
        EXPECT_EQ(f.Read(buf, sizeof buf), 5u);
        EXPECT_STREQ(buf, "world");
        EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
        f.Seek(5);
        EXPECT_EQ(f.Available(), 6u);
        f.TruncateToPosition();
        EXPECT_EQ(f.Size(), 5u);
        f.SetSize(3);
        f.SeekToEnd();
        f.Write("!", 1);
    }
    EXPECT_EQ(readAll(p), "hel!");
    File again;
    EXPECT_FALSE(again.TryOpen(p.c_str(), FILE_WRITE | FILE_CREATE_NEW)); // exists already
    EXPECT_FALSE(again.TryOpen(home.file("missing").c_str(), FILE_READ));
    try {
        File missing(home.file("missing").c_str(), FILE_READ);
        FAIL();
    } catch (const LastError& e) {
        EXPECT_NE(std::string(e.what()).find("\"" + home.file("missing") + "\""), std::string::npos);
    }
    File truncating(p.c_str(), FILE_WRITE | FILE_CREATE_ALWAYS);
    EXPECT_EQ(truncating.Size(), 0u);
}

TEST(File, WriteTakenOnlyInPartIsAnError)
{
    TempHome home;
    std::string p = home.file("limited.bin");
    // A file-size limit lets the write through only in part, as a full disk does; the
    // limit lives in a child so that it binds nothing else.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        int code = 3;
        try {
            File f(p.c_str(), FILE_WRITE | FILE_CREATE_ALWAYS);
            char data[4000] = {};
            f.Write(data, sizeof data);
            code = 1;
        } catch (const IOException& e) {
            code = strcmp(e.what(), sFileWriteError) == 0 ? 0 : 2;
        } catch (...) {
        }
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readAll(p).size(), 1000u);
}

TEST(File, CopyRefusesAnExistingTargetAndKeepsHoles)
{
    TempHome home;
    std::string src = home.file("src"), dst = home.file("dst");
    {
        File f(src.c_str(), FILE_WRITE | FILE_CREATE_NEW);
        f.Write("head", 4);
        f.Seek(3u << 20); // a hole of 3 MiB
        f.Write("tail", 4);
    }
    chmod(src.c_str(), 0640);
    File::Copy(src.c_str(), dst.c_str());
    EXPECT_EQ(readAll(dst), readAll(src));
    EXPECT_EQ(modeOf(dst), 0640u);
    struct stat st;
    stat(dst.c_str(), &st);
    EXPECT_LT(st.st_blocks * 512, 1 << 20); // the hole stayed a hole
    writeAll(dst, "other");
    EXPECT_THROW(File::Copy(src.c_str(), dst.c_str()), LastError);
    EXPECT_EQ(readAll(dst), "other");
    File::CopyOverwrite(src.c_str(), dst.c_str());
    EXPECT_EQ(readAll(dst), readAll(src));
}

TEST(File, ReadOnlyFlagTouchesOnlyWriteBits)
{
    TempHome home;
    std::string p = home.file("doc.txt");
    writeAll(p, "x");
    chmod(p.c_str(), 0640);
    File::SetReadOnly(p.c_str(), true);
    EXPECT_EQ(modeOf(p), 0440u);
    EXPECT_TRUE(File::GetReadOnly(p.c_str()));
    File::SetReadOnly(p.c_str(), false);
    EXPECT_EQ(modeOf(p), 0640u);
    EXPECT_FALSE(File::GetReadOnly(p.c_str()));
}

TEST(File, UniqueNamesAreRandomAndCreatedExclusively)
{
    std::set<std::string> names;
    for (int i = 0; i < 200; ++i) {
        LongString n = File::GetUniqueName();
        ASSERT_EQ(n.Length(), 11);
        ASSERT_EQ(strncmp(n.c_str(), "file", 4), 0);
        for (int k = 4; k < 11; ++k)
            ASSERT_TRUE(isalnum(static_cast<unsigned char>(n[k])));
        names.insert(n.c_str());
    }
    EXPECT_EQ(names.size(), 200u);
    TempHome home;
    File a, b;
    LongString pa, pb;
    a.CreateUnique(home.path().c_str(), pa);
    b.CreateUnique(home.path().c_str(), pb);
    EXPECT_NE(pa, pb);
    EXPECT_TRUE(File::IsExists(pa.c_str()));
}

TEST(File, FoldersAndListings)
{
    TempHome home;
    std::string base = home.file("a");
    mkdir(base.c_str(), 0755);
    EXPECT_TRUE(MakeRecursiveDirectory((base + "/b/c/").c_str()));
    EXPECT_TRUE(File::DirectoryExists((base + "/b/c").c_str()));
    EXPECT_TRUE(MakeRecursiveDirectory(base.c_str()));
    writeAll(base + "/file.txt", "1");
    symlink((base + "/b").c_str(), (base + "/to-dir").c_str());
    symlink((base + "/file.txt").c_str(), (base + "/to-file").c_str());
    symlink((base + "/nowhere").c_str(), (base + "/dangling").c_str());
    std::map<std::string, int> seen;
    for (DirectoryIterator it(base.c_str()); it.valid; it.Next())
        seen[it.name] = it.attributes;
    std::map<std::string, int> expected{{"b", 2}, {"file.txt", 4}, {"to-dir", 0x82}, {"to-file", 0x84}};
    EXPECT_EQ(seen, expected);
    DirectoryIterator none(home.file("missing").c_str());
    EXPECT_FALSE(none.valid);
    DirectoryIterator moved(std::move(none));
    EXPECT_FALSE(moved.valid);

    EXPECT_THROW(DeleteDirectory((base + "/b").c_str()), LastError); // not empty
    DeleteDirectory((base + "/b/c").c_str());
    EXPECT_TRUE(TryMakeDirectory((base + "/b").c_str()));
    File::RenameOverwrite((base + "/file.txt").c_str(), (base + "/renamed").c_str());
    EXPECT_TRUE(File::TryDelete((base + "/renamed").c_str()));
    EXPECT_FALSE(File::TryDelete((base + "/renamed").c_str()));
    FileAttributes attr;
    EXPECT_FALSE(File::GetFileInfo((base + "/renamed").c_str(), attr));
    EXPECT_EQ(File::GetFileDateTime((base + "/renamed").c_str()), 0.0);
}

TEST(File, DesktopOpenerGetsTheTargetAsOneArgument)
{
    TempHome home;
    std::string bin = home.file("bin"), out = home.file("args.txt");
    mkdir(bin.c_str(), 0755);
    for (const char* name : {"xdg-open", "dbus-send"}) {
        std::string script = bin + "/" + name;
        writeAll(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out + ".tmp'\nmv '" + out +
                             ".tmp' '" + out + "'\n");
        chmod(script.c_str(), 0755);
    }
    SetDesktopProgramsFolder(bin.c_str());
    auto waitForArgs = [&] {
        for (int i = 0; i < 500 && !File::IsExists(out.c_str()); ++i)
            usleep(10000);
        std::string s = readAll(out);
        unlink(out.c_str());
        return s;
    };
    const char* tricky = "x\" $(touch pwned) ;'";
    File::SystemExecute(tricky);
    EXPECT_EQ(waitForArgs(), std::string(tricky) + "\n");
    EXPECT_FALSE(File::IsExists("pwned"));

    File::SystemExecute("~/doc.txt", "OPEN");
    EXPECT_EQ(waitForArgs(), home.path() + "/doc.txt\n");

    File::SystemExecute("~/missing.txt", "explore");
    std::string args = waitForArgs();
    EXPECT_NE(args.find("org.freedesktop.FileManager1.ShowItems\narray:string:file://" + home.path() + "/missing.txt\nstring:velt/"),
              std::string::npos);

    EXPECT_FALSE(File::SelectFileInExplorer("doc.txt"));
    EXPECT_TRUE(File::SelectFileInExplorer(home.path() + "/doc.txt"));
    EXPECT_EQ(waitForArgs(), home.path() + "\n");
    SetDesktopProgramsFolder(nullptr);
}
