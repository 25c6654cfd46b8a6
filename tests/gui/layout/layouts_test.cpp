// Row, grid and column layouts, and their stored form.
#include <vector>

#include "adt/adt_membuf.h"
#include "adt/adt_tagged.h"
#include "layout_fixture.h"

using namespace velt::test;
using namespace gui;

namespace {

class LayoutTest : public ToolkitTest {
protected:
    template <class L>
    L* attach(int w, int h)
    {
        g.resize(0, 0, w, h);
        L* l = new L;
        g.setLayout(l);
        return l;
    }
    Cell* add(int w, int h)
    {
        auto* c = new Cell(w, h);
        g << c;
        return c;
    }
    bool pass() { return g.getLayout()->layout(&g); }
    Group g;
};

// ---- row layout

struct RowCase {
    const char* name;
    std::vector<int> widths;
    std::vector<int> flags;
    int clientWidth;
    std::vector<int> expectedY; // row of each cell as its y (rows are 10 high, no spacing)
};

class RowBreaks : public LayoutTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowBreaks, CellsWrapIntoRows)
{
    const RowCase& c = GetParam();
    HorzLayout* l = attach<HorzLayout>(c.clientWidth, 100);
    l->_hSpacing = 5;
    l->automaticLayoutSize(false, false);
    std::vector<Cell*> cells;
    for (size_t i = 0; i < c.widths.size(); i++) {
        cells.push_back(add(c.widths[i], 10));
        if (c.flags[i]) cells.back()->rk().flags = c.flags[i];
    }
    pass();
    for (size_t i = 0; i < cells.size(); i++) EXPECT_EQ(cells[i]->y(), c.expectedY[i]) << "cell " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowBreaks,
    ::testing::Values(RowCase{"ThirdWraps", {50, 60, 70}, {0, 0, 0}, 120, {0, 0, 10}},
                      RowCase{"GluedRunMovesTogether", {50, 60, 70}, {0, 0, Ranking::Glued}, 120, {0, 10, 20}},
                      RowCase{"NewRowAlwaysBreaks", {10, 10, 10}, {0, Ranking::NewRow, 0}, 500, {0, 10, 10}},
                      RowCase{"RunThatFitsStays", {20, 20, 20}, {0, 0, Ranking::Glued}, 120, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, RowPlacesCellsWithSpacingAndSharesStretch)
{
    HorzLayout* l = attach<HorzLayout>(111, 100);
    l->_hSpacing = 5;
    l->automaticLayoutSize(false, false);
    Cell* a = add(1, 10);
    Cell* b = add(1, 10);
    a->rk().hSizing = 1;
    b->rk().hSizing = 1;
    EXPECT_TRUE(pass());
    EXPECT_EQ(rectOf(*a), (Rect{0, 0, 53, 10}));
    EXPECT_EQ(rectOf(*b), (Rect{58, 0, 53, 10})); // 106 shared as 53 and 53
    g.size(106, 100);
    a->size(1, 10); // stretched cells keep their width as their natural width
    b->size(1, 10);
    pass();
    EXPECT_EQ(a->w(), 50) << "101 pixels: 50 and 51";
    EXPECT_EQ(b->w(), 51);
}

TEST_F(LayoutTest, RowWithSlackAlignsGroupsAndCentresVertically)
{
    HorzLayout* l = attach<HorzLayout>(200, 100);
    l->automaticLayoutSize(false, false);
    Cell* left = add(20, 10);
    Cell* mid = add(20, 30);
    mid->rk().hAlign = 1;
    Cell* right = add(20, 10);
    right->rk().hAlign = 2;
    right->rk().vAlign = 4;
    pass();
    EXPECT_EQ(rectOf(*left), (Rect{0, 10, 20, 10}));
    EXPECT_EQ(rectOf(*mid), (Rect{90, 0, 20, 30}));
    EXPECT_EQ(rectOf(*right), (Rect{180, 20, 20, 10}));
}

TEST_F(LayoutTest, WideCellLaysEveryRowOutAgainAndAutoSizeFollows)
{
    HorzLayout* l = attach<HorzLayout>(100, 300);
    l->_vSpacing = 4;
    Cell* wide = add(150, 10);
    Cell* next = add(30, 20);
    next->rk().hAlign = 2;
    EXPECT_TRUE(pass());
    EXPECT_EQ(l->_computedW, 150);
    EXPECT_EQ(l->_computedH, 34);
    EXPECT_EQ(g.w(), 150) << "automatic width only grows the group";
    EXPECT_EQ(g.h(), 34) << "automatic height follows the content";
    EXPECT_EQ(next->y(), 14);
    EXPECT_EQ(next->x(), 120) << "the second row is laid out again with the wider width";
    (void)wide;
}

TEST_F(LayoutTest, EmptyRowLayoutShrinksToItsInsets)
{
    HorzLayout* l = attach<HorzLayout>(100, 300);
    l->_marginTop = 3;
    l->_marginBottom = 4;
    l->_vOffset = 5;
    EXPECT_TRUE(pass());
    EXPECT_EQ(g.h(), 12);
    EXPECT_EQ(g.w(), 100);
}

// ---- grid layout

class GridTest : public LayoutTest {
protected:
    GridLayout* grid(int w, int h, std::initializer_list<LayoutItem> cols)
    {
        GridLayout* l = attach<GridLayout>(w, h);
        auto* c = new LayoutColumns;
        for (const LayoutItem& i : cols) c->pushBack(i);
        l->setColumns(c);
        l->automaticLayoutSize(false, false);
        return l;
    }
    static LayoutItem item(LayoutRanging r, int weight = 0, int gap = -1)
    {
        LayoutItem i;
        i.ranging = r;
        i.weight = weight;
        i.gap = gap;
        return i;
    }
    Cell* at(int col, int row, int w = 10, int h = 10)
    {
        Cell* c = add(w, h);
        c->rk().column = col;
        c->rk().row = row;
        return c;
    }
};

TEST_F(GridTest, ContentColumnAndStretchingColumnWithSpacing)
{
    GridLayout* l = grid(300, 100, {item(lrContent), item(lrStretch)});
    l->_hSpacing = 5;
    Cell* a = at(0, 0, 100);
    Cell* b = at(1, 0);
    b->rk().hSizing = 1;
    pass();
    EXPECT_EQ(rectOf(*a).w, 100);
    EXPECT_EQ(rectOf(*b), (Rect{105, 0, 195, 10}));
}

struct WeightCase {
    std::vector<int> weights;
    std::vector<int> expected;
};
class GridWeights : public GridTest, public ::testing::WithParamInterface<WeightCase> {};

TEST_P(GridWeights, StretchingColumnsShareByWeight)
{
    const WeightCase& c = GetParam();
    GridLayout* l = attach<GridLayout>(100, 10);
    l->newLayout((unsigned)c.weights.size(), 1, 0, 0);
    for (size_t i = 0; i < c.weights.size(); i++) {
        (*l->columns())[i].ranging = lrStretch;
        (*l->columns())[i].weight = c.weights[i];
    }
    l->automaticLayoutSize(false, false);
    std::vector<Cell*> cells;
    for (size_t i = 0; i < c.weights.size(); i++) {
        cells.push_back(at((int)i, 0, 1));
        cells.back()->rk().hSizing = 1;
    }
    pass();
    for (size_t i = 0; i < cells.size(); i++) EXPECT_EQ(cells[i]->w(), c.expected[i]) << "column " << i;
}

INSTANTIATE_TEST_SUITE_P(Grid, GridWeights,
                         ::testing::Values(WeightCase{{1, 3}, {25, 75}}, WeightCase{{0, 0}, {50, 50}},
                                           WeightCase{{0, 1, 1}, {33, 33, 34}},
                                           WeightCase{{1, 1, 0}, {50, 50, 0}}));

TEST_F(GridTest, SpanWidensTheLastCoveredContentColumn)
{
    grid(10, 100, {item(lrContent), item(lrContent)});
    static_cast<GridLayout*>(g.getLayout())->_hSpacing = 10;
    at(0, 0, 40);
    at(1, 0, 40);
    Cell* span = at(0, 1, 5);
    span->rk().colSpan = 2;
    span->initial_width(120);
    pass();
    auto& off = static_cast<GridLayout*>(g.getLayout())->columnOffsets();
    ASSERT_EQ(off.count(), 3u);
    EXPECT_EQ(off[1], 50); // 40 + spacing 10
    EXPECT_EQ(off[2], 120) << "the second column grows from 40 to 70";
}

TEST_F(GridTest, SpanOverAStretchingColumnChangesNothing)
{
    grid(100, 100, {item(lrContent), item(lrStretch)});
    at(0, 0, 40);
    Cell* span = at(0, 1, 5);
    span->rk().colSpan = 2;
    span->initial_width(500);
    pass();
    auto& off = static_cast<GridLayout*>(g.getLayout())->columnOffsets();
    EXPECT_EQ(off[1], 40);
    EXPECT_EQ(off[2], 100);
}

TEST_F(GridTest, TakenSlotsAndBadColumnsArePlacedAutomatically)
{
    grid(90, 100, {item(lrContent), item(lrContent), item(lrContent)});
    Cell* first = at(0, 0, 30);
    Cell* second = at(0, 0, 30);
    Cell* past = at(5, 0, 30);
    Cell* negative = at(-7, -9, 30);
    pass();
    EXPECT_EQ(rectOf(*first).x, 0);
    EXPECT_EQ(rectOf(*second).x, 30) << "first free slot from row 0, column 0";
    EXPECT_EQ(rectOf(*past).x, 60);
    EXPECT_EQ(rectOf(*negative), (Rect{0, 10, 30, 10})) << "indices below -1 place automatically";
}

TEST_F(GridTest, RowsDoNotGrowPastTheCap)
{
    grid(90, 100, {item(lrContent)});
    Cell* far = at(0, 2000000000);
    Cell* near = at(0, 3);
    pass();
    EXPECT_EQ(far->y(), 0) << "a row beyond the cap is placed automatically";
    EXPECT_EQ(near->y(), 10) << "rows 1 and 2 exist but are empty";
}

TEST_F(GridTest, NoManagedChildChangesNothing)
{
    grid(90, 100, {item(lrContent)});
    Cell* loose = new Cell;
    g.add(loose); // added without operator<<: not managed
    EXPECT_FALSE(pass());
    EXPECT_EQ(g.w(), 90);
}

TEST_F(GridTest, EmptyColumnsAndTheLastUsedColumnHaveNoGap)
{
    GridLayout* l = grid(10, 100, {item(lrContent), item(lrContent), item(lrContent), item(lrContent)});
    l->_hSpacing = 7;
    l->automaticLayoutWidth(true);
    at(0, 0, 20);
    at(2, 0, 20);
    Cell* fitted = new Cell;
    fitted->rk(); // a grid inside a layout container fits its content
    Group outer;
    outer.setLayout(new HorzLayout);
    outer << &g;
    g.rank();
    pass();
    auto& off = l->columnOffsets();
    EXPECT_EQ(off[1], 27);
    EXPECT_EQ(off[2], 27) << "the empty second column has no gap";
    EXPECT_EQ(off[3], 47) << "nor the last used one";
    EXPECT_EQ(g.w(), 47);
    outer.remove(g);
    delete fitted;
}

// ---- column layout

TEST_F(LayoutTest, ColumnLayoutRewritesRankingsToOneRowEach)
{
    VertLayout* l = attach<VertLayout>(100, 10);
    l->automaticLayoutSize(false, true);
    l->_vSpacing = 2;
    Cell* a = add(10, 10);
    Cell* b = add(20, 15);
    b->rk().column = 3;
    b->rk().vSizing = 2;
    a->rk().hSizing = 1;
    pass();
    EXPECT_EQ(b->ranking()->row, 1);
    EXPECT_EQ(b->ranking()->column, 0);
    EXPECT_EQ(rectOf(*a), (Rect{0, 0, 100, 10}));
    EXPECT_EQ(rectOf(*b), (Rect{0, 12, 20, 15}));
    EXPECT_EQ(g.h(), 27);
    EXPECT_EQ((*l->rows())[1].ranging, 2) << "the row takes the child's vertical sizing";
    add(5, 5)->rk();
    pass();
    EXPECT_EQ(l->rows()->count(), 3u) << "a new child brings a new row array";
}

// ---- stored form

std::vector<unsigned char> bytes(adt::MemoryTaggedWriter& w)
{
    adt::MemoryBuffer b;
    w.AssignTo(b);
    return std::vector<unsigned char>(b.Data(), b.Data() + b.Size());
}

TEST(StoredLayout, RankingIsWrittenInItsOrderWithoutDefaults)
{
    Ranking r;
    adt::MemoryTaggedWriter w;
    r.store(w);
    adt::MemoryTaggedWriter expect;
    expect.Put(2, int32_t(0)); // a span of 0 is not the stored default 1
    expect.Put(3, int32_t(0));
    EXPECT_EQ(bytes(w), bytes(expect));

    r.colSpan = r.rowSpan = 1;
    r.flags = Ranking::NewRow | Ranking::Glued;
    r.column = 2;
    r.row = 4;
    r.hSizing = 1;
    r.vAlign = 3;
    adt::MemoryTaggedWriter w2, e2;
    r.store(w2);
    e2.PutEmpty(1);
    e2.Put(7, int32_t(2));
    e2.Put(8, int32_t(4));
    e2.Put(5, int32_t(1));
    e2.PutEmpty(9);
    e2.Put(11, int32_t(3));
    EXPECT_EQ(bytes(w2), bytes(e2));

    adt::MemoryBuffer b;
    w2.AssignTo(b);
    adt::TaggedBufferReader rd(b);
    Ranking back;
    back.load(rd);
    EXPECT_EQ(back.flags, 3);
    EXPECT_EQ(back.column, 2);
    EXPECT_EQ(back.row, 4);
    EXPECT_EQ(back.colSpan, 0) << "1 is not written; 0 and 1 both mean one column";
    EXPECT_EQ(back.hSizing, 1);
    EXPECT_EQ(back.vAlign, 3);
}

TEST(StoredLayout, OutOfRangeValuesLoadAsDefaults)
{
    adt::MemoryTaggedWriter w;
    w.Put(5, int32_t(7));
    w.Put(7, int32_t(-5));
    w.Put(8, int32_t(-2));
    w.Put(10, int32_t(9));
    w.Put(99, int32_t(1)); // unknown: skipped
    adt::MemoryBuffer b;
    w.AssignTo(b);
    adt::TaggedBufferReader rd(b);
    Ranking r;
    r.load(rd);
    EXPECT_EQ(r.hSizing, 0);
    EXPECT_EQ(r.column, -1);
    EXPECT_EQ(r.row, -1);
    EXPECT_EQ(r.hAlign, 6);
}

TEST(StoredLayout, GridWithRecordsRoundTripsAndWeightsStayWeights)
{
    GridLayout l;
    l._hSpacing = 4;
    l._defVAlign = 3;
    l._marginLeft = 2;
    auto* cols = new LayoutColumns;
    LayoutItem sized;
    sized.size = 80;
    sized.flags = 0;
    sized.gap = 6;
    cols->pushBack(sized);
    LayoutItem stretch;
    stretch.ranging = lrStretch;
    stretch.weight = 3;
    stretch.size = 50;
    stretch.minimum = 9;
    cols->pushBack(stretch);
    l.setColumns(cols);
    adt::MemoryTaggedWriter w;
    l.storeTo(90, w);

    adt::MemoryTaggedWriter rec0, rec1, list, body, expect;
    rec0.Put(2, int32_t(80));
    rec0.Put(4, int32_t(6));
    rec1.Put(1, int32_t(1));
    rec1.Put(3, int32_t(3)); // the weight, under the tag the reader takes as the weight
    rec1.Put(5, int32_t(9));
    list.PutEmpty(1);
    list.Put(202, rec0);
    list.PutEmpty(1);
    list.Put(202, rec1);
    body.Put(1, int32_t(4));
    body.Put(5, int32_t(3));
    body.Put(6, int32_t(2));
    body.Put(10, list);
    expect.PutEmpty(90);
    expect.Put(202, body);
    EXPECT_EQ(bytes(w), bytes(expect));

    adt::MemoryBuffer b;
    w.AssignTo(b);
    adt::TaggedBufferReader rd(b);
    ASSERT_EQ(rd.NextTag(), 90);
    ASSERT_EQ(rd.NextTag(), 202);
    adt::MemoryTaggedReader nested;
    rd.Get(nested);
    GridLayout back;
    back.load(nested);
    EXPECT_EQ(back._hSpacing, 4);
    EXPECT_EQ(back._defVAlign, 3);
    ASSERT_TRUE(back.columns());
    ASSERT_EQ(back.columns()->count(), 2u);
    EXPECT_EQ((*back.columns())[0].size, 80);
    EXPECT_EQ((*back.columns())[0].flags & LayoutItem::Automatic, 0);
    EXPECT_EQ((*back.columns())[1].weight, 3);
    EXPECT_EQ((*back.columns())[1].minimum, 9);
    EXPECT_EQ(back.rows(), nullptr);
}

TEST(StoredLayout, DefaultsStoreNothingAndColumnLayoutsSkipRecords)
{
    HorzLayout h;
    adt::MemoryTaggedWriter w;
    h.storeTo(90, w);
    EXPECT_TRUE(w.IsEmpty());

    adt::MemoryTaggedWriter rec, list, body;
    rec.Put(1, int32_t(1));
    list.PutEmpty(1);
    list.Put(202, rec);
    body.Put(10, list);
    body.Put(12, int32_t(2));
    adt::MemoryBuffer b;
    body.AssignTo(b);
    adt::TaggedBufferReader rd(b);
    VertLayout v;
    v.load(rd);
    EXPECT_EQ(v.columns(), nullptr);
    EXPECT_EQ(v._mode, 2);
}

TEST(StoredLayout, ColumnsLogPadsSizes)
{
    LayoutColumns c;
    LayoutItem a;
    a.size = 12;
    c.pushBack(a);
    a.size = 123456;
    c.pushBack(a);
    adt::StringBuffer s;
    c.fillColumnsLog(s);
    EXPECT_STREQ(s.c_str(), "12   123456");
}

} // namespace
