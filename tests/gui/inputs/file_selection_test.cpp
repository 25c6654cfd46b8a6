// The file-selection field: every change of the path is checked for an
// existing file and an accepted extension, the box edge turns red with a
// message, and the open-file dialog fills the path.
#include <fstream>

#include "adt/adt_exception.h"
#include "input_fixture.h"
#include "support/TempHome.h"

using namespace velt::test;
using namespace gui;

namespace {

class FileSelectionTest : public InputTest {
protected:
    std::string make(const std::string& name)
    {
        std::string p = home.file(name);
        std::ofstream(p) << "x";
        return p;
    }
    void setPath(InputFileSelection& fs, const std::string& path)
    {
        fs.pathGroup.input().value(path.c_str(), false);
        fs.pathGroup.input().do_callback(&fs.pathGroup.input(), fs.pathGroup.input().user_data());
    }
    static const char* tip(const Fl_Widget& w) { return w.tooltip_text() ? w.tooltip_text() : ""; }
    TempHome home;
};

TEST_F(FileSelectionTest, PathsAreCheckedOnEveryChange)
{
    InputFileSelection fs;
    CallbackCounter owner;
    fs.ownerCallback(CallbackCounter::hit, &owner);
    const std::string png = make("картинка.png");
    setPath(fs, png);
    EXPECT_TRUE(fs.fileValid);
    EXPECT_EQ(owner.count, 1);

    setPath(fs, home.file("нет.png"));
    EXPECT_FALSE(fs.fileValid);
    EXPECT_STREQ(tip(fs), "Данный файл не существует");
    EXPECT_EQ(fs.pathGroup.editStyle().edgeColor, (Fl_Color)88);
    EXPECT_TRUE(fs.pathGroup.input().showHintText);

    fs.extensions = "png,jpg";
    const std::string upper = make("снимок.PNG");
    setPath(fs, upper);
    EXPECT_FALSE(fs.fileValid) << "the extension test is case-sensitive";
    EXPECT_STREQ(tip(fs), "Неправильный фармат файла");

    setPath(fs, png);
    EXPECT_TRUE(fs.fileValid);
    EXPECT_EQ(fs.pathGroup.editStyle().edgeColor, 0xcbcbcb00u);
    EXPECT_EQ(fs.pathGroup.editStyle().focusEdgeColor, 0x3484c400u);
    EXPECT_FALSE(fs.pathGroup.input().showHintText);
    EXPECT_NE(&fs.pathGroup.editStyle(), &EditStyle::defaultStyleRef()) << "colours change on a private copy";
    EXPECT_EQ(EditStyle::defaultStyleRef().edgeColor, 0xcbcbcb00u);

    setPath(fs, "");
    EXPECT_FALSE(fs.fileValid) << "an empty path fails the extension test";
    fs.extensions = "";
    setPath(fs, "");
    EXPECT_TRUE(fs.fileValid) << "without extensions an empty path is accepted";
    EXPECT_EQ(owner.count, 6);
}

TEST_F(FileSelectionTest, TheExtensionComesFromTheFileNameOnly)
{
    EXPECT_TRUE(InputFileSelection::checkPathWidthFilters("/дом/a.b/файл.txt", "txt,log"));
    EXPECT_FALSE(InputFileSelection::checkPathWidthFilters("/дом/a.txt/файл", "txt"))
        << "a dotted folder is no extension";
    EXPECT_FALSE(InputFileSelection::checkPathWidthFilters("файл", "txt"));
    EXPECT_FALSE(InputFileSelection::checkPathWidthFilters("файл.TXT", "txt"));
}

std::string chosenPath;
int dialogResult;
int fakeDialog(const char*, const char*, const char*, int, adt::LongString& out)
{
    out = adt::LongString(chosenPath.c_str());
    return dialogResult;
}

TEST_F(FileSelectionTest, BrowsingFillsThePath)
{
    InputFileSelection fs;
    CallbackCounter owner;
    fs.ownerCallback(CallbackCounter::hit, &owner);
    InputFileSelection::openDialog = fakeDialog;
    chosenPath = make("отчёт.txt");
    dialogResult = 1;
    InputFileSelection::selectFileCallback(&fs.browseButton, &fs);
    EXPECT_EQ(fs.getPath(), adt::LongString(chosenPath.c_str()));
    EXPECT_TRUE(fs.fileValid);
    EXPECT_EQ(owner.count, 1);
    // The same path again does not set the text but checks it again.
    fs.pathGroup.input().position(0);
    InputFileSelection::selectFileCallback(&fs.browseButton, &fs);
    EXPECT_EQ(fs.pathGroup.input().position(), 0);
    EXPECT_EQ(owner.count, 2);

    dialogResult = 2;
    InputFileSelection::selectFileCallback(&fs.browseButton, &fs);
    EXPECT_EQ(owner.count, 2) << "cancelled";
    dialogResult = 0;
    EXPECT_THROW(InputFileSelection::selectFileCallback(&fs.browseButton, &fs), adt::Exception);

    // A file that went away is reported by the re-check.
    remove(chosenPath.c_str());
    fs.updateFile();
    EXPECT_FALSE(fs.fileValid);
    EXPECT_EQ(fs.labelcolor(), (Fl_Color)88);
}

} // namespace
