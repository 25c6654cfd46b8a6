#pragma once
// A recording stand-in for the OpenGL ES entry points of the back end: it
// keeps the draws with their vertices, the uniform uploads and the GL state
// the back end sets, so that tests need no context.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fltk/fltk_sdl2_gl.h"

namespace velt::test {

struct FakeDraw {
    GLenum mode;
    GLint first;
    GLsizei count;
    std::vector<float> pos; // x, y per vertex
    std::vector<float> tex; // when attribute 1 is on
    std::vector<float> col; // when attribute 2 is on
    GLuint program;
    bool blend;
    GLenum srcRGB;
    GLuint texture;
    std::vector<float> color; // the program's u_color at the time
};

struct FakeTexture {
    GLsizei w = 0, h = 0;
    std::vector<unsigned char> pixels; // RGBA bytes as uploaded
    std::map<GLenum, GLint> params;
};

struct FakeGl {
    GLuint nextId = 1;
    bool compileOk = true;
    bool linkOk = true;
    std::string infoLog = "syntax error";
    GLint maxTextureSize = 4096;
    std::vector<GLenum> errors;

    std::vector<FakeDraw> draws;
    std::vector<std::string> calls;
    std::map<GLuint, std::string> shaderSource;
    std::map<GLuint, std::vector<GLuint>> attached;
    std::vector<GLuint> deletedShaders, deletedPrograms, deletedTextures;
    int compiles = 0, links = 0;

    GLuint program = 0;
    bool blend = false;
    GLenum blendFunc[4] = {};
    bool scissor = false;
    GLint scissorBox[4] = {};
    GLint viewport[4] = {};
    const void* attrib[3] = {};
    GLint attribSize[3] = {};
    bool attribOn[3] = {};
    GLuint boundTexture = 0;
    std::map<GLuint, FakeTexture> textures;
    // program -> location -> last values
    std::map<GLuint, std::map<GLint, std::vector<float>>> uniforms;
    int uniformUploads = 0;
    int swaps = 0;
    // The frame buffer for read-back: RGBA rows, bottom row first.
    int fbW = 0, fbH = 0;
    std::vector<unsigned char> fb;

    std::vector<FakeDraw> drawsOf(GLenum mode) const
    {
        std::vector<FakeDraw> out;
        for (const FakeDraw& d : draws)
            if (d.mode == mode) out.push_back(d);
        return out;
    }
    int count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call;
        return n;
    }
};

inline FakeGl& fakeGl();
// The fake's entry points.
inline GlApi fakeGlApi();

// Puts the fake in place for a test, with a fresh back end, and takes it out.
class FakeGlScope {
public:
    inline FakeGlScope();
    inline ~FakeGlScope();
    FakeGl& gl() { return fakeGl(); }

private:
    GlApi saved_;
    int savedMax_;
};

} // namespace velt::test


namespace velt::test {

namespace {

FakeGl* fake = nullptr;

std::string locName(GLint loc)
{
    static const char* names[] = {"u_projection", "u_texture", "u_modulation", "u_color", "u_sg"};
    return loc >= 0 && loc < 5 ? names[loc] : "?";
}

void fActiveTexture(GLenum u) { fake->calls.push_back("ActiveTexture " + std::to_string(u - GL_TEXTURE0)); }
void fAttachShader(GLuint p, GLuint s) { fake->attached[p].push_back(s); }
void fBindAttribLocation(GLuint, GLuint i, const GLchar* n)
{
    fake->calls.push_back("BindAttribLocation " + std::to_string(i) + " " + n);
}
void fBindTexture(GLenum, GLuint t) { fake->boundTexture = t; }
void fBlendFuncSeparate(GLenum a, GLenum b, GLenum c, GLenum d)
{
    fake->blendFunc[0] = a;
    fake->blendFunc[1] = b;
    fake->blendFunc[2] = c;
    fake->blendFunc[3] = d;
    fake->calls.push_back("BlendFuncSeparate");
}
void fClear(GLbitfield) { fake->calls.push_back("Clear"); }
void fClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    char buf[96];
    snprintf(buf, sizeof buf, "ClearColor %.3f %.3f %.3f %.3f", r, g, b, a);
    fake->calls.push_back(buf);
}
void fCompileShader(GLuint) { fake->compiles++; }
GLuint fCreateProgram() { return fake->nextId++; }
GLuint fCreateShader(GLenum) { return fake->nextId++; }
void fDeleteProgram(GLuint p) { fake->deletedPrograms.push_back(p); }
void fDeleteShader(GLuint s) { fake->deletedShaders.push_back(s); }
void fDeleteTextures(GLsizei n, const GLuint* t)
{
    for (int i = 0; i < n; i++) {
        fake->deletedTextures.push_back(t[i]);
        fake->textures.erase(t[i]);
    }
}
void setCap(GLenum cap, bool on)
{
    if (cap == GL_BLEND) fake->blend = on;
    if (cap == GL_SCISSOR_TEST) fake->scissor = on;
    fake->calls.push_back(std::string(on ? "Enable " : "Disable ") + std::to_string(cap));
}
void fDisable(GLenum cap) { setCap(cap, false); }
void fEnable(GLenum cap) { setCap(cap, true); }
void fDisableVertexAttribArray(GLuint i)
{
    if (i < 3) fake->attribOn[i] = false;
    fake->calls.push_back("DisableVertexAttribArray " + std::to_string(i));
}
void fEnableVertexAttribArray(GLuint i)
{
    if (i < 3) fake->attribOn[i] = true;
    fake->calls.push_back("EnableVertexAttribArray " + std::to_string(i));
}
void fDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    FakeDraw d{mode, first, count, {}, {}, {}, fake->program, fake->blend, fake->blendFunc[0], fake->boundTexture, {}};
    for (int i = first; i < first + count; i++) {
        if (fake->attribOn[0] && fake->attrib[0]) {
            const float* p = (const float*)fake->attrib[0];
            d.pos.push_back(p[2 * i]);
            d.pos.push_back(p[2 * i + 1]);
        }
        if (fake->attribOn[1] && fake->attrib[1]) {
            const float* p = (const float*)fake->attrib[1];
            d.tex.push_back(p[2 * i]);
            d.tex.push_back(p[2 * i + 1]);
        }
        if (fake->attribOn[2] && fake->attrib[2]) {
            const float* p = (const float*)fake->attrib[2];
            for (int k = 0; k < 4; k++)
                d.col.push_back(p[4 * i + k]);
        }
    }
    auto& u = fake->uniforms[fake->program];
    if (u.count(3)) d.color = u[3];
    fake->draws.push_back(d);
}
void fGenTextures(GLsizei n, GLuint* t)
{
    for (int i = 0; i < n; i++) {
        t[i] = fake->nextId++;
        fake->textures[t[i]];
    }
}
GLenum fGetError()
{
    if (fake->errors.empty()) return GL_NO_ERROR;
    GLenum e = fake->errors.front();
    fake->errors.erase(fake->errors.begin());
    return e;
}
void fGetIntegerv(GLenum name, GLint* v)
{
    if (name == GL_MAX_TEXTURE_SIZE) *v = fake->maxTextureSize;
    if (name == GL_NUM_SHADER_BINARY_FORMATS) *v = 2;
    if (name == GL_SHADER_BINARY_FORMATS) {
        v[0] = 0x1234;
        v[1] = 0x5678;
    }
}
void fGetProgramiv(GLuint, GLenum name, GLint* v)
{
    if (name == GL_LINK_STATUS) {
        fake->links++;
        *v = fake->linkOk ? GL_TRUE : GL_FALSE;
    }
}
void fGetShaderInfoLog(GLuint, GLsizei size, GLsizei* length, GLchar* log)
{
    snprintf(log, (size_t)size, "%s", fake->infoLog.c_str());
    if (length) *length = (GLsizei)strlen(log);
}
void fGetShaderiv(GLuint, GLenum name, GLint* v)
{
    if (name == GL_COMPILE_STATUS) *v = fake->compileOk ? GL_TRUE : GL_FALSE;
    if (name == GL_INFO_LOG_LENGTH) *v = (GLint)fake->infoLog.size() + 1;
}
// Locations follow the uniform slots; a program lacks what its shaders do not mention.
GLint fGetUniformLocation(GLuint p, const GLchar* name)
{
    for (GLint loc = 0; loc < 5; loc++) {
        if (locName(loc) != name) continue;
        for (GLuint s : fake->attached[p])
            if (fake->shaderSource[s].find(name) != std::string::npos) return loc;
    }
    return -1;
}
void fLinkProgram(GLuint) {}
void fPixelStorei(GLenum name, GLint v)
{
    fake->calls.push_back(std::string(name == GL_PACK_ALIGNMENT ? "PackAlignment " : "UnpackAlignment ") +
                          std::to_string(v));
}
void fReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum, GLenum, void* out)
{
    unsigned char* o = (unsigned char*)out;
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++) {
            int fx = x + c, fy = y + r;
            for (int k = 0; k < 4; k++)
                o[(r * w + c) * 4 + k] = fx >= 0 && fx < fake->fbW && fy >= 0 && fy < fake->fbH
                                             ? fake->fb[((size_t)fy * fake->fbW + fx) * 4 + k]
                                             : 0;
        }
}
void fScissor(GLint x, GLint y, GLsizei w, GLsizei h)
{
    fake->scissorBox[0] = x;
    fake->scissorBox[1] = y;
    fake->scissorBox[2] = w;
    fake->scissorBox[3] = h;
}
void fShaderSource(GLuint s, GLsizei, const GLchar* const* text, const GLint* length)
{
    fake->shaderSource[s] = length ? std::string(text[0], (size_t)length[0]) : std::string(text[0]);
}
void fTexImage2D(GLenum, GLint, GLint, GLsizei w, GLsizei h, GLint, GLenum, GLenum, const void*)
{
    FakeTexture& t = fake->textures[fake->boundTexture];
    t.w = w;
    t.h = h;
    t.pixels.assign((size_t)w * h * 4, 0);
}
void fTexParameteri(GLenum, GLenum name, GLint v) { fake->textures[fake->boundTexture].params[name] = v; }
void fTexSubImage2D(GLenum, GLint, GLint x, GLint y, GLsizei w, GLsizei h, GLenum, GLenum, const void* pixels)
{
    FakeTexture& t = fake->textures[fake->boundTexture];
    const unsigned char* src = (const unsigned char*)pixels;
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w * 4; c++)
            if (y + r < t.h && x * 4 + c < t.w * 4)
                t.pixels[((size_t)(y + r) * t.w) * 4 + x * 4 + c] = src[(size_t)r * w * 4 + c];
}
void uniform(GLint loc, std::vector<float> v)
{
    fake->uniforms[fake->program][loc] = v;
    fake->uniformUploads++;
    fake->calls.push_back("Uniform " + locName(loc));
}
void fUniform1i(GLint l, GLint v) { uniform(l, {(float)v}); }
void fUniform3f(GLint l, GLfloat a, GLfloat b, GLfloat c) { uniform(l, {a, b, c}); }
void fUniform4f(GLint l, GLfloat a, GLfloat b, GLfloat c, GLfloat d) { uniform(l, {a, b, c, d}); }
void fUniformMatrix4fv(GLint l, GLsizei, GLboolean, const GLfloat* m) { uniform(l, std::vector<float>(m, m + 16)); }
void fUseProgram(GLuint p)
{
    fake->program = p;
    fake->calls.push_back("UseProgram " + std::to_string(p));
}
void fVertexAttribPointer(GLuint i, GLint size, GLenum, GLboolean, GLsizei, const void* p)
{
    if (i < 3) {
        fake->attrib[i] = p;
        fake->attribSize[i] = size;
    }
}
void fViewport(GLint x, GLint y, GLsizei w, GLsizei h)
{
    fake->viewport[0] = x;
    fake->viewport[1] = y;
    fake->viewport[2] = w;
    fake->viewport[3] = h;
}
void fSwapWindow(SDL_Window*) { fake->swaps++; }

} // namespace

inline FakeGl& fakeGl()
{
    static FakeGl gl;
    fake = &gl;
    return gl;
}

inline GlApi fakeGlApi()
{
    return GlApi{fActiveTexture,   fAttachShader,     fBindAttribLocation, fBindTexture,
                 fBlendFuncSeparate, fClear,          fClearColor,         fCompileShader,
                 fCreateProgram,   fCreateShader,     fDeleteProgram,      fDeleteShader,
                 fDeleteTextures,  fDisable,          fDisableVertexAttribArray, fDrawArrays,
                 fEnable,          fEnableVertexAttribArray, fGenTextures, fGetError,
                 fGetIntegerv,     fGetProgramiv,     fGetShaderInfoLog,   fGetShaderiv,
                 fGetUniformLocation, fLinkProgram,   fPixelStorei,        fReadPixels,
                 fScissor,         fShaderSource,     fTexImage2D,         fTexParameteri,
                 fTexSubImage2D,   fUniform1i,        fUniform3f,          fUniform4f,
                 fUniformMatrix4fv, fUseProgram,      fVertexAttribPointer, fViewport,
                 fSwapWindow};
}

inline FakeGlScope::FakeGlScope() : saved_(glApi()), savedMax_(Gl_Texture::max_texture_size)
{
    fakeGl() = FakeGl();
    fake = &fakeGl();
    glApi() = fakeGlApi();
    rendererBackEnd_Reset();
    Gl_Texture::max_texture_size = 0;
    rendererBackEnd_Init();
}

inline FakeGlScope::~FakeGlScope()
{
    rendererBackEnd_Reset();
    glApi() = saved_;
    Gl_Texture::max_texture_size = savedMax_;
}

} // namespace velt::test
