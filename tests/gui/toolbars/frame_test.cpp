// A composed frame drawn by the software painter: a menu bar, a toolbar
// with a button set, a ribbon row of split buttons, a right dock area with
// two docked windows and a floating window. Checks a few pixels and writes
// the picture as toolbars.png into VELT_SHEET_DIR when that is set.
#include "dock_fixture.h"
#include "gui/painters/paint_fixture.h"
#include "gui_paint_offscreen.h"
#include "gui_ribbon.h"
#include "gui_toolbar.h"

using namespace velt::test;
using namespace gui;

namespace {

MenuItem entry(int id, const char* text, uint8_t flags = 0)
{
    MenuItem m = {};
    m.id = id;
    m.text = text;
    m.flags = flags;
    return m;
}

class Line : public RibbonLine {
public:
    bool allObjectsSameHeight() const override { return false; }
    int currentHorizontalOffset() const override { return 0; }
};

class FrameTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        startFonts();
    }
    void TearDown() override
    {
        resetFontSystem();
        AppTest::TearDown();
    }
};

TEST_F(FrameTest, DockedFloatingToolbarMenuBarAndRibbon)
{
    Host host;
    host.resize(0, 0, 800, 600);
    host.box(FL_FLAT_BOX);
    host.color(0xF4F6F900);

    MenuItem fileItems[2] = {entry(1, "Открыть"), entry(2, "Сохранить")};
    DynamicMenuItem fileList[3] = {{&fileItems[0], nullptr}, {&fileItems[1], nullptr}, {nullptr, nullptr}};
    MenuToolbar* bar = new MenuToolbar;
    bar->widgetAlign(waTop);
    host << bar;
    for (const char* name : {"Файл", "Правка", "Вид"})
        bar->addButton(name, fileList, &host);

    MenuItem tools[5] = {entry(11, "Создать"), entry(12, "Открыть"), entry(13, "Сохранить"),
                         entry(14, "Печать", MenuItemFlag::Separator), entry(15, "Вырезать", MenuItemFlag::Disabled)};
    Toolbar* tb = new Toolbar;
    tb->widgetAlign(waTop);
    tb->showCaptions = true;
    host << tb;
    ToolbarItem* file = tb->newItem("Файл");
    file->setDrawBar();
    for (int i = 0; i < 4; i++)
        file->newButton(&tools[i], 0);
    ToolbarItem* edit = tb->newItem("Правка");
    edit->newButton(&tools[4], 0);
    MenuItem shapes[2] = {entry(21, "Прямоугольник"), entry(22, "Эллипс")};
    DynamicMenuItem shapeList[3] = {{&shapes[0], nullptr}, {&shapes[1], nullptr}, {nullptr, nullptr}};
    edit->newSet(shapeList, 2, false);
    tb->update();

    Line* ribbon = new Line;
    ribbon->widgetAlign(waTop);
    ribbon->resize(0, 0, 800, 70);
    host << ribbon;
    SplitButton* big = new SplitButton("Вставить", SplitButton::Vertical);
    SplitButton::ArrowInfo arrow;
    arrow.arrowSize = 4;
    arrow.arrowDirection = atDown;
    big->arrowInfo(arrow);
    big->setArrowCallback([](Fl_Widget*, void*) {}, nullptr);
    big->state = SplitButton::DropDownHover;
    big->arrowColor = 0x30303000;
    SplitButton* small = new SplitButton("Заливка", SplitButton::Horizontal);
    small->arrowInfo(arrow);
    small->type(FL_TOGGLE_BUTTON);
    small->value(1);
    Delimiter* d = new Delimiter;
    d->resize(0, 0, 10, 50);
    d->widthRatio = 0.1;
    *ribbon << big << d << small;

    // Top to bottom: menu bar, toolbar, ribbon.
    short rank = 1;
    for (Fl_Widget* w : {(Fl_Widget*)bar, (Fl_Widget*)tb, (Fl_Widget*)ribbon})
        w->layout_value(1, rank++);

    Group* client = new Group;
    client->widgetAlign(waClient);
    client->box(FL_FLAT_BOX);
    client->color(0xFFFFFF00);
    host << client;

    DockWindow inspector(&host, "Инспектор", dkRight, WindowFlags::closeButton);
    inspector.size(220, 300);
    DockWindow layers(&host, "Слои", dkRight, WindowFlags::closeButton);
    layers.size(220, 200);
    inspector.dockTo(dkRight);
    layers.dockTo(dkRight);
    DockWindow palette(&host, "Палитра", dkFloating, WindowFlags::closeButton | WindowFlags::floating);
    palette.resize(300, 300, 240, 160);
    host << &palette;
    palette.set_visible();

    for (int pass = 0; pass < 3; pass++) {
        host.relayout();
        host.layout();
        ribbon->relayout();
        ribbon->layout();
        tb->update();
    }
    Dock* right = host.docks[3];
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(right->visible());
    EXPECT_EQ(inspector.parent(), right);
    EXPECT_EQ(layers.y(), inspector.y() + inspector.h()) << "stacked in the area";
    EXPECT_GT(tb->h(), 8);

    paint::OffScreen off(0, 0, 800, 600);
    {
        paint::PainterScope scope(&off);
        set_full_color(0xFFFFFF00, 255);
        off.fillRect(SDL_Rect{0, 0, 800, 600});
        host.clear_damage(FL_DAMAGE_ALL);
        host.draw();
    }
    SDL_Surface* s = off._surface ? off._surface->sdl() : nullptr;
    ASSERT_NE(s, nullptr);
    saveSheet(s, "toolbars");
    // The hovered arrow part of the split button is in the hover colour.
    const core::Rect arrowPart = big->arrowRect();
    Px p = pixelOf(s, arrowPart.left + 1, arrowPart.bottom - 2);
    EXPECT_EQ(p, (Px{0xE1, 0xE8, 0xFF, 255}));
    // The splitter of the right area lies on its left edge.
    int sx, sy, sw, sh;
    right->splitterRect(sx, sy, sw, sh);
    EXPECT_EQ(sx, right->x());

    host.remove(palette);
}

} // namespace
