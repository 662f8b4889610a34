/*
 * Checks the OpenGL binding cache, vertex buffers, texture units, textures, framebuffers and the
 * GL error check, mostly against a recorder that logs each intercepted GL call as text and hands
 * the log over through Take. FakeGl clears the process-wide BindingCache before and after each
 * test, so every expected call list assumes a cache holding zeros. Within a table, steps run in
 * order and each step's calls are taken before the next, so an expectation depends on the state
 * left by the steps above it. Two tests run on a real context and read pixels back. The texture
 * unit pool lives for the whole process, so a test that counts units requires the pool to be empty
 * on entry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "graphics/binding_cache.h"
#include "graphics/frame_buffer.h"
#include "graphics/gl_errors.h"
#include "graphics/texture.h"
#include "graphics/vertex_buffer.h"
#include "tests/graphics/test_vertices.h"
#include "tests/support/child_process.h"
#include "tests/support/error_message.h"
#include "tests/support/gl_context.h"
#include "tests/support/gl_recorder.h"

using Graphics::BindingCache;
using TestSupport::ErrorMessageOf;
using TestVertices::Call;

namespace
{
    using Calls = std::vector<std::string>;

    // Records every call the cache and the objects make, starting from an empty cache.
    struct FakeGl : TestSupport::GlRecorder
    {
        // Names handed out by the fake glGen* functions count up from here, so the first object a
        // test creates is named 7 and the next one 8, as the VertexBuffer test expects.
        GLuint next_name = 7;

        FakeGl()
        {
            // The cache is process-wide, so clearing it makes every expected list start from
            // program 0, buffer 0, unit 0 and no enabled arrays, whatever an earlier test left.
            BindingCache::Current() = {};
            Record(glUseProgram);
            Record(glBindBuffer);
            Record(glActiveTexture);
            Record(glBindFramebuffer);
            Record(glEnableVertexAttribArray);
            Record(glDisableVertexAttribArray);
            Record(glVertexAttribPointer);
            Record(glDrawArrays);
            Record(glBufferData);
            Record(glBindTexture);
            Record(glTexParameteri);
            Record(glTexImage2D);
            Record(glDeleteProgram);
            Record(glDeleteBuffers);
            Record(glDeleteFramebuffers);
            Record(glDeleteTextures);
            // Each glGen* call writes one fresh name. A test that needs a creation failure records
            // the function again with a lambda that writes 0.
            auto generate = [this](GLsizei, GLuint *names) {*names = next_name++;};
            Record(glGenBuffers, generate);
            Record(glGenTextures, generate);
            Record(glGenFramebuffers, generate);
        }
        ~FakeGl()
        {
            // Cleared again so that names and bindings recorded against the fake don't make a
            // later test on a real context skip a bind it needs.
            BindingCache::Current() = {};
        }
    };
}

// Each step acts on the cache and its recorded calls are compared with the expected list. An empty
// list means the cache judged the binding to be already current.
TEST(BindingCache, CallsOnlyWhatChangesTheBindings)
{
    FakeGl gl;
    struct Step {const char *what; std::function<void()> action; Calls calls;};
    for (const Step &step : {
        // Every binding starts at 0, so binding program 0, buffer 0 or unit 0 matches and makes no
        // call. Deleting the current program first unbinds it with glUseProgram(0). Deleting the
        // bound buffer or framebuffer makes no bind call but still resets the cached name, which
        // is why rebinding name 3 calls GL and BindDefaultFramebuffer does not. Attribute arrays
        // are disabled from the highest index down.
        Step{"program 0 is never bound", [] {BindingCache::BindProgram(0);}, {}},
        Step{"program", [] {BindingCache::BindProgram(5);}, {"glUseProgram(5)"}},
        Step{"same program", [] {BindingCache::BindProgram(5);}, {}},
        Step{"same array buffer", [] {BindingCache::BindArrayBuffer(0);}, {}},
        Step{"array buffer", [] {BindingCache::BindArrayBuffer(3);}, {Call("glBindBuffer", GL_ARRAY_BUFFER, 3)}},
        Step{"same unit", [] {BindingCache::ActivateTextureUnit(0);}, {}},
        Step{"unit", [] {BindingCache::ActivateTextureUnit(2);}, {Call("glActiveTexture", GL_TEXTURE0 + 2)}},
        Step{"framebuffer 0 binds nothing", [] {BindingCache::BindDrawFramebuffer(0);}, {}},
        Step{"default while default", [] {BindingCache::BindDefaultFramebuffer();}, {}},
        Step{"framebuffer", [] {BindingCache::BindDrawFramebuffer(4);}, {Call("glBindFramebuffer", GL_DRAW_FRAMEBUFFER, 4)}},
        Step{"same framebuffer", [] {BindingCache::BindDrawFramebuffer(4);}, {}},
        Step{"default", [] {BindingCache::BindDefaultFramebuffer();}, {Call("glBindFramebuffer", GL_DRAW_FRAMEBUFFER, 0)}},
        Step{"enable four", [] {BindingCache::SetEnabledAttributeArrays(4);},
            {"glEnableVertexAttribArray(0)", "glEnableVertexAttribArray(1)", "glEnableVertexAttribArray(2)", "glEnableVertexAttribArray(3)"}},
        Step{"down to one", [] {BindingCache::SetEnabledAttributeArrays(1);},
            {"glDisableVertexAttribArray(3)", "glDisableVertexAttribArray(2)", "glDisableVertexAttribArray(1)"}},
        Step{"still one", [] {BindingCache::SetEnabledAttributeArrays(1);}, {}},
        Step{"deleting another program", [] {BindingCache::DeleteProgram(6);}, {"glDeleteProgram(6)"}},
        Step{"still current", [] {BindingCache::BindProgram(5);}, {}},
        Step{"deleting the current program", [] {BindingCache::DeleteProgram(5);}, {"glUseProgram(0)", "glDeleteProgram(5)"}},
        Step{"a new program with the old name", [] {BindingCache::BindProgram(5);}, {"glUseProgram(5)"}},
        Step{"deleting the bound buffer", [] {BindingCache::DeleteBuffer(3);}, {"glDeleteBuffers(1, ptr)"}},
        Step{"a new buffer with the old name", [] {BindingCache::BindArrayBuffer(3);}, {Call("glBindBuffer", GL_ARRAY_BUFFER, 3)}},
        Step{"framebuffer again", [] {BindingCache::BindDrawFramebuffer(4);}, {Call("glBindFramebuffer", GL_DRAW_FRAMEBUFFER, 4)}},
        Step{"deleting the bound framebuffer binds nothing", [] {BindingCache::DeleteFramebuffer(4);}, {"glDeleteFramebuffers(1, ptr)"}},
        Step{"so the default needs no call", [] {BindingCache::BindDefaultFramebuffer();}, {}},
    })
    {
        // SCOPED_TRACE names the failing step in the output. Take runs once per step, so each
        // comparison covers only that step's calls.
        SCOPED_TRACE(step.what);
        step.action();
        EXPECT_EQ(gl.Take(), step.calls);
    }

    // Final state after the table: program 5 rebound, buffer 3 rebound, framebuffer back to
    // default, unit 2 still active and one attribute array enabled.
    const BindingCache &cache = BindingCache::Current();
    EXPECT_EQ(cache.program, 5u);
    EXPECT_EQ(cache.array_buffer, 3u);
    EXPECT_EQ(cache.draw_framebuffer, 0u);
    EXPECT_EQ(cache.active_texture_unit, 2);
    EXPECT_EQ(cache.enabled_attribute_arrays, 1);
}

TEST(VertexBuffer, SetsAttributePointersOnlyWhenAnotherBufferWasDrawn)
{
    FakeGl gl;
    std::optional<Graphics::VertexBuffer<TestVertices::Four>> quads;
    // 100 vertices of TestVertices::Four make 4400 bytes, 44 each. Null data allocates storage
    // without contents, which the log shows as 0x0.
    quads.emplace(100, nullptr, GL_STREAM_DRAW);
    EXPECT_EQ(quads->GetName(), 7u);
    EXPECT_EQ(quads->GetCount(), 100);
    EXPECT_EQ(gl.Take(), (Calls{"glGenBuffers(1, ptr)", Call("glBindBuffer", GL_ARRAY_BUFFER, 7),
        Call("glBufferData", GL_ARRAY_BUFFER, 4400, "0x0", GL_STREAM_DRAW)}));

    // The triangle's three One vertices are read from zeroed Four storage, which has room for
    // them. The buffer gets the next fake name, 8.
    const TestVertices::Four four[3] = {};
    Graphics::VertexBuffer<TestVertices::One> triangle(3, reinterpret_cast<const TestVertices::One *>(four), GL_STATIC_DRAW);
    EXPECT_EQ(triangle.GetName(), 8u);
    gl.Take();

    struct Step {const char *what; std::function<void()> action; Calls calls;};
    for (const Step &step : {
        // The 44-byte stride splits into 2, 4, 2 and 3 floats at offsets 0, 8, 0x18 (8+16) and
        // 0x20 (24+8), ending at 32+12 = 44. Drawing the same buffer again reuses that layout.
        // Switching to the one-attribute triangle disables arrays 3 down to 1 and sets a stride of
        // 8.
        Step{"first draw of the quads", [&] {quads->Draw(6);}, {
            Call("glBindBuffer", GL_ARRAY_BUFFER, 7),
            "glEnableVertexAttribArray(0)", "glEnableVertexAttribArray(1)", "glEnableVertexAttribArray(2)", "glEnableVertexAttribArray(3)",
            Call("glVertexAttribPointer", 0, 2, GL_FLOAT, 0, 44, "0x0"),
            Call("glVertexAttribPointer", 1, 4, GL_FLOAT, 0, 44, "0x8"),
            Call("glVertexAttribPointer", 2, 2, GL_FLOAT, 0, 44, "0x18"),
            Call("glVertexAttribPointer", 3, 3, GL_FLOAT, 0, 44, "0x20"),
            Call("glDrawArrays", GL_TRIANGLES, 0, 6)}},
        Step{"second draw", [&] {quads->Draw(3);}, {Call("glDrawArrays", GL_TRIANGLES, 0, 3)}},
        Step{"attributes again", [&] {quads->BindAttributes();}, {}},
        Step{"the triangle", [&] {triangle.Draw(3);}, {
            Call("glBindBuffer", GL_ARRAY_BUFFER, 8),
            "glDisableVertexAttribArray(3)", "glDisableVertexAttribArray(2)", "glDisableVertexAttribArray(1)",
            Call("glVertexAttribPointer", 0, 2, GL_FLOAT, 0, 8, "0x0"),
            Call("glDrawArrays", GL_TRIANGLES, 0, 3)}},
        Step{"another array buffer bound in between", [&] {BindingCache::BindArrayBuffer(7); triangle.BindAttributes();}, {
            Call("glBindBuffer", GL_ARRAY_BUFFER, 7),
            Call("glBindBuffer", GL_ARRAY_BUFFER, 8),
            Call("glVertexAttribPointer", 0, 2, GL_FLOAT, 0, 8, "0x0")}},
        Step{"no buffer disables every array", [&] {Graphics::VertexBuffer<TestVertices::One>().BindAttributes();}, {
            "glDisableVertexAttribArray(0)"}},
        Step{"drawing no buffer does nothing", [&] {Graphics::VertexBuffer<TestVertices::One>().Draw(3);}, {}},
    })
    {
        SCOPED_TRACE(step.what);
        step.action();
        EXPECT_EQ(gl.Take(), step.calls);
    }

    // Deleting the bound buffer forgets it and its attribute layout.
    quads->BindAttributes();
    // Makes the quads both the bound array buffer and the owner of the attribute layout before
    // they are destroyed.
    gl.Take();
    // Destroying the buffer deletes its name through the cache with no bind call, and both cached
    // names drop to 0.
    quads.reset();
    EXPECT_EQ(gl.Take(), Calls{"glDeleteBuffers(1, ptr)"});
    EXPECT_EQ(BindingCache::Current().array_buffer, 0u);
    EXPECT_EQ(BindingCache::Current().attribute_layout_buffer, 0u);
}

TEST(VertexBuffer, CreationFailureLeavesNothing)
{
    FakeGl gl;
    // Overrides the default generator so glGenBuffers yields name 0. The expected log shows that
    // construction stops before any bind or upload.
    gl.Record(glGenBuffers, [](GLsizei, GLuint *names) {*names = 0;});
    EXPECT_EQ(ErrorMessageOf([] {Graphics::VertexBuffer<TestVertices::One>(3, nullptr, GL_STATIC_DRAW);}), "Unable to create a vertex buffer.");
    EXPECT_EQ(gl.Take(), Calls{"glGenBuffers(1, ptr)"});
}

TEST(TextureUnits, SixtyFourUnitsAndTheLastFreedComesBackFirst)
{
    // A fresh pool hands the units out in order; only a process of its own has one.
    auto fresh = TestSupport::RunScenario("graphics_fresh_texture_units");
    // The child runs a named scenario that prints each index it receives followed by a space, so
    // 64 requests give 0 to 63 in order with a trailing space.
    EXPECT_EQ(fresh.status, 0) << fresh.err;
    std::string in_order;
    for (int i = 0; i < 64; i++)
        in_order += Str(i, ' ');
    EXPECT_EQ(fresh.out, in_order);

    // Here earlier tests have taken and given back units in their own order: each index comes once, in some order.
    FakeGl gl;
    auto &pool = Graphics::TextureUnitPool::Get();
    // Any unit kept by an earlier test would shift every count below.
    ASSERT_EQ(pool.Used(), 0) << "an earlier test kept a unit";
    // Default-constructing 64 units takes the whole pool.
    std::vector<Graphics::TextureUnit> units(64);
    std::vector<int> indices;
    for (const Graphics::TextureUnit &unit : units)
        indices.push_back(unit.GetIndex());
    std::sort(indices.begin(), indices.end());
    std::vector<int> every(64);
    std::iota(every.begin(), every.end(), 0);
    EXPECT_EQ(indices, every);
    EXPECT_EQ(pool.Used(), 64);
    // The temporary is built inside the lambda so that ErrorMessageOf sees the exception thrown
    // for a 65th unit.
    EXPECT_EQ(ErrorMessageOf([] {Graphics::TextureUnit();}), "No free texture units.");

    // A texture's name is deleted again when it gets no unit.
    EXPECT_EQ(ErrorMessageOf([] {Graphics::Texture();}), "No free texture units.");
    // The name generated before the unit request is given back with glDeleteTextures, so a failed
    // Texture leaves no GL object behind.
    EXPECT_EQ(gl.Take(), (Calls{"glGenTextures(1, ptr)", "glDeleteTextures(1, ptr)"}));

    int freed_first = units[10].GetIndex(), freed_last = units[40].GetIndex();
    // Assigning a unit built from nullptr releases the index held: units[10]'s first, then
    // units[40]'s.
    units[10] = Graphics::TextureUnit(nullptr);
    units[40] = Graphics::TextureUnit(nullptr);
    EXPECT_EQ(pool.Used(), 62);
    // Freed indices come back last in, first out, so the newest request gets units[40]'s index.
    // The temporary dies at the end of the statement and frees that index again.
    EXPECT_EQ(Graphics::TextureUnit().GetIndex(), freed_last);
    // That unit went back at once; it is free again and still the most recent.
    EXPECT_EQ(Graphics::TextureUnit().GetIndex(), freed_last);

    // -1 and 64 lie outside 0 to 63, and freed_first is already free, so each Free throws with the
    // index in the message.
    for (int index : {-1, 64, freed_first})
        EXPECT_EQ(ErrorMessageOf([&] {pool.Free(index);}), Str("Attempt to free object `", index, "` that wasn't allocated."));

    int index = units[20].GetIndex();
    // Moving transfers the index and leaves -1 in the source, so the source's destructor frees
    // nothing.
    Graphics::TextureUnit moved = std::move(units[20]);
    EXPECT_EQ(moved.GetIndex(), index);
    EXPECT_EQ(units[20].GetIndex(), -1);
    // At this point 61 vector slots still hold units (two were emptied, one moved out). Clearing
    // frees them all, leaving only moved. No step here calls GL.
    units.clear();
    EXPECT_EQ(pool.Used(), 1);
    EXPECT_TRUE(gl.Take().empty());
}

TEST(TextureUnits, NothingAttachedMeansNoCall)
{
    FakeGl gl;
    // No texture is attached to this unit, so the wrap, filter and image settings have nothing to
    // act on.
    Graphics::TextureUnit unit;
    unit.SetWrap(GL_CLAMP_TO_EDGE);
    unit.SetFilter(GL_NEAREST);
    unit.SetImage(ivec2(4, 4));
    EXPECT_TRUE(gl.Take().empty());

    // A unit built from nullptr holds no index, and attaching to it is ignored.
    Graphics::TextureUnit none(nullptr);
    none.Attach(9);
    EXPECT_EQ(none.GetAttached(), 0u);
    EXPECT_TRUE(gl.Take().empty());

    // The pool may give any unit; another one is active, so attaching first makes this one active.
    BindingCache::ActivateTextureUnit((unit.GetIndex() + 1) % Graphics::TextureUnitPool::size);
    gl.Take();
    unit.Attach(9);
    unit.SetFilter(GL_LINEAR);
    unit.SetImage(ivec2(4, 2));
    // Attaching makes the unit active and binds the texture. SetFilter sets both the min and mag
    // filters, and SetImage with only a size uploads 4×2 RGBA8 with null pixels. The wrap and
    // filter set while nothing was attached are not replayed.
    EXPECT_EQ(gl.Take(), (Calls{
        Call("glActiveTexture", GL_TEXTURE0 + unit.GetIndex()),
        Call("glBindTexture", GL_TEXTURE_2D, 9),
        Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR),
        Call("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR),
        Call("glTexImage2D", GL_TEXTURE_2D, 0, GL_RGBA8, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, "0x0")}));

    // A moved-from texture keeps no unit: setting an image only records its size.
    Graphics::Texture texture;
    // Moving leaves the source without a unit, so its SetImage has nowhere to upload.
    Graphics::Texture moved = std::move(texture);
    gl.Take();
    texture.SetImage(Graphics::Image(ivec2(3, 5)));
    EXPECT_EQ(texture.GetSize(), ivec2(3, 5));
    EXPECT_TRUE(gl.Take().empty());
}

TEST(GlErrors, NamesEveryPendingError)
{
    FakeGl gl;
    std::vector<GLenum> pending;
    // The fake glGetError hands out the queued codes oldest first, then GL_NO_ERROR.
    gl.Record(glGetError, [&]() -> GLenum
    {
        if (pending.empty())
            return GL_NO_ERROR;
        GLenum e = pending.front();
        pending.erase(pending.begin());
        return e;
    });

    struct Case {std::vector<GLenum> pending; std::string message;};
    // Every queued error is named in order and joined by commas. Codes outside the known set read
    // as Unknown error, and an empty queue yields (no error).
    for (const Case &c : {
        Case{{}, "(no error)"},
        Case{{GL_INVALID_ENUM, GL_OUT_OF_MEMORY}, "OpenGL error: Invalid enum, Out of memory."},
        Case{{0x0503}, "OpenGL error: Unknown error."},
        Case{{GL_INVALID_VALUE, GL_INVALID_OPERATION, GL_INVALID_FRAMEBUFFER_OPERATION, 0x0504},
            "OpenGL error: Invalid value, Invalid operation, Invalid framebuffer operation, Unknown error."},
    })
    {
        SCOPED_TRACE(c.message);
        pending = c.pending;
        EXPECT_EQ(ErrorMessageOf(Graphics::CheckGlErrors), c.message);
        // CheckGlErrors must drain the queue, otherwise the next check would report a stale error.
        EXPECT_TRUE(pending.empty());
    }
}

TEST(GlObjects, TextureUploadAndFramebufferOnARealContext)
{
    TestSupport::GlContext context;

    // A 3x2 picture with distinct pixels, uploaded as R, G, B, A bytes.
    Graphics::Image image(ivec2(3, 2));
    // Pixel i is 0x102030×(i+1) with full alpha: the first is 0xff102030 and the sixth 0xff60c120,
    // so every pixel differs.
    for (std::size_t i = 0; i < image.pixels.size(); i++)
        image.pixels[i] = 0xff000000u | std::uint32_t(0x102030 * (i + 1));

    Graphics::Texture texture;
    texture.SetWrap(GL_CLAMP_TO_EDGE);
    texture.SetFilter(GL_NEAREST);
    texture.SetImage(image);
    EXPECT_EQ(texture.GetSize(), ivec2(3, 2));

    // The texture stays bound on its own unit.
    GLint bound = 0, wrap = 0, filter = 0;
    // The test queries GL directly, so it activates the texture's own unit without going through
    // the cache.
    glActiveTexture(GL_TEXTURE0 + texture.GetUnit());
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), texture.GetName());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(filter, GL_NEAREST);

    std::vector<std::uint32_t> read_back(6);
    // Reading back as RGBA bytes into 32-bit words must give the words uploaded, which shows that
    // SetImage kept the byte order.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, read_back.data());
    EXPECT_EQ(read_back, image.pixels);

    // A framebuffer renders into a second texture; attaching leaves the bound framebuffer alone.
    Graphics::Texture target;
    target.SetImage(Graphics::Image(ivec2(4, 4)));
    Graphics::FrameBuffer other, framebuffer;
    // Attached once with no framebuffer bound and once with another bound. Afterwards both GL's
    // draw binding and the cache must still name whatever was bound before.
    for (GLuint bound_before : {GLuint(0), other.GetName()})
    {
        SCOPED_TRACE(bound_before);
        if (bound_before)
            other.Bind();
        framebuffer.AttachTexture(target.GetName());
        GLint draw_binding = -1;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_binding);
        EXPECT_EQ(GLuint(draw_binding), bound_before);
        EXPECT_EQ(BindingCache::Current().draw_framebuffer, bound_before);
    }

    framebuffer.Bind();
    EXPECT_EQ(glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glClearColor(1, 0.5f, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<std::uint32_t> cleared(16);
    glActiveTexture(GL_TEXTURE0 + target.GetUnit());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, cleared.data());
    // Clear colour (1, 0.5, 0, 1) becomes the bytes ff, 80, 00, ff (0.5×255 rounds to 128). Read
    // as one word with red in the low byte, they give 0xff0080ff.
    EXPECT_EQ(cleared, std::vector<std::uint32_t>(16, 0xff0080ffu));
    // The framebuffer was bound through the cache, so it is unbound the same way to keep the cache
    // and GL in step.
    BindingCache::BindDefaultFramebuffer();
    // The direct glActiveTexture calls above bypassed the cache. This puts GL back on the unit the
    // cache believes is active.
    glActiveTexture(GL_TEXTURE0 + BindingCache::Current().active_texture_unit);

    EXPECT_EQ(ErrorMessageOf(Graphics::CheckGlErrors), "(no error)");
    // A real invalid enum.
    glEnable(0x1234);
    // Enabling an unknown capability raises a real GL_INVALID_ENUM. The check names it and
    // consumes it, so glGetError then reports nothing.
    EXPECT_EQ(ErrorMessageOf(Graphics::CheckGlErrors), "OpenGL error: Invalid enum.");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(GlObjects, FramebufferReadsWhatWasDrawnTopRowFirst)
{
    TestSupport::GlContext context;
    Graphics::Texture target;
    target.SetImage(Graphics::Image(ivec2(3, 4)));
    Graphics::FrameBuffer framebuffer;
    framebuffer.AttachTexture(target.GetName());
    framebuffer.Bind();

    // OpenGL's row 0 is the bottom one: clear everything, then only the top row, to another colour.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // On a 4-row target, a scissor at y=3 with height 1 covers GL's highest row, which is the top
    // of the picture.
    glScissor(0, 3, 3, 1);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    const std::uint32_t red = 0xff0000ffu, blue = 0xffff0000u;
    Graphics::Image picture = framebuffer.ReadPixels(ivec2(3, 4));
    EXPECT_EQ(picture.size, ivec2(3, 4));
    // ReadPixels returns rows top first, so the three blue pixels of GL row 3 come before the nine
    // red ones of rows 2 down to 0.
    EXPECT_EQ(picture.pixels, (std::vector<std::uint32_t>{blue, blue, blue, red, red, red, red, red, red, red, red, red}));
    // A part reads from the lower-left corner; the read binding is put back.
    EXPECT_EQ(framebuffer.ReadPixels(ivec2(2, 1)).pixels, (std::vector<std::uint32_t>{red, red}));
    GLint read_binding = -1;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_binding);
    EXPECT_EQ(read_binding, 0);

    // A framebuffer that holds none reads nothing.
    EXPECT_EQ(Graphics::FrameBuffer(nullptr).ReadPixels(ivec2(2, 2)).pixels, std::vector<std::uint32_t>(4, 0));
    // Returns the cache and GL to the default framebuffer before the context goes out of scope.
    BindingCache::BindDefaultFramebuffer();
}

TEST(GlObjects, CreationFailuresName)
{
    FakeGl gl;
    auto none = [](GLsizei, GLuint *names) {*names = 0;};
    gl.Record(glGenTextures, none);
    gl.Record(glGenFramebuffers, none);
    // A texture whose generated name is 0 fails while the pool still has no unit in use, and
    // nothing is deleted.
    EXPECT_EQ(ErrorMessageOf([] {Graphics::Texture();}), "Unable to create a texture.");
    EXPECT_EQ(ErrorMessageOf([] {Graphics::FrameBuffer();}), "Unable to create a framebuffer.");
    EXPECT_EQ(Graphics::TextureUnitPool::Get().Used(), 0);
    EXPECT_EQ(gl.Take(), (Calls{"glGenTextures(1, ptr)", "glGenFramebuffers(1, ptr)"}));
}
