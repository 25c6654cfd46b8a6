// A grid of 1,000,000 rows by 20 columns of cached cell texts painted into a
// 1920 x 1080 picture by the software painter, next to painting the same
// text runs straight through the painter in the same run; and scrolling by
// a page at 1,000 and at 1,000,000 rows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "font_manager.h"
#include "gui_draw.h"
#include "gui_grid.h"
#include "gui_paint_offscreen.h"
#include "gui_system.h"

namespace {

constexpr int W = 1920, H = 1080, COLUMNS = 20;

void startFonts()
{
#ifdef VELT_BENCH_BINARY_DIR
    const char* root = VELT_BENCH_BINARY_DIR;
#else
    const char* root = ".";
#endif
    fl_viewport_w = W;
    fl_viewport_h = H;
    fl_pixel_width = 1;
    gui::startFontSystem(root);
}

// Cell texts come from a small table, as a cache of formatted values would
// give them.
struct Texts {
    std::vector<std::string> values;
    Texts()
    {
        for (int i = 0; i < 97; i++)
            values.push_back(i % 3 ? "Итого " + std::to_string(i * 1234 % 100000) + ",50"
                                   : "Контрагент №" + std::to_string(i));
    }
    const std::string& at(int col, int row) const { return values[size_t(row * COLUMNS + col) % values.size()]; }
};

class BenchGrid : public gui::Grid {
public:
    BenchGrid(int rows, const Texts& texts) : gui::Grid(nullptr, false), texts(texts)
    {
        resize(0, 0, W, H);
        for (int c = 0; c < COLUMNS; c++) {
            auto* col = new gui::GridColumn();
            col->title(("Столбец " + std::to_string(c + 1)).c_str());
            col->_width = 93;
            _columns.add(col);
        }
        _indicatorWidth = 12;
        _rowCount = rows;
        relayout(0xff);
        layout();
    }
    void drawDataCell(adt::SharedPtr<gui::GridColumn>&, unsigned char, int col, int row, int x, int y, int w,
                      int h) override
    {
        const std::string& t = texts.at(col, row);
        fl_color(FL_BLACK);
        gui::draw_text(t.c_str(), x + 2, y, w - 4, h, 0x44, false);
        runs++;
    }
    const Texts& texts;
    long runs = 0;
};

void GridFrame(benchmark::State& state)
{
    startFonts();
    Texts texts;
    BenchGrid grid(1000000, texts);
    paint::OffScreen off(0, 0, W, H);
    paint::PainterScope scope(&off);
    grid.internal_draw(); // the text runs are cached from now on
    grid.runs = 0;
    for (auto _ : state) {
        off.clear();
        grid.internal_draw();
        benchmark::DoNotOptimize(off._surface->_sdl->pixels);
    }
    state.counters["cells"] = (double)grid.runs / (double)state.iterations();
}
BENCHMARK(GridFrame)->Unit(benchmark::kMillisecond);

// The peer: the same text runs at the same places, straight to the painter.
void SameTextRunsDirect(benchmark::State& state)
{
    startFonts();
    Texts texts;
    BenchGrid grid(1000000, texts);
    struct Run {
        const std::string* text;
        int x, y, w, h;
    };
    std::vector<Run> runs;
    for (int row = 0; row < grid.visibleRows() + 1; row++)
        for (int col = 0; col < COLUMNS; col++) {
            int x, y, w, h;
            if (grid.cellRect(col, row, x, y, w, h) && x < W && y < H)
                runs.push_back({&texts.at(col, row), x + 2, y, w - 4, h});
        }
    paint::OffScreen off(0, 0, W, H);
    paint::PainterScope scope(&off);
    fl_font(grid.labelfont(), grid.labelsize());
    for (const Run& r : runs)
        gui::draw_text(r.text->c_str(), r.x, r.y, r.w, r.h, 0x44, false);
    for (auto _ : state) {
        off.clear();
        fl_color(FL_BLACK);
        for (const Run& r : runs)
            gui::draw_text(r.text->c_str(), r.x, r.y, r.w, r.h, 0x44, false);
        benchmark::DoNotOptimize(off._surface->_sdl->pixels);
    }
    state.counters["cells"] = (double)runs.size();
}
BENCHMARK(SameTextRunsDirect)->Unit(benchmark::kMillisecond);

// Scrolling down by a page and back to the top again, without painting.
void ScrollByPage(benchmark::State& state)
{
    startFonts();
    Texts texts;
    BenchGrid grid((int)state.range(0), texts);
    int pos = 0;
    for (auto _ : state) {
        pos += grid.vertVisible;
        if (pos >= grid.vertTotal - grid.vertVisible) pos = 0;
        grid.doVertScroll(pos);
        benchmark::DoNotOptimize(grid.topRow());
    }
}
BENCHMARK(ScrollByPage)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The same with the frame painted after each scroll.
void ScrollByPageAndPaint(benchmark::State& state)
{
    startFonts();
    Texts texts;
    BenchGrid grid((int)state.range(0), texts);
    paint::OffScreen off(0, 0, W, H);
    paint::PainterScope scope(&off);
    grid.internal_draw();
    int pos = 0;
    for (auto _ : state) {
        pos += grid.vertVisible;
        if (pos >= grid.vertTotal - grid.vertVisible) pos = 0;
        grid.doVertScroll(pos);
        off.clear();
        grid.internal_draw();
    }
}
BENCHMARK(ScrollByPageAndPaint)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
