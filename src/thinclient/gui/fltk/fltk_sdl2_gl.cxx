// The GLES2 back end: shader and program caches, primitives, textures and
// read-back of the window's back buffer.
#include "fltk_sdl2_gl.h"

#include <FL/Fl_Device.H>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "adt/adt_callstack.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "adt/adt_strings.h"
#include "gui_memory_stream.h"
#include "gui_system.h"
#include "adt/adt_hooks.h"

// ---------------------------------------------------------------------------
// The GL seam.

namespace {

void swapWindow(SDL_Window* window) {
  if (window) SDL_GL_SwapWindow(window);
}

const GlApi driverApi = {glActiveTexture,
                         glAttachShader,
                         glBindAttribLocation,
                         glBindTexture,
                         glBlendFuncSeparate,
                         glClear,
                         glClearColor,
                         glCompileShader,
                         glCreateProgram,
                         glCreateShader,
                         glDeleteProgram,
                         glDeleteShader,
                         glDeleteTextures,
                         glDisable,
                         glDisableVertexAttribArray,
                         glDrawArrays,
                         glEnable,
                         glEnableVertexAttribArray,
                         glGenTextures,
                         glGetError,
                         glGetIntegerv,
                         glGetProgramiv,
                         glGetShaderInfoLog,
                         glGetShaderiv,
                         glGetUniformLocation,
                         glLinkProgram,
                         glPixelStorei,
                         glReadPixels,
                         glScissor,
                         glShaderSource,
                         glTexImage2D,
                         glTexParameteri,
                         glTexSubImage2D,
                         glUniform1i,
                         glUniform3f,
                         glUniform4f,
                         glUniformMatrix4fv,
                         glUseProgram,
                         glVertexAttribPointer,
                         glViewport,
                         swapWindow};

GlApi api = driverApi;
const adt::HookRegistrar registrar(api, "GlApi");

}  // namespace

GlApi& glApi() { return api; }
const GlApi& glDriverApi() { return driverApi; }

#define GL api

// ---------------------------------------------------------------------------
// Renderer state.

adt::Vector<unsigned> renderer_ShaderFormats;
adt::LinkedList<GLES2_ShaderCacheEntry> renderer_ShaderCache;
adt::LinkedList<GLES2_ProgramCacheEntry> renderer_ProgramCache;
int renderer_ProgramCacheCount = 0;
GLES2_ProgramCacheEntry* renderer_CurrentProgram = nullptr;
int renderer_BlendMode = SDL_BLENDMODE_NONE;
int renderer_CurrentBlendMode = -1;
int renderer_CurrentTextCoords = 0;
adt::Vector<float> drawVertices;
void (*glActiveTexture_Ext)(GLenum unit) = nullptr;
int errorFrameTick = 0;
int errorFrameCount = 0;

namespace {

// The window size in device pixels when the frame began.
int viewportW = 0, viewportH = 0;

constexpr int PROGRAM_CACHE_LIMIT = 8;
constexpr int VERTEX_CAPACITY_LIMIT = 131072;

void activeTexture(GLenum unit) {
  if (glActiveTexture_Ext)
    glActiveTexture_Ext(unit);
  else
    GL.ActiveTexture(unit);
}

// Shader sources.

const char vertexDefaultSrc[] =
    "uniform mat4 u_projection;\n"
    "attribute vec2 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    v_texCoord = a_texCoord;\n"
    "    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);\n"
    "    gl_PointSize = 1.0;\n"
    "}\n";

const char vertexColorsSrc[] =
    "uniform mat4 u_projection;\n"
    "attribute vec2 a_position;\n"
    "attribute vec4 a_color;\n"
    "varying vec4 v_color;\n"
    "void main()\n"
    "{\n"
    "    v_color = a_color;\n"
    "    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);\n"
    "    gl_PointSize = 1.0;\n"
    "}\n";

const char fragmentSolidSrc[] =
    "precision mediump float;\n"
    "uniform vec4 u_color;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = u_color;\n"
    "}\n";

// Texels arrive as blue, green, red, alpha bytes read as RGBA.
const char fragmentTextureArgbSrc[] =
    "precision mediump float;\n"
    "uniform sampler2D u_texture;\n"
    "uniform vec4 u_modulation;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    vec4 abgr = texture2D(u_texture, v_texCoord);\n"
    "    gl_FragColor = abgr;\n"
    "    gl_FragColor.r = abgr.b;\n"
    "    gl_FragColor.b = abgr.r;\n"
    "    gl_FragColor *= u_modulation;\n"
    "}\n";

const char fragmentTextureRgbSrc[] =
    "precision mediump float;\n"
    "uniform sampler2D u_texture;\n"
    "uniform vec4 u_modulation;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    vec4 abgr = texture2D(u_texture, v_texCoord);\n"
    "    gl_FragColor = abgr;\n"
    "    gl_FragColor.r = abgr.b;\n"
    "    gl_FragColor.b = abgr.r;\n"
    "    gl_FragColor.a = 1.0;\n"
    "    gl_FragColor *= u_modulation;\n"
    "}\n";

// Rows count upwards from the bottom of the window.
const char fragmentSelectionSrc[] =
    "precision mediump float;\n"
    "uniform vec4 u_color;\n"
    "uniform vec3 u_sg;\n"
    "void main()\n"
    "{\n"
    "    float row = gl_FragCoord.y;\n"
    "    if (row == u_sg.x) {\n"
    "        gl_FragColor = u_color;\n"
    "    } else {\n"
    "        gl_FragColor = u_color;\n"
    "        gl_FragColor.r = u_color.r + (row - u_sg.x) * u_sg.y;\n"
    "        gl_FragColor.g = u_color.g + (row - u_sg.x) * u_sg.z;\n"
    "    }\n"
    "}\n";

const char fragmentColorsSrc[] =
    "precision mediump float;\n"
    "varying vec4 v_color;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = v_color;\n"
    "}\n";

#define INSTANCE(name, kind, src) \
  const GLES2_ShaderInstance name = {kind, GLES2_SOURCE_SHADER, (int)sizeof(src) - 1, src}
INSTANCE(vertexDefaultInstance, GL_VERTEX_SHADER, vertexDefaultSrc);
INSTANCE(vertexColorsInstance, GL_VERTEX_SHADER, vertexColorsSrc);
INSTANCE(fragmentSolidInstance, GL_FRAGMENT_SHADER, fragmentSolidSrc);
INSTANCE(fragmentTextureArgbInstance, GL_FRAGMENT_SHADER, fragmentTextureArgbSrc);
INSTANCE(fragmentTextureRgbInstance, GL_FRAGMENT_SHADER, fragmentTextureRgbSrc);
INSTANCE(fragmentSelectionInstance, GL_FRAGMENT_SHADER, fragmentSelectionSrc);
INSTANCE(fragmentColorsInstance, GL_FRAGMENT_SHADER, fragmentColorsSrc);
#undef INSTANCE

const GLES2_Shader vertexDefault = {1, {&vertexDefaultInstance}};
const GLES2_Shader vertexColors = {1, {&vertexColorsInstance}};
const GLES2_Shader fragmentSolid = {1, {&fragmentSolidInstance}};
const GLES2_Shader fragmentTextureArgb = {1, {&fragmentTextureArgbInstance}};
const GLES2_Shader fragmentTextureRgb = {1, {&fragmentTextureRgbInstance}};
const GLES2_Shader fragmentSelection = {1, {&fragmentSelectionInstance}};
const GLES2_Shader fragmentColors = {1, {&fragmentColorsInstance}};

bool blendHasShader(SDL_BlendMode blend) {
  return blend == SDL_BLENDMODE_NONE || blend == SDL_BLENDMODE_BLEND || blend == SDL_BLENDMODE_ADD ||
         blend == SDL_BLENDMODE_MOD;
}

struct ShaderPair {
  GLES2_ShaderType vertex;
  GLES2_ShaderType fragment;
};

ShaderPair shadersOf(GLES2_ImageSource source) {
  switch (source) {
    case GLES2_IMAGESOURCE_TEXTURE_ARGB:
      return {GLES2_SHADER_VERTEX_DEFAULT, GLES2_SHADER_FRAGMENT_TEXTURE_ARGB_SRC};
    case GLES2_IMAGESOURCE_TEXTURE_RGB:
      return {GLES2_SHADER_VERTEX_DEFAULT, GLES2_SHADER_FRAGMENT_TEXTURE_RGB_SRC};
    case GLES2_IMAGESOURCE_SELECTION:
      return {GLES2_SHADER_VERTEX_DEFAULT, GLES2_SHADER_FRAGMENT_SELECTION_SRC};
    case GLES2_IMAGESOURCE_COLORS:
      return {GLES2_SHADER_VERTEX_COLORS, GLES2_SHADER_FRAGMENT_COLORS_SRC};
    case GLES2_IMAGESOURCE_SOLID:
    default:
      return {GLES2_SHADER_VERTEX_DEFAULT, GLES2_SHADER_FRAGMENT_SOLID_SRC};
  }
}

void releaseUnusedShader(GLES2_ShaderCacheEntry* entry) {
  if (entry && entry->references < 1) renderer_ShaderCache.DeleteItem(entry);
}

void setUniform4(GLES2_ProgramCacheEntry* p, int slot, float r, float g, float b, float a) {
  if (p->uniform_locations[slot] != -1) GL.Uniform4f(p->uniform_locations[slot], r, g, b, a);
}

// The blend mode asked for while a primitive runs; the previous one comes
// back on every way out.
class BlendScope {
  int saved_;

 public:
  explicit BlendScope(int mode) : saved_(renderer_BlendMode) { renderer_BlendMode = mode; }
  ~BlendScope() { renderer_BlendMode = saved_; }
  BlendScope(const BlendScope&) = delete;
  BlendScope& operator=(const BlendScope&) = delete;
};

int colorBlend() { return fl_color_a != 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE; }

// Room for n vertices in the scratch array; a huge one is given back first.
float* vertices(int n) {
  if (drawVertices.Capacity() > VERTEX_CAPACITY_LIMIT)
    drawVertices.Clear();
  else
    drawVertices.SetCount(0);
  drawVertices.SetCount(n * 2);
  return drawVertices.Data();
}

void drawScratch(GLenum mode, int n) {
  GL.VertexAttribPointer(GLES2_ATTRIBUTE_POSITION, 2, GL_FLOAT, GL_FALSE, 0, drawVertices.Data());
  GL.DrawArrays(mode, 0, n);
}

// Outlines, points and triangles sit on device pixel centres.
inline float centre(double c, int p) { return (float)(c * p + 0.5); }

}  // namespace

GLES2_ShaderCacheEntry::~GLES2_ShaderCacheEntry() {
  if (id) GL.DeleteShader(id);
}

GLES2_ProgramCacheEntry::~GLES2_ProgramCacheEntry() {
  if (id) GL.DeleteProgram(id);
}

// ---------------------------------------------------------------------------
// Frame.

bool rendererBackEnd_Init() {
  glActiveTexture_Ext = GL.ActiveTexture;
  GLint formats = 0;
  GL.GetIntegerv(GL_NUM_SHADER_BINARY_FORMATS, &formats);
  if (formats < 0) formats = 0;
  renderer_ShaderFormats.SetCount(formats + 1);
  memset(renderer_ShaderFormats.Data(), 0, sizeof(unsigned) * (size_t)(formats + 1));
  if (formats > 0) GL.GetIntegerv(GL_SHADER_BINARY_FORMATS, (GLint*)renderer_ShaderFormats.Data());
  renderer_ShaderFormats[formats] = (unsigned)-1;

  GLES2_SetOrthographicProjection(false);
  renderer_CurrentBlendMode = -1;
  renderer_CurrentTextCoords = 0;
  activeTexture(GL_TEXTURE0);
  GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
  GL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GL.EnableVertexAttribArray(GLES2_ATTRIBUTE_POSITION);
  GL.DisableVertexAttribArray(GLES2_ATTRIBUTE_TEXCOORD);

  GLint maximum = 0;
  GL.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maximum);
  if (maximum > 0) {
    Gl_Texture::max_texture_size = maximum % 16 == 0 ? maximum - 1 : maximum;
    fl_max_texture_size = Gl_Texture::max_texture_size;
  }
  return true;
}

void rendererBackEnd_BeginPaint(unsigned r, unsigned g, unsigned b, unsigned a) {
  GL.Viewport(0, 0, fl_viewport_w, fl_viewport_h);
  GL.ClearColor(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
  GL.Clear(GL_COLOR_BUFFER_BIT);
  GL.Disable(GL_SCISSOR_TEST);
  GL.Disable(GL_CULL_FACE);
  GL.Disable(GL_DEPTH_TEST);
  activeTexture(GL_TEXTURE0);
  viewportW = fl_viewport_w;
  viewportH = fl_viewport_h;
  GLES2_SetOrthographicProjection(true);
}

void rendererBackEnd_EndPaint() { GL.SwapWindow(fl_window); }

// The context goes away after this: its shaders and programs with it.
void rendererBackEnd_Close() { rendererBackEnd_Reset(); }

void rendererBackEnd_Reset() {
  renderer_ProgramCache.Clear();
  renderer_ProgramCacheCount = 0;
  renderer_ShaderCache.Clear();
  renderer_CurrentProgram = nullptr;
  renderer_BlendMode = SDL_BLENDMODE_NONE;
  renderer_CurrentBlendMode = -1;
  renderer_CurrentTextCoords = 0;
  viewportW = viewportH = 0;
  errorFrameTick = errorFrameCount = 0;
  drawVertices.Clear();
}

void GLES2_SetOrthographicProjection(bool force) {
  GLES2_ProgramCacheEntry* p = renderer_CurrentProgram;
  if (!p || viewportW == 0 || viewportH == 0) return;
  GLfloat m[4][4] = {};
  m[0][0] = 2.0f / viewportW;
  m[1][1] = -2.0f / viewportH;
  m[3][0] = -1.0f;
  m[3][1] = 1.0f;
  m[3][3] = 1.0f;
  if (!force && memcmp(m, p->projection, sizeof m) == 0) return;
  if (p->uniform_locations[GLES2_UNIFORM_PROJECTION] != -1)
    GL.UniformMatrix4fv(p->uniform_locations[GLES2_UNIFORM_PROJECTION], 1, GL_FALSE, &m[0][0]);
  memcpy(p->projection, m, sizeof m);
}

void GLES2_SetBlendMode(int mode) {
  switch (mode) {
    case SDL_BLENDMODE_NONE:
      GL.Disable(GL_BLEND);
      break;
    case SDL_BLENDMODE_BLEND:
      GL.Enable(GL_BLEND);
      GL.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case SDL_BLENDMODE_ADD:
      GL.Enable(GL_BLEND);
      GL.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
    case SDL_BLENDMODE_MOD:
      GL.Enable(GL_BLEND);
      GL.BlendFuncSeparate(GL_ZERO, GL_SRC_COLOR, GL_ZERO, GL_ONE);
      break;
    default:
      break;
  }
  renderer_CurrentBlendMode = mode;
}

const GLES2_Shader* GLES2_GetShader(GLES2_ShaderType type, SDL_BlendMode blend) {
  switch (type) {
    case GLES2_SHADER_VERTEX_DEFAULT:
      return &vertexDefault;
    case GLES2_SHADER_VERTEX_COLORS:
      return &vertexColors;
    case GLES2_SHADER_FRAGMENT_SELECTION_SRC:
      return &fragmentSelection;
    case GLES2_SHADER_FRAGMENT_COLORS_SRC:
      return &fragmentColors;
    case GLES2_SHADER_FRAGMENT_SOLID_SRC:
      return blendHasShader(blend) ? &fragmentSolid : nullptr;
    case GLES2_SHADER_FRAGMENT_TEXTURE_ARGB_SRC:
      return blendHasShader(blend) ? &fragmentTextureArgb : nullptr;
    case GLES2_SHADER_FRAGMENT_TEXTURE_RGB_SRC:
      return blendHasShader(blend) ? &fragmentTextureRgb : nullptr;
  }
  return nullptr;
}

GLES2_ShaderCacheEntry* GLES2_CacheShader(GLES2_ShaderType type, SDL_BlendMode blend) {
  const GLES2_Shader* shader = GLES2_GetShader(type, blend);
  if (!shader) {
    SDL_SetError("No shader matching the requested characteristics was found");
    return nullptr;
  }
  const GLES2_ShaderInstance* instance = nullptr;
  for (int i = 0; i < shader->instance_count && !instance; i++)
    for (int j = 0; j < renderer_ShaderFormats.Count(); j++)
      if (renderer_ShaderFormats[j] == shader->instances[i]->format) {
        instance = shader->instances[i];
        break;
      }
  if (!instance) {
    SDL_SetError("The specified shader cannot be loaded on the current platform");
    return nullptr;
  }
  for (GLES2_ShaderCacheEntry* e = renderer_ShaderCache.First(); e; e = adt::LinkedList<GLES2_ShaderCacheEntry>::Next(e))
    if (e->instance == instance) return e;

  GLES2_ShaderCacheEntry* entry = new GLES2_ShaderCacheEntry;
  entry->type = type;
  entry->instance = instance;
  renderer_ShaderCache.PushFront(entry);
  entry->id = GL.CreateShader(instance->type);
  const GLchar* text = instance->source;
  GLint length = instance->length;
  GL.ShaderSource(entry->id, 1, &text, &length);
  GL.CompileShader(entry->id);
  GLint compiled = GL_FALSE;
  GL.GetShaderiv(entry->id, GL_COMPILE_STATUS, &compiled);
  if (compiled) return entry;

  GLint logLength = 0;
  GL.GetShaderiv(entry->id, GL_INFO_LOG_LENGTH, &logLength);
  adt::LongString log;
  if (logLength > 0) {
    char* buffer = (char*)calloc((size_t)logLength + 1, 1);
    if (buffer) {
      GL.GetShaderInfoLog(entry->id, logLength, nullptr, buffer);
      log = buffer;
      free(buffer);
    }
  }
  SDL_SetError("Failed to load the shader: %s", log.c_str());
  renderer_ShaderCache.DeleteItem(entry);
  return nullptr;
}

int GLES2_SelectProgram(GLES2_ImageSource source, SDL_BlendMode blend) {
  ShaderPair pair = shadersOf(source);
  GLES2_ShaderCacheEntry* vertex = GLES2_CacheShader(pair.vertex, blend);
  if (!vertex) {
    renderer_CurrentProgram = nullptr;
    return -1;
  }
  GLES2_ShaderCacheEntry* fragment = GLES2_CacheShader(pair.fragment, blend);
  if (!fragment) {
    releaseUnusedShader(vertex);
    renderer_CurrentProgram = nullptr;
    return -1;
  }
  GLES2_ProgramCacheEntry* current = renderer_CurrentProgram;
  if (current && current->vertex_shader == vertex && current->fragment_shader == fragment) return 0;

  GLES2_ProgramCacheEntry* program = nullptr;
  for (GLES2_ProgramCacheEntry* p = renderer_ProgramCache.First(); p;
       p = adt::LinkedList<GLES2_ProgramCacheEntry>::Next(p))
    if (p->vertex_shader == vertex && p->fragment_shader == fragment) {
      program = p;
      renderer_ProgramCache.MoveToFront(p);
      break;
    }

  if (!program) {
    program = new GLES2_ProgramCacheEntry;
    program->blend_mode = blend;
    program->vertex_shader = vertex;
    program->fragment_shader = fragment;
    for (GLint& l : program->uniform_locations) l = -1;
    renderer_ProgramCache.PushFront(program);
    renderer_ProgramCacheCount++;
    program->id = GL.CreateProgram();
    GL.AttachShader(program->id, vertex->id);
    GL.AttachShader(program->id, fragment->id);
    GL.BindAttribLocation(program->id, GLES2_ATTRIBUTE_POSITION, "a_position");
    GL.BindAttribLocation(program->id, GLES2_ATTRIBUTE_TEXCOORD, "a_texCoord");
    GL.BindAttribLocation(program->id, GLES2_ATTRIBUTE_COLOR, "a_color");
    GL.LinkProgram(program->id);
    GLint linked = GL_FALSE;
    GL.GetProgramiv(program->id, GL_LINK_STATUS, &linked);
    if (!linked) {
      renderer_ProgramCache.DeleteItem(program);
      renderer_ProgramCacheCount--;
      SDL_SetError("Failed to link shader program");
      releaseUnusedShader(vertex);
      releaseUnusedShader(fragment);
      renderer_CurrentProgram = nullptr;
      return -1;
    }
    GLint* loc = program->uniform_locations;
    loc[GLES2_UNIFORM_PROJECTION] = GL.GetUniformLocation(program->id, "u_projection");
    loc[GLES2_UNIFORM_TEXTURE] = GL.GetUniformLocation(program->id, "u_texture");
    loc[GLES2_UNIFORM_MODULATION] = GL.GetUniformLocation(program->id, "u_modulation");
    loc[GLES2_UNIFORM_COLOR] = GL.GetUniformLocation(program->id, "u_color");
    loc[GLES2_UNIFORM_SG] = GL.GetUniformLocation(program->id, "u_sg");
    GL.UseProgram(program->id);
    if (loc[GLES2_UNIFORM_TEXTURE] != -1) GL.Uniform1i(loc[GLES2_UNIFORM_TEXTURE], 0);
    if (loc[GLES2_UNIFORM_PROJECTION] != -1)
      GL.UniformMatrix4fv(loc[GLES2_UNIFORM_PROJECTION], 1, GL_FALSE, &program->projection[0][0]);
    setUniform4(program, GLES2_UNIFORM_MODULATION, 1, 1, 1, 1);
    setUniform4(program, GLES2_UNIFORM_COLOR, 1, 1, 1, 1);
    if (loc[GLES2_UNIFORM_SG] != -1) GL.Uniform3f(loc[GLES2_UNIFORM_SG], 0, 0, 0);
    program->color_r = program->color_g = program->color_b = program->color_a = 255;
    program->modulation_r = program->modulation_g = program->modulation_b = program->modulation_a = 255;
    vertex->references++;
    fragment->references++;

    if (renderer_ProgramCacheCount > PROGRAM_CACHE_LIMIT) {
      GLES2_ProgramCacheEntry* last = renderer_ProgramCache.Last();
      renderer_ProgramCache.UnlinkItem(last);
      renderer_ProgramCacheCount--;
      if (--last->vertex_shader->references <= 0) renderer_ShaderCache.DeleteItem(last->vertex_shader);
      if (--last->fragment_shader->references <= 0) renderer_ShaderCache.DeleteItem(last->fragment_shader);
      delete last;
    }
  }

  GL.UseProgram(program->id);
  renderer_CurrentProgram = program;
  GLES2_SetOrthographicProjection(false);
  return 0;
}

int GLES2_SetDrawingState(GLES2_ImageSource source) {
  if (renderer_BlendMode != renderer_CurrentBlendMode) GLES2_SetBlendMode(renderer_BlendMode);
  if (renderer_CurrentTextCoords) {
    GL.DisableVertexAttribArray(GLES2_ATTRIBUTE_TEXCOORD);
    renderer_CurrentTextCoords = 0;
  }
  if (GLES2_SelectProgram(source, (SDL_BlendMode)renderer_BlendMode) < 0) return -1;
  GLES2_ProgramCacheEntry* p = renderer_CurrentProgram;
  if (p->color_r != fl_color_r || p->color_g != fl_color_g || p->color_b != fl_color_b ||
      p->color_a != fl_color_a) {
    setUniform4(p, GLES2_UNIFORM_COLOR, fl_color_r / 255.0f, fl_color_g / 255.0f, fl_color_b / 255.0f,
                fl_color_a / 255.0f);
    p->color_r = fl_color_r;
    p->color_g = fl_color_g;
    p->color_b = fl_color_b;
    p->color_a = fl_color_a;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Primitives.

void drawPoint(int x, int y) {
  BlendScope blend(colorBlend());
  if (GLES2_SetDrawingState(GLES2_IMAGESOURCE_SOLID) < 0) return;
  int p = fl_pixel_width;
  float* v = vertices(1);
  v[0] = centre(x, p);
  v[1] = centre(y, p);
  drawScratch(GL_POINTS, 1);
}

void drawLine(int x1, int y1, int x2, int y2) {
  BlendScope blend(colorBlend());
  if (GLES2_SetDrawingState(GLES2_IMAGESOURCE_SOLID) < 0) return;
  // A line strip leaves its last pixel dark: reach one further.
  if (y1 == y2)
    x2 = x1 < x2 ? x2 + 1 : x2 - 1;
  else if (x1 == x2)
    y2 = y1 < y2 ? y2 + 1 : y2 - 1;
  int p = fl_pixel_width;
  float* v = vertices(2);
  v[0] = centre(x1, p);
  v[1] = centre(y1, p);
  v[2] = centre(x2, p);
  v[3] = centre(y2, p);
  drawScratch(GL_LINE_STRIP, 2);
}

namespace {

void drawPointList(GLenum mode, const SDL_Point* pts, int n) {
  BlendScope blend(colorBlend());
  if (GLES2_SetDrawingState(GLES2_IMAGESOURCE_SOLID) < 0) return;
  int p = fl_pixel_width;
  float* v = vertices(n);
  for (int i = 0; i < n; i++) {
    v[2 * i] = centre(pts[i].x, p);
    v[2 * i + 1] = centre(pts[i].y, p);
  }
  drawScratch(mode, n);
}

}  // namespace

void drawPolylineStrip(const SDL_Point* pts, int count) {
  if (!pts || count < 2) return;
  drawPointList(GL_LINE_STRIP, pts, count);
}

void drawPolylineLoop(const SDL_Point* pts, int count) {
  if (!pts || count < 2) return;
  drawPointList(GL_LINE_LOOP, pts, count);
}

void drawLines(const SDL_Point* pts, int count) {
  if (!pts || count < 2 || count % 2 != 0) return;
  BlendScope blend(colorBlend());
  if (GLES2_SetDrawingState(GLES2_IMAGESOURCE_SOLID) < 0) return;
  int p = fl_pixel_width;
  float* v = vertices(count);
  for (int i = 0; i < count; i++) {
    v[2 * i] = centre(pts[i].x, p);
    v[2 * i + 1] = centre(pts[i].y, p);
  }
  GL.VertexAttribPointer(GLES2_ATTRIBUTE_POSITION, 2, GL_FLOAT, GL_FALSE, 0, v);
  // The strip leaves the end pixel dark; the point lights it.
  for (int i = 0; i < count; i += 2) {
    GL.DrawArrays(GL_LINE_STRIP, i, 2);
    GL.DrawArrays(GL_POINTS, i + 1, 1);
  }
}

void drawRect(const SDL_Rect& r) {
  BlendScope blend(colorBlend());
  if (GLES2_SetDrawingState(GLES2_IMAGESOURCE_SOLID) < 0) return;
  int p = fl_pixel_width;
  float l = (float)(r.x * p + 0.5), t = (float)(r.y * p + 0.5);
  float rr = (float)((r.x + r.w) * p - 0.5), b = (float)((r.y + r.h) * p - 0.5);
  float* v = vertices(4);
  const float q[8] = {l, t, rr, t, rr, b, l, b};
  memcpy(v, q, sizeof q);
  drawScratch(GL_LINE_LOOP, 4);
}

void fillRect(const SDL_Rect& r) {
  BlendScope blend(colorBlend());
  if (GLES2_SetDrawingState(GLES2_IMAGESOURCE_SOLID) < 0) return;
  int p = fl_pixel_width;
  float l = (float)(r.x * p), t = (float)(r.y * p), rr = (float)((r.x + r.w) * p), b = (float)((r.y + r.h) * p);
  float* v = vertices(4);
  const float q[8] = {l, t, rr, t, l, b, rr, b};
  memcpy(v, q, sizeof q);
  drawScratch(GL_TRIANGLE_STRIP, 4);
}

void fillQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  BlendScope blend(colorBlend());
  if (GLES2_SetDrawingState(GLES2_IMAGESOURCE_SOLID) < 0) return;
  int p = fl_pixel_width;
  float* v = vertices(4);
  const float q[8] = {(float)(x1 * p), (float)(y1 * p), (float)(x2 * p), (float)(y2 * p),
                      (float)(x4 * p), (float)(y4 * p), (float)(x3 * p), (float)(y3 * p)};
  memcpy(v, q, sizeof q);
  drawScratch(GL_TRIANGLE_STRIP, 4);
}

void fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) {
  BlendScope blend(colorBlend());
  if (GLES2_SetDrawingState(GLES2_IMAGESOURCE_SOLID) < 0) return;
  int p = fl_pixel_width;
  float* v = vertices(3);
  const float q[6] = {centre(x1, p), centre(y1, p), centre(x2, p), centre(y2, p), centre(x3, p), centre(y3, p)};
  memcpy(v, q, sizeof q);
  drawScratch(GL_TRIANGLES, 3);
}

void fillTriangle(SDL_Point p1, unsigned c1, unsigned char a1, SDL_Point p2, unsigned c2, unsigned char a2,
                  SDL_Point p3, unsigned c3, unsigned char a3) {
  BlendScope blend((a1 & a2 & a3) != 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  GLfloat colours[12];
  const unsigned c[3] = {c1, c2, c3};
  const unsigned char a[3] = {a1, a2, a3};
  for (int i = 0; i < 3; i++) {
    gui::set_full_color(c[i], a[i]);
    colours[4 * i] = fl_color_r / 255.0f;
    colours[4 * i + 1] = fl_color_g / 255.0f;
    colours[4 * i + 2] = fl_color_b / 255.0f;
    colours[4 * i + 3] = fl_color_a / 255.0f;
  }
  if (GLES2_SetDrawingState(GLES2_IMAGESOURCE_COLORS) < 0) return;
  int p = fl_pixel_width;
  float* v = vertices(3);
  const float q[6] = {centre(p1.x, p), centre(p1.y, p), centre(p2.x, p),
                      centre(p2.y, p), centre(p3.x, p), centre(p3.y, p)};
  memcpy(v, q, sizeof q);
  GL.EnableVertexAttribArray(GLES2_ATTRIBUTE_COLOR);
  GL.VertexAttribPointer(GLES2_ATTRIBUTE_COLOR, 4, GL_FLOAT, GL_FALSE, 0, colours);
  drawScratch(GL_TRIANGLES, 3);
  GL.DisableVertexAttribArray(GLES2_ATTRIBUTE_COLOR);
}

void drawArc(int x, int y, int w, int h, double start, double sweep, bool pie) {
  BlendScope blend(SDL_BLENDMODE_BLEND);
  if (GLES2_SetDrawingState(GLES2_IMAGESOURCE_SOLID) < 0) return;
  const double rad = M_PI / 180.0;
  int rx = w / 2, ry = h / 2;
  double cx = x + rx, cy = y + ry;
  double X = rx * cos(start * rad), Y = -ry * sin(start * rad);

  double r1, r2;
  if (fl_graphics_driver) {
    r1 = hypot(fl_graphics_driver->transform_dx(rx, 0), fl_graphics_driver->transform_dy(ry, 0));
    r2 = hypot(fl_graphics_driver->transform_dx(0, rx), fl_graphics_driver->transform_dy(0, ry));
  } else {
    r1 = rx;
    r2 = ry;
  }
  double r = r1 < r2 ? r1 : r2;
  double e = r < 2 ? 2 * acos(0.9375) : 2 * acos(1 - 0.125 / r);
  int n = (int)ceil(fabs(sweep * rad) / e);
  if (n < 0) n = 0;

  int count = pie ? 3 * n : n + 1;
  if (count == 0) return;
  int p = fl_pixel_width;
  float* v = vertices(count);
  int k = 0;
  auto put = [&](double px, double py) {
    v[2 * k] = centre(px, p);
    v[2 * k + 1] = centre(py, p);
    k++;
  };
  if (!pie) put(cx + X, cy + Y);
  // Each step is the next angle on the ellipse: turning the rim offset
  // itself would keep its length and give a circle.
  double step = sweep * rad / (n > 0 ? n : 1);
  for (int i = 1; i <= n; i++) {
    double a = start * rad + i * step;
    double nx = rx * cos(a), ny = -ry * sin(a);
    if (pie) {
      put(cx, cy);
      put(cx + X, cy + Y);
      put(cx + nx, cy + ny);
    } else {
      put(cx + nx, cy + ny);
    }
    X = nx;
    Y = ny;
  }
  drawScratch(pie ? GL_TRIANGLE_FAN : GL_LINE_STRIP, k);
}

void drawPrimitive(unsigned mode, int* xy, int n, int dx, int dy) {
  if (!xy || n < 1) return;
  BlendScope blend(colorBlend());
  if (GLES2_SetDrawingState(GLES2_IMAGESOURCE_SOLID) < 0) return;
  int p = fl_pixel_width;
  float* v = vertices(n);
  for (int i = 0; i < n; i++) {
    v[2 * i] = centre(xy[2 * i] + dx, p);
    v[2 * i + 1] = centre(xy[2 * i + 1] + dy, p);
  }
  drawScratch(mode, n);
}

void drawSelectionGradient(const SDL_Rect& r) {
  if (r.w < 1 || r.h < 1) return;
  BlendScope blend(colorBlend());
  if (GLES2_SetDrawingState(GLES2_IMAGESOURCE_SELECTION) < 0) return;
  int p = fl_pixel_width, q = p - 1;
  float top = (float)(r.y * p - q), left = (float)(r.x * p - q);
  float right = (float)((r.x + r.w) * p), bottom = (float)((r.y + r.h) * p);
  float* v = vertices(4);
  const float s[8] = {left, top, right, top, left, bottom, right, bottom};
  memcpy(v, s, sizeof s);
  GLint loc = renderer_CurrentProgram->uniform_locations[GLES2_UNIFORM_SG];
  if (loc != -1)
    GL.Uniform3f(loc, (float)(fl_viewport_h - top), (27.0f / 255.0f) / (float)(r.h * p),
                 (19.0f / 255.0f) / (float)(r.h * p));
  drawScratch(GL_TRIANGLE_STRIP, 4);
}

void drawOverRect(const SDL_Rect& r) {
  BlendScope blend(colorBlend());
  if (GLES2_SetDrawingState(GLES2_IMAGESOURCE_SOLID) < 0) return;
  int p = fl_pixel_width, q = p - 1;
  float l = (float)(r.x * p - q + 0.5), t = (float)(r.y * p - q + 0.5);
  float rr = (float)((r.x + r.w) * p - 0.5), b = (float)((r.y + r.h) * p - 0.5);
  float* v = vertices(4);
  const float s[8] = {l, t, rr, t, rr, b, l, b};
  memcpy(v, s, sizeof s);
  drawScratch(GL_LINE_LOOP, 4);
}

// ---------------------------------------------------------------------------
// Errors.

bool opengl_GetError(bool logMinor) {
  bool seen = false;
  for (int i = 0; i < 100; i++) {
    GLenum error = GL.GetError();
    if (error == GL_NO_ERROR) return seen;
    seen = true;
    if (error == GL_INVALID_ENUM || error == GL_INVALID_VALUE) {
      if (logMinor) {
        adt::StringBuffer text;
        text << "OpenGL ERROR: " << (int)error;
        adt::WriteLog(adt::Err, text);
      }
      continue;
    }
    if ((int)frameTick == errorFrameTick) {
      if (++errorFrameCount > 3) {
        DeactivateMainLoop();
        adt::StringBuffer text;
        text << "OpenGL ERROR: " << (int)error;
        throw adt::Exception(text.c_str());
      }
    } else {
      errorFrameTick = (int)frameTick;
      errorFrameCount = 1;
    }
    adt::StringBuffer text;
    text << "OpenGL ERROR: " << (int)error << "\nCall stack:\n";
    adt::CallStack stack;
    stack.dump(0, text, "\tat ");
    adt::WriteLog(adt::Err, text);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Textures.

int Gl_Texture::max_texture_size = 0;

Fl_Texture* Fl_Texture::create() { return new Gl_Texture; }

Gl_Texture::~Gl_Texture() {
  if (texture) GL.DeleteTextures(1, &texture);
}

namespace {

bool isTextureFormat(uint32_t f) {
  return f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_ABGR8888 || f == SDL_PIXELFORMAT_RGB888 ||
         f == SDL_PIXELFORMAT_BGR888;
}

}  // namespace

bool Gl_Texture::createFrom(adt::SharedPtr<gui::SdlSurface> s) {
  ADT_ASSERT(s);
  if (max_texture_size == 0) {
    GLint maximum = 0;
    GL.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maximum);
    if (maximum > 0) {
      max_texture_size = maximum % 16 == 0 ? maximum - 1 : maximum;
      fl_max_texture_size = max_texture_size;
    }
  }
  SDL_Surface* surface = s->_sdl;
  if (!surface) return false;
  bool alpha = surface->format->Amask != 0 || SDL_HasColorKey(surface);
  format = alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
  w = surface->w;
  h = surface->h;
  if (max_texture_size > 0) {
    if (w > max_texture_size) w = max_texture_size;
    if (h > max_texture_size) h = max_texture_size;
  }
  r = g = b = a = 255;
  if (!createTexture()) return false;

  if (surface->format->format == format) {
    bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    updateTexture(0, 0, w, h, surface->pixels, surface->pitch);
    if (locked) SDL_UnlockSurface(surface);
  } else if (SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface, format, 0)) {
    updateTexture(0, 0, w, h, copy->pixels, copy->pitch);
    SDL_FreeSurface(copy);
  }
  SDL_GetSurfaceColorMod(surface, &r, &g, &b);
  SDL_GetSurfaceAlphaMod(surface, &a);
  if (SDL_HasColorKey(surface)) {
    blendMode = SDL_BLENDMODE_BLEND;
  } else {
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(surface, &mode);
    blendMode = mode;
  }
  return true;
}

bool Gl_Texture::createTexture() {
  if (!isTextureFormat(format)) {
    SDL_SetError("Texture format not supported");
    return false;
  }
  pixel_format = GL_RGBA;
  pixel_type = GL_UNSIGNED_BYTE;
  GL.GenTextures(1, &texture);
  if (opengl_GetError(false)) return false;
  activeTexture(GL_TEXTURE0);
  GL.BindTexture(texture_type, texture);
  GL.TexParameteri(texture_type, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  GL.TexParameteri(texture_type, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  GL.TexParameteri(texture_type, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  GL.TexParameteri(texture_type, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  GL.TexImage2D(texture_type, 0, (GLint)pixel_format, w, h, 0, pixel_format, pixel_type, nullptr);
  return !opengl_GetError(false);
}

bool Gl_Texture::updateTexture(int x, int y, int uw, int uh, const void* pixels, int pitch) {
  if (uw <= 0 || uh <= 0) return false;
  GL.BindTexture(texture_type, texture);
  int row = uw * 4;
  if (pitch == row) {
    GL.TexSubImage2D(texture_type, 0, x, y, uw, uh, pixel_format, pixel_type, pixels);
  } else {
    unsigned char* packed = (unsigned char*)malloc((size_t)row * (size_t)uh);
    if (!packed) {
      SDL_OutOfMemory();
    } else {
      const unsigned char* src = (const unsigned char*)pixels;
      for (int i = 0; i < uh; i++) memcpy(packed + (size_t)i * row, src + (size_t)i * pitch, (size_t)row);
      GL.TexSubImage2D(texture_type, 0, x, y, uw, uh, pixel_format, pixel_type, packed);
      free(packed);
    }
  }
  return !opengl_GetError(false);
}

int Gl_Texture::GLES2_SetupCopy(Gl_Texture* t) {
  GLES2_ImageSource source;
  if (t->format == SDL_PIXELFORMAT_ARGB8888) {
    source = GLES2_IMAGESOURCE_TEXTURE_ARGB;
  } else if (t->format == SDL_PIXELFORMAT_RGB888) {
    source = GLES2_IMAGESOURCE_TEXTURE_RGB;
  } else {
    SDL_SetError("Unsupported texture format");
    return -1;
  }
  if (GLES2_SelectProgram(source, (SDL_BlendMode)t->blendMode) < 0) return -1;
  GL.BindTexture(t->texture_type, t->texture);
  GLES2_ProgramCacheEntry* p = renderer_CurrentProgram;
  if (p->modulation_r != t->r || p->modulation_g != t->g || p->modulation_b != t->b || p->modulation_a != t->a) {
    setUniform4(p, GLES2_UNIFORM_MODULATION, t->r / 255.0f, t->g / 255.0f, t->b / 255.0f, t->a / 255.0f);
    p->modulation_r = t->r;
    p->modulation_g = t->g;
    p->modulation_b = t->b;
    p->modulation_a = t->a;
  }
  if (t->blendMode != renderer_CurrentBlendMode) GLES2_SetBlendMode(t->blendMode);
  if (!renderer_CurrentTextCoords) {
    GL.EnableVertexAttribArray(GLES2_ATTRIBUTE_TEXCOORD);
    renderer_CurrentTextCoords = 1;
  }
  return 0;
}

void Gl_Texture::drawQuad(const GLfloat* positions, const GLfloat* coords) {
  GL.VertexAttribPointer(GLES2_ATTRIBUTE_POSITION, 2, GL_FLOAT, GL_FALSE, 0, positions);
  GL.VertexAttribPointer(GLES2_ATTRIBUTE_TEXCOORD, 2, GL_FLOAT, GL_FALSE, 0, coords);
  GL.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void Gl_Texture::draw(int x, int y, int angle) {
  if (GLES2_SetupCopy(this) < 0) return;
  static const GLfloat coords[8] = {0, 0, 1, 0, 0, 1, 1, 1};
  float X = (float)x, Y = (float)y, W = (float)w, H = (float)h;
  if (angle > 0 && angle % 360 == 90) {
    const GLfloat pos[8] = {X, Y, X, Y + W, X - H, Y, X - H, Y + W};
    drawQuad(pos, coords);
  } else if (angle < 0 && angle % 360 == -90) {
    const GLfloat pos[8] = {X, Y, X, Y - W, X + H, Y, X + H, Y - W};
    drawQuad(pos, coords);
  } else {
    const GLfloat pos[8] = {X, Y, X + W, Y, X, Y + H, X + W, Y + H};
    drawQuad(pos, coords);
  }
}

void Gl_Texture::draw(int x, int y, int dw, int dh) {
  if (GLES2_SetupCopy(this) < 0) return;
  static const GLfloat coords[8] = {0, 0, 1, 0, 0, 1, 1, 1};
  float X = (float)x, Y = (float)y, W = (float)dw, H = (float)dh;
  const GLfloat pos[8] = {X, Y, X + W, Y, X, Y + H, X + W, Y + H};
  drawQuad(pos, coords);
}

void Gl_Texture::draw(int x, int y, int dw, int dh, int sx, int sy, int sw, int sh) {
  if (GLES2_SetupCopy(this) < 0) return;
  if (sx < 0) {
    sw += sx;
    sx = 0;
  }
  if (sy < 0) {
    sh += sy;
    sy = 0;
  }
  if (sx + sw > w) sw = w - sx;
  if (sy + sh > h) sh = h - sy;
  if (sw <= 0 || sh <= 0) return;
  float X = (float)x, Y = (float)y, W = (float)dw, H = (float)dh;
  const GLfloat pos[8] = {X, Y, X + W, Y, X, Y + H, X + W, Y + H};
  float u0 = (float)sx / w, v0 = (float)sy / h, u1 = (float)(sx + sw) / w, v1 = (float)(sy + sh) / h;
  const GLfloat coords[8] = {u0, v0, u1, v0, u0, v1, u1, v1};
  drawQuad(pos, coords);
}

// ---------------------------------------------------------------------------
// Read-back.

void screenUnsafeGetRGBAPixels(int x, int y, int w, int h, unsigned char* out) {
  if (w <= 0 || h <= 0 || !out) return;
  int p = fl_pixel_width < 1 ? 1 : fl_pixel_width;
  int dy = fl_viewport_h - (y + h) * p;
  if (p == 1) {
    GL.ReadPixels(x, dy, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
    return;
  }
  // A logical pixel is read as the top-left device pixel of its square.
  size_t rowBytes = (size_t)w * p * 4;
  unsigned char* device = (unsigned char*)malloc(rowBytes * (size_t)h * p);
  if (!device) return;
  GL.ReadPixels(x * p, dy, w * p, h * p, GL_RGBA, GL_UNSIGNED_BYTE, device);
  for (int row = 0; row < h; row++) {
    const unsigned char* src = device + rowBytes * (size_t)(row * p + p - 1);
    unsigned char* dst = out + (size_t)row * w * 4;
    for (int col = 0; col < w; col++) memcpy(dst + col * 4, src + (size_t)col * p * 4, 4);
  }
  free(device);
}

void screenGetRGBPixels(int x, int y, int w, int h, adt::MemoryBuffer& out) {
  out.Clear();
  if (w <= 0 || h <= 0) return;
  adt::MemoryBuffer pixels;
  pixels.SetSize((size_t)w * h * 4);
  screenUnsafeGetRGBAPixels(x, y, w, h, pixels.Data());
  const Uint32 r = 0xFF, g = 0xFF00, b = 0xFF0000, a = 0xFF000000;
  gui::Surface picture;
  picture.setImageEx(pixels.Data(), w, h, 4, &r, &g, &b, &a, true);
  // The PNG goes into a growing buffer: a region that does not compress
  // still gets all of its bytes.
  adt::MemoryBuffer png;
  SDL_RWops* rw = gui::memoryWriteStream(png);
  if (rw && IMG_SavePNG_RW(picture.picture()->_sdl, rw, 1) == 0) out.MoveFrom(png);
}
