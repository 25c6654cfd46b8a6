// Pick-list data: prefix search, time-sliced search, text filter, recent
// entries and sizes.
#include <FL/fl_draw.H>
#include <SDL2/SDL_timer.h>
#include <gtest/gtest.h>

#include "adt/adt_exception.h"
#include "gui_inplace.h"
#include "gui_system.h"

using namespace gui;

namespace {

adt::SharedPtr<TextInplaceListData> texts(std::initializer_list<const char*> rows)
{
    adt::SharedPtr<TextInplaceListData> d(new TextInplaceListData());
    for (const char* r : rows)
        d->rows.pushBack(adt::LongString(r));
    return d;
}

TEST(InplaceListSearch, StartsAtCurrentRowAndWraps)
{
    auto d = texts({"a0", "b1", "xa", "c3", "d4", "e5", "f6", "xb", "g8", "h9"});
    d->currentRow = 5;
    adt::LongString found;
    EXPECT_EQ(d->indexOfTextStart("x", found, true), 7);
    EXPECT_STREQ(found.c_str(), "xb");
    d->currentRow = 8;
    EXPECT_EQ(d->indexOfTextStart("x", found, true), 2) << "wraps to the top";
    EXPECT_EQ(d->indexOfTextStart("zz", found, true), -1);
}

TEST(InplaceListSearch, CaseOfCyrillicRows)
{
    auto d = texts({"Иванов", "Петров"});
    adt::LongString found;
    EXPECT_EQ(d->indexOfTextStart("пет", found, false), 1);
    EXPECT_STREQ(found.c_str(), "Петров") << "the row's own text, not upper-cased";
    EXPECT_EQ(d->indexOfTextStart("пет", found, true), -1);
}

TEST(InplaceListSearch, EmptyNeedle)
{
    auto d = texts({"a", "", "b", ""});
    adt::LongString found("x");
    d->currentRow = 2;
    EXPECT_EQ(d->indexOfTextStart("", found, true), 3) << "the first empty row at or after the current one";
    auto e = texts({"a", "b", "c"});
    e->currentRow = 1;
    EXPECT_EQ(e->indexOfTextStart("", found, true), 0) << "none after it: row 0";
}

TEST(InplaceListSearch, ActiveFilterWithoutMatchGivesFirstRow)
{
    auto d = texts({"xa", "yxb"});
    d->searchEnabled = true;
    d->filter("x");
    adt::LongString found;
    EXPECT_EQ(d->indexOfTextStart("q", found, true), 0);
    EXPECT_STREQ(found.c_str(), "xa");
    d->stopSearch();
    EXPECT_EQ(d->indexOfTextStart("q", found, true), -1);
}

TEST(InplaceListSearch, LikeSearchYieldsAfterItsSliceAndResumes)
{
    auto d = texts({"a", "b", "c", "match", "d"});
    adt::LongString found;
    int index = 7;
    const uint32_t saved = frameTick;
    frameTick = SDL_GetTicks() - 500;  // this turn is long over
    EXPECT_EQ(d->indexOfTextLike("ma", found, true, index), 1);
    EXPECT_EQ(d->likeState, 1);
    frameTick = SDL_GetTicks();
    EXPECT_EQ(d->indexOfTextLike("ma", found, true, index), 0);
    EXPECT_EQ(index, 3);
    EXPECT_STREQ(found.c_str(), "match");
    EXPECT_EQ(d->indexOfTextLike("zz", found, true, index), 0) << "the state stayed at the match";
    EXPECT_EQ(index, -1);
    EXPECT_EQ(d->likeState, 0);
    frameTick = saved;
}

TEST(TextInplaceList, ContainsFilter)
{
    auto d = texts({"one ab", "ab two", "x ab", "zz"});
    d->searchEnabled = true;
    const int g = d->generation;
    d->filter("ab");
    EXPECT_EQ(d->getRowCount(), 3);
    EXPECT_EQ(d->pendingRow, 1) << "the first kept row that begins with the value";
    EXPECT_EQ(d->generation, g + 1);
    adt::LongString t;
    d->getRowText(2, t);
    EXPECT_STREQ(t.c_str(), "x ab");

    d->filter("ab");
    EXPECT_EQ(d->generation, g + 1) << "the same value again does nothing";
    d->filter(" a");
    EXPECT_EQ(d->pendingRow, 0) << "no kept row begins with the value";
    d->filter("qq");
    EXPECT_EQ(d->getRowCount(), 0) << "nothing kept: no rows show";
    EXPECT_EQ(d->generation, g + 2) << "and the generation stays";
}

TEST(TextInplaceList, PendingFilterAppliesOnFirstUseAndSearchOff)
{
    auto d = texts({"ab", "cd"});
    d->filterText = "c";
    EXPECT_FALSE(d->searchActive()) << "search not enabled";
    EXPECT_EQ(d->getRowCount(), 2);
    d->searchEnabled = true;
    EXPECT_EQ(d->getRowCount(), 1) << "the pending filter runs on first use";
}

TEST(TextInplaceList, ConstructionFromArray)
{
    EXPECT_EQ(TextInplaceListData(nullptr).getRowCount(), 0);
    std::vector<std::string> store(2000, "t");
    std::vector<const char*> ptrs;
    for (auto& s : store)
        ptrs.push_back(s.c_str());
    ptrs.push_back(nullptr);
    EXPECT_EQ(TextInplaceListData(ptrs.data()).getRowCount(), 1024);
}

TEST(FontSchemeList, RecentEntriesFirst)
{
    FontSchemeEditorInplaceListData d;
    d.fontNames.pushBack("Arial");
    for (const char* s : {"a", "b", "c", "d", "e"})
        d.addSpecialTexts(s);
    d.addSpecialTexts("c");
    adt::LongString t;
    d.getRowText(0, t);
    EXPECT_STREQ(t.c_str(), "e") << "an existing text is not moved";
    d.addSpecialTexts("f");
    EXPECT_EQ(d.getSpecialTextsCount(), 5);
    d.getRowText(0, t);
    EXPECT_STREQ(t.c_str(), "f");
    d.getRowText(4, t);
    EXPECT_STREQ(t.c_str(), "b") << "the oldest, a, was dropped";
    d.getRowText(5, t);
    EXPECT_STREQ(t.c_str(), "Arial");
    EXPECT_EQ(d.getRowCount(), 6);
}

TEST(PickList, ItemsAndIds)
{
    adt::Array<InplaceListItem> items;
    items.pushBack(InplaceListItem(10, "десять"));
    items.pushBack(InplaceListItem(20, "двадцать"));
    PickListData d(std::move(items));
    EXPECT_EQ(d.indexOf(20), 1);
    EXPECT_EQ(d.indexOf(30), -1);
    InplaceListItem item;
    d.getItem(0, item);
    EXPECT_EQ(item.id, 10);
    EXPECT_EQ(item.font, -1);
    EXPECT_EQ(item.colour, 0xFFFFFF1Fu);
    EXPECT_THROW(d.getItem(2, item), adt::Exception);
}

} // namespace
