#pragma once
// Builds a small ".fon" file: a 16-bit Windows executable whose resource
// table holds one raster font (FNT version 2) with the code-page bytes 0x20
// to 0xFF. Letters are solid blocks one column narrower than their advance,
// so that their pixels are easy to predict.
#include <cstdint>
#include <string>
#include <vector>

namespace velt::test {

struct FonGlyphs {
    int height = 8;
    int ascent = 7;
    int spaceWidth = 3;
    int letterWidth = 5;
    // Rows of a letter's block: from `inkTop` to height - 2.
    int inkTop = 1;
};

inline std::vector<unsigned char> buildFon(const FonGlyphs& g = FonGlyphs(), const std::string& face = "Tiny")
{
    std::vector<unsigned char> fnt;
    auto u8 = [&](size_t at, unsigned v) { fnt[at] = (unsigned char)v; };
    auto u16 = [&](size_t at, unsigned v) {
        fnt[at] = (unsigned char)v;
        fnt[at + 1] = (unsigned char)(v >> 8);
    };
    auto u32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++)
            fnt[at + i] = (unsigned char)(v >> (8 * i));
    };
    const int first = 0x20, last = 0xFF, count = last - first + 1;
    const size_t header = 118, table = (size_t)(count + 1) * 4;
    size_t bits = header + table;
    std::vector<int> widths, offsets;
    size_t at = bits;
    for (int c = first; c <= last; c++) {
        int w = c == ' ' ? g.spaceWidth : g.letterWidth;
        widths.push_back(w);
        offsets.push_back((int)at);
        at += (size_t)((w + 7) / 8) * g.height;
    }
    // The sentinel entry after the last character.
    widths.push_back(g.letterWidth);
    offsets.push_back((int)at);
    at += (size_t)((g.letterWidth + 7) / 8) * g.height;
    size_t faceAt = at;
    at += face.size() + 1;
    fnt.assign(at, 0);

    u16(0, 0x200);
    u32(2, (uint32_t)fnt.size());
    const char copyright[] = "test";
    for (size_t i = 0; i < sizeof copyright - 1; i++)
        fnt[6 + i] = (unsigned char)copyright[i];
    u16(66, 0);              // raster
    u16(68, 6);              // points
    u16(70, 96);             // vertical resolution
    u16(72, 96);             // horizontal resolution
    u16(74, (unsigned)g.ascent);
    u16(76, 0);              // internal leading
    u16(78, 0);              // external leading
    u8(80, 0);               // italic
    u8(81, 0);               // underline
    u8(82, 0);               // strike-out
    u16(83, 400);            // weight
    u8(85, 204);             // Russian character set
    u16(86, 0);              // variable width
    u16(88, (unsigned)g.height);
    u8(90, 0x20);            // variable pitch
    u16(91, (unsigned)g.letterWidth);
    u16(93, (unsigned)g.letterWidth);
    u8(95, first);
    u8(96, last);
    u8(97, '?' - first);     // default character
    u8(98, ' ' - first);     // break character
    u16(99, (unsigned)((g.letterWidth + 7) / 8 * 2));
    u32(101, 0);
    u32(105, (uint32_t)faceAt);
    u32(109, 0);
    u32(113, (uint32_t)bits);
    for (size_t i = 0; i < widths.size(); i++) {
        u16(header + i * 4, (unsigned)widths[i]);
        u16(header + i * 4 + 2, (unsigned)offsets[i]);
    }
    for (int c = first; c <= last; c++) {
        if (c == ' ') continue;
        size_t o = (size_t)offsets[(size_t)(c - first)];
        int w = g.letterWidth - 1;
        for (int row = g.inkTop; row <= g.height - 2; row++)
            fnt[o + row] = (unsigned char)(0xFF << (8 - w)); // first stripe only: w <= 8
    }
    for (size_t i = 0; i < face.size(); i++)
        fnt[faceAt + i] = (unsigned char)face[i];

    // The executable: MZ header, NE header, resource table, then the font.
    std::vector<unsigned char> exe(0x100, 0);
    auto e16 = [&](size_t pos, unsigned v) {
        exe[pos] = (unsigned char)v;
        exe[pos + 1] = (unsigned char)(v >> 8);
    };
    exe[0] = 'M';
    exe[1] = 'Z';
    const size_t ne = 0x40;
    exe[0x3C] = (unsigned char)ne;
    exe[ne] = 'N';
    exe[ne + 1] = 'E';
    const size_t resources = 0x40; // relative to the NE header
    e16(ne + 0x24, resources);
    e16(ne + 0x26, resources + 32); // resident names after the table
    const unsigned shift = 4;
    size_t r = ne + resources;
    e16(r, shift);
    e16(r + 2, 0x8008); // fonts
    e16(r + 4, 1);
    const size_t fontAt = 0x100; // a multiple of 1 << shift
    e16(r + 10, (unsigned)(fontAt >> shift));
    e16(r + 12, (unsigned)((fnt.size() + (1u << shift) - 1) >> shift));
    e16(r + 14, 0x1C30);
    e16(r + 16, 0x8001);
    e16(r + 22, 0); // end of types
    exe.insert(exe.end(), fnt.begin(), fnt.end());
    exe.resize(fontAt + (((fnt.size() + 15) >> 4) << 4), 0);
    return exe;
}

} // namespace velt::test
