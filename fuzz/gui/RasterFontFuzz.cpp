// Raster font files (".fon") as they arrive from the server or the disk:
// loading, measuring, drawing and shortening text with whatever the file
// holds.
#include <SDL2/SDL.h>
#include <stdint.h>

#include <exception>

#include "gui_raster_font.h"
#include "gui_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fl_pixel_width = 1;
    adt::MemoryBuffer bytes;
    bytes.Assign(data, size);
    gui::RasterFontOptions options;
    options.leading = 12;
    for (unsigned style : {0u, 1u | 4u | 8u}) {
        gui::RasterFont* font = nullptr;
        try {
            font = gui::rFontFaceCache->getFont("fuzz.fon", &bytes, 12, style, 0, options);
        } catch (const std::exception&) {
            break;
        }
        adt::LongString text("Ag Жж?€");
        int w = 0, h = 0;
        gui::RasterPaintInfo::calcTextSize(font, text, w, h);
        double total = 0, x = 0;
        gui::RasterPaintInfo::calcTextWitdh(font, text, total, x, false);
        char buffer[32] = "Съешь же ещё";
        int length = (int)strlen(buffer);
        gui::RasterPaintInfo::updateForEllipsis(font, buffer, length, (int)sizeof buffer, 20, "...", 3);
        gui::RasterPaintInfo::existUnknownGlyph(font, buffer, (unsigned)length);
        SDL_Surface* target = SDL_CreateRGBSurface(0, 64, 24, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
        if (target) {
            gui::RasterPainter::textOut(target, font, -3, 2, text, 1, 2, 3, 255);
            SDL_FreeSurface(target);
        }
    }
    gui::rFontFileList->Clear();
    return 0;
}
