// Colours stored by the older designer and toolkit colours.
#include <FL/Enumerations.H>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "gui_draw.h"

namespace {

// What a call prints on standard output.
template <class F>
std::string printed(F f)
{
    fflush(stdout);
    char path[] = "/tmp/colours-XXXXXX";
    int fd = mkstemp(path);
    int saved = dup(1);
    dup2(fd, 1);
    f();
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::string out;
    char buf[256];
    lseek(fd, 0, SEEK_SET);
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        out.append(buf, (size_t)n);
    close(fd);
    unlink(path);
    return out;
}

TEST(StoredColours, OneArgument)
{
    EXPECT_EQ(gui::delphi2fltk_color(0x000000FFu), 0xFF000000u);
    EXPECT_EQ(gui::delphi2fltk_color(0x00FF0000u), 0x0000FF00u);
    EXPECT_EQ(gui::delphi2fltk_color(0x1FFFFFFFu), 0xFFFFFF1Fu);
    EXPECT_EQ(gui::delphi2fltk_color(0x20000000u), 0x01010000u);
    EXPECT_EQ(gui::delphi2fltk_color(0xFF00000Du), 0x3399FF00u);
    EXPECT_EQ(gui::delphi2fltk_color(0xFF00001Cu), 0xD7E4F200u);
    EXPECT_EQ(gui::delphi2fltk_color(0xFFFFFFFFu), 0u);
    unsigned c = 1;
    EXPECT_EQ(printed([&] { c = gui::delphi2fltk_color(0xFF000019u); }),
              "Error: bad color=FF000019, return Colors::clBlack\n");
    EXPECT_EQ(c, 0u);
}

TEST(StoredColours, FlagAndDefaultForms)
{
    bool sys = false;
    unsigned char alpha = 1;
    EXPECT_EQ(gui::delphi2fltk_color(0xFF000019u, sys, alpha), 0x19000000u);
    EXPECT_FALSE(sys);
    EXPECT_EQ(alpha, 0xFF);
    EXPECT_EQ(gui::delphi2fltk_color(0x80FF0000u, sys, alpha), 0x0000FF00u);
    EXPECT_EQ(alpha, 0x80);
    EXPECT_EQ(gui::delphi2fltk_color(0xFF000005u, sys, alpha), 0xFFFFFF00u);
    EXPECT_TRUE(sys);
    EXPECT_EQ(alpha, 0);

    const std::string bad = "Error: bad color=80FF0000, return Colors::clBlack\n";
    unsigned c = 1;
    EXPECT_EQ(printed([&] { c = gui::delphi2fltk_color(0x80FF0000u, 0x000000FFu, 0xFF000000u); }), bad + bad);
    EXPECT_EQ(c, 0u);
    // Equal to the stored default: the toolkit default, without conversion.
    EXPECT_EQ(printed([&] { c = gui::delphi2fltk_color(0x7Au << 24, 0x7Au << 24, 0x12345600u); }), "");
    EXPECT_EQ(c, 0x12345600u);
    // A colour that converts to the default's colour gives the toolkit default.
    EXPECT_EQ(gui::delphi2fltk_color(0xFF000008u, 0x00000000u, 0x11111100u), 0x11111100u);
    EXPECT_EQ(gui::delphi2fltk_color(0x20000000u, 0xFF000000u, 0x11111100u), 0x01010000u);
    EXPECT_EQ(gui::delphi2fltk_color(0x000000FFu, 0x1FFFFFFFu, 0x11111100u), 0xFF000000u);
}

TEST(StoredColours, BackToStored)
{
    EXPECT_EQ(gui::fltk2delphi_color(0u), 0u);
    EXPECT_EQ(gui::fltk2delphi_color(0xFFFFFF00u), 0x00FFFFFFu);
    EXPECT_EQ(gui::fltk2delphi_color(0xFFFFFF1Fu), 0x1FFFFFFFu);
    EXPECT_EQ(gui::fltk2delphi_sysColor(0u), 0xFF000008u);
    EXPECT_EQ(gui::fltk2delphi_sysColor(0xFFFFFF00u), 0xFF000005u);
    EXPECT_EQ(gui::fltk2delphi_sysColor(0x01010000u), 0x20000000u);
    EXPECT_EQ(gui::fltk2delphi_sysColor(gui::delphi2fltk_color(0xFF00000Du)), 0xFF00000Du);
    EXPECT_EQ(gui::fltk2delphi_sysColor(0x12345600u), 0x00563412u);
    EXPECT_EQ(gui::fltk2delphi_sysColor(FL_WHITE), 0xFF000005u) << "colour-map indices through their value";
    EXPECT_EQ(gui::fltk2delphi_color(FL_RED), 0x000000FFu);
}

} // namespace
