#pragma once
// A small rasteriser of recorded painter calls, for looking at what widgets
// draw without a real painter: lines, rectangles, primitives, arcs and pies,
// with text shown as blocks of ink.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "support/RecordingPainter.h"

namespace velt::test {

class Raster {
public:
    Raster(int w, int h) : w_(w), h_(h), px_(size_t(w * h), 0xffffffffu) {}

    void run(const std::vector<PaintCall>& calls)
    {
        for (const PaintCall& c : calls)
            apply(c);
    }
    uint32_t at(int x, int y) const { return px_[size_t(y * w_ + x)]; }
    bool dark(int x, int y) const { return (at(x, y) & 0xff) < 200; }
    bool save(const char* file)
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px_.data(), w_, h_, 32, w_ * 4, SDL_PIXELFORMAT_ARGB8888);
        bool ok = s && IMG_SavePNG(s, file) == 0;
        SDL_FreeSurface(s);
        return ok;
    }

private:
    void plot(int x, int y)
    {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        if (clip_ && (x < cx_ || y < cy_ || x >= cx_ + cw_ || y >= cy_ + ch_)) return;
        px_[size_t(y * w_ + x)] = colour_;
    }
    void line(int x0, int y0, int x1, int y1)
    {
        int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            plot(x0, y0);
            if (x0 == x1 && y0 == y1) break;
            int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    void triangle(double x0, double y0, double x1, double y1, double x2, double y2)
    {
        int minx = int(std::floor(std::min({x0, x1, x2}))), maxx = int(std::ceil(std::max({x0, x1, x2})));
        int miny = int(std::floor(std::min({y0, y1, y2}))), maxy = int(std::ceil(std::max({y0, y1, y2})));
        double area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
        if (area == 0) return;
        for (int y = miny; y <= maxy; y++)
            for (int x = minx; x <= maxx; x++) {
                double px = x + 0.5, py = y + 0.5;
                double a = ((x1 - px) * (y2 - py) - (x2 - px) * (y1 - py)) / area;
                double b = ((x2 - px) * (y0 - py) - (x0 - px) * (y2 - py)) / area;
                double c = 1 - a - b;
                if (a >= 0 && b >= 0 && c >= 0) plot(x, y);
            }
    }
    void arc(const std::vector<double>& a, bool pie)
    {
        double x = a[0], y = a[1], w = a[2], h = a[3], start = a[4], sweep = a[5];
        double cx = x + w / 2, cy = y + h / 2, rx = w / 2, ry = h / 2;
        if (pie) {
            for (int py = int(y); py <= int(y + h); py++)
                for (int px = int(x); px <= int(x + w); px++) {
                    double dx = (px + 0.5 - cx) / rx, dy = (py + 0.5 - cy) / ry;
                    if (dx * dx + dy * dy > 1) continue;
                    double ang = std::atan2(-dy, dx) * 180 / M_PI;
                    double rel = std::fmod(std::fmod(ang - start, 360) + 360, 360);
                    if (std::fabs(sweep) >= 360 || (sweep >= 0 ? rel <= sweep : 360 - rel <= -sweep)) plot(px, py);
                }
            return;
        }
        int steps = 360;
        for (int i = 0; i <= steps; i++) {
            double ang = (start + sweep * i / steps) * M_PI / 180;
            plot(int(std::lround(cx + rx * std::cos(ang))), int(std::lround(cy - ry * std::sin(ang))));
        }
    }
    void apply(const PaintCall& c)
    {
        colour_ = 0xff000000u | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
        const std::vector<double>& a = c.args;
        if (c.op == "clip") {
            clip_ = true;
            cx_ = int(a[0]);
            cy_ = int(a[1]);
            cw_ = int(a[2]);
            ch_ = int(a[3]);
        } else if (c.op == "unclip") {
            clip_ = false;
        } else if (c.op == "point") {
            plot(int(a[0]), int(a[1]));
        } else if (c.op == "line") {
            line(int(a[0]), int(a[1]), int(a[2]), int(a[3]));
        } else if (c.op == "fillRect") {
            for (int y = int(a[1]); y < int(a[1] + a[3]); y++)
                for (int x = int(a[0]); x < int(a[0] + a[2]); x++)
                    plot(x, y);
        } else if (c.op == "rect") {
            int x = int(a[0]), y = int(a[1]), w = int(a[2]), h = int(a[3]);
            line(x, y, x + w - 1, y);
            line(x + w - 1, y, x + w - 1, y + h - 1);
            line(x + w - 1, y + h - 1, x, y + h - 1);
            line(x, y + h - 1, x, y);
        } else if (c.op == "polylineStrip" || c.op == "polylineLoop") {
            int n = int(a[0]);
            for (int i = 0; i + 1 < n; i++)
                line(int(a[1 + 2 * i]), int(a[2 + 2 * i]), int(a[3 + 2 * i]), int(a[4 + 2 * i]));
            if (c.op == "polylineLoop" && n > 2) line(int(a[2 * n - 1]), int(a[2 * n]), int(a[1]), int(a[2]));
        } else if (c.op == "primitive") {
            int mode = int(a[0]), n = int(a[1]);
            double dx = a[2], dy = a[3];
            auto X = [&](int i) { return a[4 + 2 * i] + dx; };
            auto Y = [&](int i) { return a[5 + 2 * i] + dy; };
            switch (mode) {
            case 0:
                for (int i = 0; i < n; i++)
                    plot(int(X(i)), int(Y(i)));
                break;
            case 1:
                for (int i = 0; i + 1 < n; i += 2)
                    line(int(X(i)), int(Y(i)), int(X(i + 1)), int(Y(i + 1)));
                break;
            case 2:
            case 3:
                for (int i = 0; i + 1 < n; i++)
                    line(int(X(i)), int(Y(i)), int(X(i + 1)), int(Y(i + 1)));
                if (mode == 2 && n > 2) line(int(X(n - 1)), int(Y(n - 1)), int(X(0)), int(Y(0)));
                break;
            case 4:
                for (int i = 0; i + 2 < n; i += 3)
                    triangle(X(i), Y(i), X(i + 1), Y(i + 1), X(i + 2), Y(i + 2));
                break;
            case 5:
                for (int i = 0; i + 2 < n; i++)
                    triangle(X(i), Y(i), X(i + 1), Y(i + 1), X(i + 2), Y(i + 2));
                break;
            case 6:
                for (int i = 1; i + 1 < n; i++)
                    triangle(X(0), Y(0), X(i), Y(i), X(i + 1), Y(i + 1));
                break;
            }
        } else if (c.op == "pie" || c.op == "arc") {
            arc(a, c.op == "pie");
        } else if (c.op == "text" && textHeight > 0) {
            // Text shows as one block per character, over the baseline.
            int n = 0;
            for (unsigned char ch : c.text)
                n += (ch & 0xC0) != 0x80;
            int cw = textHeight / 2;
            for (int i = 0; i < n; i++)
                for (int y = int(a[1]) - textHeight * 2 / 3; y < int(a[1]); y++)
                    for (int x = int(a[0]) + i * cw + 1; x < int(a[0]) + (i + 1) * cw - 1; x++)
                        plot(x, y);
        }
    }

public:
    // Pixel height of the stand-in font; 0 draws no text.
    int textHeight = 0;

private:
    int w_, h_;
    std::vector<uint32_t> px_;
    uint32_t colour_ = 0xff000000u;
    bool clip_ = false;
    int cx_ = 0, cy_ = 0, cw_ = 0, ch_ = 0;
};

} // namespace velt::test
