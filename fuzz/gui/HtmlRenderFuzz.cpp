// Markup of captions and hints: parsing and layout for boxes of several
// widths, with and without wrapping. The first byte picks the box.
#include <limits.h>
#include <stdint.h>
#include <unistd.h>

#include <string>

#include "font_manager.h"
#include "gui_html_render.h"

namespace {

// The fonts of the build tree: the target lives in <build>/fuzz.
// Fonts and families named by the inputs stay for the run, as in the
// client; a fresh registry now and then keeps the rate steady.
void startFonts()
{
    static int runs = 0;
    if (runs++ % 5000) return;
    gui::resetFontSystem();
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string root = n > 0 ? std::string(exe, (size_t)n) : std::string("./x/y");
    root = root.substr(0, root.rfind('/'));
    root = root.substr(0, root.rfind('/'));
    gui::startFontSystem(root.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 8192) return 0;
    startFonts();
    gui::SimpleHTMLRender r;
    r.str = adt::LongString(reinterpret_cast<const char*>(data + 1), (int)size - 1);
    r.parse(true);
    int w = data[0] & 0x7F, h = 100;
    r.measure(w, h, 21 | (data[0] & 0x80));
    int w2 = 400, h2 = 30;
    r.measure(w2, h2, 21);
    return 0;
}
