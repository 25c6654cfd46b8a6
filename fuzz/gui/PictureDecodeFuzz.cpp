// Picture bytes from the server, files and the clipboard: the format is
// told by content, then decoded, drawn off screen, scaled, and a bitmap is
// turned into PNG as a paste does.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <stdint.h>

#include "gui_image_tools.h"
#include "gui_paint_offscreen.h"
#include "gui_surface.h"
#include "gui_system.h"

// SDL keeps its error text in a buffer made on the first error and held to
// the end; making it before the first input keeps it out of the leak checks.
static const int sdlErrorBuffer = SDL_SetError("%s", "");

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fl_pixel_width = 1;
    adt::MemoryBuffer bytes;
    bytes.Assign(data, size);
    // Bytes the system does not recognise go to SDL2_image's own format
    // guessing, GIF and SVG to its readers, and SDL2_image picks its reader
    // by content whatever type it is told. Their faults (a document kept
    // for an SVG without a size, a byte kept for a broken XCF file, a free
    // of foreign memory after a run of broken GIFs) are the library's and
    // are left out here, after the detection has seen every input.
    tools::ImageFormat format = gui::detectImageFormat(bytes.Data(), bytes.Size());
    if (format == tools::IMAGE_UNKNOWN || format == tools::IMAGE_SVG || format == tools::IMAGE_GIF) return 0;
    SDL_RWops* probe = SDL_RWFromConstMem(data, (int)size);
    bool library = probe && (IMG_isSVG(probe) || IMG_isGIF(probe) || IMG_isXCF(probe));
    if (probe) SDL_RWclose(probe);
    if (library) return 0;
    gui::Surface picture;
    picture.setImage(bytes, true);
    if (picture.w() > 0 && picture.h() > 0 && (int64_t)picture.w() * picture.h() < 4096 * 4096) {
        paint::OffScreen target(0, 0, 32, 32);
        paint::PainterScope scope(&target);
        picture.draw(0, 0);
        picture.draw(2, 2, 5, 7);
        picture.draw(1, 1, 1, 1, 4, 4);
        target.image(picture.picture(), 0, 0, 90);
        picture.scaled(0, 0, 8, 8);
    }
    adt::MemoryBuffer png;
    gui::imageToolHooks().bmpToPng(bytes, png);
    return 0;
}
