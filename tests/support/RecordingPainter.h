#pragma once
// A painter that records every call as text, for widget and toolkit tests
// without GL. Install it with a paint::PainterScope.
#include <string>
#include <vector>

#include "gui_painter.h"

namespace velt::test {

struct PaintCall {
    std::string op;           // "line", "fillRect", "primitive", "clip", ...
    std::vector<double> args; // numbers in call order (for primitive: mode, count, dx, dy, then x, y pairs)
    std::string text;         // text of text calls
    unsigned char r = 0, g = 0, b = 0, a = 0; // current colour at the time of the call
    std::string str() const;  // "op a1 a2 ..." (text calls: op "text" x y)
};

class RecordingPainter : public paint::Painter {
public:
    RecordingPainter() : paint::Painter(false) {}

    std::vector<PaintCall> calls;
    void clear() { calls.clear(); }
    // The calls as lines of str().
    std::vector<std::string> lines() const;
    // Calls of one kind.
    std::vector<PaintCall> only(const std::string& op) const;

    void primitive(paint::Primitive mode, int* xy, int count, int dx, int dy) override;
    void point(int x, int y) override;
    void line(int x1, int y1, int x2, int y2) override;
    void polylineStrip(const SDL_Point* pts, int count) override;
    void lines(const adt::Array<SDL_Point>& pts) override;
    void lines(const SDL_Point* pts, int count) override;
    void polylineLoop(const SDL_Point* pts, int count) override;
    void rect(const SDL_Rect& r) override;
    void fillRect(const SDL_Rect& r) override;
    void selectionRect(const SDL_Rect& r) override;
    void overRect(const SDL_Rect& r) override;
    void fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) override;
    void fillTriangle(SDL_Point p1, unsigned c1, unsigned char a1, SDL_Point p2, unsigned c2, unsigned char a2,
                      SDL_Point p3, unsigned c3, unsigned char a3) override;
    void fillQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void arc(int x, int y, int w, int h, double start, double sweep, bool pie) override;
    void image(adt::SharedPtr<gui::SdlSurface> s, int x, int y, int angle) override;
    void image(adt::SharedPtr<gui::SdlSurface> s, int x, int y, int w, int h) override;
    void image(adt::SharedPtr<gui::SdlSurface> s, int x, int y, int sx, int sy, int w, int h) override;
    void text(const char* s, int len, int x, int y) override;
    void text(int angle, const char* s, int len, int x, int y) override;
    void clip(int x, int y, int w, int h) override;
    void unclip() override;

private:
    PaintCall& add(const char* op, std::initializer_list<double> args);
    void points(const char* op, const SDL_Point* pts, int count);
};

} // namespace velt::test
