// The software painter: draws anti-aliased into a 32-bit buffer in memory,
// and the draw scope through which a widget repaints its cached picture.
#pragma once

#include <SDL2/SDL_rect.h>

#include "adt/adt_rcobject.h"
#include "gui_painter.h"
#include "gui_surface.h"

class Fl_Texture;
class Fl_Widget;

namespace gui {
class Painter;
}

namespace paint {

class OffScreen : public Painter {
 public:
  // The buffer's top left stands at the window position (x, y); its size is
  // w × h logical pixels at the current pixel width.
  OffScreen(int x, int y, int w, int h);
  ~OffScreen() override;
  OffScreen(const OffScreen&) = delete;
  OffScreen& operator=(const OffScreen&) = delete;

  void primitive(Primitive mode, int* xy, int count, int dx, int dy) override;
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
  // A circle whatever the box, or a pie.
  void arc(int x, int y, int w, int h, double start, double sweep, bool pie) override;
  void image(adt::SharedPtr<gui::SdlSurface> s, int x, int y, int angle) override;
  void image(adt::SharedPtr<gui::SdlSurface> s, int x, int y, int w, int h) override;
  void image(adt::SharedPtr<gui::SdlSurface> s, int x, int y, int sx, int sy, int w, int h) override;
  void unscaled_image(adt::SharedPtr<gui::SdlSurface> s, int x, int y) override;
  void text(const char* s, int len, int x, int y) override;
  void text(int angle, const char* s, int len, int x, int y) override;
  void clip(int x, int y, int w, int h) override;
  void unclip() override;

  void polylineLoop(const SDL_Point* pts, int count, int dx, int dy);
  // Filled, then outlined with bevel joins and butt caps.
  void triangle(int x1, int y1, int x2, int y2, int x3, int y3);
  void polygone(const SDL_Point* pts, int count);
  void ellipse(int x, int y, int w, int h, double start, double sweep, bool fill);
  // The arc of the circle of radius r in the square at (x, y).
  void circleArc(int x, int y, int r, double start, double sweep, bool fill);
  // The same arc, filled towards the corner of its square: the outside of a
  // rounded corner.
  void invertedCircleArc(int x, int y, int r, double start, double sweep, bool fill);

  // The cached picture of a widget.
  void invalidate() { _version += 1; }
  bool needRepaint() const;
  void draw(int x, int y);
  void flush();
  void clear();
  void clearPixels();

  int _x, _y, _w, _h;
  int _pixelWidth;
  double _lineWidth = 1.0;
  bool _clipped = false;
  SDL_Rect _clipRect = {0, 0, 0, 0};
  adt::SharedPtr<gui::SdlSurface> _surface;
  adt::UniquePtr<Fl_Texture> _texture;
  adt::UniquePtr<gui::Painter> _painter;
  bool _inplaceText = false;
  int _paintedVersion = 0;
  int _drawnVersion = 0;
  int _version = -1;
  int _paintCacheChangeNo = 0;

 private:
  enum StrokeKind { STROKE_PLAIN, STROKE_TRIANGLE };
  void startPath();
  void moveTo(double X, double Y);
  void lineTo(double X, double Y);
  void fillPath();
  void strokePath(StrokeKind kind = STROKE_PLAIN);
  void renderColour();
  void deviceLine(double x1, double y1, double x2, double y2);
  void blit(SDL_Surface* image, const SDL_Rect* source, int dx, int dy, int dw, int dh);
  void arcPoints(int x, int y, int r, double start, double sweep);
  void cornerLines(double fromX, double fromY);
  void drawTextRun(int angle, const char* s, int len, int x, int y);
};

// Repaints a widget's cached picture: the cached painter is current for the
// scope's lifetime and its buffer is uploaded when the scope ends.
class OffScreenDraw {
 public:
  OffScreenDraw(adt::UniquePtr<OffScreen>& cache, int x, int y, int w, int h);
  OffScreenDraw(adt::UniquePtr<OffScreen>& cache, Fl_Widget& widget);
  ~OffScreenDraw();
  OffScreenDraw(const OffScreenDraw&) = delete;
  OffScreenDraw& operator=(const OffScreenDraw&) = delete;

  // Ends the scope early and shows the picture at once.
  void flush();
  // Text is rasterised straight into the pixels.
  void setInplaceText();

  adt::UniquePtr<OffScreen>& _cache;
  Painter* _savedPainter = nullptr;

 private:
  void open(int x, int y, int w, int h);
};

}  // namespace paint
