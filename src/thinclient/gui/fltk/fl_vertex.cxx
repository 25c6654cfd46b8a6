// The transformation matrix, vertex paths, arcs and curves of the driver.
#include <FL/Fl.H>
#include <FL/Fl_Device.H>
#include <FL/fl_draw.H>
#include <SDL2/SDL_rect.h>
#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "gui_painter.h"

int fl_line_width_ = 1;

namespace {

paint::Painter* painter() { return paint::draw; }

// Ends of the closed sub-paths of the complex polygon being built.
std::vector<int>& sub_path_ends() {
  static std::vector<int> ends;
  return ends;
}

}  // namespace

// Matrix.

void Fl_Graphics_Driver::push_matrix() {
  if (matrix_depth >= FL_MATRIX_STACK_SIZE) {
    Fl::error("fl_push_matrix(): matrix stack overflow.");
    matrix_overflow++;
    return;
  }
  matrix_stack[matrix_depth++] = current_matrix;
}

void Fl_Graphics_Driver::pop_matrix() {
  if (matrix_overflow > 0) {
    // Its push was refused: the saved matrices belong to outer pairs.
    matrix_overflow--;
    return;
  }
  if (matrix_depth == 0) {
    Fl::error("fl_pop_matrix(): matrix stack underflow.");
    return;
  }
  current_matrix = matrix_stack[--matrix_depth];
}

void Fl_Graphics_Driver::mult_matrix(double a, double b, double c, double d, double x, double y) {
  matrix o;
  const matrix& m = current_matrix;
  o.a = a * m.a + b * m.c;
  o.b = a * m.b + b * m.d;
  o.c = c * m.a + d * m.c;
  o.d = c * m.b + d * m.d;
  o.x = x * m.a + y * m.c + m.x;
  o.y = x * m.b + y * m.d + m.y;
  current_matrix = o;
}

void Fl_Graphics_Driver::rotate(double d) {
  if (d == 0) return;
  double s, c;
  if (d == 90) {
    s = 1;
    c = 0;
  } else if (d == 180) {
    s = 0;
    c = -1;
  } else if (d == 270 || d == -90) {
    s = -1;
    c = 0;
  } else {
    s = sin(d * M_PI / 180);
    c = cos(d * M_PI / 180);
  }
  mult_matrix(c, -s, s, c, 0, 0);
}

double Fl_Graphics_Driver::transform_x(double x, double y) {
  return x * current_matrix.a + y * current_matrix.c + current_matrix.x;
}
double Fl_Graphics_Driver::transform_y(double x, double y) {
  return x * current_matrix.b + y * current_matrix.d + current_matrix.y;
}
double Fl_Graphics_Driver::transform_dx(double x, double y) { return x * current_matrix.a + y * current_matrix.c; }
double Fl_Graphics_Driver::transform_dy(double x, double y) { return x * current_matrix.b + y * current_matrix.d; }

// Path building.

void Fl_Graphics_Driver::begin_points() {
  point_count = 0;
  path_kind = PATH_POINTS;
  sub_path_ends().clear();
}
void Fl_Graphics_Driver::begin_line() {
  point_count = 0;
  path_kind = PATH_LINE;
  sub_path_ends().clear();
}
void Fl_Graphics_Driver::begin_loop() {
  point_count = 0;
  path_kind = PATH_LOOP;
  sub_path_ends().clear();
}
void Fl_Graphics_Driver::begin_polygon() {
  point_count = 0;
  path_kind = PATH_POLYGON;
  sub_path_ends().clear();
}
void Fl_Graphics_Driver::begin_complex_polygon() {
  begin_polygon();
  sub_path_start = 0;
}

void Fl_Graphics_Driver::transformed_vertex0(int x, int y) {
  if (point_count && points[point_count - 1].x == x && points[point_count - 1].y == y) return;
  if (point_count >= point_capacity) {
    point_capacity = point_capacity ? point_capacity * 2 : 16;
    points = (SDL_Point*)realloc((void*)points, point_capacity * sizeof(SDL_Point));
  }
  points[point_count].x = x;
  points[point_count].y = y;
  point_count++;
}

void Fl_Graphics_Driver::transformed_vertex(double xf, double yf) { transformed_vertex0((int)rint(xf), (int)rint(yf)); }

void Fl_Graphics_Driver::vertex(double x, double y) {
  transformed_vertex0((int)transform_x(x, y), (int)transform_y(x, y));
}

void Fl_Graphics_Driver::fixloop() {
  while (point_count > 2 && points[point_count - 1].x == points[0].x && points[point_count - 1].y == points[0].y)
    point_count--;
}

void Fl_Graphics_Driver::end_points() {
  if (paint::Painter* p = painter()) p->primitive(paint::PRIMITIVE_POINTS, (int*)points, point_count, 0, 0);
}

void Fl_Graphics_Driver::end_line() {
  if (point_count < 2) {
    end_points();
    return;
  }
  paint::Painter* p = painter();
  if (!p) return;
  if (path_kind == PATH_LOOP)
    p->primitive(paint::PRIMITIVE_LINE_LOOP, (int*)points, point_count, 0, 0);
  else
    p->polylineStrip(points, point_count);
}

void Fl_Graphics_Driver::end_loop() {
  fixloop();
  if (point_count > 2) transformed_vertex((double)points[0].x, (double)points[0].y);
  end_line();
}

void Fl_Graphics_Driver::end_polygon() {
  if (point_count < 3) {
    end_line();
    return;
  }
  fixloop();
  if (point_count < 3) {
    end_line();
    return;
  }
  const SDL_Point* p = points;
  if (point_count == 3) {
    polygon(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
  } else if (point_count == 4) {
    polygon(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y);
  } else {
    sub_path_ends().assign(1, point_count);
    fill_path(0, point_count);
  }
}

void Fl_Graphics_Driver::gap() {
  while (point_count > sub_path_start + 2 && points[point_count - 1].x == points[sub_path_start].x &&
         points[point_count - 1].y == points[sub_path_start].y)
    point_count--;
  if (point_count > sub_path_start + 2) {
    transformed_vertex((double)points[sub_path_start].x, (double)points[sub_path_start].y);
    sub_path_start = point_count;
    sub_path_ends().push_back(point_count);
  } else {
    point_count = sub_path_start;
  }
}

void Fl_Graphics_Driver::end_complex_polygon() {
  gap();
  if (point_count < 3) {
    end_line();
    return;
  }
  fill_path(0, point_count);
}

// Fills the closed sub-paths of the buffer by the even-odd rule, as
// trapezoids between the distinct vertex rows, in one triangle call.
void Fl_Graphics_Driver::fill_path(int first, int count) {
  paint::Painter* p = painter();
  if (!p || count < 3) return;
  struct Edge {
    double x0, y0, x1, y1;
  };
  std::vector<Edge> edges;
  std::vector<double> rows;
  int start = first;
  std::vector<int> ends = sub_path_ends();
  if (ends.empty() || ends.back() != first + count) ends.push_back(first + count);
  for (int end : ends) {
    if (end - start >= 3) {
      for (int i = start; i < end; i++) {
        const SDL_Point& a = points[i];
        const SDL_Point& b = points[i + 1 < end ? i + 1 : start];
        rows.push_back(a.y);
        if (a.y == b.y) continue;
        if (a.y < b.y)
          edges.push_back({(double)a.x, (double)a.y, (double)b.x, (double)b.y});
        else
          edges.push_back({(double)b.x, (double)b.y, (double)a.x, (double)a.y});
      }
    }
    start = end;
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::vector<int> tri;
  struct Cut {
    double top, bottom, mid;
  };
  std::vector<Cut> cuts;
  for (size_t r = 0; r + 1 < rows.size(); r++) {
    double y0 = rows[r], y1 = rows[r + 1], ym = (y0 + y1) / 2;
    cuts.clear();
    for (const Edge& e : edges) {
      if (e.y0 > ym || e.y1 < ym) continue;
      double k = (e.x1 - e.x0) / (e.y1 - e.y0);
      cuts.push_back({e.x0 + (y0 - e.y0) * k, e.x0 + (y1 - e.y0) * k, e.x0 + (ym - e.y0) * k});
    }
    std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.mid < b.mid; });
    for (size_t i = 0; i + 1 < cuts.size(); i += 2) {
      int ax = (int)lrint(cuts[i].top), bx = (int)lrint(cuts[i + 1].top);
      int cx = (int)lrint(cuts[i + 1].bottom), dx = (int)lrint(cuts[i].bottom);
      int ty = (int)y0, by = (int)y1;
      tri.insert(tri.end(), {ax, ty, bx, ty, cx, by, ax, ty, cx, by, dx, by});
    }
  }
  if (!tri.empty()) p->primitive(paint::PRIMITIVE_TRIANGLES, tri.data(), (int)(tri.size() / 2), 0, 0);
}

void Fl_Graphics_Driver::circle(double x, double y, double r) {
  double xt = transform_x(x, y);
  double yt = transform_y(x, y);
  const matrix& m = current_matrix;
  double rx = m.c == 0 ? r * fabs(m.a) : r * sqrt(m.a * m.a + m.c * m.c);
  double ry = m.b == 0 ? r * fabs(m.d) : r * sqrt(m.b * m.b + m.d * m.d);
  int llx = (int)rint(xt - rx);
  int w = (int)rint(xt + rx) - llx;
  int lly = (int)rint(yt - ry);
  int h = (int)rint(yt + ry) - lly;
  fl_graphics_driver->pie(llx, lly, w, h, 0, 360);
}

// Arcs, pies, curves and the line style.

void Fl_Graphics_Driver::arc(int x, int y, int w, int h, double a1, double a2) {
  if (w < 1 || h < 1) return;
  if (paint::Painter* p = painter()) p->arc(x, y, w, h, a1, a2, false);
}

void Fl_Graphics_Driver::pie(int x, int y, int w, int h, double a1, double a2) {
  if (w < 1 || h < 1) return;
  if (paint::Painter* p = painter()) p->arc(x, y, w, h, a1, a2, true);
}

void fl_arc_i(int x, int y, int w, int h, double a1, double a2) { fl_graphics_driver->arc(x, y, w, h, a1, a2); }

void Fl_Graphics_Driver::arc(double x, double y, double r, double start, double end) {
  double A = start * (M_PI / 180);
  double X = r * cos(A);
  double Y = -r * sin(A);
  vertex(x + X, y + Y);
  double r1 = hypot(transform_dx(r, 0), transform_dy(r, 0));
  double r2 = hypot(transform_dx(0, r), transform_dy(0, r));
  double rm = r1 < r2 ? r1 : r2;
  if (rm < 2.0) rm = 2.0;
  double sweep = end * (M_PI / 180) - A;
  int n = 2 * (int)ceil(fabs(sweep) / (2 * acos(1.0 - 0.125 / rm)));
  if (n <= 0) return;
  double epsilon = sweep / n;
  double E = cos(epsilon);
  double S = sin(epsilon);
  for (int i = n; i > 0; i--) {
    double Xnew = E * X + S * Y;
    Y = -S * X + E * Y;
    X = Xnew;
    vertex(x + X, y + Y);
  }
}

void Fl_Graphics_Driver::curve(double X0, double Y0, double X1, double Y1, double X2, double Y2, double X3,
                               double Y3) {
  double x = transform_x(X0, Y0);
  double y = transform_y(X0, Y0);
  double x1 = transform_x(X1, Y1);
  double yy1 = transform_y(X1, Y1);
  double x2 = transform_x(X2, Y2);
  double y2 = transform_y(X2, Y2);
  double x3 = transform_x(X3, Y3);
  double y3 = transform_y(X3, Y3);
  double a = fabs((x - x2) * (y3 - yy1) - (y - y2) * (x3 - x1));
  double b = fabs((x - x3) * (y2 - yy1) - (y - y3) * (x2 - x1));
  if (b > a) a = b;
  int n = (int)(sqrt(a) / 4);
  transformed_vertex(x, y);
  if (n > 1) {
    if (n > 100) n = 100;
    double e = 1.0 / n;
    double xa = (x3 - 3 * x2 + 3 * x1 - x);
    double xb = 3 * (x2 - 2 * x1 + x);
    double xc = 3 * (x1 - x);
    double dx1 = ((xa * e + xb) * e + xc) * e;
    double dx3 = 6 * xa * e * e * e;
    double dx2 = dx3 + 2 * xb * e * e;
    double ya = (y3 - 3 * y2 + 3 * yy1 - y);
    double yb = 3 * (y2 - 2 * yy1 + y);
    double yc = 3 * (yy1 - y);
    double dy1 = ((ya * e + yb) * e + yc) * e;
    double dy3 = 6 * ya * e * e * e;
    double dy2 = dy3 + 2 * yb * e * e;
    for (int m = 1; m < n; m++) {
      x += dx1;
      dx1 += dx2;
      dx2 += dx3;
      y += dy1;
      dy1 += dy2;
      dy2 += dy3;
      transformed_vertex(x, y);
    }
  }
  transformed_vertex(x3, y3);
}

void Fl_Graphics_Driver::line_style(int, int width, char*) { fl_line_width_ = width == 0 ? 1 : abs(width); }
