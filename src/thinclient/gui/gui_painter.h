// The drawing interface every widget, the toolkit's graphics driver and the
// styles draw through, reached through the current painter paint::draw.
#pragma once

#include <SDL2/SDL_rect.h>

#include "adt/adt_array.h"
#include "adt/adt_rcobject.h"

#include "gui_surface.h"

namespace paint {

// OpenGL ES primitive modes.
enum Primitive {
  PRIMITIVE_POINTS = 0,
  PRIMITIVE_LINES = 1,
  PRIMITIVE_LINE_LOOP = 2,
  PRIMITIVE_LINE_STRIP = 3,
  PRIMITIVE_TRIANGLES = 4,
  PRIMITIVE_TRIANGLE_STRIP = 5,
  PRIMITIVE_TRIANGLE_FAN = 6
};

// Coordinates are logical pixels from the window's top left; colours come
// from the toolkit's current colour bytes unless an operation takes its own.
class Painter {
 public:
  explicit Painter(bool textures) : usesTextures(textures) {}
  virtual ~Painter() {}
  virtual void primitive(Primitive mode, int* xy, int count, int dx, int dy) = 0;
  virtual void point(int x, int y) = 0;
  virtual void line(int x1, int y1, int x2, int y2) = 0;
  virtual void polylineStrip(const SDL_Point* pts, int count) = 0;
  virtual void lines(const adt::Array<SDL_Point>& pts) = 0;
  virtual void lines(const SDL_Point* pts, int count) = 0;
  virtual void polylineLoop(const SDL_Point* pts, int count) = 0;
  virtual void rect(const SDL_Rect& r) = 0;
  virtual void fillRect(const SDL_Rect& r) = 0;
  virtual void selectionRect(const SDL_Rect& r) = 0;
  virtual void overRect(const SDL_Rect& r) = 0;
  virtual void fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) = 0;
  virtual void fillTriangle(SDL_Point p1, unsigned c1, unsigned char a1, SDL_Point p2, unsigned c2,
                            unsigned char a2, SDL_Point p3, unsigned c3, unsigned char a3) = 0;
  virtual void fillQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
  // The second angle is the sweep from start, in degrees counter-clockwise.
  virtual void arc(int x, int y, int w, int h, double start, double sweep, bool pie) = 0;
  virtual void image(adt::SharedPtr<gui::SdlSurface> s, int x, int y, int angle) = 0;
  virtual void image(adt::SharedPtr<gui::SdlSurface> s, int x, int y, int w, int h) = 0;
  virtual void image(adt::SharedPtr<gui::SdlSurface> s, int x, int y, int sx, int sy, int w, int h) = 0;
  virtual void unscaled_image(adt::SharedPtr<gui::SdlSurface> s, int x, int y);
  virtual void text(const char* s, int len, int x, int y) = 0;
  virtual void text(int angle, const char* s, int len, int x, int y) = 0;
  virtual void clip(int x, int y, int w, int h) = 0;
  virtual void unclip() = 0;

  bool usesTextures;
};

// The current painter.
extern Painter* draw;

// Makes a painter current for a scope and restores the previous one.
class PainterScope {
  Painter* previous_;

 public:
  explicit PainterScope(Painter* p) : previous_(draw) { draw = p; }
  ~PainterScope() { draw = previous_; }
  PainterScope(const PainterScope&) = delete;
  PainterScope& operator=(const PainterScope&) = delete;
};

}  // namespace paint
