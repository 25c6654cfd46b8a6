// The image widget: fitting by its options, the state of its menu, paste
// with the clipboard still arriving, import by file ending, export names,
// and saving that never loses the old file.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui_image.h"
#include "gui_memory_stream.h"
#include "paint_fixture.h"
#include "support/RecordingPainter.h"
#include "support/TempHome.h"

using namespace velt::test;

namespace {

adt::MemoryBuffer png(int w, int h, Uint32 fill = 0xFF3366CC)
{
    SDL_Surface* s = argbSurface(w, h, fill);
    adt::MemoryBuffer out;
    IMG_SavePNG_RW(s, gui::memoryWriteStream(out), 1);
    SDL_FreeSurface(s);
    return out;
}

adt::MemoryBuffer bmp(int w, int h)
{
    SDL_Surface* s = argbSurface(w, h, 0xFF102030);
    adt::MemoryBuffer out;
    SDL_SaveBMP_RW(s, gui::memoryWriteStream(out), 1);
    SDL_FreeSurface(s);
    return out;
}

std::string bytesOf(const adt::MemoryBuffer& b) { return std::string((const char*)b.Data(), b.Size()); }

struct Write {
    bool cleared;
    std::string bytes, name, ext;
    tools::ImageFormat format;
};

// The owner: a form's image control in small.
class Owner : public Fl_Widget, public gui::IImageViewer {
public:
    Owner() : Fl_Widget(0, 0, 10, 10) {}
    void draw() override {}
    bool canModifyData() override { return modify; }
    tools::FileFormat fileFormat() override { return tools::FILE_DOCX; }
    void writeToDatasource(adt::MemoryBuffer* bytes, adt::LongString name, adt::LongString ext,
                           tools::ImageFormat format) override
    {
        writes.push_back({bytes == nullptr, bytes ? bytesOf(*bytes) : "", name.c_str(), ext.c_str(), format});
    }
    bool privateMode() override { return secret; }
    bool modify = true;
    bool secret = false;
    std::vector<Write> writes;
};

class ImageWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fl_pixel_width = 1;
        gui::resetImageWidgetHooks();
        frameTick = 1000;
        GuiMainLoopProcessTimers();
    }
    void TearDown() override { gui::resetImageWidgetHooks(); }
    static uint8_t flags(int id)
    {
        for (gui::MenuItem* e = gui::Image::STD_IMAGE_ITEMS; e->text; e++)
            if (e->id == id && !e->isSeparator()) return e->flags;
        return 0xFF;
    }
    TempHome home;
};

TEST_F(ImageWidgetTest, PicturesFitByTheirOptions)
{
    gui::Image img(png(1000, 500), nullptr);
    img.resize(10, 20, 300, 300);
    struct Case {
        bool center, stretch, proportional, showFull;
        int x, y, w, h;
    };
    const Case cases[] = {
        {false, false, true, false, 10, 20, 300, 150},
        {true, false, true, false, 10, 95, 300, 150},
        {false, true, false, false, 10, 20, 300, 300},
        {false, false, false, false, 10, 20, 1000, 500},
        {false, false, false, true, 10, 20, 300, 150},
    };
    for (const Case& c : cases) {
        img.setResourceParams(false, c.center, c.stretch, c.proportional, c.showFull);
        EXPECT_EQ(img._imageX, c.x);
        EXPECT_EQ(img._imageY, c.y);
        EXPECT_EQ(img._imageWidth, c.w);
        EXPECT_EQ(img._imageHeight, c.h);
    }

    // Natural size, cut to the widget: the part at the widget's corner.
    RecordingPainter rec;
    paint::PainterScope scope(&rec);
    img.setResourceParams(false, false, false, false, false);
    img.draw();
    ASSERT_EQ(rec.only("imageScaled").size(), 1u);
    EXPECT_EQ(rec.only("imageScaled")[0].args, std::vector<double>({10, 20, 300, 300}));

    gui::Image small(png(100, 50), nullptr);
    small.resize(0, 0, 300, 300);
    small.setResourceParams(false, false, false, false, true);
    EXPECT_EQ(small._imageWidth, 100) << "never enlarged to show it full";
    small.setResourceParams(false, false, true, true, false);
    EXPECT_EQ(small._imageWidth, 300) << "stretched in proportion";
    EXPECT_EQ(small._imageHeight, 150);
}

TEST_F(ImageWidgetTest, ShownSmallerAPreScaledCopyIsDrawn)
{
    gui::Image img(png(1000, 500), nullptr);
    img.setResourceParams(false, false, false, true, true);
    img.resize(0, 0, 300, 300);
    ASSERT_TRUE(img._improvedReady);
    EXPECT_EQ(img._improved.w(), 300);
    EXPECT_EQ(img._improved.h(), 150);
    EXPECT_EQ(pixelOf(img._improved.picture()->_sdl, 150, 75), (Px{0x33, 0x66, 0xCC, 255}));
    RecordingPainter rec;
    paint::PainterScope scope(&rec);
    img.draw();
    EXPECT_EQ(rec.only("image").size(), 1u) << "the copy at its own size";
}

TEST_F(ImageWidgetTest, AutomaticSizeFollowsTheAlignment)
{
    gui::Image img(png(40, 30), nullptr);
    img.resize(0, 0, 100, 100);
    img.setResourceParams(true, false, false, false, false);
    img.widgetAlign(gui::waLeft);
    img.layout();
    EXPECT_EQ(img.w(), 40);
    EXPECT_EQ(img.h(), 100);
    img.widgetAlign(gui::waNone);
    img.layout();
    EXPECT_EQ(img.h(), 30);
    img.resize(0, 0, 100, 100);
    img.widgetAlign(gui::waClient);
    img.layout();
    EXPECT_EQ(img.w(), 100);
}

TEST_F(ImageWidgetTest, UnknownContentShowsItsPlaceholder)
{
    adt::MemoryBuffer junk;
    junk.Assign("PK\3\4 not a picture", 18);
    gui::Image img(std::move(junk), nullptr);
    img.resize(0, 0, 200, 100);
    startFonts();
    RecordingPainter rec;
    {
        paint::PainterScope scope(&rec);
        img.draw();
    }
    ASSERT_FALSE(rec.only("text").empty());
    EXPECT_EQ(rec.only("text")[0].text.substr(0, 12), std::string("Неизвестный").substr(0, 12));
    gui::resetFontSystem();
}

bool clipboardHasNothing(unsigned) { return false; }
bool clipboardHasPng(unsigned f) { return f == 32; }
std::vector<std::string> warnings;
void recordWarning(const char* text, const char* caption, unsigned)
{
    warnings.push_back(std::string(caption) + "|" + text);
}

TEST_F(ImageWidgetTest, MenuStatesFollowOwnerContentAndSize)
{
    Owner owner;
    gui::imageWidgetHooks().clipboardHas = clipboardHasNothing;
    gui::Image img(png(60, 40), &owner);
    img.resize(0, 0, 60, 40);
    img.beforePopupMenuCallback();
    using M = gui::Image;
    const uint8_t off = gui::MenuItemFlag::Disabled, hidden = gui::MenuItemFlag::Hidden;
    EXPECT_TRUE(flags(M::miPaste) & off) << "nothing to paste";
    EXPECT_FALSE(flags(M::miClear) & off);
    EXPECT_FALSE(flags(M::miTofile) & off);
    EXPECT_TRUE(flags(M::miCenter) & off) << "natural size equals the widget's";
    EXPECT_TRUE(flags(M::miShowfull) & off);

    gui::imageWidgetHooks().clipboardHas = clipboardHasPng;
    img.resize(0, 0, 30, 80);
    img._center = true;
    owner.secret = true;
    img.beforePopupMenuCallback();
    EXPECT_FALSE(flags(M::miPaste) & off);
    EXPECT_FALSE(flags(M::miCenter) & off);
    EXPECT_TRUE(flags(M::miCenter) & gui::MenuItemFlag::Checked);
    EXPECT_FALSE(flags(M::miShowfull) & off) << "narrower than the picture";
    EXPECT_TRUE(flags(M::miView) & hidden);
    EXPECT_TRUE(flags(M::miCopy) & hidden);
    EXPECT_TRUE(flags(M::miTofile) & hidden);

    owner.modify = false;
    owner.secret = false;
    img.beforePopupMenuCallback();
    for (int tag : {M::miPaste, M::miClear, M::miFromfile, M::miFromnode})
        EXPECT_TRUE(flags(tag) & off) << tag;
    EXPECT_FALSE(flags(M::miView) & hidden);

    // A right-button release opens the menu built from the templates; choosing
    // "Очистить" goes to the owner.
    owner.modify = true;
    Fl::e_state = FL_BUTTON3;
    EXPECT_EQ(img.handle(FL_RELEASE), 1);
    Fl::e_state = 0;
    ASSERT_TRUE(img._menu.isShown());
    gui::MenuItem* shown = img._menu.items();
    ASSERT_EQ(shown, img._menuItems.built.data());
    EXPECT_STREQ(shown[0].text, "Просмотр") << "hidden templates vanish from the built menu";
    gui::MenuGroup* rows = img._menu.window()->group();
    int clear = -1;
    for (int i = 0; i < rows->rowCount(); i++)
        if (rows->row(i)->id == M::miClear) clear = i;
    ASSERT_GE(clear, 0);
    rows->currentItem = clear;
    Fl::e_keysym = FL_Enter;
    EXPECT_EQ(rows->handle(FL_KEYBOARD), 1);
    Fl::e_keysym = 0;
    EXPECT_FALSE(img._menu.isShown());
    ASSERT_EQ(owner.writes.size(), 1u);
    EXPECT_TRUE(owner.writes[0].cleared);
    EXPECT_EQ(img._fileFormat, tools::FILE_DOCX);

    gui::imageWidgetHooks().warning = recordWarning;
    warnings.clear();
    img.afterPopupMenuCallback(M::miFromnode);
    EXPECT_EQ(warnings, std::vector<std::string>({"Вставить из узла...|Не реализовано действие пункта меню"}));
    img.setEmptyPopupMenu();
    Fl::e_state = FL_BUTTON3;
    img.handle(FL_RELEASE);
    Fl::e_state = 0;
    EXPECT_FALSE(img._menu.isShown()) << "no context menu";
}

// A clipboard whose data arrives on the second ask.
int asks;
adt::MemoryBuffer clipboardBytes;
unsigned clipboardFormat;
bool ready() { return true; }
bool idle() { return false; }
void nothing() {}
int slowLoad(const unsigned*, int, unsigned& chosen)
{
    if (++asks == 1) return 2;
    chosen = clipboardFormat;
    return 1;
}
void readBytes(unsigned, adt::MemoryBuffer& out) { out.Assign(clipboardBytes.Data(), clipboardBytes.Size()); }

TEST_F(ImageWidgetTest, PasteAsksAgainWhileTheDataArrives)
{
    auto& h = gui::imageWidgetHooks();
    h.clipboardReady = ready;
    h.clipboardBusy = idle;
    h.clipboardClear = nothing;
    h.clipboardPreparePaste = nothing;
    h.clipboardHas = clipboardHasPng;
    h.clipboardLoad = slowLoad;
    h.clipboardRead = readBytes;
    Owner owner;
    gui::Image img(png(4, 4), &owner);

    asks = 0;
    clipboardBytes = png(7, 5);
    clipboardFormat = 32;
    img.afterPopupMenuCallback(gui::Image::miPaste);
    EXPECT_EQ(asks, 1);
    EXPECT_TRUE(owner.writes.empty());
    for (uint32_t t = 1001; t < 1005; t++) {
        frameTick = t;
        GuiMainLoopProcessTimers();
    }
    EXPECT_EQ(asks, 2);
    ASSERT_EQ(owner.writes.size(), 1u);
    EXPECT_EQ(owner.writes[0].format, tools::IMAGE_PNG);
    EXPECT_EQ(owner.writes[0].bytes, bytesOf(clipboardBytes));

    // A bitmap becomes PNG on the way.
    asks = 1;
    clipboardBytes = bmp(3, 3);
    clipboardFormat = 16;
    img.pasteClipboardData(false);
    ASSERT_EQ(owner.writes.size(), 2u);
    EXPECT_EQ(owner.writes[1].format, tools::IMAGE_PNG);
    EXPECT_EQ(owner.writes[1].bytes.substr(1, 3), "PNG");

    gui::Image orphan(png(4, 4), nullptr);
    asks = 1;
    orphan.pasteClipboardData(false);
    EXPECT_EQ(owner.writes.size(), 2u) << "without an owner the paste changes nothing";

    // A widget that goes away takes its pending retry with it.
    {
        gui::Image gone(png(4, 4), &owner);
        asks = 0;
        gone.pasteClipboardData(false);
    }
    for (uint32_t t = 1010; t < 1014; t++) {
        frameTick = t;
        GuiMainLoopProcessTimers();
    }
    EXPECT_EQ(asks, 1);
}

std::string dialogPath;
int chosenFile(const char*, const char*, const char*, const char**, int, adt::LongString& path)
{
    path = adt::LongString(dialogPath.c_str());
    return 1;
}
std::string savedDefault;
int chosenSave(const char*, const char*, const char* name, const char**, int, adt::LongString& path)
{
    savedDefault = name ? name : "";
    path = adt::LongString(dialogPath.c_str());
    return 1;
}
int failingDialog(const char*, const char*, const char*, const char**, int, adt::LongString&) { return 0; }
const char* portalError() { return "portal is gone"; }

void writeFile(const std::string& path, const adt::MemoryBuffer& b)
{
    std::ofstream(path, std::ios::binary).write((const char*)b.Data(), (std::streamsize)b.Size());
}
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(ImageWidgetTest, ImportTakesTheFormatFromTheEnding)
{
    struct Case {
        const char* path;
        tools::ImageFormat format;
    };
    const Case cases[] = {{"a.bmp", tools::IMAGE_BMP},  {"a.jpeg", tools::IMAGE_JPEG}, {"a.jpg", tools::IMAGE_JPEG},
                          {"a.png", tools::IMAGE_PNG},  {"a.gif", tools::IMAGE_GIF},   {"a.ico", tools::IMAGE_ICON},
                          {"a.tiff", tools::IMAGE_TIFF}, {"a.wmf", tools::IMAGE_WMF},  {"a.emf", tools::IMAGE_EMF},
                          {"a.TIF", tools::IMAGE_UNKNOWN}, {"png", tools::IMAGE_UNKNOWN}, {"a.png.txt", tools::IMAGE_UNKNOWN}};
    for (const Case& c : cases)
        EXPECT_EQ(gui::Image::formatByExtension(c.path), c.format) << c.path;

    Owner owner;
    gui::Image img(png(2, 2), &owner);
    dialogPath = home.file("Скан.TIF");
    writeFile(dialogPath, png(9, 6));
    gui::imageWidgetHooks().openDialog = chosenFile;
    img.afterPopupMenuCallback(gui::Image::miFromfile);
    EXPECT_EQ(img._format, tools::IMAGE_UNKNOWN) << "endings are compared with case";
    EXPECT_EQ(img.imageWidth(), 9) << "the bytes still decode";
    ASSERT_EQ(owner.writes.size(), 1u);
    EXPECT_EQ(owner.writes[0].name, "Скан.TIF");
    EXPECT_EQ(owner.writes[0].ext, "TIF");

    gui::imageWidgetHooks().openDialog = failingDialog;
    gui::imageWidgetHooks().dialogError = portalError;
    EXPECT_THROW(img.importFromFile(), adt::Exception);

    dialogPath = home.file("absent.png");
    gui::imageWidgetHooks().openDialog = chosenFile;
    img.importFromFile();
    EXPECT_EQ(img.imageWidth(), 9) << "an unreadable file changes nothing";
}

TEST_F(ImageWidgetTest, ExportNamesFollowTheStoredNames)
{
    gui::Image img;
    struct Case {
        const char *exportName, *fileName, *fileExt;
        tools::ImageFormat format;
        double id;
        const char* name;
    };
    const Case cases[] = {
        {"", "", "", tools::IMAGE_PNG, 15, "pic15.png"},
        {"", "photo", "", tools::IMAGE_JPEG, 0, "photo.jpg"},
        {"", "photo.jpeg", "", tools::IMAGE_JPEG, 0, "photo.jpeg"},
        {"", "photo", "jpeg", tools::IMAGE_JPEG, 0, "photo.jpg"},
        {"", "scan", "tif", tools::IMAGE_TIFF, 0, "scan.tif"},
        {"", "scan", ".gif", tools::IMAGE_PNG, 0, "scan.gif"},
        {"", "mypng", "", tools::IMAGE_PNG, 0, "mypng"},
        {"Отчёт", "photo", "gif", tools::IMAGE_PNG, 0, "Отчёт.png"},
        {"Отчёт.jpeg", "", "", tools::IMAGE_JPEG, 0, "Отчёт.jpeg.jpg"},
        {"raw", "", "", tools::IMAGE_UNKNOWN, 0, "raw"},
    };
    for (const Case& c : cases) {
        img._exportName = adt::LongString(c.exportName);
        img._fileName = adt::LongString(c.fileName);
        img._fileExt = adt::LongString(c.fileExt);
        img._format = c.format;
        img._id = c.id;
        EXPECT_STREQ(img.getFileNameExtExport().c_str(), c.name) << c.exportName << "|" << c.fileName << "|" << c.fileExt;
    }
}

TEST_F(ImageWidgetTest, SavingReplacesTheFileInOneStep)
{
    gui::imageWidgetHooks().saveDialog = chosenSave;
    gui::imageWidgetHooks().warning = recordWarning;
    warnings.clear();
    gui::Image img(png(5, 5), nullptr);
    img._format = tools::IMAGE_JPEG;
    img._fileName = adt::LongString("a/b");

    dialogPath = home.file("out");
    img.exportToFile();
    EXPECT_EQ(savedDefault, "a_b.jpg") << "no path separators in the offered name";
    EXPECT_EQ(readFile(home.file("out.jpg")), bytesOf(img._content)) << "the extension is appended";
    dialogPath = home.file("kept.jpeg");
    img.exportToFile();
    EXPECT_EQ(readFile(dialogPath), bytesOf(img._content));

    // An old file is replaced whole.
    img._format = tools::IMAGE_PNG;
    dialogPath = home.file("old.png");
    writeFile(dialogPath, png(300, 300));
    img.exportToFile();
    EXPECT_EQ(readFile(dialogPath), bytesOf(img._content));
    EXPECT_TRUE(warnings.empty());

    // A target that cannot be replaced is reported and left as it was.
    dialogPath = home.file("taken.png");
    mkdir(dialogPath.c_str(), 0755);
    writeFile(dialogPath + "/inside", png(1, 1));
    img.exportToFile();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Не удалось сохранить рисунок"), std::string::npos);
    EXPECT_FALSE(readFile(dialogPath + "/inside").empty());
    // No temporary file is left behind.
    int files = 0;
    for (const char* name : {"out.jpg", "kept.jpeg", "old.png"})
        files += !readFile(home.file(name)).empty();
    EXPECT_EQ(files, 3);
    std::string listing;
    if (FILE* p = popen(("ls -a '" + home.path() + "'").c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p))
            listing += buf;
        pclose(p);
    }
    EXPECT_EQ(listing.find(".~"), std::string::npos) << listing;
}

} // namespace
