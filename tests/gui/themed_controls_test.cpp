// The system's push button, check box, radio button and slider.
#include <FL/Fl_Window.H>

#include "FL_Velt_Slider.h"
#include "Fl_Velt_Button.h"
#include "Fl_Velt_Check_Button.h"
#include "fltk/toolkit_fixture.h"
#include "common/svg_params.h"
#include "gui_widget_services.h"

using namespace velt::test;

namespace {

class ControlsTest : public ToolkitTest {
protected:
    void TearDown() override { gui::resetWidgetServices(); }
    static void count(Fl_Widget*, void* n) { ++*static_cast<int*>(n); }
    static void paint(Fl_Widget& w) { w.draw(); }
    int mouse(Fl_Widget& w, int event, int x, int y, int button = FL_LEFT_MOUSE)
    {
        Fl::e_x = x;
        Fl::e_y = y;
        Fl::e_keysym = FL_Button + button;
        Fl::e_number = event;
        return w.handle(event);
    }
    int key(Fl_Widget& w, int event, int k, int state = 0)
    {
        Fl::e_keysym = k;
        Fl::e_state = state;
        Fl::e_number = event;
        int r = w.handle(event);
        Fl::e_state = 0;
        return r;
    }
};

TEST_F(ControlsTest, ButtonStateWord)
{
    Fl_Window win(0, 0, 200, 100);
    Fl_Velt_Button* b = new Fl_Velt_Button(10, 10, 80, 24, "Ok");
    win.end();
    b->box(FL_NO_BOX);
    b->hovered = 1;
    EXPECT_EQ(b->collectButtonState(), 18);
    Fl::focus_ = b;
    EXPECT_EQ(b->collectButtonState(), 2);
    b->hovered = 0;
    EXPECT_EQ(b->collectButtonState(), 8);
    b->deactivate();
    EXPECT_EQ(b->collectButtonState(), 17) << "deactivating drops the focus";
}

TEST_F(ControlsTest, ButtonPressFollowsThePointer)
{
    Fl_Window win(0, 0, 200, 100);
    Fl_Velt_Button* b = new Fl_Velt_Button(10, 10, 80, 24, "Ok");
    win.end();
    mouse(*b, FL_PUSH, 20, 20);
    EXPECT_EQ(b->pressed, 1);
    EXPECT_EQ(b->collectButtonState() & 4, 4);
    mouse(*b, FL_DRAG, 150, 20);
    EXPECT_EQ(b->pressed, 0);
    EXPECT_EQ(b->collectButtonState() & 4, 0);
    mouse(*b, FL_DRAG, 20, 20);
    EXPECT_EQ(b->pressed, 1);
    mouse(*b, FL_RELEASE, 20, 20);
    EXPECT_EQ(b->pressed, 0);
    EXPECT_EQ(mouse(*b, FL_MOVE, 20, 20), 1);
    EXPECT_EQ(b->hovered, 1);
    mouse(*b, FL_LEAVE, 150, 20);
    EXPECT_EQ(b->hovered, 0);
}

TEST_F(ControlsTest, EnterFiresOnlyWithoutModifiers)
{
    Fl_Velt_Button b(0, 0, 80, 24, "Ok");
    int calls = 0;
    b.callback(count, &calls);
    EXPECT_EQ(key(b, FL_KEYBOARD, FL_Enter, FL_CTRL), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(key(b, FL_KEYBOARD, FL_Enter, FL_NUM_LOCK), 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(ControlsTest, IconPlacement)
{
    Fl_Velt_Button b(0, 0, 100, 30, "x");
    struct Case {
        unsigned pos;
        Fl_Align align;
        int lx, ly, ix, iy;
    } cases[] = {{0, FL_ALIGN_CENTER, 40, 5, 21, 7}, {0, FL_ALIGN_LEFT, 19, 5, 0, 7},
                 {1, FL_ALIGN_CENTER, 21, 5, 64, 7}, {1, FL_ALIGN_RIGHT, 41, 5, 84, 7},
                 {2, FL_ALIGN_CENTER, 30, 15, 42, -4}, {3, FL_ALIGN_CENTER, 30, -4, 42, 19}};
    for (const Case& c : cases) {
        b.imagePos = c.pos;
        b.align(c.align);
        int lx = -1, ly = -1, ix = -1, iy = -1;
        b.executeImageCoord(0, 0, 100, 30, lx, ly, 40, 20, ix, iy);
        EXPECT_EQ((std::vector<int>{lx, ly, ix, iy}), (std::vector<int>{c.lx, c.ly, c.ix, c.iy})) << c.pos << " " << c.align;
    }
    b.imageSize = gui::IMAGE_48;
    b.imagePos = 0;
    b.align(FL_ALIGN_LEFT);
    int lx, ly, ix, iy;
    b.executeImageCoord(0, 0, 100, 60, lx, ly, 40, 20, ix, iy);
    EXPECT_EQ(lx, 43) << "size index 3 is laid out as 40 pixels";
}

struct ImageCall {
    int id;
    bool dimmed;
    bool params;
    unsigned state, mask;
};
std::vector<ImageCall> images;
void recordImage(int id, gui::ImageSize, int, int, bool dimmed, const SvgParameters* p)
{
    images.push_back({id, dimmed, p != nullptr, p ? (unsigned)p->state : 0u, p ? (unsigned)p->setMask : 0u});
}

TEST_F(ControlsTest, ButtonDrawsItsIconAndDropDownMark)
{
    images.clear();
    gui::widgetServices().drawImage = recordImage;
    adt::SharedPtr<gui::ButtonStyle> style(new gui::ButtonStyle());
    style->flags = gui::ButtonStyle::RECOLOR_IMAGE;
    style->imageColors[1] = 0x11223300;
    Fl_Velt_Button b(0, 0, 100, 30, "Open");
    b.style = style;
    b.imageId = 42;
    b.dropDown = 1;
    b.hovered = 1;
    paint(b);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].id, 42);
    EXPECT_TRUE(images[0].params);
    EXPECT_EQ(images[0].state, 103u);
    EXPECT_EQ(images[0].mask, 2u);
    EXPECT_EQ(painter.only("line").size(), 4u) << "the drop-down mark";
    b.deactivate();
    paint(b);
    EXPECT_TRUE(images[1].dimmed);
}

TEST_F(ControlsTest, CheckBoxCycles)
{
    Fl_Window win(0, 0, 200, 100);
    Fl_Velt_Check_Button* c = new Fl_Velt_Check_Button(10, 10, 100, 20, "Check");
    win.end();
    int calls = 0;
    c->callback(count, &calls);
    c->setCheckBoxState(CheckBoxNull);
    mouse(*c, FL_PUSH, 15, 15);
    mouse(*c, FL_RELEASE, 15, 15);
    EXPECT_EQ(c->checkState, CheckBoxChecked) << "a two-state null box becomes checked";
    EXPECT_EQ(c->value(), 1);
    c->allowNull = 1;
    std::vector<int> seen;
    for (int i = 0; i < 3; i++) {
        mouse(*c, FL_PUSH, 15, 15);
        mouse(*c, FL_RELEASE, 15, 15);
        seen.push_back(c->checkState);
    }
    EXPECT_EQ(seen, (std::vector<int>{CheckBoxUnchecked, CheckBoxNull, CheckBoxChecked}));
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(mouse(*c, FL_PUSH, 15, 15, FL_RIGHT_MOUSE), 0);
}

class FieldCheck : public Fl_Velt_Check_Button {
public:
    FieldCheck() : Fl_Velt_Check_Button(10, 10, 100, 20, "Field") {}
    bool getReadOnly() override { return readOnly; }
    void setDataFieldValue(CheckBoxState s) override { writes.push_back(s); }
    bool readOnly = false;
    std::vector<int> writes;
};

TEST_F(ControlsTest, CheckBoxHooks)
{
    Fl_Window win(0, 0, 200, 100);
    FieldCheck* c = new FieldCheck();
    win.end();
    int calls = 0;
    c->callback(count, &calls);
    c->setCheckBoxState(CheckBoxUnchecked);
    EXPECT_TRUE(c->writes.empty()) << "the same state writes nothing";
    c->readOnly = true;
    mouse(*c, FL_PUSH, 15, 15);
    EXPECT_EQ(Fl::focus(), c);
    mouse(*c, FL_RELEASE, 15, 15);
    EXPECT_EQ(c->checkState, CheckBoxUnchecked);
    EXPECT_EQ(calls, 0);
    c->readOnly = false;

    EXPECT_EQ(key(*c, FL_KEYBOARD, FL_Delete), 1);
    EXPECT_EQ(c->checkState, CheckBoxUnchecked) << "two-state: Delete does nothing";
    c->allowNull = 1;
    key(*c, FL_KEYBOARD, FL_Delete);
    EXPECT_EQ(c->checkState, CheckBoxNull);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(c->writes, (std::vector<int>{CheckBoxNull}));

    key(*c, FL_KEYBOARD, ' ');
    key(*c, FL_KEYUP, ' ');
    EXPECT_EQ(c->checkState, CheckBoxChecked);
    EXPECT_EQ(calls, 1) << "Space fires once, on release";

    c->externalState = 1;
    mouse(*c, FL_PUSH, 15, 15);
    mouse(*c, FL_RELEASE, 15, 15);
    EXPECT_EQ(c->checkState, CheckBoxChecked);
    EXPECT_EQ(calls, 2);
}

TEST_F(ControlsTest, AutosizeAndHover)
{
    Fl_Velt_Check_Button c(10, 10, 5, 5, "Check");
    c.layout();
    EXPECT_EQ(c.h(), 21) << "never lower than 21";
    EXPECT_EQ(c.w(), gui::CheckboxStyle::defaultStyleRef().calcWidth("Check"));
    Fl::e_x = 10 + c.w();
    Fl::e_y = 10 + c.h();
    EXPECT_TRUE(c.isHover()) << "the right and bottom edges count";
    Fl::e_x++;
    EXPECT_FALSE(c.isHover());
    Fl_Velt_Radio_Button r(10, 40, 5, 5, "Radio");
    r.layout();
    EXPECT_EQ(r.h(), gui::RadioButtonStyle::defaultStyleRef().calcHeight(5)) << "no minimum";
}

TEST_F(ControlsTest, RadioButtonsTakeOnlyTheLeftButton)
{
    Fl_Window win(0, 0, 200, 100);
    Fl_Velt_Radio_Button* a = new Fl_Velt_Radio_Button(10, 10, 80, 20, "A");
    Fl_Velt_Radio_Button* b = new Fl_Velt_Radio_Button(10, 40, 80, 20, "B");
    win.end();
    b->value(1);
    EXPECT_EQ(mouse(*a, FL_PUSH, 15, 15, FL_RIGHT_MOUSE), 0);
    mouse(*a, FL_PUSH, 15, 15);
    mouse(*a, FL_RELEASE, 15, 15);
    EXPECT_EQ(a->value(), 1);
    EXPECT_EQ(b->value(), 0);
    EXPECT_EQ(a->collectButtonState() & 0x11, 0x11);
}

TEST_F(ControlsTest, SliderHandleGeometry)
{
    FL_Velt_Slider s(0, 0, 200, 20);
    s.bounds(0, 100);
    s.value(100);
    s.clear_damage(FL_DAMAGE_ALL);
    paint(s);
    EXPECT_EQ(s.handleW, 10);
    EXPECT_EQ(s.handlePos, 190);
    s.bounds(5, 5);
    paint(s);
    EXPECT_EQ(s.handlePos, 95) << "an empty range puts the handle in the middle";
}

TEST_F(ControlsTest, SliderWheelStepsWithinTheRange)
{
    FL_Velt_Slider s(0, 0, 200, 20);
    s.bounds(0, 10);
    s.value(9);
    int calls = 0;
    s.callback(count, &calls);
    Fl::e_x = 50;
    Fl::e_y = 10;
    Fl::e_dy = -1;
    EXPECT_EQ(s.handle(FL_MOUSEWHEEL), 1);
    EXPECT_EQ(s.value(), 10);
    s.handle(FL_MOUSEWHEEL);
    EXPECT_EQ(s.value(), 10) << "kept at the maximum";
    Fl::e_dy = 1;
    s.handle(FL_MOUSEWHEEL);
    EXPECT_EQ(s.value(), 9);
    EXPECT_EQ(calls, 3);
    Fl::e_x = 500;
    EXPECT_EQ(s.handle(FL_MOUSEWHEEL), 0) << "outside the slider";
    Fl::e_dy = 0;
}

TEST_F(ControlsTest, SliderColourShifts)
{
    EXPECT_EQ(FL_Velt_Slider::makeBrighten(0xFFFFFF00), 0xFFFFFF00u);
    EXPECT_EQ(FL_Velt_Slider::makeDarker(0x80808000), 0x66666600u);
    EXPECT_EQ(FL_Velt_Slider::makeDarker(FL_WHITE), 0xE6E6E600u);
}

} // namespace
