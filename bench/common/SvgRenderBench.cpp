// Icons per second: the system's SVG renderer against librsvg, both parsing
// and rasterising each of 50 varied icons per round, at 16, 32 and 256 pixels.
#include "common/svg_renderer.h"

#include <benchmark/benchmark.h>
#include <librsvg/rsvg.h>

#include <string>
#include <vector>

namespace {

std::string icon(int i)
{
    auto n = [&](int k, int mod) { return std::to_string((i * 7 + k * 13) % mod); };
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">";
    s += "<style>.c" + std::to_string(i % 3) + "{fill:#" + (i % 2 ? "3a6ea5" : "c0392b") + ";_color:color}</style>";
    s += "<defs><linearGradient id=\"l\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"><stop offset=\"0\" stop-color=\"#fff\"/>"
         "<stop offset=\"1\" stop-color=\"#2c3e50\"/></linearGradient>"
         "<radialGradient id=\"r\"><stop offset=\"0\" stop-color=\"#ff0\"/><stop offset=\"1\" stop-color=\"#f80\" stop-opacity=\"0.5\"/></radialGradient></defs>";
    switch (i % 5) {
    case 0:
        s += "<rect x=\"2\" y=\"2\" width=\"28\" height=\"28\" rx=\"" + n(1, 8) + "\" fill=\"url(#l)\" stroke=\"#222\"/>";
        s += "<path class=\"c" + std::to_string(i % 3) + "\" d=\"M8 16 L14 22 L25 9\" fill=\"none\" stroke=\"#0a0\" stroke-width=\"3\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>";
        break;
    case 1:
        s += "<circle cx=\"16\" cy=\"16\" r=\"" + std::to_string(10 + i % 5) + "\" fill=\"url(#r)\"/>";
        s += "<g transform=\"rotate(" + n(2, 90) + " 16 16)\"><rect x=\"14\" y=\"3\" width=\"4\" height=\"26\" class=\"c1\"/></g>";
        break;
    case 2:
        s += "<path d=\"M4 28 C4 10 10 4 28 4 A12 12 0 0 1 16 28 Z\" fill=\"#8e44ad\" opacity=\"0.8\"/>";
        s += "<polyline points=\"2,30 8,20 14,26 20,12 26,18 30,6\" fill=\"none\" stroke=\"#e67e22\" stroke-width=\"2\" stroke-dasharray=\"3 2\"/>";
        break;
    case 3:
        s += "<g opacity=\"0.9\" transform=\"translate(" + n(3, 4) + " 0) scale(0.9)\">";
        for (int k = 0; k < 6; ++k)
            s += "<rect x=\"" + std::to_string(2 + k * 5) + "\" y=\"" + std::to_string(30 - (k + 1) * 4) + "\" width=\"4\" height=\""
                + std::to_string((k + 1) * 4) + "\" class=\"c" + std::to_string(k % 3) + "\"/>";
        s += "</g><line x1=\"1\" y1=\"31\" x2=\"31\" y2=\"31\" stroke=\"#000\"/>";
        break;
    default:
        s += "<ellipse cx=\"16\" cy=\"12\" rx=\"12\" ry=\"8\" fill=\"#95a5a6\" stroke=\"#34495e\" stroke-width=\"1.5\"/>";
        s += "<path d=\"M6 20 Q16 34 26 20 T30 16\" fill=\"none\" stroke=\"#16a085\" stroke-width=\"2.5\" stroke-linejoin=\"bevel\"/>";
        s += "<polygon points=\"16,2 19,10 28,10 21,15 24,24 16,19 8,24 11,15 4,10 13,10\" fill=\"#f1c40f\" fill-rule=\"evenodd\"/>";
        break;
    }
    s += "</svg>";
    return s;
}

const std::vector<std::string>& icons()
{
    static const std::vector<std::string> all = [] {
        std::vector<std::string> v;
        for (int i = 0; i < 50; ++i)
            v.push_back(icon(i));
        return v;
    }();
    return all;
}

void BM_renderSVG(benchmark::State& state)
{
    const unsigned side = (unsigned)state.range(0);
    std::vector<unsigned char> px((size_t)side * side * 4);
    for (auto _ : state) {
        for (const std::string& text : icons()) {
            bool ok = renderSVG(adt::LongString(text.c_str(), (int)text.size()), px.data(), side, side, (int)side * 4);
            benchmark::DoNotOptimize(ok);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)icons().size());
}

void BM_librsvg(benchmark::State& state)
{
    const int side = (int)state.range(0);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    for (auto _ : state) {
        for (const std::string& text : icons()) {
            RsvgHandle* h = rsvg_handle_new_from_data((const guint8*)text.data(), text.size(), nullptr);
            cairo_t* cr = cairo_create(surface);
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            RsvgRectangle viewport { 0, 0, (double)side, (double)side };
            gboolean ok = rsvg_handle_render_document(h, cr, &viewport, nullptr);
            benchmark::DoNotOptimize(ok);
            cairo_destroy(cr);
            g_object_unref(h);
        }
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(state.iterations() * (int64_t)icons().size());
}

} // namespace

BENCHMARK(BM_renderSVG)->Arg(16)->Arg(32)->Arg(256);
BENCHMARK(BM_librsvg)->Arg(16)->Arg(32)->Arg(256);
