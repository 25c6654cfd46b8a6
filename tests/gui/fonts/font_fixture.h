#pragma once
// Shared pieces of the font and painter tests: the built-in font files as the
// build installs them, pixel buffers, and PNG sheets written into the folder
// that VELT_SHEET_DIR names (to look at what was drawn).
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace velt::test {

// The program folder of the build: settings/fonts holds the built-in fonts.
inline std::string buildRoot()
{
#ifdef VELT_TEST_BINARY_DIR
    return VELT_TEST_BINARY_DIR;
#else
    const char* b = getenv("VELT_BINARY_DIR");
    return b ? b : ".";
#endif
}

inline std::string builtinFont(const char* name) { return buildRoot() + "/settings/fonts/" + name; }

// A 32-bit buffer in the painter's byte order (blue, green, red, alpha).
struct Pixels {
    int w, h;
    std::vector<unsigned char> bytes;
    Pixels(int width, int height, unsigned char fill = 0) : w(width), h(height), bytes((size_t)width * height * 4, fill) {}
    unsigned char* data() { return bytes.data(); }
    int stride() const { return w * 4; }
    const unsigned char* at(int x, int y) const { return &bytes[((size_t)y * w + x) * 4]; }
    // Pixels whose alpha is not 0.
    int inked() const
    {
        int n = 0;
        for (size_t i = 3; i < bytes.size(); i += 4)
            n += bytes[i] != 0;
        return n;
    }
    // Leftmost and rightmost columns with ink, -1 when none.
    int firstInkedColumn() const
    {
        for (int x = 0; x < w; x++)
            for (int y = 0; y < h; y++)
                if (at(x, y)[3]) return x;
        return -1;
    }
    int lastInkedColumn() const
    {
        for (int x = w - 1; x >= 0; x--)
            for (int y = 0; y < h; y++)
                if (at(x, y)[3]) return x;
        return -1;
    }
    int firstInkedRow() const
    {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (at(x, y)[3]) return y;
        return -1;
    }
    int lastInkedRow() const
    {
        for (int y = h - 1; y >= 0; y--)
            for (int x = 0; x < w; x++)
                if (at(x, y)[3]) return y;
        return -1;
    }
};

// Writes the buffer as <VELT_SHEET_DIR>/<name>.png over white when the
// variable is set.
inline void saveSheet(const Pixels& p, const char* name)
{
    const char* dir = getenv("VELT_SHEET_DIR");
    if (!dir) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.w, p.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_FillRect(s, nullptr, 0xFFFFFFFF);
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom((void*)p.bytes.data(), p.w, p.h, 32, p.w * 4,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (src) {
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(src, nullptr, s, nullptr);
        SDL_FreeSurface(src);
    }
    IMG_SavePNG(s, (std::string(dir) + "/" + name + ".png").c_str());
    SDL_FreeSurface(s);
}

} // namespace velt::test
