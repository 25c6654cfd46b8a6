// Portal answers without a bus: URIs, extension lists, the last folder and
// the UI-test hook.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "gui_system.h"
#include "nfd/nfd.h"
#include "support/TempHome.h"

namespace {

std::string decode(const char* uri)
{
    char* p = nullptr;
    if (AllocAndCopyFilePath(uri, p) != NFD_OKAY) return std::string("ERROR: ") + NFD_GetError();
    std::string s = p;
    free(p);
    return s;
}

TEST(UriTest, OnlyLocalFileUrisDecode)
{
    EXPECT_EQ(decode("file:///home/u/%D0%b0.txt"), "/home/u/\xD0\xB0.txt");
    EXPECT_EQ(decode("file://localhost/tmp/x"), "/tmp/x");
    EXPECT_EQ(decode("file://server/share/x"), "ERROR: D-Bus freedesktop portal returned \"file://server/share/x\", "
                                               "which is not a file URI.");
    EXPECT_EQ(decode("http:///x"), "ERROR: D-Bus freedesktop portal returned \"http:///x\", which is not a file URI.");
    EXPECT_EQ(decode("file:///a%2"), "ERROR: D-Bus freedesktop portal returned a malformed URI \"file:///a%2\".");
    EXPECT_EQ(decode("file:///a%zz"), "ERROR: D-Bus freedesktop portal returned a malformed URI \"file:///a%zz\".");
    EXPECT_EQ(decode("file:///etc/passwd%00.txt").rfind("ERROR: ", 0), 0u) << "a NUL would hide the real name";
}

TEST(ErrorStoreTest, LongTextsAreCut)
{
    std::string text(2000, 'x');
    NFDi_SetError(text.c_str());
    EXPECT_EQ(strlen(NFD_GetError()), 1023u);
}

TEST(ExtensionListTest, Groups)
{
    auto groups = [](const char* text, bool comma) {
        adt::Array<adt::LongString> out;
        extStrToArray(text, out, comma);
        std::string s;
        for (size_t i = 0; i < out.count(); i++)
            s += std::string(out[i].c_str()) + "|";
        return s;
    };
    EXPECT_EQ(groups("png,jpg;bmp", false), "png,jpg|bmp|");
    EXPECT_EQ(groups("png, jpg", false), "png,|jpg|");
    EXPECT_EQ(groups("dwg;dxf;dwt", false), "dwg|dxf|dwt|");
    EXPECT_EQ(groups("png,jpg", true), "png|jpg|");
    EXPECT_EQ(groups(";;:", false), "");
    EXPECT_EQ(groups("a\xD0\xB0" "b", false), "a|b|") << "non-ASCII bytes separate";
}

TEST(LastFolderTest, WalksUpToAnExistingFolder)
{
    velt::test::TempHome home;
    std::string a = home.file("a");
    ASSERT_EQ(system(("mkdir -p '" + a + "'").c_str()), 0);
    _NFD_PORTAL_lastFilePath = adt::LongString((a + "/b.txt").c_str());
    EXPECT_EQ(std::string(_NFD_PORTAL_lastUsedDir().c_str()).substr(std::string(_NFD_PORTAL_lastUsedDir().c_str()).size() - 2), "/a");
    rmdir(a.c_str());
    std::string up = _NFD_PORTAL_lastUsedDir().c_str();
    EXPECT_EQ(up.substr(up.size() - home.path().size() + home.path().rfind('/')), home.path().substr(home.path().rfind('/')));
    _NFD_PORTAL_lastFilePath = adt::LongString("relative-nowhere");
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    EXPECT_STREQ(_NFD_PORTAL_lastUsedDir().c_str(), cwd);
}

std::string testFolder;
std::string testName;
const char* folderHook() { return testFolder.c_str(); }
const char* nameHook() { return testName.c_str(); }
bool testRun() { return true; }

TEST(TestHookTest, AnswersFromTheTestFolderOnly)
{
    velt::test::TempHome home;
    std::ofstream(home.file("pic.png")) << "x";
    gui::GuiHooks saved = gui::hooks();
    gui::NfdHooks savedNfd = gui::nfdHooks();
    gui::hooks().uiTestRun = testRun;
    gui::nfdHooks().testFileDirectory = folderHook;
    gui::nfdHooks().testOpenDialogName = nameHook;
    adt::LongString path;
    testFolder = home.path();
    testName = "pic.png";
    EXPECT_EQ(NFDOpenDialog("png", nullptr, nullptr, nullptr, 0, path, nullptr, 0), NFD_OKAY);
    EXPECT_EQ(std::string(path.c_str()), home.file("pic.png"));
    testName = "missing.png";
    EXPECT_EQ(NFDOpenDialog("png", nullptr, nullptr, nullptr, 0, path, nullptr, 0), NFD_ERROR);
    testName = "/etc/passwd";
    EXPECT_EQ(NFDOpenDialog("png", nullptr, nullptr, nullptr, 0, path, nullptr, 0), NFD_ERROR);
    testName = "../" + home.path().substr(home.path().rfind('/') + 1) + "/pic.png";
    EXPECT_EQ(NFDOpenDialog("png", nullptr, nullptr, nullptr, 0, path, nullptr, 0), NFD_ERROR);
    testName = "";
    EXPECT_EQ(NFDOpenDialog("png", nullptr, nullptr, nullptr, 0, path, nullptr, 0), NFD_ERROR);
    EXPECT_EQ(std::string(path.c_str()), home.file("pic.png"));
    gui::hooks() = saved;
    gui::nfdHooks() = savedNfd;
}

TEST(FilterCountTest, FewerGroupsThanFiltersFailsBeforeAnyRequest)
{
    gui::NfdHooks saved = gui::nfdHooks();
    const char* names[] = {"a", "b"};
    adt::LongString path;
    EXPECT_THROW(NFD_OpenDialog("png", "/tmp", nullptr, names, 2, path, nullptr, 0), std::exception);
    gui::nfdHooks() = saved;
}

} // namespace
