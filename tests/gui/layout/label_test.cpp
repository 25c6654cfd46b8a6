// Labels sizing themselves, link labels and the group box.
#include "gui_label.h"
#include "layout_fixture.h"

using namespace velt::test;
using namespace gui;

namespace {

class LabelTest : public ToolkitTest {};

TEST_F(LabelTest, AutoSizedTwoRowLabelTakesItsWidestRow)
{
    Group g;
    g.resize(0, 0, 400, 300);
    Label* l = new Label("ab\nabcdef", wsEdit);
    g << l;
    l->labelFlags |= Label::autoSize;
    l->widgetAlign(waLeft);
    l->estimateRowSize();
    fl_font(l->labelfont(), l->labelsize());
    const int wide = (int)fl_width("abcdef");
    const int oldH = l->h();
    l->layout();
    EXPECT_EQ(l->w(), wide);
    EXPECT_EQ(l->h(), oldH) << "aligned left: only the width is its own";
    l->widgetAlign(waNone);
    l->relayout();
    l->layout();
    EXPECT_EQ(l->h(), (int)(2 * l->rowHeight + 0.1 * l->rowHeight));
}

TEST_F(LabelTest, ClientAlignedLabelKeepsItsSize)
{
    Label l("Текст", wsEdit);
    l.labelFlags |= Label::autoSize;
    l.widgetAlign(waClient);
    l.resize(0, 0, 77, 33);
    l.layout();
    EXPECT_EQ(rectOf(l), (Rect{0, 0, 77, 33}));
}

TEST_F(LabelTest, RightAlignedTextKeepsItsRightEdge)
{
    Group g;
    Label* l = new Label("x", wsEdit);
    g << l;
    l->labelFlags |= Label::autoSize;
    l->align(FL_ALIGN_RIGHT | FL_ALIGN_INSIDE);
    l->resize(10, 0, 200, 20);
    l->layout();
    EXPECT_EQ(l->x() + l->w(), 210);
    EXPECT_LT(l->w(), 200);
}

TEST_F(LabelTest, LinkLabelFiresOnALeftRelease)
{
    Fl_Window win(0, 0, 200, 100);
    LinkLabel* l = new LinkLabel("ссылка", wsEdit);
    win.add(l);
    int fired = 0;
    l->callback([](Fl_Widget*, void* d) { ++*static_cast<int*>(d); }, &fired);
    Fl::e_state = FL_BUTTON1;
    EXPECT_EQ(l->handle(FL_RELEASE), 1);
    Fl::e_state = 0;
    EXPECT_EQ(l->handle(FL_RELEASE), 1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(l->labelcolor(), 0x0000FF00u);
}

TEST_F(LabelTest, GroupBoxCaptionSitsAfterItsLead)
{
    {
        GroupBox unused("Без init", nullptr, wsPanel);
    }
    GroupBox box("Параметры", nullptr, wsPanel);
    box.resize(0, 0, 300, 200);
    box.init();
    box.relayout();
    box.layout();
    box.captionRow.relayout();
    box.captionRow.layout();
    EXPECT_EQ(box.captionLabel.x() - box.captionRow.x(), 10) << "right after the 10-pixel lead";
    painter.clear();
    box.draw();
    auto lines = painter.only("line");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].args[1], 2 + box.captionRow.h() / 2) << "the top line runs through the caption row";
}

} // namespace
