// The ribbon's split button (parts, states, callbacks, drawing), ribbon
// lines and groups, delimiters and the two error functions.
#include <FL/fl_draw.H>

#include "adt/adt_exception.h"
#include "dock_fixture.h"
#include "gui_ribbon.h"

using namespace velt::test;
using namespace gui;
using SB = SplitButton;

namespace {

struct Measure {
    int w = 0, h = 0;
};
Measure measure(const SB& b, int wrap = 0)
{
    fl_font(b.labelfont(), b.labelsize());
    Measure m;
    m.w = wrap;
    fl_measure(b.label(), m.w, m.h);
    return m;
}

struct Calls : core::CallbackReceiver {
    int own = 0, arrow = 0;
    static void onOwn(Fl_Widget*, void* d) { static_cast<Calls*>(d)->own++; }
    static void onArrow(Fl_Widget*, void* d) { static_cast<Calls*>(d)->arrow++; }
};

class RibbonTest : public DockTest {
protected:
    void SetUp() override
    {
        DockTest::SetUp();
        savedPixel = fl_pixel_width;
        fl_pixel_width = 1;
    }
    void TearDown() override
    {
        fl_pixel_width = savedPixel;
        DockTest::TearDown();
    }
    static void arrow(SB& b, int size = 4)
    {
        SB::ArrowInfo a;
        a.arrowSize = size;
        a.arrowDirection = atDown;
        b.arrowInfo(a);
    }
    static void lay(SB& b)
    {
        b.relayout(Fl_Widget::LAYOUT_W | Fl_Widget::LAYOUT_H);
        b.layout();
    }
    // Push and release at a point of the button.
    static void click(SB& b, int x, int y)
    {
        mouseAt(x, y, FL_BUTTON1);
        b.handle(FL_PUSH);
        b.handle(FL_RELEASE);
        mouseAt(x, y);
    }
    int savedPixel = 1;
};

TEST_F(RibbonTest, VerticalAutoSizeStacksImageLabelAndArrow)
{
    SB b("Вставить", SB::Vertical);
    b.imageId(7);
    b.imageSize(IMAGE_32);
    arrow(b);
    lay(b);
    const Measure m = measure(b);
    const int TW = m.w + 4;
    EXPECT_EQ(b.w(), std::max({36, TW + 4, 10}));
    EXPECT_EQ(b.h(), 36 + (m.h + 2) + 8);
    EXPECT_EQ(b.imageRect.bottom, 36);
    EXPECT_EQ(b.textPartRect.top, 36);
    EXPECT_EQ(b.arrowPartRect.bottom, b.h());
    const core::Rect ads = b.arrowDrawSpace();
    EXPECT_EQ(ads.bottom - ads.top, 4) << "the arrow box less its margin";
    const core::Rect ids = b.imageDrawSpace();
    EXPECT_EQ(ids.bottom - ids.top, 32);
    const core::Size natural = b.calculateSplitButtonSize();
    EXPECT_EQ(natural.width, b.w());
    EXPECT_EQ(natural.height, b.h());
}

TEST_F(RibbonTest, HorizontalAutoSizeOfALabel)
{
    SB b("Шрифт", SB::Horizontal);
    lay(b);
    const Measure m = measure(b);
    EXPECT_EQ(b.w(), m.w + 4 + 4);
    EXPECT_EQ(b.h(), m.h + 4);
    b.imageId(3);
    arrow(b, 5);
    lay(b);
    EXPECT_EQ(b.w(), (2 + 16 + 2) + (m.w + 4 + 2) + (7 + 2));
    EXPECT_EQ(b.h(), std::max(16, m.h) + 4);
}

TEST_F(RibbonTest, SmallIconStandsCentredOverAWiderLabel)
{
    SB b("Очень длинная подпись", SB::Vertical);
    b.imageId(9);
    lay(b);
    EXPECT_EQ(b.imageRect.right - b.imageRect.left, b.w());
    const core::Rect ids = b.imageDrawSpace();
    EXPECT_EQ((ids.left + ids.right) / 2, b.x() + b.w() / 2);
}

TEST_F(RibbonTest, GivenSizePlacesTheArrowBesideTheImageWhenItDoesNotFit)
{
    SB b("", SB::Vertical);
    b.autoSize(false);
    b.size(60, 40);
    b.imageId(5);
    b.imageSize(IMAGE_32);
    arrow(b);
    lay(b);
    EXPECT_EQ(b.arrowPartRect.right - b.arrowPartRect.left, 8);
    EXPECT_EQ(b.arrowPartRect.left, 52);
    EXPECT_EQ(b.imageRect.right, 52);
    EXPECT_EQ(b.arrowPartRect.bottom - b.arrowPartRect.top, 40);
    b.size(60, 60);
    lay(b);
    EXPECT_EQ(b.arrowPartRect.left, 0) << "room enough: stacked";
    EXPECT_EQ(b.arrowPartRect.top, 60 - 6 - 2);

    SB narrow("Текст", SB::Horizontal);
    narrow.autoSize(false);
    narrow.imageId(5);
    narrow.size(15, 24);
    lay(narrow);
    EXPECT_EQ(narrow.imageRect.right, 15);
    EXPECT_TRUE(narrow.textPartRect.left >= narrow.textPartRect.right) << "no room for the label";
}

TEST_F(RibbonTest, ChangingTheIconSizeResizesAnAutoSizeButton)
{
    SB b("", SB::Horizontal);
    b.imageId(5);
    lay(b);
    EXPECT_EQ(b.w(), 20);
    b.imageSize(IMAGE_48);
    EXPECT_EQ(b.w(), 0) << "cleared until its next layout";
    b.layout();
    EXPECT_EQ(b.w(), 52);
    EXPECT_EQ(b.h(), 52);
}

TEST_F(RibbonTest, SurfaceButtonsIgnoreIconIdAndSize)
{
    SB b("", SB::Horizontal);
    b.imageSource(SB::Surface);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_ARGB8888);
    b.imageSurface(adt::SharedPtr<SdlSurface>(new SdlSurface(s)));
    lay(b);
    EXPECT_EQ(b.w(), 24);
    EXPECT_EQ(b.h(), 14);
    b.clear_damage();
    b.imageSize(IMAGE_64);
    b.imageId(12);
    EXPECT_EQ(b.imageId(), 12);
    EXPECT_EQ(b.w(), 24);
    EXPECT_EQ(b.damage(), 0);
    b.deviceSurface(true);
    fl_pixel_width = 2;
    lay(b);
    EXPECT_EQ(b.w(), 14) << "device pixels count half at pixel width 2";
}

TEST_F(RibbonTest, CallbacksOfMonolithAndSplitButtons)
{
    Calls calls;
    SB b("Вставить", SB::Vertical);
    b.imageId(5);
    b.imageSize(IMAGE_32);
    arrow(b);
    b.callback(Calls::onOwn, &calls);
    b.set_visible();
    lay(b);
    const int imageY = b.y() + 10, labelY = b.textRect().top + 2, arrowY = b.arrowRect().top + 2;
    click(b, b.x() + 5, labelY);
    click(b, b.x() + 5, arrowY);
    EXPECT_EQ(calls.own, 2) << "a monolith button runs its own callback wherever clicked";
    b.setArrowCallback(Calls::onArrow, &calls);
    click(b, b.x() + 5, labelY);
    EXPECT_EQ(calls.arrow, 1);
    click(b, b.x() + 5, imageY);
    EXPECT_EQ(calls.own, 3);
    EXPECT_EQ(b.getState(), SB::Idle) << "a completed click";
}

TEST_F(RibbonTest, ToggleSplitButtonTogglesInItsOwnPartOnly)
{
    Calls calls;
    SB b("", SB::Horizontal);
    b.type(FL_TOGGLE_BUTTON);
    b.imageId(5);
    arrow(b);
    b.callback(Calls::onOwn, &calls);
    b.setArrowCallback(Calls::onArrow, &calls);
    b.necessaryForToggleButtonPart(SB::DropDownPushed);
    b.set_visible();
    lay(b);
    click(b, b.x() + 4, b.y() + 4);
    EXPECT_EQ(calls.own, 1);
    EXPECT_EQ(b.value(), 0);
    click(b, b.arrowRect().left + 2, b.y() + 4);
    EXPECT_EQ(calls.arrow, 1);
    EXPECT_EQ(b.value(), 1);
    EXPECT_EQ(b.actualState(), SB::DropDownPushed);
    EXPECT_THROW(b.necessaryForToggleButtonPart(SB::ImageHover), adt::Exception);
}

TEST_F(RibbonTest, DraggingOffAPushButtonRunsNothing)
{
    Calls calls;
    SB b("Кнопка", SB::Horizontal);
    b.callback(Calls::onOwn, &calls);
    b.set_visible();
    lay(b);
    mouseAt(b.x() + 3, b.y() + 3, FL_BUTTON1);
    b.handle(FL_PUSH);
    EXPECT_EQ(b.value(), 1);
    mouseAt(b.x() + 300, b.y() + 3, FL_BUTTON1);
    b.handle(FL_DRAG);
    EXPECT_EQ(b.value(), 0);
    b.handle(FL_RELEASE);
    EXPECT_EQ(calls.own, 0);
    EXPECT_EQ(b.value(), 0);
}

TEST_F(RibbonTest, ArrowTooltipOnlyOverTheDropDownPart)
{
    SB b("Цвет", SB::Horizontal);
    b.imageId(5);
    arrow(b);
    b.tooltip("Заливка");
    b.setArrowTooltip("Другие цвета", true);
    b.set_visible();
    lay(b);
    mouseAt(b.arrowRect().left + 1, b.y() + 3);
    b.handle(FL_MOVE);
    EXPECT_STREQ(b.actualTooltip(), "Заливка") << "without a second callback";
    b.setArrowCallback(Calls::onArrow, nullptr);
    b.handle(FL_MOVE);
    EXPECT_STREQ(b.actualTooltip(), "Другие цвета");
    mouseAt(b.x() + 3, b.y() + 3);
    b.handle(FL_MOVE);
    EXPECT_STREQ(b.actualTooltip(), "Заливка");
}

struct ColourCase {
    const char* name;
    bool split, toggle, on;
    SB::State state;
    Fl_Color image, drop, edge; // edge clNone: no outline
};

TEST_F(RibbonTest, StateColours)
{
    const Fl_Color base = 0xFFFFFF00, hover = 0xE1E8FF00, push = 0xC1DCFC00;
    const Fl_Color edge = 0xC7CCD000, hoverEdge = 0x42A5F500, pushEdge = 0x3484C400;
    const ColourCase cases[] = {
        {"idle", true, false, false, SB::Idle, base, base, Colors::clNone},
        {"idle toggled", true, true, true, SB::Idle, push, base, Colors::clNone},
        {"arrow hovered", true, false, false, SB::DropDownHover, base, hover, edge},
        {"image hovered", true, false, false, SB::ImageHover, hover, base, hoverEdge},
        {"toggled, arrow hovered", true, true, true, SB::DropDownHover, push, hover, pushEdge},
        {"monolith hovered", false, false, false, SB::DropDownHover, hover, hover, hoverEdge},
        {"monolith pushed", false, false, false, SB::ImagePushed, push, push, pushEdge},
    };
    for (const ColourCase& c : cases) {
        SB b("Текст", SB::Horizontal);
        b.imageId(5);
        arrow(b);
        if (c.split) b.setArrowCallback(Calls::onArrow, nullptr);
        if (c.toggle) b.type(FL_TOGGLE_BUTTON);
        if (c.on) b.value(1);
        b.set_visible();
        lay(b);
        b.state = c.state;
        painter.clear();
        b.damage(FL_DAMAGE_ALL);
        b.draw();
        auto fills = painter.only("fillRect");
        ASSERT_GE(fills.size(), 3u) << c.name;
        auto rgb = [](const PaintCall& p) { return Fl_Color((p.r << 24) | (p.g << 16) | (p.b << 8)); };
        EXPECT_EQ(rgb(fills[0]), c.image) << c.name;
        EXPECT_EQ(rgb(fills[1]), c.drop) << c.name;
        EXPECT_EQ(rgb(fills[2]), c.drop) << c.name;
        auto outline = painter.only("rect");
        if (c.edge == Colors::clNone) {
            EXPECT_TRUE(outline.empty()) << c.name;
        } else {
            ASSERT_EQ(outline.size(), 1u) << c.name;
            EXPECT_EQ(rgb(outline[0]), c.edge) << c.name;
        }
    }
}

TEST_F(RibbonTest, InactiveButtonDrawsItsLabelInTheInactiveColour)
{
    SB b("Текст", SB::Horizontal);
    arrow(b);
    b.set_visible();
    lay(b);
    b.deactivate();
    painter.clear();
    b.damage(FL_DAMAGE_ALL);
    b.draw();
    auto texts = painter.only("text");
    ASSERT_FALSE(texts.empty());
    const Fl_Color grey = ButtonStyle::defaultStyleRef().disabledFontColor;
    EXPECT_EQ(Fl_Color((texts[0].r << 24) | (texts[0].g << 16) | (texts[0].b << 8)), grey);
}

// ---- lines, groups, delimiters

class Line : public RibbonLine {
public:
    bool allObjectsSameHeight() const override { return same; }
    int currentHorizontalOffset() const override { return offset; }
    bool same = false;
    int offset = 0;
};

TEST_F(RibbonTest, LinePlacesGroupsWithGaps)
{
    Line line;
    line.resize(10, 20, 50, 10);
    Cell* cells[3] = {new Cell(40, 30), new Cell(60, 50), new Cell(20, 20)};
    for (Cell* c : cells)
        line << c;
    line.relayout();
    line.layout();
    EXPECT_EQ(cells[0]->x(), 10);
    EXPECT_EQ(cells[1]->x(), 55);
    EXPECT_EQ(cells[2]->x(), 120);
    EXPECT_GE(line.w(), 135);
    EXPECT_EQ(line.h(), 50);
    line.offset = 30;
    line.same = true;
    line.relayout();
    line.layout();
    EXPECT_EQ(cells[0]->x(), -20);
    EXPECT_EQ(cells[0]->h(), 50);
    EXPECT_EQ(cells[2]->h(), 50);
}

// A child that takes its own height again at every layout.
class Stubborn : public Cell {
public:
    Stubborn() : Cell(30, 20) {}
    void layout() override
    {
        Cell::layout();
        size(30, 20);
    }
};

TEST_F(RibbonTest, LineDoesNotLayOutWithoutEndWhenChildrenResizeThemselves)
{
    Line line;
    line.same = true;
    Stubborn* a = new Stubborn;
    Cell* tall = new Cell(40, 60);
    line << a << tall;
    line.relayout();
    line.layout();
    EXPECT_EQ(line.h(), 60);
    EXPECT_LE(a->layouts, 3);
}

class Content : public RibbonGroup::InternalGroup {
public:
    void addWidgetToGroup(adt::UniquePtr<Fl_Widget> w) override { *this << w.detach(); }
    void newLayout(adt::UniquePtr<Layout>) override {}
};

class Ribbon : public RibbonGroup {
public:
    Ribbon() { *this << &content; }
    ~Ribbon() override { remove(content); }
    int groupNameMargin() const override { return 0; }
    void groupNameMargin(int) override {}
    int groupContentTopMargin() const override { return 0; }
    void groupContentTopMargin(int) override {}
    InternalGroup* internalGroup() override { return &content; }
    const InternalGroup* internalGroup() const override { return &content; }
    MinimizedState minimizedState() override { return state; }
    void onMinimizedButtonClick() override {}
    Fl_Widget* minimizedGroupWidget() override { return nullptr; }
    void layoutMinimized() override { minimizedLayouts++; }
    Content content;
    MinimizedState state = Normal;
    int minimizedLayouts = 0;
};

TEST_F(RibbonTest, GroupGrowsToItsContentAndNeverShrinks)
{
    Ribbon g;
    g.resize(0, 0, 100, 60);
    g.content.resize(0, 0, 150, 80);
    g.content.clear_visible();
    g.relayout();
    g.layout();
    EXPECT_TRUE(g.content.visible());
    EXPECT_EQ(g.w(), 150);
    EXPECT_EQ(g.h(), 80);
    g.content.resize(0, 0, 50, 40);
    g.relayout();
    g.layout();
    EXPECT_EQ(g.w(), 150);
    g.addWidgetToGroup(adt::UniquePtr<Delimiter>(new Delimiter));
    EXPECT_EQ(g.content.children(), 1);
    g.state = RibbonGroup::Minimized;
    g.layout();
    EXPECT_EQ(g.minimizedLayouts, 1);
    g.state = (RibbonGroup::MinimizedState)0;
    EXPECT_THROW(g.layout(), adt::Exception);
}

TEST_F(RibbonTest, DelimiterDrawsAThinLineInItsMiddle)
{
    Delimiter d;
    d.resize(100, 0, 10, 40);
    d.widthRatio = 0.1;
    d.draw();
    auto fills = painter.only("fillRect");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].args[0], 105);
    EXPECT_EQ(fills[0].args[2], 1);
    EXPECT_EQ(fills[0].r, 208);
    painter.clear();
    d.widthRatio = 0.05;
    d.draw();
    EXPECT_TRUE(painter.calls.empty());
}

TEST_F(RibbonTest, ErrorTexts)
{
    try {
        resultUndefined("/home/build/velt/src/thinclient/gui/x.cpp", 7);
        FAIL();
    } catch (const adt::Exception& e) {
        EXPECT_STREQ(e.what(), "Result undefined in src/thinclient/gui/x.cpp:7");
    }
    try {
        somethingElseWasIntended(42);
        FAIL();
    } catch (const adt::Exception& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("Something else was intended in void gui::SplitButton::necessaryForToggleButtonPart("
                             "gui::SplitButton::State)src/",
                             0),
                  0u);
        EXPECT_EQ(text.substr(text.size() - 3), ":42");
    }
}

} // namespace
