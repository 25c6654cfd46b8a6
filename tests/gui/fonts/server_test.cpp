// Font files, the server's font configuration and icons requested from the
// stand-in application server through the connection's request tasks.
#include <FL/Enumerations.H>

#include "../../net/NetTestSupport.h"
#include "font_fixture.h"
#include "font_manager.h"
#include "global_image_list.h"
#include "gui_system.h"

using namespace velt::test;

namespace {

std::string fileBytes(const std::string& path)
{
    std::string s;
    FILE* f = fopen(path.c_str(), "rb");
    char buf[65536];
    size_t n;
    while (f && (n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    if (f) fclose(f);
    return s;
}

class ServerFontsTest : public nettest::StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        setenv("FONTCONFIG_FILE", (buildRoot() + "/test-fonts/fonts.conf").c_str(), 1);
        fl_pixel_width = 1;
        gui::resetFontSystem();
        globalImageList.reset();
        gui::iconCollection().clear();
        gui::startFontSystem(buildRoot().c_str());
    }
    void TearDown() override
    {
        gui::resetFontSystem();
        globalImageList.reset();
        gui::iconCollection().clear();
        StandinTest::TearDown();
    }
};

TEST_F(ServerFontsTest, FontsAndIconsArriveThroughRequestTasks)
{
    standin::Server& s = startServer();
    std::vector<std::string> asked;
    s.handle(557, [&](standin::Context& c) {
        std::string name;
        for (const standin::Element& e : standin::parseElements(c.request().body))
            if (e.tag == 2) name = e.payload;
        asked.push_back(name);
        std::string out;
        if (name == "fonts.ini")
            standin::appendElement(out, 3, std::string("[srv.ttf]\nname=Server Font\n"));
        else if (name == "srv.ttf")
            standin::appendElement(out, 3, fileBytes("/usr/share/fonts/truetype/lato/Lato-Regular.ttf"));
        else
            standin::appendElement(out, 1, standin::encodeUtf8Text("Нет такого файла"));
        c.chunk(out);
        c.result();
    });
    s.handle(563, [&](standin::Context& c) {
        std::string out;
        for (const standin::Element& e : standin::parseElements(c.request().body)) {
            if (e.tag != 1 || standin::valueOf<int32_t>(e) != 70001) continue;
            standin::appendValue<int32_t>(out, 1, 70001);
            standin::appendElement(out, 3, std::string("<svg width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\"/></svg>"));
        }
        c.chunk(out);
        c.result();
    });
    ASSERT_TRUE(login(s));

    fontFileCache.loadConf();
    ASSERT_TRUE(run([] { return fontFileCache.confAnswered; }));
    ASSERT_NE(FontFileType::fontFileType("server font", 0), nullptr);

    bool pending = false;
    int n = gui::get_font("Server Font", 10, (uint8_t)0, pending);
    EXPECT_TRUE(pending);
    ASSERT_TRUE(run([&] {
        bool waiting = true;
        adt::LongString error;
        return FontFileType::getResultLoader("srv.ttf", waiting, error) && !waiting;
    }));
    gui::get_font("Server Font", 10, (uint8_t)0, pending);
    EXPECT_FALSE(pending);
    EXPECT_STREQ(fontCache.getFont(n)->aggFont()->face->family_name, "Lato");

    EXPECT_EQ(globalImageList.getDataImageFromCache(70001, 16, false, nullptr), nullptr);
    EXPECT_EQ(globalImageList.getDataImageFromCache(70002, 16, false, nullptr), nullptr);
    globalImageList.getIconsFromServer();
    ASSERT_TRUE(run([] { return !globalImageList.loading; }));
    EXPECT_NE(globalImageList.getDataImageFromCache(70001, 16, false, nullptr), nullptr);
    EXPECT_EQ(globalImageList.getDataImageFromCache(70002, 16, false, nullptr), nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"fonts.ini", "srv.ttf"}));
}

} // namespace
