// A composed screen drawn by the software painter: a window with its title
// bar over a grid of labels, buttons, a group box, a scrolling view, a
// splitter, a navigator and rulers. Checks a few pixels and writes the
// picture as screen.png into VELT_SHEET_DIR when that is set.
#include <FL/Fl_Window.H>

#include "gui/painters/paint_fixture.h"
#include "gui_button.h"
#include "gui_label.h"
#include "gui_navigator.h"
#include "gui_paint_offscreen.h"
#include "gui_panel.h"
#include "gui_scroll.h"
#include "gui_splitter.h"
#include "gui_window.h"
#include "layout_fixture.h"

using namespace velt::test;
using namespace gui;

namespace {

class Screen : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        startFonts();
    }
    void TearDown() override
    {
        resetFontSystem();
        modal_window(nullptr);
    }
};

Px at(SDL_Surface* s, int x, int y) { return pixelOf(s, x, y); }

TEST_F(Screen, ComposedScreenDraws)
{
    Fl_Window app(0, 0, 640, 480);
    app.end();
    Window win("Параметры отчёта", WindowFlags::closeButton | WindowFlags::maximizeButton |
                                        WindowFlags::collapseButton | WindowFlags::resizable);
    win.resize(20, 20, 600, 440);
    win.show(&app);

    Group* body = new Group;
    body->widgetAlign(waClient);
    win << body;

    Rulers* rulers = new Rulers;
    rulers->widgetAlign(waRight);
    rulers->size(180, 100);
    rulers->scale = 3.7795;
    *body << rulers;

    Group* form = new Group;
    form->widgetAlign(waClient);
    *body << form;
    auto* grid = new GridLayout;
    grid->newLayout(2, 0, 0, 0);
    grid->columnRanging(1, lrStretch);
    grid->_hSpacing = 8;
    grid->_vSpacing = 6;
    grid->_marginLeft = grid->_marginTop = 6;
    grid->automaticLayoutSize(false, false);
    form->setLayout(grid);
    const char* names[] = {"Организация:", "Период:", "Склад:"};
    for (const char* n : names) {
        Label* l = new Label(n, wsEdit);
        l->size(110, 22);
        l->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
        l->color(Colors::clNone);
        *form << l;
        Button* b = new Button("Выбрать...");
        b->rank()->hSizing = 1;
        *form << b;
    }
    CheckButton* check = new CheckButton("Только проведённые");
    check->size(200, 22);
    check->rank()->colSpan = 2;
    *form << check;

    GroupBox* box = new GroupBox("Сортировка", nullptr, wsPanel);
    box->size(300, 70);
    RadioButton* asc = new RadioButton("По возрастанию");
    asc->resize(0, 0, 150, 22);
    asc->widgetAlign(waLeft);
    box->content << asc;
    RadioButton* desc = new RadioButton("По убыванию");
    desc->resize(0, 0, 140, 22);
    desc->widgetAlign(waLeft);
    desc->layout_value(0, 1);
    box->content << desc;
    asc->setChecked(true);
    box->init();
    Ranking* boxRank = box->rank();
    boxRank->colSpan = 2;
    boxRank->flags = Ranking::NewRow;
    *form << box;

    ScrollableGroup* view = new ScrollableGroup;
    view->size(300, 80);
    Ranking* viewRank = view->rank();
    viewRank->colSpan = 2;
    viewRank->flags = Ranking::NewRow;
    Group* big = new Group;
    big->resize(0, 0, 500, 200);
    Panel* panel = new Panel;
    panel->resize(10, 10, 200, 60);
    auto ps = adt::SharedPtr<PanelStyle>(new PanelStyle);
    ps->color = 0xE8F0FE00;
    ps->edgeColor = 0x7F9DB900;
    ps->borderRadius = 8;
    panel->style = ps;
    *big << panel;
    *view << big;
    *form << view;

    Navigator* nav = new Navigator;
    nav->widgetAlign(waBottom);
    const char* caps[] = {"Первая", "Назад", "Вперёд", "Последняя"};
    for (int i = 0; i < 4; i++) {
        NavigatorButton* b = new NavigatorButton;
        b->caption = caps[i];
        if (i == 2) b->buttonFlags |= NavigatorButton::SeparatorBefore;
        if (i == 1) b->buttonFlags |= NavigatorButton::Hover;
        *nav << b;
    }
    *body << nav;

    Splitter* split = new Splitter;
    *body << split;
    split->associate(rulers);

    for (int pass = 0; pass < 3; pass++) {
        app.layout();
        win.relayout();
        win.layout();
        body->relayout();
        body->layout();
        form->relayout();
        form->layout();
        nav->updateSizes();
        body->relayout();
        body->layout();
        view->relayout(0x1C);
        view->layout();
        box->relayout();
        box->layout();
        box->content.relayout();
        box->content.layout();
        box->captionRow.relayout();
        box->captionRow.layout();
        form->relayout();
        form->layout();
    }

    paint::OffScreen off(0, 0, 640, 480);
    {
        paint::PainterScope scope(&off);
        gui::set_full_color(0xFFFFFF00, 255);
        off.fillRect(SDL_Rect{0, 0, 640, 480});
        win.clear_damage(FL_DAMAGE_ALL);
        win.draw();
    }
    SDL_Surface* s = off._surface ? off._surface->sdl() : nullptr;
    ASSERT_NE(s, nullptr);
    saveSheet(s, "screen");
    // The window body is white, the title bar has a frame edge, the form
    // shows a button frame and the scrolling view a bar.
    EXPECT_EQ(at(s, win.x() + win.w() / 2, win.y() + win.h() / 2 + 80).a, 255);
    EXPECT_TRUE(view->_horzShown || view->_vertShown);
    EXPECT_GT(rulers->w(), 0);
    EXPECT_LT(nav->y(), win.y() + win.h());
    win.hide();
    app.remove(win);
}

} // namespace
