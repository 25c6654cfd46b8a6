// Valuator arithmetic and the slider's drawing and handling.
#include <FL/Fl_Slider.H>

#include "toolkit_fixture.h"

using namespace velt::test;

namespace {

class TestSlider : public Fl_Slider {
public:
    using Fl_Slider::Fl_Slider;
    using Fl_Slider::draw;
    using Fl_Slider::handle;
    using Fl_Slider::softclamp;
    using Fl_Slider::handle_push;
    using Fl_Slider::step_numerator;
    using Fl_Slider::step_denominator;
};

class ValuatorTest : public ToolkitTest {};

TEST_F(ValuatorTest, StepsAndPrecision)
{
    TestSlider s(0, 0, 100, 20);
    struct Case {
        double step, a;
        int b;
    } cases[] = {{0.1, 1, 10}, {0.25, 25, 100}, {3, 3, 1}, {0, 0, 1}, {-0.5, 5, 10}};
    for (const Case& c : cases) {
        s.step(c.step);
        EXPECT_EQ(s.step_numerator, c.a) << c.step;
        EXPECT_EQ(s.step_denominator, c.b) << c.step;
    }
    s.precision(2);
    EXPECT_EQ(s.step_numerator, 1);
    EXPECT_EQ(s.step_denominator, 100);
    EXPECT_DOUBLE_EQ(s.round(1.234), 1.23);
    s.precision(12);
    EXPECT_EQ(s.step_denominator, 1000000000);
}

TEST_F(ValuatorTest, IncrementAndClamp)
{
    TestSlider s(0, 0, 100, 20);
    s.bounds(0, 200);
    s.step(0);
    EXPECT_DOUBLE_EQ(s.increment(5, 1), 7);
    s.bounds(10, 0);
    EXPECT_DOUBLE_EQ(s.clamp(-1), 0);
    EXPECT_DOUBLE_EQ(s.clamp(15), 10);
    s.step(1);
    EXPECT_DOUBLE_EQ(s.increment(5, 1), 4) << "a reversed range steps the other way";
}

TEST_F(ValuatorTest, SoftClampLetsADragThatStartedBeyondStay)
{
    TestSlider s(0, 0, 100, 20);
    s.bounds(0, 10);
    s.value(15);
    s.handle_push();
    EXPECT_DOUBLE_EQ(s.softclamp(14), 14);
    s.value(5);
    s.handle_push();
    EXPECT_DOUBLE_EQ(s.softclamp(14), 10);
}

TEST_F(ValuatorTest, SameValueChangesNothing)
{
    TestSlider s(0, 0, 100, 20);
    s.value(0.5);
    s.clear_damage();
    EXPECT_EQ(s.value(0.5), 0);
    EXPECT_EQ(s.damage(), 0);
    EXPECT_EQ(s.value(0.7), 1);
}

TEST_F(ValuatorTest, ScrollValue)
{
    TestSlider s(0, 0, 20, 200);
    s.scrollvalue(0, 10, 0, 100);
    EXPECT_FLOAT_EQ(s.slider_size(), 0.1f);
    EXPECT_DOUBLE_EQ(s.maximum(), 90);
    s.scrollvalue(95, 10, 0, 100);
    EXPECT_DOUBLE_EQ(s.maximum(), 95) << "total widened to 105";
}

TEST_F(ValuatorTest, KnobDrawsAtLeastHalfTheWidthButDragsWithItsSize)
{
    TestSlider s(0, 0, 20, 200);
    s.box(FL_FLAT_BOX);
    s.bounds(0, 100);
    s.slider_size(0);
    s.clear_damage(FL_DAMAGE_ALL);
    s.draw();
    // The knob is drawn as a classic up box over x 0..20, 11 long, filled inside its 2-pixel frame.
    bool found = false;
    for (const PaintCall& c : painter.calls)
        if (c.op == "fillRect" && c.args[2] == 16 && c.args[3] == 7) found = true;
    EXPECT_TRUE(found) << "knob 11 long drawn with its frame";
    Fl::e_x = 5;
    Fl::e_y = 100;
    s.handle(FL_PUSH, 0, 0, 20, 200);
    EXPECT_DOUBLE_EQ(s.value(), 50) << "S = 0: the pointer maps straight to the value";
}

TEST_F(ValuatorTest, PressOnTheKnobKeepsTheValueBesideItMovesIt)
{
    TestSlider s(FL_HOR_SLIDER, 0, 0, 110, 20, nullptr);
    s.bounds(0, 100);
    s.slider_size(10.0 / 110);
    s.value(0);
    Fl::e_y = 10;
    Fl::e_x = 5;
    s.handle(FL_PUSH, 0, 0, 110, 20);
    EXPECT_DOUBLE_EQ(s.value(), 0);
    Fl::e_x = 60;
    s.handle(FL_PUSH, 0, 0, 110, 20);
    EXPECT_DOUBLE_EQ(s.value(), 50) << "the knob's far end comes to the pointer";
    s.step(10);
    Fl::e_x = 62;
    s.handle(FL_PUSH, 0, 0, 110, 20);
    EXPECT_DOUBLE_EQ(s.value(), 60) << "same value at first: the pointer ends in the middle of the knob";
}

TEST_F(ValuatorTest, ArrowKeysStep)
{
    TestSlider s(0, 0, 20, 200);
    s.bounds(0, 10);
    s.step(1);
    s.value(5);
    Fl::e_keysym = FL_Up;
    EXPECT_EQ(s.handle(FL_KEYBOARD, 0, 0, 20, 200), 1);
    EXPECT_DOUBLE_EQ(s.value(), 4);
    Fl::e_keysym = FL_Left;
    EXPECT_EQ(s.handle(FL_KEYBOARD, 0, 0, 20, 200), 0);
}

TEST_F(ValuatorTest, CallbackMayDeleteTheSlider)
{
    TestSlider* s = new TestSlider(0, 0, 20, 200);
    s->bounds(0, 10);
    s->step(1);
    s->value(5);
    s->callback([](Fl_Widget* w, void*) { delete w; });
    Fl::e_keysym = FL_Down;
    EXPECT_EQ(s->handle(FL_KEYBOARD, 0, 0, 20, 200), 1);
}

} // namespace
