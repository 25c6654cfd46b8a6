#pragma once
// Shared pieces of the painter tests: the font registry over the build's
// fonts, reading pixels of surfaces, colours, and PNG files of what was
// drawn (written into VELT_SHEET_DIR when it is set).
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "font_manager.h"
#include "gui_surface.h"
#include "gui_system.h"
#include "gui_text.h"

namespace velt::test {

inline std::string buildRoot()
{
#ifdef VELT_TEST_BINARY_DIR
    return VELT_TEST_BINARY_DIR;
#else
    const char* b = getenv("VELT_BINARY_DIR");
    return b ? b : ".";
#endif
}

// Text surfaces are limited by the window's size.
inline void startFonts()
{
    if (fl_viewport_w < 1920) fl_viewport_w = 1920;
    if (fl_viewport_h < 1080) fl_viewport_h = 1080;
    setenv("FONTCONFIG_FILE", (buildRoot() + "/test-fonts/fonts.conf").c_str(), 1);
    gui::resetFontSystem();
    gui::startFontSystem(buildRoot().c_str());
}

inline void setColour(int r, int g, int b, int a = 255)
{
    fl_color_r = (unsigned char)r;
    fl_color_g = (unsigned char)g;
    fl_color_b = (unsigned char)b;
    fl_color_a = (unsigned char)a;
}

struct Px {
    int r, g, b, a;
    bool operator==(const Px& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
inline std::ostream& operator<<(std::ostream& os, const Px& p)
{
    return os << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// A pixel of a 32-bit surface in any of SDL's layouts.
inline Px pixelOf(SDL_Surface* s, int x, int y)
{
    Uint32 v = 0;
    const Uint8* p = (const Uint8*)s->pixels + (size_t)y * s->pitch + (size_t)x * s->format->BytesPerPixel;
    memcpy(&v, p, s->format->BytesPerPixel);
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    return Px{r, g, b, a};
}

inline SDL_Surface* argbSurface(int w, int h, Uint32 fill)
{
    SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    SDL_FillRect(s, nullptr, fill);
    return s;
}

inline adt::SharedPtr<gui::SdlSurface> shared(SDL_Surface* s)
{
    return adt::SharedPtr<gui::SdlSurface>(new gui::SdlSurface(s));
}

// Saves the surface over white, enlarged `zoom` times, as
// <VELT_SHEET_DIR>/<name>.png.
inline void saveSheet(SDL_Surface* s, const std::string& name, int zoom = 1)
{
    const char* dir = getenv("VELT_SHEET_DIR");
    if (!dir || !s) return;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, s->w * zoom, s->h * zoom, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(out, nullptr, 0xFFFFFFFF);
    SDL_BlendMode mode;
    SDL_GetSurfaceBlendMode(s, &mode);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    SDL_BlitScaled(s, nullptr, out, nullptr);
    SDL_SetSurfaceBlendMode(s, mode);
    IMG_SavePNG(out, (std::string(dir) + "/" + name + ".png").c_str());
    SDL_FreeSurface(out);
}

} // namespace velt::test
