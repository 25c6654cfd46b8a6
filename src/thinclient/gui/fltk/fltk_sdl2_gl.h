// The GLES2 back end of the painters: shader programs and their cache, the
// primitives, textures and reading the back buffer.
#pragma once

#include <GLES2/gl2.h>
#include <SDL2/SDL_blendmode.h>
#include <SDL2/SDL_rect.h>
#include <stdint.h>

#include "adt/adt_list.h"
#include "adt/adt_membuf.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_vector.h"
#include "gui_surface.h"

struct SDL_Window;

// The OpenGL ES entry points the back end calls. They default to the
// driver's own; tests put recorders in their place to check what is sent
// without a context.
struct GlApi {
  void (*ActiveTexture)(GLenum unit);
  void (*AttachShader)(GLuint program, GLuint shader);
  void (*BindAttribLocation)(GLuint program, GLuint index, const GLchar* name);
  void (*BindTexture)(GLenum target, GLuint texture);
  void (*BlendFuncSeparate)(GLenum srcRGB, GLenum dstRGB, GLenum srcA, GLenum dstA);
  void (*Clear)(GLbitfield mask);
  void (*ClearColor)(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
  void (*CompileShader)(GLuint shader);
  GLuint (*CreateProgram)();
  GLuint (*CreateShader)(GLenum type);
  void (*DeleteProgram)(GLuint program);
  void (*DeleteShader)(GLuint shader);
  void (*DeleteTextures)(GLsizei n, const GLuint* textures);
  void (*Disable)(GLenum cap);
  void (*DisableVertexAttribArray)(GLuint index);
  void (*DrawArrays)(GLenum mode, GLint first, GLsizei count);
  void (*Enable)(GLenum cap);
  void (*EnableVertexAttribArray)(GLuint index);
  void (*GenTextures)(GLsizei n, GLuint* textures);
  GLenum (*GetError)();
  void (*GetIntegerv)(GLenum name, GLint* data);
  void (*GetProgramiv)(GLuint program, GLenum name, GLint* value);
  void (*GetShaderInfoLog)(GLuint shader, GLsizei size, GLsizei* length, GLchar* log);
  void (*GetShaderiv)(GLuint shader, GLenum name, GLint* value);
  GLint (*GetUniformLocation)(GLuint program, const GLchar* name);
  void (*LinkProgram)(GLuint program);
  void (*PixelStorei)(GLenum name, GLint value);
  void (*ReadPixels)(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels);
  void (*Scissor)(GLint x, GLint y, GLsizei w, GLsizei h);
  void (*ShaderSource)(GLuint shader, GLsizei count, const GLchar* const* text, const GLint* length);
  void (*TexImage2D)(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border, GLenum format,
                     GLenum type, const void* pixels);
  void (*TexParameteri)(GLenum target, GLenum name, GLint value);
  void (*TexSubImage2D)(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                        GLenum type, const void* pixels);
  void (*Uniform1i)(GLint location, GLint v);
  void (*Uniform3f)(GLint location, GLfloat a, GLfloat b, GLfloat c);
  void (*Uniform4f)(GLint location, GLfloat a, GLfloat b, GLfloat c, GLfloat d);
  void (*UniformMatrix4fv)(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value);
  void (*UseProgram)(GLuint program);
  void (*VertexAttribPointer)(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                              const void* pointer);
  void (*Viewport)(GLint x, GLint y, GLsizei w, GLsizei h);
  void (*SwapWindow)(SDL_Window* window);
};
GlApi& glApi();
// The driver's own entry points.
const GlApi& glDriverApi();

// Shaders and programs.

enum GLES2_ShaderType {
  GLES2_SHADER_VERTEX_DEFAULT = 0,
  GLES2_SHADER_VERTEX_COLORS,
  GLES2_SHADER_FRAGMENT_SOLID_SRC,
  GLES2_SHADER_FRAGMENT_TEXTURE_ARGB_SRC,
  GLES2_SHADER_FRAGMENT_TEXTURE_RGB_SRC,
  GLES2_SHADER_FRAGMENT_SELECTION_SRC,
  GLES2_SHADER_FRAGMENT_COLORS_SRC
};

enum GLES2_ImageSource {
  GLES2_IMAGESOURCE_SOLID = 0,
  GLES2_IMAGESOURCE_TEXTURE_ARGB,
  GLES2_IMAGESOURCE_TEXTURE_RGB,
  GLES2_IMAGESOURCE_SELECTION,
  GLES2_IMAGESOURCE_COLORS
};

// Shader text is the only format this system ships.
constexpr GLenum GLES2_SOURCE_SHADER = (GLenum)-1;

struct GLES2_ShaderInstance {
  GLenum type;
  GLenum format;
  int length;
  const char* source;
};

struct GLES2_Shader {
  int instance_count;
  const GLES2_ShaderInstance* instances[1];
};

enum GLES2_Uniform {
  GLES2_UNIFORM_PROJECTION = 0,
  GLES2_UNIFORM_TEXTURE,
  GLES2_UNIFORM_MODULATION,
  GLES2_UNIFORM_COLOR,
  GLES2_UNIFORM_SG,
  GLES2_UNIFORM_SLOTS = 16
};

enum GLES2_Attribute { GLES2_ATTRIBUTE_POSITION = 0, GLES2_ATTRIBUTE_TEXCOORD = 1, GLES2_ATTRIBUTE_COLOR = 2 };

class GLES2_ShaderCacheEntry : public adt::ListItem {
 public:
  ~GLES2_ShaderCacheEntry() override;

  GLuint id = 0;
  GLES2_ShaderType type = GLES2_SHADER_VERTEX_DEFAULT;
  const GLES2_ShaderInstance* instance = nullptr;
  int references = 0;
};

class GLES2_ProgramCacheEntry : public adt::ListItem {
 public:
  ~GLES2_ProgramCacheEntry() override;

  GLuint id = 0;
  SDL_BlendMode blend_mode = SDL_BLENDMODE_NONE;
  GLES2_ShaderCacheEntry* vertex_shader = nullptr;
  GLES2_ShaderCacheEntry* fragment_shader = nullptr;
  GLint uniform_locations[GLES2_UNIFORM_SLOTS];
  uint8_t color_r = 255, color_g = 255, color_b = 255, color_a = 255;
  uint8_t modulation_r = 255, modulation_g = 255, modulation_b = 255, modulation_a = 255;
  GLfloat projection[4][4] = {};
};

extern adt::Vector<unsigned> renderer_ShaderFormats;
extern adt::LinkedList<GLES2_ShaderCacheEntry> renderer_ShaderCache;
extern adt::LinkedList<GLES2_ProgramCacheEntry> renderer_ProgramCache;
extern int renderer_ProgramCacheCount;
extern GLES2_ProgramCacheEntry* renderer_CurrentProgram;
extern int renderer_BlendMode;
extern int renderer_CurrentBlendMode;
extern int renderer_CurrentTextCoords;
extern adt::Vector<float> drawVertices;
extern void (*glActiveTexture_Ext)(GLenum unit);
extern int errorFrameTick;
extern int errorFrameCount;

bool rendererBackEnd_Init();
void rendererBackEnd_BeginPaint(unsigned r, unsigned g, unsigned b, unsigned a);
void rendererBackEnd_EndPaint();
void rendererBackEnd_Close();
// Forgets every shader, program and cached GL state (tests, and a context
// that was replaced).
void rendererBackEnd_Reset();

void GLES2_SetOrthographicProjection(bool force);
void GLES2_SetBlendMode(int mode);
const GLES2_Shader* GLES2_GetShader(GLES2_ShaderType type, SDL_BlendMode blend);
GLES2_ShaderCacheEntry* GLES2_CacheShader(GLES2_ShaderType type, SDL_BlendMode blend);
int GLES2_SelectProgram(GLES2_ImageSource source, SDL_BlendMode blend);
int GLES2_SetDrawingState(GLES2_ImageSource source);

// Primitives in logical pixels; the current colour is the toolkit's.
void drawPoint(int x, int y);
void drawLine(int x1, int y1, int x2, int y2);
void drawPolylineStrip(const SDL_Point* pts, int count);
void drawLines(const SDL_Point* pts, int count);
void drawPolylineLoop(const SDL_Point* pts, int count);
void drawRect(const SDL_Rect& r);
void fillRect(const SDL_Rect& r);
void fillQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
void fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3);
void fillTriangle(SDL_Point p1, unsigned c1, unsigned char a1, SDL_Point p2, unsigned c2, unsigned char a2,
                  SDL_Point p3, unsigned c3, unsigned char a3);
void drawArc(int x, int y, int w, int h, double start, double sweep, bool pie);
void drawPrimitive(unsigned mode, int* xy, int n, int dx, int dy);
void drawSelectionGradient(const SDL_Rect& r);
void drawOverRect(const SDL_Rect& r);

// Drains the GL error queue; true when an error was seen. Minor errors are
// logged only when asked.
bool opengl_GetError(bool logMinor);

// Textures.

class Fl_Texture {
 public:
  virtual ~Fl_Texture() {}
  // A new GL texture object; the caller owns it.
  static Fl_Texture* create();
  virtual bool createFrom(adt::SharedPtr<gui::SdlSurface> s) = 0;
  // Device pixels.
  virtual void draw(int x, int y, int angle) = 0;
  virtual void draw(int x, int y, int w, int h) = 0;
  virtual void draw(int x, int y, int w, int h, int sx, int sy, int sw, int sh) = 0;
};

class Gl_Texture : public Fl_Texture {
 public:
  ~Gl_Texture() override;
  bool createFrom(adt::SharedPtr<gui::SdlSurface> s) override;
  void draw(int x, int y, int angle) override;
  void draw(int x, int y, int w, int h) override;
  void draw(int x, int y, int w, int h, int sx, int sy, int sw, int sh) override;

  bool createTexture();
  bool updateTexture(int x, int y, int w, int h, const void* pixels, int pitch);
  static int GLES2_SetupCopy(Gl_Texture* t);

  // 0 until the first upload asks the driver.
  static int max_texture_size;

  int blendMode = SDL_BLENDMODE_NONE;
  uint32_t format = 0;
  int w = 0, h = 0;
  uint8_t r = 255, g = 255, b = 255, a = 255;
  GLuint texture = 0;
  GLenum texture_type = GL_TEXTURE_2D;
  GLenum pixel_format = GL_RGBA;
  GLenum pixel_type = GL_UNSIGNED_BYTE;

 private:
  void drawQuad(const GLfloat* positions, const GLfloat* coords);
};

// Reading the back buffer. Coordinates are logical, y from the top.

// w × h pixels as red, green, blue, alpha, bottom row first; `out` holds at
// least w × h × 4 bytes.
void screenUnsafeGetRGBAPixels(int x, int y, int w, int h, unsigned char* out);
// The region as PNG bytes, top row first; empty when nothing could be read.
void screenGetRGBPixels(int x, int y, int w, int h, adt::MemoryBuffer& out);
