// Drawing devices and the graphics driver through which every toolkit
// primitive reaches the current painter.
#pragma once

#include <FL/Enumerations.H>
#include <FL/x.H>

class Fl_RGB_Image;
class Fl_Pixmap;
class Fl_Bitmap;
class Fl_Font_Descriptor;
struct SDL_Point;

typedef void (*Fl_Draw_Image_Cb)(void* data, int x, int y, int w, uchar* buf);

class Fl_Device {
 public:
  static const char* class_id;
  virtual const char* class_name() { return class_id; }
  virtual ~Fl_Device() {}
};

#define FL_MATRIX_STACK_SIZE 32
#define FL_REGION_STACK_SIZE 32

class Fl_Graphics_Driver : public Fl_Device {
 public:
  struct matrix {
    double a, b, c, d, x, y;
  };
  static const char* class_id;
  static const matrix m0;

 protected:
  int current_font = 0;
  int current_size = 0;
  Fl_Color current_color = 0;
  int matrix_depth = 0;
  matrix matrix_stack[FL_MATRIX_STACK_SIZE];
  matrix current_matrix;
  int point_count = 0;
  int point_capacity = 0;
  int sub_path_start = 0;
  SDL_Point* points = nullptr;
  int path_kind = 0;
  int clip_state_number = 0;
  int clip_depth = 0;
  Fl_Region clip_stack[FL_REGION_STACK_SIZE];
  Fl_Font_Descriptor* font_descriptor = nullptr;
  matrix* matrix_ref;
  // Pushes refused at a full stack, so that their pops leave outer entries alone.
  int clip_overflow = 0;
  int matrix_overflow = 0;

  void fixloop();
  void fill_path(int first, int count);
  void transformed_vertex0(int x, int y);

 public:
  enum { PATH_LINE = 0, PATH_LOOP = 1, PATH_POLYGON = 2, PATH_POINTS = 3 };

  Fl_Graphics_Driver();
  const char* class_name() override { return class_id; }
  ~Fl_Graphics_Driver() override;

  virtual void rect(int x, int y, int w, int h);
  virtual void rounded_rect(int x, int y, int w, int h, Fl_Color c, int radius);
  virtual void rounded_rect(int x, int y, int w, int h, int r);
  virtual void button_shadow(int x, int y, int w, int h, int radius, int alpha);
  virtual void animate_button_press(int x, int y, int w, int h, int radius);
  virtual void rectf(int x, int y, int w, int h);
  virtual void line_style(int style, int width = 0, char* dashes = nullptr);
  virtual void xyline(int x, int y, int x1);
  virtual void xyline(int x, int y, int x1, int y2);
  virtual void xyline(int x, int y, int x1, int y2, int x3);
  virtual void yxline(int x, int y, int y1);
  virtual void yxline(int x, int y, int y1, int x2);
  virtual void yxline(int x, int y, int y1, int x2, int y3);
  virtual void line(int x, int y, int x1, int y1);
  virtual void line(int x, int y, int x1, int y1, int x2, int y2);
  virtual void draw(const char* str, int n, int x, int y) {
    (void)str, (void)n, (void)x, (void)y;
  }
  virtual void draw(int angle, const char* str, int n, int x, int y) {
    (void)angle, (void)str, (void)n, (void)x, (void)y;
  }
  virtual void rtl_draw(const char* str, int n, int x, int y) { (void)str, (void)n, (void)x, (void)y; }
  virtual void color(Fl_Color c) { current_color = c; }
  virtual void color(uchar r, uchar g, uchar b) { (void)r, (void)g, (void)b; }
  virtual void point(int x, int y);
  virtual void loop(int x0, int y0, int x1, int y1, int x2, int y2);
  virtual void loop(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3);
  virtual void polygon(int x0, int y0, int x1, int y1, int x2, int y2);
  virtual void polygon(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3);
  virtual void begin_points();
  virtual void begin_line();
  virtual void begin_loop();
  virtual void begin_polygon();
  virtual void vertex(double x, double y);
  virtual void curve(double X0, double Y0, double X1, double Y1, double X2, double Y2, double X3, double Y3);
  virtual void circle(double x, double y, double r);
  virtual void arc(double x, double y, double r, double start, double end);
  virtual void arc(int x, int y, int w, int h, double a1, double a2);
  virtual void pie(int x, int y, int w, int h, double a1, double a2);
  virtual void end_points();
  virtual void end_line();
  virtual void end_loop();
  virtual void end_polygon();
  virtual void begin_complex_polygon();
  virtual void gap();
  virtual void end_complex_polygon();
  virtual void transformed_vertex(double xf, double yf);
  virtual void push_clip(int x, int y, int w, int h);
  virtual int clip_box(int x, int y, int w, int h, int& X, int& Y, int& W, int& H);
  virtual int not_clipped(int x, int y, int w, int h);
  virtual void push_no_clip();
  virtual void pop_clip();
  virtual void draw_image(const uchar* buf, int X, int Y, int W, int H, int D = 3, int L = 0) {
    (void)buf, (void)X, (void)Y, (void)W, (void)H, (void)D, (void)L;
  }
  virtual void draw_image_mono(const uchar* buf, int X, int Y, int W, int H, int D = 1, int L = 0) {
    (void)buf, (void)X, (void)Y, (void)W, (void)H, (void)D, (void)L;
  }
  virtual void draw_image(Fl_Draw_Image_Cb cb, void* data, int X, int Y, int W, int H, int D = 3) {
    (void)cb, (void)data, (void)X, (void)Y, (void)W, (void)H, (void)D;
  }
  virtual void draw_image_mono(Fl_Draw_Image_Cb cb, void* data, int X, int Y, int W, int H, int D = 1) {
    (void)cb, (void)data, (void)X, (void)Y, (void)W, (void)H, (void)D;
  }
  virtual void draw(Fl_RGB_Image* rgb, int XP, int YP, int WP, int HP, int cx, int cy) {
    (void)rgb, (void)XP, (void)YP, (void)WP, (void)HP, (void)cx, (void)cy;
  }
  virtual void draw(Fl_Pixmap* pxm, int XP, int YP, int WP, int HP, int cx, int cy) {
    (void)pxm, (void)XP, (void)YP, (void)WP, (void)HP, (void)cx, (void)cy;
  }
  virtual void draw(Fl_Bitmap* bm, int XP, int YP, int WP, int HP, int cx, int cy) {
    (void)bm, (void)XP, (void)YP, (void)WP, (void)HP, (void)cx, (void)cy;
  }
  virtual void font(int face, int fsize) {
    current_font = face;
    current_size = fsize;
  }
  virtual double width(const char* str, int n) {
    (void)str, (void)n;
    return 0.0;
  }
  virtual double width(unsigned int c);
  virtual void text_extents(const char* t, int n, int& dx, int& dy, int& w, int& h);
  virtual int height() { return current_size; }
  virtual int descent() { return 0; }

  // Clip stack (non-virtual).
  void restore_clip();
  void clip_region(Fl_Region r);
  Fl_Region clip_region();
  int clip_depth_now() const { return clip_depth; }
  int clip_state() const { return clip_state_number; }

  // Transformation matrix and path state (non-virtual).
  void push_matrix();
  void pop_matrix();
  void mult_matrix(double a, double b, double c, double d, double x, double y);
  void scale(double x, double y) { mult_matrix(x, 0, 0, y, 0, 0); }
  void scale(double x) { mult_matrix(x, 0, 0, x, 0, 0); }
  void translate(double x, double y) { mult_matrix(1, 0, 0, 1, x, y); }
  void rotate(double d);
  double transform_x(double x, double y);
  double transform_y(double x, double y);
  double transform_dx(double x, double y);
  double transform_dy(double x, double y);
  const matrix& current() const { return current_matrix; }
  int matrix_stack_depth() const { return matrix_depth; }
  int path_points() const { return point_count; }
  int path_capacity() const { return point_capacity; }
  int path_sub_start() const { return sub_path_start; }
  const SDL_Point* path_buffer() const { return points; }

  // Records the font without selecting anything.
  void record_font(int face, int fsize) {
    current_font = face;
    current_size = fsize;
  }
  void record_color(Fl_Color c) { current_color = c; }
  Fl_Font font() { return current_font; }
  Fl_Fontsize size() { return current_size; }
  Fl_Color color() { return current_color; }
  Fl_Font_Descriptor* font_desc() { return font_descriptor; }
  void font_desc(Fl_Font_Descriptor* d) { font_descriptor = d; }
};

class Fl_Surface_Device : public Fl_Device {
  Fl_Graphics_Driver* _driver;
  static Fl_Surface_Device* _surface;

 protected:
  explicit Fl_Surface_Device(Fl_Graphics_Driver* graphics_driver) : _driver(graphics_driver) {}

 public:
  static const char* class_id;
  const char* class_name() override { return class_id; }
  virtual void set_current();
  ~Fl_Surface_Device() override {}
  void driver(Fl_Graphics_Driver* graphics_driver) { _driver = graphics_driver; }
  Fl_Graphics_Driver* driver() { return _driver; }
  static Fl_Surface_Device* surface() { return _surface; }
  static Fl_Surface_Device* default_surface();
};

class Fl_Display_Device : public Fl_Surface_Device {
  static Fl_Display_Device* _display;

 public:
  static const char* class_id;
  const char* class_name() override { return class_id; }
  explicit Fl_Display_Device(Fl_Graphics_Driver* graphics_driver);
  ~Fl_Display_Device() override {}
  static Fl_Display_Device* display_device();
};

// The one live driver. Text and colour reach the painter here.
class Fl_SDL_Graphics_Driver : public Fl_Graphics_Driver {
 public:
  static const char* class_id;
  const char* class_name() override { return class_id; }
  void color(Fl_Color c) override;
  void color(uchar r, uchar g, uchar b) override;
  void draw(const char* str, int n, int x, int y) override;
  void draw(int angle, const char* str, int n, int x, int y) override;
  void rtl_draw(const char* str, int n, int x, int y) override;
  void font(int face, int fsize) override;
  double width(const char* str, int n) override;
  double width(unsigned int c) override;
  void text_extents(const char* t, int n, int& dx, int& dy, int& w, int& h) override;
  int height() override;
  int descent() override;
  void draw_image(const uchar*, int, int, int, int, int = 3, int = 0) override {}
  void draw_image_mono(const uchar*, int, int, int, int, int = 1, int = 0) override {}
  void draw_image(Fl_Draw_Image_Cb, void*, int, int, int, int, int = 3) override {}
  void draw_image_mono(Fl_Draw_Image_Cb, void*, int, int, int, int, int = 1) override {}
  void draw(Fl_RGB_Image*, int, int, int, int, int, int) override {}
  void draw(Fl_Pixmap*, int, int, int, int, int, int) override {}
  void draw(Fl_Bitmap*, int, int, int, int, int, int) override {}
  void copy_offscreen(int, int, int, int, void*, int, int) {}
  using Fl_Graphics_Driver::color;
  using Fl_Graphics_Driver::font;
};

extern Fl_Graphics_Driver* fl_graphics_driver;
