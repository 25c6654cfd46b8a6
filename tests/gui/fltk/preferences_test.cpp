// The in-memory preference store and the toolkit options read through it.
#include <FL/Fl.H>
#include <FL/Fl_Preferences.H>
#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

TEST(PreferencesTest, ValuesLiveOnlyAsLongAsTheirRoot)
{
    {
        Fl_Preferences root(Fl_Preferences::USER, "velt", "app");
        Fl_Preferences g(root, "a/b");
        g.set("k", 5);
        int v = 0;
        EXPECT_TRUE(g.get("k", v, 0));
        EXPECT_EQ(v, 5);
        EXPECT_TRUE(root.groupExists("a/b"));
        EXPECT_TRUE(g.groupExists("./a"));
    }
    Fl_Preferences again(Fl_Preferences::USER, "velt", "app");
    Fl_Preferences g(again, "a/b");
    int v = 0;
    EXPECT_FALSE(g.get("k", v, 7));
    EXPECT_EQ(v, 7);
    char buf[16] = "x";
    EXPECT_EQ(again.getUserdataPath(buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "x") << "no path is written";
    EXPECT_STREQ(Fl_Preferences::newUUID(), "");
}

TEST(PreferencesTest, TextEscapesRoundTrip)
{
    Fl_Preferences root(Fl_Preferences::SYSTEM, "velt", "app");
    root.set("t", "a\\b");
    char buf[16];
    EXPECT_TRUE(root.get("t", buf, "", sizeof buf));
    EXPECT_STREQ(buf, "a\\b");
    EXPECT_EQ(root.size("t"), 4) << "the stored text is escaped";
    root.set("ctl", "x\n\r\x01\x7f\xd0\xb0");
    char* copy = nullptr;
    root.get("ctl", copy, nullptr);
    EXPECT_STREQ(copy, "x\n\r\x01\x7f\xd0\xb0");
    free(copy);
    EXPECT_EQ(root.size("ctl"), 1 + 2 + 2 + 4 + 4 + 2);
    root.get("missing", buf, "dflt", 3);
    EXPECT_STREQ(buf, "df") << "cut to the buffer";
}

TEST(PreferencesTest, NumbersBinaryGroupsAndEntries)
{
    Fl_Preferences root(Fl_Preferences::USER, "velt", "app");
    root.set("d", 1.5);
    root.set("p", 3.14159, 3);
    double d = 0;
    root.get("d", d, 0);
    EXPECT_EQ(d, 1.5);
    char buf[16];
    root.get("p", buf, "", sizeof buf);
    EXPECT_STREQ(buf, "3.14");
    const unsigned char bytes[3] = {0x00, 0xAB, 0x10};
    root.set("b", bytes, 3);
    root.get("b", buf, "", sizeof buf);
    EXPECT_STREQ(buf, "00ab10");
    unsigned char back[3] = {};
    EXPECT_TRUE(root.get("b", back, nullptr, 0, 3));
    EXPECT_EQ(back[1], 0xAB);
    EXPECT_EQ(root.entries(), 3);
    EXPECT_TRUE(root.deleteEntry("d"));
    EXPECT_FALSE(root.entryExists("d"));
    Fl_Preferences a(root, "one");
    Fl_Preferences b(root, "two");
    EXPECT_EQ(root.groups(), 2);
    EXPECT_STREQ(root.group(0), "two") << "the newest group first";
    Fl_Preferences byIndex(root, 1);
    EXPECT_STREQ(byIndex.name(), "one");
    EXPECT_TRUE(root.deleteGroup("two"));
    EXPECT_EQ(root.groups(), 1);
    EXPECT_STREQ(Fl_Preferences::Name(42u), "42");
    EXPECT_STREQ(Fl_Preferences::Name("g%d-%s", 7, "x"), "g7-x");
}

TEST(PreferencesTest, ToolkitOptionsKeepTheirDefaults)
{
    EXPECT_FALSE(Fl::option(Fl::OPTION_ARROW_FOCUS));
    EXPECT_TRUE(Fl::option(Fl::OPTION_VISIBLE_FOCUS));
    EXPECT_TRUE(Fl::option(Fl::OPTION_DND_TEXT));
    EXPECT_TRUE(Fl::option(Fl::OPTION_SHOW_TOOLTIPS));
    EXPECT_TRUE(Fl::option(Fl::OPTION_FNFC_USES_GTK));
    EXPECT_FALSE(Fl::option((Fl::Fl_Option)7));
}

} // namespace
