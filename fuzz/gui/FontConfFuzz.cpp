// Font configuration text as the server sends it ("fonts.ini"): both passes
// over a fresh registry.
#include <stdint.h>

#include <string>

#include "font_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    FontFileType::registerBuiltinFonts();
    fontFileCache.applyDefConf(nullptr, text.c_str(), true);
    fontFileCache.applyFontsConf(nullptr, text.c_str(), true);
    gui::resetFontSystem();
    return 0;
}
