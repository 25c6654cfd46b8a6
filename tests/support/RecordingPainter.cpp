#include "support/RecordingPainter.h"

#include <cstdio>

#include "gui_system.h"

namespace velt::test {

std::string PaintCall::str() const
{
    std::string s = op;
    if (!text.empty())
        s += " '" + text + "'";
    for (double a : args) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " %g", a);
        s += buf;
    }
    return s;
}

std::vector<std::string> RecordingPainter::lines() const
{
    std::vector<std::string> out;
    for (const PaintCall& c : calls)
        out.push_back(c.str());
    return out;
}

std::vector<PaintCall> RecordingPainter::only(const std::string& op) const
{
    std::vector<PaintCall> out;
    for (const PaintCall& c : calls)
        if (c.op == op)
            out.push_back(c);
    return out;
}

PaintCall& RecordingPainter::add(const char* op, std::initializer_list<double> args)
{
    PaintCall c;
    c.op = op;
    c.args = args;
    c.r = fl_color_r;
    c.g = fl_color_g;
    c.b = fl_color_b;
    c.a = fl_color_a;
    calls.push_back(c);
    return calls.back();
}

void RecordingPainter::points(const char* op, const SDL_Point* pts, int count)
{
    PaintCall& c = add(op, {double(count)});
    for (int i = 0; i < count; i++) {
        c.args.push_back(pts[i].x);
        c.args.push_back(pts[i].y);
    }
}

void RecordingPainter::primitive(paint::Primitive mode, int* xy, int count, int dx, int dy)
{
    PaintCall& c = add("primitive", {double(mode), double(count), double(dx), double(dy)});
    for (int i = 0; i < 2 * count; i++)
        c.args.push_back(xy[i]);
}

void RecordingPainter::point(int x, int y) { add("point", {double(x), double(y)}); }
void RecordingPainter::line(int x1, int y1, int x2, int y2) { add("line", {double(x1), double(y1), double(x2), double(y2)}); }
void RecordingPainter::polylineStrip(const SDL_Point* pts, int count) { points("polylineStrip", pts, count); }
void RecordingPainter::lines(const adt::Array<SDL_Point>& pts) { points("lines", pts.data(), int(pts.count())); }
void RecordingPainter::lines(const SDL_Point* pts, int count) { points("lines", pts, count); }
void RecordingPainter::polylineLoop(const SDL_Point* pts, int count) { points("polylineLoop", pts, count); }
void RecordingPainter::rect(const SDL_Rect& r) { add("rect", {double(r.x), double(r.y), double(r.w), double(r.h)}); }
void RecordingPainter::fillRect(const SDL_Rect& r) { add("fillRect", {double(r.x), double(r.y), double(r.w), double(r.h)}); }
void RecordingPainter::selectionRect(const SDL_Rect& r) { add("selectionRect", {double(r.x), double(r.y), double(r.w), double(r.h)}); }
void RecordingPainter::overRect(const SDL_Rect& r) { add("overRect", {double(r.x), double(r.y), double(r.w), double(r.h)}); }

void RecordingPainter::fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3)
{
    add("fillTriangle", {double(x1), double(y1), double(x2), double(y2), double(x3), double(y3)});
}

void RecordingPainter::fillTriangle(SDL_Point p1, unsigned, unsigned char, SDL_Point p2, unsigned, unsigned char,
                                    SDL_Point p3, unsigned, unsigned char)
{
    add("fillTriangleColors", {double(p1.x), double(p1.y), double(p2.x), double(p2.y), double(p3.x), double(p3.y)});
}

void RecordingPainter::fillQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    add("fillQuad", {double(x1), double(y1), double(x2), double(y2), double(x3), double(y3), double(x4), double(y4)});
}

void RecordingPainter::arc(int x, int y, int w, int h, double start, double sweep, bool pie)
{
    add(pie ? "pie" : "arc", {double(x), double(y), double(w), double(h), start, sweep});
}

void RecordingPainter::image(adt::SharedPtr<gui::SdlSurface>, int x, int y, int angle)
{
    add("image", {double(x), double(y), double(angle)});
}

void RecordingPainter::image(adt::SharedPtr<gui::SdlSurface>, int x, int y, int w, int h)
{
    add("imageScaled", {double(x), double(y), double(w), double(h)});
}

void RecordingPainter::image(adt::SharedPtr<gui::SdlSurface>, int x, int y, int sx, int sy, int w, int h)
{
    add("imagePart", {double(x), double(y), double(sx), double(sy), double(w), double(h)});
}

void RecordingPainter::text(const char* s, int len, int x, int y)
{
    add("text", {double(x), double(y)}).text.assign(s, size_t(len));
}

void RecordingPainter::text(int angle, const char* s, int len, int x, int y)
{
    add("textAngle", {double(angle), double(x), double(y)}).text.assign(s, size_t(len));
}

void RecordingPainter::clip(int x, int y, int w, int h) { add("clip", {double(x), double(y), double(w), double(h)}); }
void RecordingPainter::unclip() { add("unclip", {}); }

} // namespace velt::test
