// The GLES2 painter: every operation goes straight to the back end and so
// into the back buffer of the application window.
#pragma once

#include "gui_painter.h"

namespace paint {

class WebGL : public Painter {
 public:
  WebGL() : Painter(true) {}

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
  void arc(int x, int y, int w, int h, double start, double sweep, bool pie) override;
  void image(adt::SharedPtr<gui::SdlSurface> s, int x, int y, int angle) override;
  void image(adt::SharedPtr<gui::SdlSurface> s, int x, int y, int w, int h) override;
  void image(adt::SharedPtr<gui::SdlSurface> s, int x, int y, int sx, int sy, int w, int h) override;
  void text(const char* s, int len, int x, int y) override;
  void text(int angle, const char* s, int len, int x, int y) override;
  void clip(int x, int y, int w, int h) override;
  void unclip() override;
};

}  // namespace paint

// The one GLES2 painter, current unless a draw scope replaced it.
extern paint::WebGL backEnd_Painter;
