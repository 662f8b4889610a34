#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/renderer.h"
#include "tests/graphics/draw_target.h"
#include "tests/support/gl_context.h"
#include "tests/support/gl_recorder.h"

namespace
{
    using TestSupport::Rgba;
    const std::uint32_t transparent = 0, red = Rgba(255, 0, 0, 255), green = Rgba(0, 255, 0, 255), blue = Rgba(0, 0, 255, 255);
}

// Draws into a small texture through a framebuffer, then reads the pixels back.
struct RendererGlTest : testing::Test
{
    TestSupport::GlContext gl;
    TestSupport::DrawTarget target{ivec2(16, 8)};
    Graphics::ShaderConfig config{150};
    Graphics::Texture atlas;

    RendererGlTest()
    {
        // Texels: row 0 red, green, blue, white at half alpha, transparent, then shades of red.
        Graphics::Image image(ivec2(8, 4));
        for (int x = 0; x < 8; x++)
            image.pixels[x] = Rgba(std::uint8_t(x * 30), 0, 0, 255);
        image.pixels[0] = red;
        image.pixels[1] = green;
        image.pixels[2] = blue;
        image.pixels[3] = Rgba(255, 255, 255, 128);
        image.pixels[4] = transparent;
        atlas.SetWrap(GL_CLAMP_TO_EDGE);
        atlas.SetFilter(GL_NEAREST);
        atlas.SetImage(image);
    }

    void Prepare(Renderer &renderer)
    {
        renderer.SetTexture(atlas);
        renderer.SetMatrix(target.Projection());
        renderer.BindShader();
    }

    // Every pixel of the rectangle is near `expected`.
    void ExpectRegion(const std::vector<std::uint32_t> &pixels, ivec2 pos, ivec2 size, std::uint32_t expected) const
    {
        for (int y = pos.y; y < pos.y + size.y; y++)
        {
            for (int x = pos.x; x < pos.x + size.x; x++)
            {
                std::uint32_t pixel = pixels[std::size_t(y * target.size.x + x)];
                EXPECT_TRUE(TestSupport::NearPixel(pixel, expected)) << "at " << x << "," << y << ": "
                    << TestSupport::PixelText(pixel) << " instead of " << TestSupport::PixelText(expected);
            }
        }
    }
};

TEST_F(RendererGlTest, QuadsReachThePixels)
{
    Renderer renderer(64, config);
    Prepare(renderer);

    // Coloured, textured one texel per pixel, flipped, and a texel of straight half alpha (premultiplied on output).
    Renderer::Quad(renderer.GetData()).Pos({0, 0}).Size({2, 2}).Color({1, 0, 0});
    Renderer::Quad(renderer.GetData()).Pos({2, 0}).Size({4, 1}).Tex({0, 0}, {4, 1});
    Renderer::Quad(renderer.GetData()).Pos({6, 0}).Size({3, 1}).Tex({0, 0}, {3, 1}).FlipX();
    // Scaled: each texel covers two by two pixels.
    Renderer::Quad(renderer.GetData()).Pos({10, 0}).Size({6, 2}).Tex({0, 0}, {3, 1});
    // Half-transparent black over red darkens it; beta 0 adds green to red.
    Renderer::Quad(renderer.GetData()).Pos({0, 4}).Size({4, 4}).Color({1, 0, 0});
    Renderer::Quad(renderer.GetData()).Pos({0, 4}).Size({2, 4}).Color({0, 0, 0}).Alpha(0.5f);
    Renderer::Quad(renderer.GetData()).Pos({2, 4}).Size({2, 4}).Color({0, 1, 0}).Beta(0);
    // Texture colour mixed half with the vertex colour.
    Renderer::Quad(renderer.GetData()).Pos({4, 4}).Size({1, 1}).Tex({2, 0}, {1, 1}).Color({1, 0, 0}).Mix(0.5f);
    // A transparent texel leaves what was there.
    Renderer::Quad(renderer.GetData()).Pos({5, 4}).Size({1, 1}).Color({0, 0, 1});
    Renderer::Quad(renderer.GetData()).Pos({5, 4}).Size({1, 1}).Tex({4, 0}, {1, 1});
    // Turned a quarter about its centre: a 1x3 texel strip becomes a column.
    fmat3 quarter;
    quarter(0, 0) = 0; quarter(0, 1) = -1; quarter(1, 0) = 1; quarter(1, 1) = 0;
    Renderer::Quad(renderer.GetData()).Pos({7.5f, 5.5f}).Size({3, 1}).Tex({0, 0}, {3, 1}).Center().Matrix(quarter);
    EXPECT_EQ(target.Read(), std::vector<std::uint32_t>(std::size_t(target.size.x * target.size.y), 0)) << "drawn before Finish";
    renderer.Finish();
    EXPECT_EQ(renderer.GetData()->count, 0);

    std::vector<std::uint32_t> pixels = target.Read();
    ExpectRegion(pixels, {0, 0}, {2, 2}, red);
    ExpectRegion(pixels, {2, 0}, {1, 1}, red);
    ExpectRegion(pixels, {3, 0}, {1, 1}, green);
    ExpectRegion(pixels, {4, 0}, {1, 1}, blue);
    ExpectRegion(pixels, {5, 0}, {1, 1}, Rgba(128, 128, 128, 128));
    ExpectRegion(pixels, {6, 0}, {1, 1}, blue);
    ExpectRegion(pixels, {7, 0}, {1, 1}, green);
    ExpectRegion(pixels, {8, 0}, {1, 1}, red);
    ExpectRegion(pixels, {10, 0}, {2, 2}, red);
    ExpectRegion(pixels, {12, 0}, {2, 2}, green);
    ExpectRegion(pixels, {14, 0}, {2, 2}, blue);
    ExpectRegion(pixels, {2, 1}, {8, 1}, transparent);
    ExpectRegion(pixels, {0, 4}, {2, 4}, Rgba(128, 0, 0, 255));
    ExpectRegion(pixels, {2, 4}, {2, 4}, Rgba(255, 255, 0, 255));
    ExpectRegion(pixels, {4, 4}, {1, 1}, Rgba(128, 0, 128, 255));
    ExpectRegion(pixels, {5, 4}, {1, 1}, blue);
    ExpectRegion(pixels, {7, 4}, {1, 1}, red);
    ExpectRegion(pixels, {7, 5}, {1, 1}, green);
    ExpectRegion(pixels, {7, 6}, {1, 1}, blue);
    ExpectRegion(pixels, {6, 4}, {1, 3}, transparent);
    ExpectRegion(pixels, {8, 4}, {1, 3}, transparent);
}

TEST_F(RendererGlTest, UniformChangesDrawWhatIsQueuedFirst)
{
    Renderer renderer(64, config);
    Prepare(renderer);

    // A colour matrix swapping red and blue turns a red quad blue; quads queued before it stay red.
    fmat4 swap(std::array<float, 16>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1});
    Renderer::Quad(renderer.GetData()).Pos({0, 0}).Size({2, 2}).Color({1, 0, 0});
    renderer.SetColorMatrix(swap);
    Renderer::Quad(renderer.GetData()).Pos({2, 0}).Size({2, 2}).Color({1, 0, 0});
    renderer.SetColorMatrix(fmat4());
    // The projection moved 4 pixels right.
    Renderer::Quad(renderer.GetData()).Pos({4, 0}).Size({2, 2}).Color({0, 1, 0});
    fmat4 moved = target.Projection();
    moved(0, 3) += 8.0f / float(target.size.x);
    renderer.SetMatrix(moved);
    Renderer::Quad(renderer.GetData()).Pos({4, 0}).Size({2, 2}).Color({0, 1, 0});
    renderer.Finish();

    std::vector<std::uint32_t> pixels = target.Read();
    ExpectRegion(pixels, {0, 0}, {2, 2}, red);
    ExpectRegion(pixels, {2, 0}, {2, 2}, blue);
    ExpectRegion(pixels, {4, 0}, {2, 2}, green);
    ExpectRegion(pixels, {6, 0}, {2, 2}, transparent);
    ExpectRegion(pixels, {8, 0}, {2, 2}, green);
}

TEST_F(RendererGlTest, FullQueueIsDrawnBeforeMore)
{
    Renderer renderer(2, config);
    Prepare(renderer);
    Renderer::Quad(renderer.GetData()).Pos({0, 0}).Size({1, 1}).Color({1, 0, 0});
    Renderer::Quad(renderer.GetData()).Pos({1, 0}).Size({1, 1}).Color({0, 1, 0});
    Renderer::Quad(renderer.GetData()).Pos({2, 0}).Size({1, 1}).Color({0, 0, 1});
    EXPECT_EQ(renderer.GetData()->count, 2);

    std::vector<std::uint32_t> pixels = target.Read();
    ExpectRegion(pixels, {0, 0}, {1, 1}, red);
    ExpectRegion(pixels, {1, 0}, {1, 1}, green);
    ExpectRegion(pixels, {2, 0}, {1, 1}, transparent);

    renderer.Finish();
    ExpectRegion(target.Read(), {2, 0}, {1, 1}, blue);

    // With the program's capacity: the 8,193rd triangle draws the first 8,192 and stays queued alone.
    Renderer big(8192, config);
    for (int i = 0; i < 4096; i++)
        Renderer::Quad(big.GetData()).Size({1, 1});
    EXPECT_EQ(big.GetData()->count, 8192);
    Renderer::Triangle(big.GetData()).Pos({0, 0}, {1, 0}, {0, 1});
    EXPECT_EQ(big.GetData()->count, 1);
}

TEST_F(RendererGlTest, OpenGLCallsOfAFlush)
{
    Renderer renderer(64, config);
    Prepare(renderer);
    Renderer::Quad(renderer.GetData()).Size({1, 1});
    renderer.Finish();
    const Renderer::Uniforms &uniforms = renderer.GetData()->uniforms;

    TestSupport::GlRecorder recorder;
    recorder.Record(glBindBuffer);
    recorder.Record(glBufferSubData);
    recorder.Record(glDrawArrays);
    recorder.Record(glUseProgram);
    recorder.Record(glUniform1i);
    recorder.Record(glUniform2f);
    recorder.Record(glUniformMatrix4fv);
    recorder.Record(glEnableVertexAttribArray);
    recorder.Record(glDisableVertexAttribArray);
    recorder.Record(glVertexAttribPointer);

    // Nothing queued: no OpenGL call at all, and no draw before a uniform change.
    renderer.Finish();
    EXPECT_EQ(recorder.Take(), std::vector<std::string>{});
    renderer.SetTexture(atlas);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{
        Str("glUniform1i(", uniforms.texture.location, ", ", atlas.GetUnit(), ")"),
        Str("glUniform2f(", uniforms.tex_size.location, ", 8, 4)"),
    }));

    // One quad: its 6 vertices of 44 bytes uploaded from the start of the buffer, one draw call.
    Renderer::Quad(renderer.GetData()).Size({1, 1});
    renderer.Finish();
    const std::vector<std::string> flush = {"glBufferSubData(34962, 0, 264, ptr)", "glDrawArrays(4, 0, 6)"};
    EXPECT_EQ(recorder.Take(), flush);

    Renderer::Quad(renderer.GetData()).Size({1, 1});
    renderer.SetMatrix(fmat4());
    std::vector<std::string> expected = flush;
    expected.push_back(Str("glUniformMatrix4fv(", uniforms.matrix.location, ", 1, 0, ptr)"));
    EXPECT_EQ(recorder.Take(), expected);
}
