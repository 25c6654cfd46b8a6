#include "adt/adt_filepath.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

using adt::FilePath;

TEST(FilePath, ExtensionsAndParts)
{
    struct Case {
        const char* path;
        const char* ext;
        const char* result;
    } cases[] = {
        {"/a/b.txt", "log", "/a/b.log"}, {"/a/b.txt", ".log", "/a/b.log"}, {"/a/b.txt", "", "/a/b"},
        {"/a/b.txt", nullptr, "/a/b"},   {"/a.dir/b", "log", "/a.dir/b.log"}, {"/a.dir/b", "", "/a.dir/b"},
        {"C:\\x\\y.txt", "doc", "C:/x/y.doc"},
    };
    for (const Case& c : cases) {
        FilePath p(c.path);
        p.ReplaceExtension(c.ext);
        EXPECT_STREQ(p.c_str(), c.result) << c.path << " " << (c.ext ? c.ext : "null");
    }
    FilePath name("name.txt");
    name.ExtractPath();
    EXPECT_STREQ(name.c_str(), "");
    FilePath win("D:\\x\\y.txt");
    win.ExtractName();
    EXPECT_STREQ(win.c_str(), "y.txt");
    FilePath dir("/a/b/c.txt");
    dir.ExtractPath();
    EXPECT_STREQ(dir.c_str(), "/a/b");
    EXPECT_STREQ(FilePath::GetNamePtr("/a/b/c.txt"), "c.txt");
}

TEST(FilePath, SlashesAndRelativity)
{
    EXPECT_TRUE(FilePath::IsRelative("/"));
    EXPECT_FALSE(FilePath::IsRelative("/tmp"));
    EXPECT_FALSE(FilePath::IsRelative("D:x"));
    EXPECT_TRUE(FilePath::IsRelative("tmp/x"));
    FilePath p("a//b///c");
    p.RemovesExtraSlash(false);
    EXPECT_STREQ(p.c_str(), "a/b/c");
    p.AppendName("d");
    EXPECT_STREQ(p.c_str(), "a/b/c/d");
    p.AppendSlash();
    p.AppendSlash();
    EXPECT_STREQ(p.c_str(), "a/b/c/d/");
    p.AppendName("e");
    EXPECT_STREQ(p.c_str(), "a/b/c/d/e");
    FilePath empty;
    empty.AppendSlash();
    empty.AppendName("x");
    EXPECT_STREQ(empty.c_str(), "x");
    adt::LongString s("dir");
    FilePath::appendSlash(s);
    EXPECT_EQ(s, "dir/");
    adt::LongString back("a\\b"), out;
    FilePath::encodeForOs(back, out);
    EXPECT_EQ(out, "a/b");
    // never past the buffer
    FilePath longPath(std::string(5000, 'x').c_str());
    EXPECT_EQ(longPath.Length(), FilePath::kMaxLength);
}

TEST(FilePath, FoldersFromTheEnvironment)
{
    velt::test::TempHome home;
    FilePath tmp;
    tmp.GetTempDirectory();
    EXPECT_EQ(std::string(tmp.c_str()), home.file("tmp"));
    setenv("XDG_CACHE_HOME", "relative/cache", 1);
    adt::LongString cache;
    EXPECT_TRUE(FilePath::GetAppdataDirectory(cache));
    EXPECT_EQ(std::string(cache.c_str()), home.path() + "/.cache");
    adt::LongString local;
    EXPECT_TRUE(FilePath::GetLocalDirectory(local));
    EXPECT_EQ(std::string(local.c_str()), home.path());
    FilePath full(home.file("tmp/../tmp").c_str());
    full.FullPath();
    char resolved[4097];
    ASSERT_NE(realpath(home.file("tmp").c_str(), resolved), nullptr);
    EXPECT_STREQ(full.c_str(), resolved);
    FilePath missing(home.file("no/such").c_str());
    missing.FullPath();
    EXPECT_EQ(std::string(missing.c_str()), home.file("no/such"));
}
