// Navigator strips: sizes, placement, overflow behind the chevron and the
// buttons' mouse states.
#include "gui_navigator.h"
#include "layout_fixture.h"

using namespace velt::test;
using namespace gui;
using NB = NavigatorButton;

namespace {

class NavigatorTest : public ToolkitTest {
protected:
    NB* add(int width, uint32_t flags = 0)
    {
        NB* b = new NB;
        b->fixedWidth = width;
        b->fixedHeight = 20;
        b->buttonFlags |= flags;
        nav << b;
        return b;
    }
    void press(NB* b, int event, int x, int button = 1)
    {
        Fl::e_x = x;
        Fl::e_y = b->y() + 5;
        Fl::e_keysym = FL_Button + button;
        Fl::e_state = button == 1 ? FL_BUTTON1 : FL_BUTTON3;
        b->handle(event);
        Fl::e_state = 0;
    }
    Navigator nav;
};

TEST_F(NavigatorTest, ButtonsFollowEachOtherWithSeparatorGaps)
{
    NB* a = add(40);
    NB* b = add(50);
    NB* c = add(30, NB::SeparatorBefore);
    nav.updateSizes();
    EXPECT_EQ(a->x(), 0);
    EXPECT_EQ(b->x(), 40);
    EXPECT_EQ(c->x(), 96);
    EXPECT_EQ(nav.contentWidth, 126);
    EXPECT_EQ(nav.w(), 126) << "automatic size";
    nav.draw();
    bool divider = false;
    for (const PaintCall& l : painter.only("line")) divider = divider || (l.args[0] == 93 && l.args[2] == 93);
    EXPECT_TRUE(divider);
}

TEST_F(NavigatorTest, ButtonsThatDoNotFitHideBehindTheChevron)
{
    NB* a = add(40);
    NB* b = add(50);
    NB* c = add(30, NB::SeparatorBefore);
    NB* chevron = add(20, NB::Chevron);
    nav.updateSizes();
    nav.autoSize = false;
    nav.size(100, nav.h());
    nav.draw();
    EXPECT_FALSE(a->buttonFlags & NB::Overflowed);
    EXPECT_TRUE(b->buttonFlags & NB::Overflowed);
    EXPECT_TRUE(c->buttonFlags & NB::Overflowed);
    EXPECT_EQ(nav.hiddenStart, 40);
    EXPECT_EQ(chevron->x(), 80);
    EXPECT_EQ(nav.hiddenEnd, 79);
    Fl::e_x = 60, Fl::e_y = 5;
    EXPECT_EQ(nav.handle(FL_PUSH), 1) << "a click in the hidden span is swallowed";
    nav.chevronPopup();
    ASSERT_EQ(nav.chevronItems.count(), 4u) << "two buttons, a separator and the end";
    EXPECT_EQ(nav.chevronItems[0].id, 1);
    EXPECT_EQ(nav.chevronItems[1].flags, 0x04);
    EXPECT_EQ(nav.chevronItems[2].id, 2);
    nav.size(300, nav.h());
    nav.draw();
    EXPECT_TRUE(chevron->buttonFlags & NB::Overflowed) << "everything fits: the chevron hides";
    EXPECT_EQ(chevron->handle(FL_PUSH), 0);
}

TEST_F(NavigatorTest, IconButtonSizes)
{
    NB* icon = new NB;
    icon->imageId = 5;
    icon->buttonFlags |= NB::NoCaption;
    nav << icon;
    int w = 0, h = 0;
    icon->calcSizes(w, h);
    EXPECT_EQ(w, 22);
    icon->buttonFlags |= NB::DropDown;
    icon->calcSizes(w, h);
    EXPECT_EQ(w, 33);
    icon->size(w, h);
    EXPECT_TRUE(icon->inDropDownArrowPart(icon->x() + 22, icon->y()));
    EXPECT_FALSE(icon->inDropDownArrowPart(icon->x() + 21, icon->y()));
}

TEST_F(NavigatorTest, OnlyAReleaseInsideClicks)
{
    NB* b = add(40);
    nav.updateSizes();
    int clicks = 0;
    b->callback([](Fl_Widget*, void* d) { ++*static_cast<int*>(d); }, &clicks);
    press(b, FL_PUSH, 10);
    EXPECT_TRUE(b->buttonFlags & NB::Pressed);
    press(b, FL_DRAG, 100);
    EXPECT_FALSE(b->buttonFlags & NB::Pressed);
    EXPECT_TRUE(b->buttonFlags & NB::Hover);
    press(b, FL_RELEASE, 100);
    EXPECT_EQ(clicks, 0);
    press(b, FL_PUSH, 10);
    press(b, FL_DRAG, 100);
    press(b, FL_DRAG, 10);
    press(b, FL_RELEASE, 10);
    EXPECT_EQ(clicks, 1);
}

class EditHost : public Group, public NavigatorEditHost {
public:
    adt::SharedPtr<EditStyle> navigatorEditStyle() const override { return nullptr; }
    bool inputFocused() const override { return false; }
    bool isPopup() const override { return false; }
    bool hovered() const override { return false; }
    int buttonType() const override { return 1; }
    NavigatorButton* btn1() override { return one; }
    NavigatorButton* btn2() override { return two; }
    Navigator* firstNavigator() override { return first; }
    Navigator* secondNavigator() override { return nullptr; }
    NavigatorButton *one = nullptr, *two = nullptr;
    Navigator* first = nullptr;
};

TEST_F(NavigatorTest, StackedEditButtonsKnowTheirHalves)
{
    EditHost host;
    Navigator* n = new Navigator;
    host << n;
    host.first = n;
    host.one = new NB;
    host.two = new NB;
    *n << host.one << host.two;
    unsigned short upper = host.one->collectEditButtonState(host);
    unsigned short lower = host.two->collectEditButtonState(host);
    EXPECT_EQ(upper & (NavigatorStyle::NavEditUpper | NavigatorStyle::NavEditRight),
              NavigatorStyle::NavEditUpper | NavigatorStyle::NavEditRight);
    EXPECT_EQ(lower & (NavigatorStyle::NavEditLower | NavigatorStyle::NavEditRight),
              NavigatorStyle::NavEditLower | NavigatorStyle::NavEditRight);
    EXPECT_NE(dynamic_cast<const EditNavigatorStyle*>(&n->style()), nullptr) << "styled by the edit field";
}

} // namespace
