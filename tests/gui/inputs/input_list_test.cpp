// Pick lists bound to an input: incremental search with completion, the
// error state of a strict list, BackSpace, Enter and Escape, clearing, and
// the callback a drop-down list borrows.
#include "input_fixture.h"

using namespace velt::test;
using namespace gui;

namespace {

class Rows : public InplaceListData {
public:
    explicit Rows(std::vector<const char*> rows) : rows_(std::move(rows)) { freeText = false; }
    int getRowCount() override { return (int)rows_.size(); }
    void getRowText(int row, adt::LongString& out) override { out = adt::LongString(rows_[(size_t)row]); }

private:
    std::vector<const char*> rows_;
};

class ListTest : public InputTest {
protected:
    void attach(Input& in, bool strict = true)
    {
        list = adt::SharedPtr<InplaceListData>(new Rows({"Иванов", "Петров"}));
        in.listStrict = strict;
        in.setListData(list, nullptr, 0, adt::LongString());
    }
    adt::SharedPtr<InplaceListData> list;
};

TEST_F(ListTest, TypingSearchesAndAStrictListRefusesTheRest)
{
    Input in("");
    attach(in);
    typeText(in, "п");
    EXPECT_EQ(text(in), "Петров");
    EXPECT_EQ(in.position(), (int)strlen("п"));
    EXPECT_EQ(in.listFoundIndex, 1);
    typeText(in, "х");
    EXPECT_STREQ(in.listNotFoundText.c_str(), "Пх") << "the first letter comes from the shown row";
    EXPECT_EQ(text(in), "") << "the value stays the current row's (none)";

    key(in, FL_BackSpace);
    EXPECT_EQ(text(in), "П");
    EXPECT_EQ(in.listFoundIndex, -1);
    EXPECT_TRUE(in.listNotFoundText.IsEmpty());

    in.listCompleteOnBackspace = true;
    typeText(in, "х");
    key(in, FL_BackSpace);
    EXPECT_EQ(text(in), "Петров");
    EXPECT_EQ(in.listFoundIndex, 1);

    list->currentRow = 0;
    key(in, FL_Escape);
    EXPECT_EQ(text(in), "Иванов") << "Escape returns to the current row";
    EXPECT_EQ(in.position(), 0);
}

TEST_F(ListTest, NonStrictListsTakeFreeText)
{
    Input in("");
    attach(in, false);
    typeText(in, "Сидоров");
    EXPECT_EQ(text(in), "Сидоров");
    EXPECT_EQ(in.listFoundIndex, -1);
    EXPECT_TRUE(in.listNotFoundText.IsEmpty());
    EXPECT_FALSE(in.isListDataModified());
}

TEST_F(ListTest, ClearingReportsTheChosenRowGone)
{
    Input in("");
    attach(in);
    list->currentRow = 1;
    typeText(in, "и");
    EXPECT_EQ(text(in), "Иванов");
    EXPECT_TRUE(in.isListDataModified());
    EXPECT_EQ(list->chosenRow, 0);
    key(in, FL_BackSpace);
    EXPECT_EQ(text(in), "");
    EXPECT_EQ(in.listFoundIndex, -2);
    EXPECT_TRUE(in.isListDataModified());
    EXPECT_EQ(list->chosenRow, -1);

    Input keep("");
    attach(keep);
    list->currentRow = 1;
    keep.listKeepsValue = true;
    typeText(keep, "и");
    key(keep, FL_BackSpace);
    EXPECT_EQ(text(keep), "Петров") << "the current row comes back, selected";
    EXPECT_EQ(keep.mark, 0);
}

TEST_F(ListTest, SizeLimitSwallowsFurtherCharacters)
{
    Input in("");
    attach(in, false);
    in.maximumSize = 3;
    typeText(in, "абвг");
    EXPECT_EQ(text(in), "абв");
}

class EnterGroup : public InputGroup {
public:
    void inputKeyEnter() override { enters++; }
    int enters = 0;
};

TEST_F(ListTest, EnterSettlesAStrictSearchInAGroup)
{
    EnterGroup g;
    attach(g.input());
    list->currentRow = 0;
    typeText(g.input(), "пх");
    EXPECT_FALSE(g.input().listNotFoundText.IsEmpty());
    EXPECT_EQ(key(g.input(), FL_Enter), 1);
    EXPECT_EQ(g.enters, 1);
    EXPECT_TRUE(g.input().listNotFoundText.IsEmpty());
    EXPECT_EQ(text(g.input()), "Иванов") << "the error gives way to the current row";
}

TEST_F(ListTest, ADropDownBorrowsTheCallback)
{
    Input in("");
    CallbackCounter own, borrowed;
    own.attach(in);
    in.inplaceListHostAttachInputCallback(CallbackCounter::hit, &borrowed);
    in.inplaceListHostAttachInputCallback(CallbackCounter::hit, &borrowed);
    EXPECT_TRUE(in.listHostAttached);
    typeText(in, "a");
    EXPECT_EQ(borrowed.count, 1);
    in.inplaceListHostDetachInputCallback();
    typeText(in, "b");
    EXPECT_EQ(own.count, 1) << "the input's own callback is back";
    adt::LongString v;
    in.inplaceListHostGetValue(v);
    EXPECT_STREQ(v.c_str(), "ab");

    // With a list attached a read-only input still edits.
    in.readonly(true);
    in.inplaceListHostAttachInputCallback(CallbackCounter::hit, &borrowed);
    typeText(in, "c");
    EXPECT_EQ(text(in), "abc");
}

TEST_F(ListTest, StartingTextSearchesAtOnce)
{
    Input in("");
    list = adt::SharedPtr<InplaceListData>(new Rows({"Иванов", "Петров"}));
    in.setListData(list, "пе", (int)strlen("пе"), adt::LongString());
    EXPECT_EQ(text(in), "Петров");
    EXPECT_EQ(in.position(), (int)strlen("пе"));
    in.setListData(list, "я", (int)strlen("я"), adt::LongString());
    EXPECT_STREQ(in.listNotFoundText.c_str(), "я");
    in.resetListData(false);
    EXPECT_TRUE(in.listNotFoundText.IsEmpty());
    EXPECT_EQ(in.listFoundIndex, -1);
}

} // namespace
