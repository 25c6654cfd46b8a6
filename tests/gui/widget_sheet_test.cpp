// Draws the toolkit's widgets in their states and the boxes of every scheme
// onto one sheet, checks a few pixels, and writes the sheet as a PNG when
// VELT_SHEET_PNG names a file.
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Multiline_Input.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Secret_Input.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <cstdlib>
#include <string>

#include "FL_Velt_Slider.h"
#include "Fl_Velt_Button.h"
#include "Fl_Velt_Check_Button.h"
#include "fltk/toolkit_fixture.h"
#include "support/PaintRaster.h"

using namespace velt::test;

namespace {

class WidgetSheetTest : public ToolkitTest {
protected:
    void TearDown() override
    {
        Fl::scheme("none");
        Fl::focus_ = nullptr;
    }
    void paint(Fl_Widget& w)
    {
        painter.clear();
        w.clear_damage(FL_DAMAGE_ALL);
        w.draw();
        raster.run(painter.calls);
    }
    Raster raster{760, 560};
};

TEST_F(WidgetSheetTest, EveryWidgetAndSchemeDraws)
{
    raster.textHeight = 13;
    Fl_Window win(0, 0, 760, 560);
    win.color(FL_WHITE);
    win.end();

    // Themed push buttons: normal, hovered, pressed, focused, disabled, icon-less drop-down.
    Fl::scheme("velt_theme");
    const char* captions[] = {"Normal", "Hover", "Pressed", "Focus", "Disabled", "Menu"};
    Fl_Velt_Button* buttons[6];
    for (int i = 0; i < 6; i++) {
        buttons[i] = new Fl_Velt_Button(10 + i * 120, 10, 110, 28, captions[i]);
        win.add(buttons[i]);
    }
    buttons[1]->hovered = 1;
    buttons[2]->pressed = 1;
    buttons[4]->deactivate();
    buttons[5]->dropDown = 1;
    for (int i = 0; i < 6; i++) {
        Fl::focus_ = i == 3 ? buttons[3] : nullptr;
        paint(*buttons[i]);
    }
    Fl::focus_ = nullptr;

    // Check boxes and radio buttons.
    const char* states[] = {"Off", "On", "Null", "Disabled"};
    for (int i = 0; i < 4; i++) {
        Fl_Velt_Check_Button* c = new Fl_Velt_Check_Button(10 + i * 120, 50, 110, 24, states[i]);
        win.add(c);
        c->allowNull = 1;
        c->setCheckBoxState(i == 1 || i == 3 ? CheckBoxChecked : i == 2 ? CheckBoxNull : CheckBoxUnchecked);
        if (i == 3) c->deactivate();
        c->layout();
        paint(*c);
        Fl_Velt_Radio_Button* r = new Fl_Velt_Radio_Button(10 + i * 120, 80, 110, 24, states[i]);
        win.add(r);
        r->value(i == 1 || i == 3);
        if (i == 3) r->deactivate();
        r->layout();
        paint(*r);
    }

    // Sliders: normal, hovered, pressed.
    for (int i = 0; i < 3; i++) {
        FL_Velt_Slider* s = new FL_Velt_Slider(10 + i * 250, 115, 230, 20);
        win.add(s);
        s->color(FL_WHITE);
        s->bounds(0, 100);
        s->value(25 + 25 * i);
        s->hovered = i == 1;
        s->pressed = i == 2;
        paint(*s);
    }

    // Inputs: plain, focused with a selection, secret, output, disabled, multi-line.
    Fl_Input* plain = new Fl_Input(10, 150, 170, 24);
    plain->value("Текст");
    Fl_Input* focused = new Fl_Input(190, 150, 170, 24);
    focused->value("выделение");
    Fl_Secret_Input* secret = new Fl_Secret_Input(370, 150, 170, 24);
    secret->value("пароль");
    Fl_Output* out = new Fl_Output(550, 150, 170, 24);
    out->value("только чтение");
    Fl_Input* off = new Fl_Input(10, 184, 170, 24);
    off->value("неактивно");
    off->deactivate();
    Fl_Multiline_Input* ml = new Fl_Multiline_Input(190, 184, 350, 60);
    ml->value("первая строка\nвторая строка\nтретья");
    for (Fl_Widget* w : {(Fl_Widget*)plain, (Fl_Widget*)focused, (Fl_Widget*)secret, (Fl_Widget*)out,
                         (Fl_Widget*)off, (Fl_Widget*)ml})
        win.add(w);
    focused->position(2, 7);
    Fl::focus_ = focused;
    paint(*focused);
    Fl::focus_ = nullptr;
    for (Fl_Widget* w : {(Fl_Widget*)plain, (Fl_Widget*)secret, (Fl_Widget*)out, (Fl_Widget*)off, (Fl_Widget*)ml})
        paint(*w);

    // The boxes of every scheme, one row each, on a grey background.
    const char* schemes[] = {"none", "plastic", "gtk+", "gleam", "velt_theme"};
    const Fl_Boxtype boxes[] = {FL_UP_BOX,       FL_DOWN_BOX,      FL_UP_FRAME,     FL_DOWN_FRAME,
                                FL_THIN_UP_BOX,  FL_THIN_DOWN_BOX, FL_ROUND_UP_BOX, FL_ROUND_DOWN_BOX};
    for (int s = 0; s < 5; s++) {
        Fl::scheme(schemes[s]);
        Fl_Box bg(FL_FLAT_BOX, 0, 260 + s * 58, 760, 58, nullptr);
        bg.color(FL_GRAY);
        paint(bg);
        for (int b = 0; b < 8; b++) {
            Fl_Box box(boxes[b], 10 + b * 92, 268 + s * 58, b >= 6 ? 42 : 82, 42, nullptr);
            box.color(s == 4 ? FL_WHITE : FL_GRAY);
            paint(box);
        }
        Fl_Button button(10 + 8 * 92 - 2, 268 + s * 58, 10, 42);
        (void)button;
    }

    // A white fill inside the normal button, its pressed fill, the slider's handle.
    EXPECT_EQ(raster.at(60, 14) & 0xffffff, 0xffffffu);
    EXPECT_EQ(raster.at(250 + 60, 14) & 0xffffff, 0xC1DCFCu) << "pressed button fill";
    EXPECT_EQ(raster.at(70, 125) & 0xffffff, 0x808080u) << "the normal slider handle";
    if (const char* file = std::getenv("VELT_SHEET_PNG")) EXPECT_TRUE(raster.save(file));
    win.clear();
}

} // namespace
