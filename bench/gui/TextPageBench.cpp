// A page of text (60 lines of 100 mixed Latin and Cyrillic characters) drawn
// by the software painter from a warm glyph cache, in both stored forms,
// against the same glyphs rendered by FreeType and blended with AGG without
// any cache, in the same run. Reports glyphs per second and the glyph
// cache's memory for the page.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <FL/fl_utf8.h>

#include <string>
#include <vector>

#include "agg_renderer_base.h"
#include "agg_scanline_u.h"
#include "gui_agg_draw.h"

namespace {

const int kLines = 60, kColumns = 100, kHeight = 13, kWidth = 900, kLineStep = 16;

std::string fontPath() { return std::string(VELT_BENCH_BINARY_DIR) + "/settings/fonts/PTS55E.ttf"; }

// Deterministic lines mixing Latin and Cyrillic words.
const std::vector<std::string>& page()
{
    static std::vector<std::string> lines;
    if (!lines.empty()) return lines;
    const char* words[] = {"Счёт",  "invoice", "поставщика", "total",   "оплачен", "2024",  "договор", "amount",
                           "Итого:", "client",  "склад",      "order",   "№17",     "ООО",   "payment", "Ромашка",
                           "НДС",   "value",   "отгрузка",   "status",  "дата",    "report", "код",     "Ёжик"};
    unsigned seed = 7;
    for (int l = 0; l < kLines; l++) {
        std::string line;
        int chars = 0;
        while (chars < kColumns) {
            seed = seed * 1103515245u + 12345u;
            const char* w = words[(seed >> 16) % (sizeof words / sizeof *words)];
            std::string word = chars ? std::string(" ") + w : w;
            int n = fl_utf_nb_char((const unsigned char*)word.c_str(), (int)word.size());
            if (chars + n > kColumns) {
                n = kColumns - chars;
                word = std::string((size_t)n, '.');
            }
            line += word;
            chars += n;
        }
        lines.push_back(line);
    }
    return lines;
}

gui::AggFont* font(bool outline)
{
    gui::FontOptions o;
    o.outline = outline;
    std::string path = fontPath();
    return gui::fontFaceCache.getFont(o, path.c_str(), nullptr, outline ? 1 : 2, 0, kHeight, 0, false);
}

size_t glyphMemory(gui::AggFont* f)
{
    size_t bytes = 0;
    f->glyphs.forEach([&](gui::GlyphCache* g) { bytes += sizeof(gui::GlyphCache) + g->data.capacity(); });
    return bytes + (size_t)f->glyphs.BucketCount() * sizeof(void*);
}

void cached(benchmark::State& state, bool outline)
{
    std::vector<unsigned char> px((size_t)kWidth * kLines * kLineStep * 4);
    gui::Painter p(px.data(), kWidth, kLines * kLineStep, kWidth * 4);
    gui::AggFont* f = font(outline);
    auto draw = [&] {
        int y = 0;
        for (const std::string& l : page()) {
            p.textOut(f, l.c_str(), (int)l.size(), 2, y, gui::DRAW_OFFSET_TRIM, 1.0, (uint8_t)0, (uint8_t)0, (uint8_t)0,
                      (uint8_t)255, 0u);
            y += kLineStep;
        }
    };
    draw(); // warm
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
    state.counters["glyphs/s"] =
        benchmark::Counter((double)kLines * kColumns * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["cacheKiB"] = (double)glyphMemory(f) / 1024.0;
    state.counters["glyphs"] = f->glyphs.Count();
}

void BM_PageCachedOutlines(benchmark::State& state) { cached(state, true); }
void BM_PageCachedCoverage(benchmark::State& state) { cached(state, false); }

// FreeType loads and renders every glyph; AGG blends its coverage rows.
void BM_PageUncachedFreeTypeAgg(benchmark::State& state)
{
    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face face;
    FT_New_Face(lib, fontPath().c_str(), 0, &face);
    FT_Set_Char_Size(face, 0, kHeight * 64, 0, 0);
    std::vector<unsigned char> px((size_t)kWidth * kLines * kLineStep * 4);
    agg::rendering_buffer rb(px.data(), kWidth, kLines * kLineStep, kWidth * 4);
    gui::PixelFormatRGB pf(rb);
    agg::renderer_base<gui::PixelFormatRGB> ren(pf);
    const agg::rgba8 black(0, 0, 0, 255);
    int ascent = (int)(face->size->metrics.ascender >> 6);
    for (auto _ : state) {
        int y = ascent;
        for (const std::string& l : page()) {
            const char* s = l.c_str();
            const char* end = s + l.size();
            int pen = 2 << 6;
            while (s < end) {
                int n = 1;
                unsigned code = fl_utf8decode(s, end, &n);
                s += n;
                if (FT_Load_Char(face, code, FT_LOAD_TARGET_LIGHT | FT_LOAD_RENDER)) continue;
                FT_Bitmap& b = face->glyph->bitmap;
                int x0 = (pen >> 6) + face->glyph->bitmap_left, y0 = y - face->glyph->bitmap_top;
                for (unsigned r = 0; r < b.rows; r++)
                    ren.blend_solid_hspan(x0, y0 + (int)r, (int)b.width, black, b.buffer + r * b.pitch);
                pen += (int)face->glyph->advance.x;
            }
            y += kLineStep;
        }
        benchmark::ClobberMemory();
    }
    state.counters["glyphs/s"] =
        benchmark::Counter((double)kLines * kColumns * state.iterations(), benchmark::Counter::kIsRate);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

BENCHMARK(BM_PageCachedOutlines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageCachedCoverage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageUncachedFreeTypeAgg)->Unit(benchmark::kMillisecond);

} // namespace
