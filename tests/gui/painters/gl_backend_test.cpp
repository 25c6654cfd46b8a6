// The GLES2 back end against a recording GL: vertices of the primitives,
// blend state, the shader and program caches and the uniforms they upload,
// textures and error handling.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>

#include "adt/adt_exception.h"
#include "fake_gl.h"
#include "fltk/fltk_sdl2_gl.h"
#include "gui_system.h"

using velt::test::FakeDraw;
using velt::test::FakeGlScope;

namespace {

class GlBackEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fl_pixel_width = 1;
        fl_viewport_w = 200;
        fl_viewport_h = 100;
        colour(0, 0, 0, 255);
        rendererBackEnd_BeginPaint(255, 255, 255, 255);
        scope.gl().draws.clear();
        scope.gl().calls.clear();
    }
    void TearDown() override { fl_pixel_width = 1; }
    static void colour(int r, int g, int b, int a)
    {
        fl_color_r = (unsigned char)r;
        fl_color_g = (unsigned char)g;
        fl_color_b = (unsigned char)b;
        fl_color_a = (unsigned char)a;
    }
    FakeDraw only()
    {
        EXPECT_EQ(scope.gl().draws.size(), 1u);
        return scope.gl().draws.empty() ? FakeDraw{} : scope.gl().draws.back();
    }
    FakeGlScope scope;
};

std::vector<float> V(std::initializer_list<float> v) { return v; }

TEST_F(GlBackEndTest, OutlinesSitOnPixelCentresAndFillsOnEdges)
{
    struct Case {
        const char* name;
        int pw;
        void (*draw)();
        GLenum mode;
        std::vector<float> pos;
    };
    const Case cases[] = {
        {"point", 1, [] { drawPoint(3, 4); }, GL_POINTS, V({3.5, 4.5})},
        {"point at p=2 is one device pixel", 2, [] { drawPoint(3, 4); }, GL_POINTS, V({6.5, 8.5})},
        {"single-pixel line reaches back", 1, [] { drawLine(5, 5, 5, 5); }, GL_LINE_STRIP, V({5.5, 5.5, 4.5, 5.5})},
        {"horizontal line one further", 1, [] { drawLine(0, 0, 10, 0); }, GL_LINE_STRIP, V({0.5, 0.5, 11.5, 0.5})},
        {"reversed horizontal line", 1, [] { drawLine(10, 0, 0, 0); }, GL_LINE_STRIP, V({10.5, 0.5, -0.5, 0.5})},
        {"vertical line", 1, [] { drawLine(2, 1, 2, 4); }, GL_LINE_STRIP, V({2.5, 1.5, 2.5, 5.5})},
        {"slanted line as given", 1, [] { drawLine(0, 0, 3, 4); }, GL_LINE_STRIP, V({0.5, 0.5, 3.5, 4.5})},
        {"rect", 2, [] { drawRect({10, 10, 5, 5}); }, GL_LINE_LOOP, V({20.5, 20.5, 29.5, 20.5, 29.5, 29.5, 20.5, 29.5})},
        {"over rect", 2, [] { drawOverRect({10, 10, 5, 5}); }, GL_LINE_LOOP,
         V({19.5, 19.5, 29.5, 19.5, 29.5, 29.5, 19.5, 29.5})},
        {"fill rect", 2, [] { fillRect({1, 2, 3, 4}); }, GL_TRIANGLE_STRIP, V({2, 4, 8, 4, 2, 12, 8, 12})},
        {"quad corners go round into a strip", 1, [] { fillQuad(0, 0, 10, 0, 10, 5, 0, 5); }, GL_TRIANGLE_STRIP,
         V({0, 0, 10, 0, 0, 5, 10, 5})},
        {"triangle", 1, [] { fillTriangle(0, 0, 4, 0, 0, 4); }, GL_TRIANGLES, V({0.5, 0.5, 4.5, 0.5, 0.5, 4.5})},
        {"primitive shifted", 1,
         [] {
             int xy[] = {1, 1, 2, 2, 3, 1};
             drawPrimitive(GL_TRIANGLE_FAN, xy, 3, 10, 20);
         },
         GL_TRIANGLE_FAN, V({11.5, 21.5, 12.5, 22.5, 13.5, 21.5})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scope.gl().draws.clear();
        fl_pixel_width = c.pw;
        c.draw();
        FakeDraw d = only();
        EXPECT_EQ(d.mode, c.mode);
        EXPECT_EQ(d.pos, c.pos);
    }
}

TEST_F(GlBackEndTest, SeparateSegmentsLightBothEnds)
{
    SDL_Point three[] = {{0, 0}, {5, 0}, {9, 9}};
    drawLines(three, 3);
    EXPECT_TRUE(scope.gl().draws.empty());
    drawPolylineStrip(three, 1);
    drawPolylineLoop(nullptr, 3);
    EXPECT_TRUE(scope.gl().draws.empty());

    SDL_Point four[] = {{0, 0}, {5, 0}, {1, 2}, {1, 8}};
    drawLines(four, 4);
    auto& d = scope.gl().draws;
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].mode, (GLenum)GL_LINE_STRIP);
    EXPECT_EQ(d[0].pos, V({0.5, 0.5, 5.5, 0.5}));
    EXPECT_EQ(d[1].mode, (GLenum)GL_POINTS);
    EXPECT_EQ(d[1].pos, V({5.5, 0.5}));
    EXPECT_EQ(d[3].pos, V({1.5, 8.5}));
}

TEST_F(GlBackEndTest, TranslucentColourBlendsForTheCallOnly)
{
    colour(10, 20, 30, 128);
    fillRect({0, 0, 4, 4});
    FakeDraw d = only();
    EXPECT_TRUE(d.blend);
    EXPECT_EQ(d.srcRGB, (GLenum)GL_SRC_ALPHA);
    EXPECT_EQ(renderer_BlendMode, SDL_BLENDMODE_NONE);
    EXPECT_EQ(renderer_CurrentBlendMode, SDL_BLENDMODE_BLEND);
    ASSERT_EQ(d.color.size(), 4u);
    EXPECT_FLOAT_EQ(d.color[3], 128 / 255.0f);

    colour(10, 20, 30, 255);
    fillRect({0, 0, 4, 4});
    EXPECT_FALSE(scope.gl().draws.back().blend);
}

TEST_F(GlBackEndTest, ShadersCompileOnceAndProgramsAreReused)
{
    auto& gl = scope.gl();
    int compilesBefore = gl.compiles;
    for (int i = 0; i < 3; i++) {
        fillRect({0, 0, 1, 1});
        drawSelectionGradient({0, 0, 2, 2});
        colour(0, 0, 0, 100);
        drawLine(0, 0, 1, 1);
        colour(0, 0, 0, 255);
    }
    // Solid and gradient share the vertex shader; blend modes share the fragment one.
    EXPECT_EQ(gl.compiles - compilesBefore, 3);
    EXPECT_EQ(renderer_ProgramCacheCount, 2);
    EXPECT_EQ(renderer_CurrentProgram, renderer_ProgramCache.First());
    EXPECT_EQ(renderer_CurrentProgram->fragment_shader->type, GLES2_SHADER_FRAGMENT_SOLID_SRC);
    EXPECT_EQ(renderer_CurrentProgram->vertex_shader->references, 2);
}

TEST_F(GlBackEndTest, UniformsAreUploadedOnlyWhenTheyChange)
{
    auto& gl = scope.gl();
    fillRect({0, 0, 1, 1});
    int uploads = gl.uniformUploads;
    fillRect({0, 0, 1, 1});
    drawPoint(1, 1);
    EXPECT_EQ(gl.uniformUploads, uploads) << "same colour, same projection";
    colour(255, 0, 0, 255);
    drawPoint(1, 1);
    EXPECT_EQ(gl.uniformUploads, uploads + 1);
    EXPECT_EQ(gl.uniforms[gl.program][GLES2_UNIFORM_COLOR], V({1, 0, 0, 1}));

    // A new window size reaches each program when it is next selected.
    fl_viewport_w = 400;
    fl_viewport_h = 300;
    rendererBackEnd_BeginPaint(0, 0, 0, 255);
    const std::vector<float>& m = gl.uniforms[gl.program][GLES2_UNIFORM_PROJECTION];
    ASSERT_EQ(m.size(), 16u);
    EXPECT_FLOAT_EQ(m[0], 2.0f / 400);
    EXPECT_FLOAT_EQ(m[5], -2.0f / 300);
    EXPECT_FLOAT_EQ(m[12], -1);
    EXPECT_FLOAT_EQ(m[13], 1);
    EXPECT_FLOAT_EQ(m[15], 1);
    EXPECT_EQ(gl.viewport[2], 400);
    EXPECT_EQ(gl.count("ClearColor 0.000 0.000 0.000 1.000"), 1);
}

TEST_F(GlBackEndTest, ShaderAndLinkFailuresDrawNothingAndRetry)
{
    auto& gl = scope.gl();
    gl.compileOk = false;
    fillRect({0, 0, 1, 1});
    EXPECT_TRUE(gl.draws.empty());
    EXPECT_STREQ(SDL_GetError(), "Failed to load the shader: syntax error");
    EXPECT_EQ(renderer_CurrentProgram, nullptr);
    EXPECT_TRUE(renderer_ShaderCache.IsEmpty());

    gl.compileOk = true;
    gl.linkOk = false;
    fillRect({0, 0, 1, 1});
    EXPECT_TRUE(gl.draws.empty());
    EXPECT_STREQ(SDL_GetError(), "Failed to link shader program");
    EXPECT_EQ(renderer_ProgramCacheCount, 0);
    EXPECT_TRUE(renderer_ShaderCache.IsEmpty()) << "unused shaders are given back";
    EXPECT_EQ(gl.deletedPrograms.size(), 1u);

    gl.linkOk = true;
    fillRect({0, 0, 1, 1});
    EXPECT_EQ(gl.draws.size(), 1u);
}

TEST_F(GlBackEndTest, UnknownBlendModeHasNoShader)
{
    EXPECT_EQ(GLES2_GetShader(GLES2_SHADER_FRAGMENT_SOLID_SRC, (SDL_BlendMode)3), nullptr);
    EXPECT_NE(GLES2_GetShader(GLES2_SHADER_FRAGMENT_SELECTION_SRC, (SDL_BlendMode)3), nullptr);
    EXPECT_EQ(GLES2_SelectProgram(GLES2_IMAGESOURCE_TEXTURE_ARGB, (SDL_BlendMode)3), -1);
    EXPECT_STREQ(SDL_GetError(), "No shader matching the requested characteristics was found");
}

TEST_F(GlBackEndTest, ArcStepsFollowTheChordError)
{
    drawArc(0, 0, 100, 50, 0, 360, false);
    FakeDraw d = only();
    int n = (int)std::ceil(2 * M_PI / (2 * std::acos(1 - 0.125 / 25)));
    EXPECT_EQ(d.mode, (GLenum)GL_LINE_STRIP);
    EXPECT_EQ(d.count, n + 1);
    EXPECT_TRUE(d.blend) << "arcs always blend";
    EXPECT_NEAR(d.pos[0], 100.5, 1e-4);
    EXPECT_NEAR(d.pos[1], 25.5, 1e-4);
    EXPECT_NEAR(d.pos.back(), 25.5, 1e-3) << "the outline closes";

    scope.gl().draws.clear();
    drawArc(0, 0, 40, 20, 90, 90, true);
    d = only();
    EXPECT_EQ(d.mode, (GLenum)GL_TRIANGLE_FAN);
    EXPECT_EQ(d.count % 3, 0);
    for (size_t i = 0; i < d.pos.size(); i += 2) {
        EXPECT_LE(d.pos[i], 20.5 + 1e-4) << "left half";
        EXPECT_LE(d.pos[i + 1], 10.5 + 1e-4) << "upper half";
    }
}

TEST_F(GlBackEndTest, SelectionGradientStepsRedAndGreenByRow)
{
    fl_pixel_width = 2;
    colour(200, 150, 100, 255);
    drawSelectionGradient({10, 5, 20, 10});
    FakeDraw d = only();
    EXPECT_EQ(d.pos, V({19, 9, 60, 9, 19, 30, 60, 30}));
    auto& gl = scope.gl();
    std::vector<float> sg = gl.uniforms[gl.program][GLES2_UNIFORM_SG];
    ASSERT_EQ(sg.size(), 3u);
    EXPECT_FLOAT_EQ(sg[0], 100 - 9);
    EXPECT_FLOAT_EQ(sg[1], 27.0f / 255 / 20);
    EXPECT_FLOAT_EQ(sg[2], 19.0f / 255 / 20);
    drawSelectionGradient({10, 5, 0, 10});
    EXPECT_EQ(gl.draws.size(), 1u);
}

TEST_F(GlBackEndTest, CornerColoursTravelAsAVertexAttribute)
{
    fillTriangle({0, 0}, 0xFF000000, 255, {10, 0}, 0x00FF0000, 255, {0, 10}, 0x0000FF00, 128);
    FakeDraw d = only();
    EXPECT_TRUE(d.blend);
    EXPECT_EQ(d.col, V({1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 128 / 255.0f}));
    EXPECT_FALSE(scope.gl().attribOn[GLES2_ATTRIBUTE_COLOR]) << "on for the call only";
    EXPECT_EQ(fl_color_b, 255) << "the current colour is the third corner's";
    EXPECT_EQ(fl_color_a, 128);
}

TEST_F(GlBackEndTest, InitListsSourceTextAsTheLastFormat)
{
    auto& gl = scope.gl();
    ASSERT_EQ(renderer_ShaderFormats.Count(), 3);
    EXPECT_EQ(renderer_ShaderFormats[0], 0x1234u);
    EXPECT_EQ(renderer_ShaderFormats[2], (unsigned)-1);
    EXPECT_EQ(renderer_CurrentBlendMode, -1);
    EXPECT_EQ(Gl_Texture::max_texture_size, 4095);
    EXPECT_EQ(fl_max_texture_size, 4095);
    (void)gl;
}

// Textures.

SDL_Surface* argb(int w, int h)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            ((uint32_t*)((char*)s->pixels + y * s->pitch))[x] = 0xFF000000u | (uint32_t)(x & 0xFF) << 16 | (uint32_t)y;
    return s;
}

TEST_F(GlBackEndTest, OversizedSurfaceKeepsItsTopLeftPart)
{
    auto& gl = scope.gl();
    Gl_Texture t;
    adt::SharedPtr<gui::SdlSurface> s(new gui::SdlSurface(argb(5000, 10)));
    ASSERT_TRUE(t.createFrom(s));
    EXPECT_EQ(t.w, 4095);
    EXPECT_EQ(t.h, 10);
    EXPECT_EQ(t.format, (uint32_t)SDL_PIXELFORMAT_ARGB8888);
    const velt::test::FakeTexture& ft = gl.textures[t.texture];
    ASSERT_EQ(ft.w, 4095);
    // Bytes go up as they are in memory: blue, green, red, alpha.
    size_t at = ((size_t)3 * 4095 + 300) * 4;
    EXPECT_EQ(ft.pixels[at], 3);
    EXPECT_EQ(ft.pixels[at + 2], 300 & 0xFF);
    EXPECT_EQ(ft.pixels[at + 3], 255);
    EXPECT_EQ(ft.params.at(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(ft.params.at(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
}

TEST_F(GlBackEndTest, ColourKeyMeansAlphaAndBlending)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 1, 2, 3));
    SDL_SetColorKey(s, SDL_TRUE, SDL_MapRGB(s->format, 1, 2, 3));
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceColorMod(s, 10, 20, 30);
    Gl_Texture t;
    ASSERT_TRUE(t.createFrom(adt::SharedPtr<gui::SdlSurface>(new gui::SdlSurface(s))));
    EXPECT_EQ(t.format, (uint32_t)SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(t.blendMode, SDL_BLENDMODE_BLEND);
    EXPECT_EQ(t.r, 10);
    EXPECT_EQ(scope.gl().textures[t.texture].pixels[3], 0) << "the key colour is transparent";

    SDL_Surface* opaque = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 24, SDL_PIXELFORMAT_RGB24);
    Gl_Texture u;
    ASSERT_TRUE(u.createFrom(adt::SharedPtr<gui::SdlSurface>(new gui::SdlSurface(opaque))));
    EXPECT_EQ(u.format, (uint32_t)SDL_PIXELFORMAT_RGB888);

    Gl_Texture none;
    EXPECT_FALSE(none.createFrom(adt::SharedPtr<gui::SdlSurface>(new gui::SdlSurface(nullptr))));
}

TEST_F(GlBackEndTest, TurnedAndPartialTextureQuads)
{
    Gl_Texture t;
    ASSERT_TRUE(t.createFrom(adt::SharedPtr<gui::SdlSurface>(new gui::SdlSurface(argb(20, 10)))));
    auto& gl = scope.gl();
    t.draw(100, 50, 90);
    t.draw(100, 50, -90);
    t.draw(100, 50, 180);
    t.draw(0, 0, 50, 50, -5, 0, 10, 10);
    ASSERT_EQ(gl.draws.size(), 4u);
    EXPECT_EQ(gl.draws[0].pos, V({100, 50, 100, 70, 90, 50, 90, 70})) << "quarter clockwise";
    EXPECT_EQ(gl.draws[1].pos, V({100, 50, 100, 30, 110, 50, 110, 30}));
    EXPECT_EQ(gl.draws[2].pos, V({100, 50, 120, 50, 100, 60, 120, 60})) << "upright";
    EXPECT_EQ(gl.draws[3].pos, V({0, 0, 50, 0, 0, 50, 50, 50}));
    EXPECT_EQ(gl.draws[3].tex, V({0, 0, 0.25, 0, 0, 1, 0.25, 1})) << "the first 5 of 20 columns";
    EXPECT_EQ(gl.draws[0].texture, t.texture);
    EXPECT_TRUE(gl.attribOn[GLES2_ATTRIBUTE_TEXCOORD]);

    Gl_Texture tall;
    ASSERT_TRUE(tall.createFrom(adt::SharedPtr<gui::SdlSurface>(new gui::SdlSurface(argb(10, 20)))));
    tall.draw(0, 0, 10, 10, 0, 30, 10, 10);
    EXPECT_EQ(gl.draws.size(), 4u) << "source outside the texture";

    // A solid draw turns the coordinate array off again.
    fillRect({0, 0, 1, 1});
    EXPECT_FALSE(gl.attribOn[GLES2_ATTRIBUTE_TEXCOORD]);
}

TEST_F(GlBackEndTest, ModulationFollowsTheTexture)
{
    SDL_Surface* s = argb(2, 2);
    SDL_SetSurfaceAlphaMod(s, 128);
    Gl_Texture t;
    ASSERT_TRUE(t.createFrom(adt::SharedPtr<gui::SdlSurface>(new gui::SdlSurface(s))));
    t.draw(0, 0, 0);
    auto& gl = scope.gl();
    EXPECT_EQ(gl.uniforms[gl.program][GLES2_UNIFORM_MODULATION], V({1, 1, 1, 128 / 255.0f}));
    int uploads = gl.uniformUploads;
    t.draw(0, 0, 0);
    EXPECT_EQ(gl.uniformUploads, uploads);
}

TEST_F(GlBackEndTest, SeriousErrorsStopTheLoopOnTheFourthInAFrame)
{
    auto& gl = scope.gl();
    frameTick = 1000;
    gl.errors = {GL_INVALID_ENUM, GL_INVALID_VALUE};
    EXPECT_TRUE(opengl_GetError(false));
    EXPECT_FALSE(opengl_GetError(false));
    gl.errors = {GL_OUT_OF_MEMORY, GL_INVALID_OPERATION, GL_OUT_OF_MEMORY};
    EXPECT_TRUE(opengl_GetError(false));
    EXPECT_EQ(errorFrameCount, 3);
    frameTick = 1001;
    gl.errors = {GL_OUT_OF_MEMORY};
    EXPECT_TRUE(opengl_GetError(false));
    EXPECT_EQ(errorFrameCount, 1) << "a new frame counts afresh";
    gl.errors = {GL_OUT_OF_MEMORY, GL_OUT_OF_MEMORY, GL_OUT_OF_MEMORY};
    EXPECT_THROW(opengl_GetError(false), adt::Exception);
    EXPECT_FALSE(GuiMainLoopActive());
}

TEST_F(GlBackEndTest, ScratchVerticesAreGivenBackWhenHuge)
{
    std::vector<SDL_Point> many(70000, SDL_Point{1, 1});
    drawPolylineStrip(many.data(), (int)many.size());
    EXPECT_GT(drawVertices.Capacity(), 131072);
    drawPoint(0, 0);
    EXPECT_LE(drawVertices.Capacity(), 131072);
}

TEST_F(GlBackEndTest, ReadBackTurnsRowsAndMapsLogicalPixels)
{
    auto& gl = scope.gl();
    gl.fbW = 4;
    gl.fbH = 4;
    gl.fb.assign(64, 0);
    for (int i = 0; i < 16; i++)
        gl.fb[i * 4] = (unsigned char)i; // red = index, bottom row first
    fl_viewport_h = 4;
    unsigned char out[16];
    screenUnsafeGetRGBAPixels(1, 0, 2, 2, out);
    // Top two rows of the window are GL rows 2 and 3.
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(out[4], 10);
    EXPECT_EQ(out[8], 13);
    fl_pixel_width = 2;
    unsigned char one[4];
    screenUnsafeGetRGBAPixels(0, 0, 1, 1, one);
    EXPECT_EQ(one[0], 12) << "the top-left device pixel of the logical pixel";
}

TEST_F(GlBackEndTest, ScreenshotOfNoiseIsWrittenWhole)
{
    // Random bytes in all four channels do not compress: the PNG is larger
    // than the pixels themselves.
    auto& gl = scope.gl();
    gl.fbW = gl.fbH = 32;
    fl_viewport_h = 32;
    gl.fb.resize(32 * 32 * 4);
    uint32_t seed = 12345;
    for (unsigned char& b : gl.fb) {
        seed = seed * 1103515245u + 12345u;
        b = (unsigned char)(seed >> 16);
    }
    adt::MemoryBuffer png;
    screenGetRGBPixels(0, 0, 32, 32, png);
    ASSERT_GT(png.Size(), (size_t)32 * 32 * 4 + 54);
    SDL_Surface* back = IMG_Load_RW(SDL_RWFromConstMem(png.Data(), (int)png.Size()), 1);
    ASSERT_NE(back, nullptr);
    // Top row of the picture is the last row GL delivers.
    Uint8 r, g, b, a;
    SDL_GetRGBA(*(Uint32*)back->pixels, back->format, &r, &g, &b, &a);
    const unsigned char* top = &gl.fb[(size_t)31 * 32 * 4];
    EXPECT_EQ(r, top[0]);
    EXPECT_EQ(g, top[1]);
    EXPECT_EQ(b, top[2]);
    EXPECT_EQ(a, top[3]);
    SDL_FreeSurface(back);
}

} // namespace
