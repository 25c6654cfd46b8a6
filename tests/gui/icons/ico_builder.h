#pragma once
// ICO files built byte by byte for the decoder tests.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "global_image_list.h"

namespace velt::test {

struct IcoImage {
    int w, h;         // 0 means 256 in the directory
    int bits;
    std::vector<uint8_t> palette; // 4 bytes an entry
    std::vector<uint8_t> rows;    // bottom row first, padded to 4 bytes
    std::vector<uint8_t> raw;     // a whole image (e.g. PNG) instead of a bitmap
};

inline void put16(std::vector<uint8_t>& b, unsigned v)
{
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
inline void put32(std::vector<uint8_t>& b, unsigned v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

inline std::vector<uint8_t> buildIco(const std::vector<IcoImage>& images)
{
    std::vector<std::vector<uint8_t>> data;
    for (const IcoImage& im : images) {
        if (!im.raw.empty()) {
            data.push_back(im.raw);
            continue;
        }
        std::vector<uint8_t> d;
        put32(d, 40);
        put32(d, im.w ? im.w : 256);
        put32(d, 2 * (im.h ? im.h : 256));
        put16(d, 1);
        put16(d, im.bits);
        for (int i = 0; i < 6; i++)
            put32(d, 0);
        d.insert(d.end(), im.palette.begin(), im.palette.end());
        d.insert(d.end(), im.rows.begin(), im.rows.end());
        data.push_back(d);
    }
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, 1);
    put16(out, (unsigned)images.size());
    unsigned offset = 6 + 16 * (unsigned)images.size();
    for (size_t i = 0; i < images.size(); i++) {
        out.push_back((uint8_t)images[i].w);
        out.push_back((uint8_t)images[i].h);
        out.push_back(0);
        out.push_back(0);
        put16(out, 1);
        put16(out, images[i].bits);
        put32(out, (unsigned)data[i].size());
        put32(out, offset);
        offset += (unsigned)data[i].size();
    }
    for (auto& d : data)
        out.insert(out.end(), d.begin(), d.end());
    return out;
}

// A 32-bit image of one colour (blue, green, red, alpha).
inline IcoImage solid(int edge, uint8_t b, uint8_t g, uint8_t r, uint8_t a = 255)
{
    IcoImage im{edge & 0xFF, edge & 0xFF, 32, {}, {}, {}};
    for (int i = 0; i < edge * edge; i++) {
        im.rows.push_back(b);
        im.rows.push_back(g);
        im.rows.push_back(r);
        im.rows.push_back(a);
    }
    return im;
}

inline IconDef defOf(const std::vector<uint8_t>& ico, const std::string& svg = std::string())
{
    return IconDef{0, ico.empty() ? nullptr : ico.data(), ico.size(), svg.empty() ? nullptr : svg.c_str(), svg.size()};
}

} // namespace velt::test
