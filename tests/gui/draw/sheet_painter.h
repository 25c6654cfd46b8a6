#pragma once
// A painter over a pixel buffer for sheets that are looked at: text through
// the current font's vector face, shapes through AGG, images blitted.
#include <SDL2/SDL.h>

#include "../fonts/font_fixture.h"
#include "agg_path_storage.h"
#include "font_manager.h"
#include "gui_agg_draw.h"
#include "gui_painter.h"
#include "gui_system.h"
#include "gui_text.h"

namespace velt::test {

class SheetPainter : public paint::Painter {
public:
    SheetPainter(int w, int h) : paint::Painter(false), px(w, h, 255), agg(px.data(), w, h, w * 4) {}

    Pixels px;
    gui::Painter agg;

    agg::rgba8 colour() const { return agg::rgba8(fl_color_r, fl_color_g, fl_color_b, fl_color_a); }
    void fill(agg::path_storage& path)
    {
        agg.ras.reset();
        agg.ras.add_path(path);
        agg.renSolid.color(colour());
        agg::render_scanlines(agg.ras, agg.sl, agg.renSolid);
    }
    void poly(const int* xy, int n, double dx = 0, double dy = 0)
    {
        agg::path_storage p;
        for (int i = 0; i < n; i++)
            i ? p.line_to(xy[2 * i] + dx, xy[2 * i + 1] + dy) : p.move_to(xy[0] + dx, xy[1] + dy);
        p.close_polygon();
        fill(p);
    }
    void primitive(paint::Primitive mode, int* xy, int count, int dx, int dy) override
    {
        if (mode == paint::PRIMITIVE_TRIANGLES)
            for (int i = 0; i + 2 < count; i += 3)
                poly(xy + 2 * i, 3, dx, dy);
        else if (mode == paint::PRIMITIVE_LINES)
            for (int i = 0; i + 1 < count; i += 2)
                line(xy[2 * i] + dx, xy[2 * i + 1] + dy, xy[2 * i + 2] + dx, xy[2 * i + 3] + dy);
        else if (mode == paint::PRIMITIVE_POINTS)
            for (int i = 0; i < count; i++)
                point(xy[2 * i] + dx, xy[2 * i + 1] + dy);
    }
    void point(int x, int y) override
    {
        if (x >= 0 && y >= 0 && x < px.w && y < px.h) agg.pixf.blend_pixel(x, y, colour(), 255);
    }
    void line(int x1, int y1, int x2, int y2) override
    {
        int n = std::max(abs(x2 - x1), abs(y2 - y1));
        for (int i = 0; i <= n; i++)
            point(x1 + (n ? (x2 - x1) * i / n : 0), y1 + (n ? (y2 - y1) * i / n : 0));
    }
    void polylineStrip(const SDL_Point* p, int n) override
    {
        for (int i = 0; i + 1 < n; i++)
            line(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y);
    }
    void lines(const adt::Array<SDL_Point>& p) override { lines(p.data(), (int)p.count()); }
    void lines(const SDL_Point* p, int n) override
    {
        for (int i = 0; i + 1 < n; i += 2)
            line(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y);
    }
    void polylineLoop(const SDL_Point* p, int n) override
    {
        polylineStrip(p, n);
        if (n > 1) line(p[n - 1].x, p[n - 1].y, p[0].x, p[0].y);
    }
    void rect(const SDL_Rect& r) override
    {
        SDL_Point p[] = {{r.x, r.y}, {r.x + r.w - 1, r.y}, {r.x + r.w - 1, r.y + r.h - 1}, {r.x, r.y + r.h - 1}};
        polylineLoop(p, 4);
    }
    void fillRect(const SDL_Rect& r) override
    {
        int xy[] = {r.x, r.y, r.x + r.w, r.y, r.x + r.w, r.y + r.h, r.x, r.y + r.h};
        poly(xy, 4);
    }
    void selectionRect(const SDL_Rect& r) override { fillRect(r); }
    void overRect(const SDL_Rect& r) override { rect(r); }
    void fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) override
    {
        int xy[] = {x1, y1, x2, y2, x3, y3};
        poly(xy, 3);
    }
    void fillTriangle(SDL_Point, unsigned, unsigned char, SDL_Point, unsigned, unsigned char, SDL_Point, unsigned,
                      unsigned char) override {}
    void fillQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override
    {
        int xy[] = {x1, y1, x2, y2, x3, y3, x4, y4};
        poly(xy, 4);
    }
    void arc(int, int, int, int, double, double, bool) override {}
    void image(adt::SharedPtr<gui::SdlSurface> s, int x, int y, int) override
    {
        if (!s || !s->sdl()) return;
        image(s, x, y, s->sdl()->w, s->sdl()->h);
    }
    void image(adt::SharedPtr<gui::SdlSurface> s, int x, int y, int w, int h) override
    {
        if (!s || !s->sdl()) return;
        SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), px.w, px.h, 32, px.w * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
        SDL_Rect r{x, y, w, h};
        SDL_SetSurfaceBlendMode(s->sdl(), SDL_BLENDMODE_BLEND);
        SDL_BlitScaled(s->sdl(), nullptr, dst, &r);
        SDL_FreeSurface(dst);
    }
    void image(adt::SharedPtr<gui::SdlSurface> s, int x, int y, int, int, int w, int h) override { image(s, x, y, w, h); }
    void text(const char* s, int len, int x, int y) override { text(0, s, len, x, y); }
    void text(int, const char* s, int len, int x, int y) override
    {
        Font* f = gui::current_font();
        gui::AggFont* face = f ? f->aggFont() : nullptr;
        if (!face) return;
        agg.textOut(face, s, len, x, y - f->ascent, gui::DRAW_OFFSET_TRIM, 1.0, fl_color_r, fl_color_g, fl_color_b,
                    fl_color_a, 0u);
    }
    void clip(int, int, int, int) override {}
    void unclip() override {}
};

} // namespace velt::test
