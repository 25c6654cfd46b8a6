// Memos: appended text, copying, scrolling by lines with the wheel and the
// bars, margins; the spell memo through a renderer double; the text view of
// image fields with its menu, file export and import.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "adt/adt_exception.h"
#include "core/AsyncErrorQueue.h"
#include "core/ProxyClipboard.h"
#include "gui_edit_migration.h"
#include "gui_memo.h"
#include "gui_memo_img.h"
#include "input_fixture.h"
#include "support/TempHome.h"

using namespace velt::test;
using namespace gui;

namespace {

void drawOnce(Fl_Widget& w)
{
    w.clear_damage(FL_DAMAGE_ALL);
    w.draw();
}

std::string lines(int n)
{
    std::string t;
    for (int i = 0; i < n; i++)
        t += "строка " + std::to_string(i) + "\n";
    return t;
}

TEST_F(InputTest, MemoShowsAppendedTextAtItsEnd)
{
    Memo m("");
    m.resize(0, 0, 200, 100);
    m.addTextBuf("первая", true);
    m.addTextBuf("вторая", false);
    EXPECT_STREQ(m.value(), "") << "shown at the next draw";
    drawOnce(m);
    EXPECT_STREQ(m.value(), "первая\nвторая");
    EXPECT_EQ(m.position(), m.size());
    m.clearTextBuf();
    drawOnce(m);
    EXPECT_STREQ(m.value(), "");

    CallbackCounter cc;
    cc.attach(m);
    m.value("новый");
    m.value("новый");
    EXPECT_EQ(cc.count, 1) << "only a differing text runs the callback";
    EXPECT_EQ(m.position(), 0);
}

TEST_F(InputTest, MemoCopiesOnlySelectionsOfPlainText)
{
    Memo m("");
    m.value("секрет");
    EXPECT_FALSE(m.canCopyText());
    EXPECT_TRUE(m.copyingText().IsEmpty());
    m.position(0, 4);
    EXPECT_STREQ(m.copyingText().c_str(), "се");
    m.copyAllFormats();
    adt::MemoryBuffer b;
    core::globalClipboard.read(core::Clipboard::Text, b);
    EXPECT_EQ(std::string((const char*)b.Data(), b.SizeU()), "се");
    m.type(FL_SECRET_INPUT);
    EXPECT_TRUE(m.copyingText().IsEmpty());
}

TEST_F(InputTest, MemoScrollsByLines)
{
    Memo m("");
    m.resize(0, 0, 200, 80);
    m.value(lines(40).c_str());
    drawOnce(m);
    ASSERT_GT(m.vOverflow_, 0);
    Fl::e_x = 50, Fl::e_y = 40, Fl::e_dy = 1000;
    EXPECT_EQ(m.handle(FL_MOUSEWHEEL), 1);
    EXPECT_LE(m.vertValue * m.lineHeight(), m.vOverflow_ + m.lineHeight()) << "stops at the largest offset";
    EXPECT_GT(m.topLine_, 0);
    Fl::e_dy = -1000;
    m.handle(FL_MOUSEWHEEL);
    EXPECT_EQ(m.topLine_, 0) << "and at the top";
    Fl::e_dy = 0;

    // Without the vertical switch there is no bar and no vertical scroll.
    m.vScrollbarAllowed_ = false;
    drawOnce(m);
    EXPECT_FALSE(m.vertNeeded());
    m.doVertScroll(5);
    EXPECT_EQ(m.topLine_, 0);

    // With wrapping no horizontal bar.
    Memo wide("");
    wide.resize(0, 0, 100, 80);
    wide.value(std::string(300, 'w').c_str());
    wide.wrap(1);
    drawOnce(wide);
    EXPECT_FALSE(wide.horzNeeded());
    wide.doHorzScroll(10);
    EXPECT_EQ(wide.horzValue, 0);
}

TEST_F(InputTest, MemoMarginsIncludeTheCornerUpToHalfTheHeight)
{
    Memo m("");
    m.resize(0, 0, 200, 20);
    auto s = adt::SharedPtr<EditStyle>(new EditStyle(EditStyle::defaultStyleRef()));
    s->borderRadius = 30;
    m._style = s;
    EXPECT_EQ(m.marginLeft(), Fl::box_dx(m.box()) + 10 + s->marginLeft);
    EXPECT_EQ(m.client_dw(), Fl::box_dw(m.box()) + 20 + s->marginLeft + s->marginRight);
    s->borderRadius = 0;
    EXPECT_EQ(m.marginLeft(), Fl::box_dx(m.box()) + s->marginLeft);
}

// A spelling renderer that marks the word "ашибка" and records its calls.
class RenderDouble : public SpellRender {
public:
    void split(const char* text, bool, bool, int) override
    {
        line = text;
        calls.push_back("split " + line);
    }
    void check() override { calls.push_back("check"); }
    void checkWithoutCurrent(int cursor, int, int, int, int) override
    {
        calls.push_back("skip " + std::to_string(cursor));
    }
    void setFont(int, int) override {}
    void measure(int& w, int& h, int, int, int) override { w = h = 0; }
    bool currentToken(int x, int, int& offset, int& kind, adt::LongString& text) override
    {
        // Each character is 10 pixels wide; words split at spaces.
        const int at = std::max(0, x / 10);
        size_t b = 0;
        std::istringstream words(line);
        std::string w;
        while (words >> w) {
            const size_t start = line.find(w, b);
            b = start + w.size();
            if (at >= (int)start && at < (int)b) {
                offset = (int)start;
                text = adt::LongString(w.c_str());
                kind = w == "ашибка" ? Misspelled : 1;
                return true;
            }
        }
        return false;
    }
    void draw(int, int, int, int, int, Fl_Color, int, int, int cursor) override
    {
        calls.push_back("draw " + std::to_string(cursor));
    }
    std::string line;
    std::vector<std::string> calls;
};

RenderDouble* lastRender;
SpellRender* makeRender()
{
    lastRender = new RenderDouble;
    return lastRender;
}

class SpellTest : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        spellHooks().createRender = makeRender;
    }
};

TEST_F(SpellTest, TheWordBeingTypedIsNotChecked)
{
    SpellMemo m("");
    m.resize(0, 0, 300, 60);
    Fl::focus(&m);
    typeText(m, "слово");
    EXPECT_TRUE(m._typing);
    drawOnce(m);
    ASSERT_NE(lastRender, nullptr);
    EXPECT_NE(std::find(lastRender->calls.begin(), lastRender->calls.end(), "skip 10"), lastRender->calls.end());
    key(m, FL_Left);
    EXPECT_FALSE(m._typing) << "a key that types nothing";
    lastRender->calls.clear();
    drawOnce(m);
    EXPECT_NE(std::find(lastRender->calls.begin(), lastRender->calls.end(), "check"), lastRender->calls.end());

    typeText(m, "x");
    Fl::e_x = 5, Fl::e_y = 5;
    m.handle(FL_PUSH);
    EXPECT_FALSE(m._typing) << "a press ends the word";

    m._highlighter->checkSpelling = false;
    m._highlighter->letterHighlight = 3;
    EXPECT_FALSE(m.drawSpell(0, 0, 100, 20)) << "all off: a plain memo";
}

TEST_F(SpellTest, SuggestionsForTheWordUnderAPoint)
{
    SpellMemo m("");
    m.resize(0, 0, 300, 60);
    m.value("вот ашибка тут");
    adt::Array<adt::LongString> suggestions;
    EXPECT_FALSE(m.hasSuggest(10, 10, suggestions)) << "not before the first draw";
    drawOnce(m);
    const int left = m.x() + m.marginLeft() + 1;
    EXPECT_FALSE(m.hasSuggest(left + 5, m.y() + 5, suggestions)) << "a correct word";
    EXPECT_TRUE(m._suggestWord.IsEmpty());
    suggestions.pushBack(adt::LongString("старое"));
    ASSERT_TRUE(m.hasSuggest(left + 75, m.y() + 5, suggestions));
    EXPECT_STREQ(m._suggestWord.c_str(), "ашибка");
    EXPECT_EQ(m._suggestOffset, (int)strlen("вот "));
    EXPECT_TRUE(suggestions.isEmpty()) << "a new word drops the old suggestions";
    const int after = (int)strlen("вот ашибка");
    m.position(after, after);
    m.replaceSuggestWord("ошибочка");
    EXPECT_STREQ(m.value(), "вот ошибочка тут");
    EXPECT_EQ(m.position(), after) << "the cursor keeps its byte position, now inside the longer word";
}

class Field : public Fl_Widget, public IImageViewer {
public:
    Field() : Fl_Widget(0, 0, 10, 10) {}
    void draw() override {}
    bool canModifyData() override { return modify; }
    tools::FileFormat fileFormat() override { return tools::FILE_NONE; }
    void writeToDatasource(adt::MemoryBuffer* bytes, adt::LongString name, adt::LongString ext,
                           tools::ImageFormat) override
    {
        writes.push_back({bytes ? std::string((const char*)bytes->Data(), bytes->SizeU()) : "<null>",
                          name.c_str(), ext.c_str()});
    }
    bool modify = true;
    struct Write {
        std::string data, name, ext;
    };
    std::vector<Write> writes;
};

std::string savePath;
std::string offeredName;
int saveAnswer(const char* name, adt::LongString& path)
{
    offeredName = name ? name : "";
    path = adt::LongString(savePath.c_str());
    return 1;
}
int openAnswer(const char*, const char*, adt::LongString& path)
{
    path = adt::LongString(savePath.c_str());
    return 1;
}

class MemoImgTest : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        MemoImg::saveDialog = saveAnswer;
        MemoImg::openDialog = openAnswer;
    }
    static uint8_t flags(int id)
    {
        for (const MenuItem& m : MemoImg::EDIT_ITEMS)
            if (m.id == id && !m.isSeparator()) return m.flags;
        return 0xFF;
    }
    static std::string read(const std::string& path)
    {
        std::ifstream f(path);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    TempHome home;
};

TEST_F(MemoImgTest, MenuStatesFollowOwnerContentAndSelection)
{
    Field owner;
    MemoImg empty(adt::LongString(""), &owner);
    EXPECT_STREQ(empty.value(), "");
    EXPECT_TRUE(empty.readonly());
    empty.beforePopupMenuCallback();
    EXPECT_TRUE(flags(MemoImg::miSave) & MenuItemFlag::Disabled);
    EXPECT_TRUE(flags(MemoImg::miCopy) & MenuItemFlag::Disabled);
    EXPECT_FALSE(flags(MemoImg::miClear) & MenuItemFlag::Disabled);
    EXPECT_EQ(empty._menuItems.items()[0].id, MemoImg::miClear) << "the leading separator is dropped";
    savePath = home.file("не.txt");
    empty.afterPopupMenuCallback(MemoImg::miSave);
    EXPECT_FALSE(std::ifstream(savePath).good()) << "nothing to save";

    owner.modify = false;
    MemoImg text(adt::LongString("текст"), &owner);
    text.position(0, 2);
    text.beforePopupMenuCallback();
    EXPECT_TRUE(flags(MemoImg::miClear) & MenuItemFlag::Disabled);
    EXPECT_TRUE(flags(MemoImg::miLoad) & MenuItemFlag::Disabled);
    EXPECT_FALSE(flags(MemoImg::miCopy) & MenuItemFlag::Disabled);
    EXPECT_FALSE(flags(MemoImg::miSave) & MenuItemFlag::Disabled);
    text.afterPopupMenuCallback(MemoImg::miClear);
    EXPECT_STREQ(text.value(), "текст") << "the owner may not change the field";
    EXPECT_TRUE(owner.writes.empty());
    typeText(text, "x");
    EXPECT_STREQ(text.value(), "текст") << "read-only";

    owner.modify = true;
    text.afterPopupMenuCallback(MemoImg::miClear);
    EXPECT_STREQ(text.value(), "");
    ASSERT_EQ(owner.writes.size(), 1u);
    EXPECT_EQ(owner.writes[0].data, "<null>");
}

TEST_F(MemoImgTest, SavingReplacesTheFileSafely)
{
    Field owner;
    MemoImg m(adt::LongString("новый текст"), &owner);
    m.setParams(adt::LongString("../папка/отчёт.txt"), adt::LongString(""));
    savePath = home.file("отчёт.txt");
    std::ofstream(savePath) << "старое содержимое, длиннее нового";
    m.exportToFile();
    EXPECT_EQ(offeredName, "отчёт.txt") << "only the file-name part is offered";
    EXPECT_EQ(read(savePath), "новый текст");

    // A write that fails leaves the old file and no temporary file, and is reported.
    const size_t queued = core::globalAsyncErrors.entries().count();
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 4;
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    m.exportToFile();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(read(savePath), "новый текст");
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(home.path()))
        files += e.path().filename().string().rfind("отчёт.txt", 0) == 0;
    EXPECT_EQ(files, 1) << "no temporary file is left";
    EXPECT_EQ(core::globalAsyncErrors.entries().count(), queued + 1);
    core::globalAsyncErrors.clear();

    savePath = home.file("нет/такой/папки.txt");
    m.exportToFile();
    EXPECT_FALSE(std::ifstream(savePath).good());
}

TEST_F(MemoImgTest, LoadingPassesNameAndExtension)
{
    Field owner;
    MemoImg m(&owner);
    savePath = home.file("report.log");
    std::ofstream(savePath) << "строки журнала";
    m.importFromFile();
    EXPECT_STREQ(m.value(), "строки журнала");
    ASSERT_EQ(owner.writes.size(), 1u);
    EXPECT_EQ(owner.writes[0].name, "report.log");
    EXPECT_EQ(owner.writes[0].ext, "log");
    EXPECT_EQ(owner.writes[0].data, "строки журнала");

    // A file beyond the limit is refused and changes nothing.
    savePath = home.file("огромный.txt");
    {
        std::ofstream f(savePath);
    }
    ASSERT_EQ(truncate(savePath.c_str(), (off_t)MemoImg::IMPORT_LIMIT + 1), 0);
    m.importFromFile();
    EXPECT_STREQ(m.value(), "строки журнала");
    EXPECT_EQ(owner.writes.size(), 1u);
    core::globalAsyncErrors.clear();

    EditMigration migration(&m);
    adt::LongString a, b;
    adt::MemoryBuffer data;
    EXPECT_THROW(migration.exportToFile(a, b), adt::Exception);
    EXPECT_THROW(migration.importFromFile(data), adt::Exception);
    char* buf = forms_edit_change_buf_size(&m, 3);
    memcpy(buf, "abc", 3);
    char name[] = "x.sql";
    forms_edit_import_from_file_cb(&m, 3, name);
    EXPECT_STREQ(m.value(), "abc");
    EXPECT_EQ(owner.writes.back().ext, "sql");
}

} // namespace
