// Menu records and the builder of menus from template lists: separators
// between shown items only, hidden templates left out, nested lists built
// into their own arrays, and the clean-up of hand-made arrays.
#include <gtest/gtest.h>

#include <string>

#include "gui_menu.h"

using namespace gui;

namespace {

MenuItem tpl(int id, const char* text, uint8_t flags = 0)
{
    MenuItem m = {};
    m.id = id;
    m.text = text;
    m.flags = flags;
    return m;
}

// "A|-|B" style picture of a built menu up to its terminator.
std::string picture(const MenuItem* items)
{
    std::string out;
    for (const MenuItem* it = items; it && it->text; it++) {
        if (!out.empty()) out += "|";
        out += it->isSeparator() ? std::string("-") : std::string(it->text);
    }
    return out;
}

std::string picture(const adt::Array<MenuItem>& items)
{
    std::string out;
    for (const MenuItem& it : items) {
        if (!out.empty()) out += "|";
        out += it.isSeparator() ? std::string("-") : std::string(it.text);
    }
    return out;
}

MenuItem A = tpl(1, "A"), B = tpl(2, "B"), C = tpl(3, "C");
MenuItem HIDDEN = tpl(9, "H", MenuItemFlag::Hidden);
MenuItem SEP = *MenuItem::separator();

TEST(MenuItems, SharedItems)
{
    EXPECT_EQ(MenuItem::separator()->id, -1);
    EXPECT_STREQ(MenuItem::separator()->text, "");
    EXPECT_EQ(MenuItem::separator()->flags, MenuItemFlag::Separator);
    EXPECT_EQ(MenuItem::null()->text, nullptr);
    EXPECT_EQ(MenuItem::null()->id, 0);
}

TEST(MenuItems, SeparatorsOnlyStandBetweenShownItems)
{
    struct Case {
        std::vector<const MenuItem*> list;
        const char* built;
    };
    const Case cases[] = {
        {{&A, &SEP, &SEP, &B}, "A|-|B"},
        {{&SEP, &A}, "A"},
        {{&A, &SEP}, "A"},
        {{&SEP, &SEP}, ""},
        {{&A, &SEP, &HIDDEN, &SEP, &B}, "A|-|B"},
        {{&HIDDEN, &SEP, &A, &B}, "A|B"},
    };
    for (const Case& c : cases) {
        std::vector<DynamicMenuItem> list;
        for (const MenuItem* m : c.list)
            list.push_back({m, nullptr});
        list.push_back({nullptr, nullptr});
        DynamicMenuItems menu(list.data());
        MenuItem* built = menu.items();
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(picture(built), c.built);
        for (const MenuItem* it = built; it->text; it++)
            if (it->isSeparator()) {
                EXPECT_EQ(it->id, 0) << "a built separator is not the shared one";
                EXPECT_STREQ(it->text, "");
            }
    }
}

TEST(MenuItems, NestedListsBuildIntoTheirOwnArrays)
{
    DynamicMenuItem inner[] = {{&C, nullptr}, {&SEP, nullptr}, {nullptr, nullptr}};
    DynamicMenuItem outer[] = {{&A, inner}, {&B, nullptr}, {nullptr, nullptr}};
    DynamicMenuItems menu(outer);
    MenuItem* built = menu.items();
    EXPECT_EQ(picture(built), "A|B") << "the nested trailing separator stays in the nested list";
    ASSERT_NE(built[0].submenu, nullptr);
    EXPECT_EQ(picture(built[0].submenu), "C");
    EXPECT_EQ(built[0].submenu, menu.subMenus[0].data());
    EXPECT_EQ(built[1].submenu, nullptr);
    // The built copies are byte copies of the templates, not the templates.
    EXPECT_NE(&built[0], &A);
    EXPECT_EQ(built[0].id, A.id);
}

TEST(MenuItems, InvalidateRebuildsFromChangedTemplates)
{
    MenuItem a = tpl(1, "A"), b = tpl(2, "B");
    DynamicMenuItem list[] = {{&a, nullptr}, {&b, nullptr}, {nullptr, nullptr}};
    DynamicMenuItems menu(list);
    EXPECT_FALSE(menu.items()[1].isDisabled());
    b.flags |= MenuItemFlag::Disabled;
    EXPECT_FALSE(menu.items()[1].isDisabled()) << "the old copy stays until invalidated";
    menu.invalidate();
    EXPECT_TRUE(menu.items()[1].isDisabled());
    menu.clear();
    EXPECT_EQ(menu.items(), nullptr);
    menu.add(list);
    DynamicMenuItems other;
    other.assign(menu);
    EXPECT_EQ(picture(other.items()), "A|B");
    EXPECT_TRUE(menu.built.isEmpty()) << "assign copies the sources, not the build";
}

TEST(MenuItems, AppendKeepsTheSeparatorRulesWithoutATerminator)
{
    DynamicMenuItems menu;
    adt::Array<MenuItem> target;
    menu.pendingSeparator = false;
    for (const MenuItem* m : {&SEP, &A, &SEP, &SEP, &HIDDEN, &B, &SEP})
        menu.append(target, DynamicMenuItem{m, nullptr});
    EXPECT_EQ(picture(target), "A|-|B");
    EXPECT_TRUE(menu.pendingSeparator) << "the trailing one waits for an item that never comes";
}

TEST(MenuItems, ExcessiveSeparatorsAreRemovedFromHandMadeArrays)
{
    struct Case {
        std::vector<MenuItem> in;
        const char* out;
    };
    const Case cases[] = {
        {{SEP, SEP, A}, "A"},
        {{A, SEP, SEP, SEP, B}, "A|-|B"},
        {{A, SEP}, "A|-"},
        {{A, SEP, HIDDEN, SEP, B}, "A|H|-|B"},
        {{HIDDEN, SEP, A}, "H|A"},
    };
    for (const Case& c : cases) {
        adt::Array<MenuItem> items;
        for (const MenuItem& m : c.in)
            items.pushBack(m);
        removeExcessiveSeparators(items);
        EXPECT_EQ(picture(items), c.out);
    }
}

} // namespace
