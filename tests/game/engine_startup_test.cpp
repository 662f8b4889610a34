// The engine objects built as the game builds them at its start, on a real offscreen context and the silent sound
// device, from the repository's assets with the atlas cached in a folder of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "audio/buffer.h"
#include "audio/context.h"
#include "audio/playing_sources.h"
#include "audio/sound.h"
#include "audio/source.h"
#include "foundation/reflection.h"
#include "foundation/str.h"
#include "game/engine_startup.h"
#include "game/logical_screen.h"
#include "graphics/binding_cache.h"
#include "graphics/gl_state.h"
#include "tests/support/error_message.h"
#include "tests/support/temp_dir.h"

namespace
{
    namespace fs = std::filesystem;

    const std::string repository_assets = DELVINGER_SOURCE_DIR "/assets";

    // An image or a glyph in the atlas picture, named for the failure messages.
    struct AtlasRectangle
    {
        ivec2 pos;
        ivec2 size;
        std::string name;

        friend std::ostream &operator<<(std::ostream &stream, const AtlasRectangle &rect)
        {
            return stream << rect.name << " (" << rect.size << " at " << rect.pos << ")";
        }
    };

    [[nodiscard]] bool Within(const AtlasRectangle &inner, const Graphics::TextureAtlas::ImageDesc &room)
    {
        return inner.pos.x >= room.pos.x && inner.pos.y >= room.pos.y &&
            inner.pos.x + inner.size.x <= room.pos.x + room.size.x && inner.pos.y + inner.size.y <= room.pos.y + room.size.y;
    }

    // At least one free pixel between them, diagonal neighbours included. A rectangle without area (the space's
    // glyph) has no pixels to bleed.
    [[nodiscard]] bool ApartByAPixel(const AtlasRectangle &a, const AtlasRectangle &b)
    {
        if (a.size.x * a.size.y == 0 || b.size.x * b.size.y == 0)
            return true;
        return a.pos.x + a.size.x < b.pos.x || b.pos.x + b.size.x < a.pos.x ||
            a.pos.y + a.size.y < b.pos.y || b.pos.y + b.size.y < a.pos.y;
    }

    // The pixels of the logical screen's `size` block at `pos` (from its top-left corner), top row first.
    std::vector<std::uint32_t> Block(const Graphics::Image &screen, ivec2 pos, ivec2 size)
    {
        std::vector<std::uint32_t> ret;
        for (int y = pos.y; y < pos.y + size.y; y++)
            for (int x = pos.x; x < pos.x + size.x; x++)
                ret.push_back(screen.pixels.at(std::size_t(y * screen.size.x + x)));
        return ret;
    }
}

TEST(EngineStartup, BuildsWhatTheGameDrawsWithAndProvidesItWhileItLives)
{
    TestSupport::TempDir cache;
    // A new context has nothing bound, whatever an earlier one in this process had.
    Graphics::BindingCache::Current() = {};
    // The sound outlives the engine's objects, as the game's sound table does; its name goes with the device.
    std::optional<Audio::Buffer> sound;
    std::optional<bool> released_within_context; // Set when the playing source is deleted.
    {
        EngineStartup engine({.assets = repository_assets, .atlas_cache = cache.Path().string()});

        EXPECT_EQ(engine.window.GetTitle(), "DELVINGER");
        EXPECT_EQ(engine.window.GetSize(), ivec2(960, 540));
        EXPECT_EQ(&Engine::GetRenderer(), &engine.renderer);
        EXPECT_EQ(&Engine::GetFont(), &engine.font);
        EXPECT_EQ(&Engine::GetAtlas(), &engine.atlas);
        EXPECT_EQ(&Engine::GetMouse(), &engine.mouse);
        EXPECT_TRUE(fs::exists(cache.Path() / "atlas.png"));
        EXPECT_TRUE(fs::exists(cache.Path() / "atlas.refl"));

        // The font's glyphs lie in the room "font_storage.png" keeps for them.
        const Graphics::TextureAtlas::ImageDesc &storage = engine.atlas.Get("font_storage.png");
        ASSERT_EQ(engine.font.glyphs.count('A'), 1u);
        const Graphics::Font::Glyph &a = engine.font.glyphs.at('A');
        EXPECT_GT(a.size.x, 0);
        EXPECT_GE(a.texture_pos.x, storage.pos.x);
        EXPECT_GE(a.texture_pos.y, storage.pos.y);
        EXPECT_LE(a.texture_pos.x + a.size.x, storage.pos.x + storage.size.x);
        EXPECT_LE(a.texture_pos.y + a.size.y, storage.pos.y + storage.size.y);

        // The main texture: sharp, and clamped at its edges.
        glActiveTexture(GLenum(GL_TEXTURE0 + engine.main_texture.GetUnit()));
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), engine.main_texture.GetName());
        EXPECT_EQ(engine.main_texture.GetSize(), ivec2(1024, 1024));
        for (GLenum parameter : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
        {
            GLint filter = 0;
            glGetTexParameteriv(GL_TEXTURE_2D, parameter, &filter);
            EXPECT_EQ(filter, GL_NEAREST);
        }
        for (GLenum parameter : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
        {
            GLint wrap = 0;
            glGetTexParameteriv(GL_TEXTURE_2D, parameter, &wrap);
            EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
        }

        // A sprite drawn through the renderer at a whole logical position shows the atlas's texels one to one, where
        // the projection puts that position; at a position a quarter pixel off, every pixel still shows one texel
        // whole: nothing smears between neighbours.
        const Graphics::TextureAtlas::ImageDesc &bug = engine.atlas.Get("bug.png");
        const ivec2 whole(-100, -50), off(20, 30);
        engine.viewport.BeginFrame();
        Graphics::EnablePremultipliedBlending();
        Graphics::ClearToBlack();
        engine.renderer.BindShader();
        Renderer::Quad(engine.renderer.GetData()).Pos(whole.to<float>()).Size(bug.size.to<float>()).Tex(bug.pos.to<float>(), bug.size.to<float>());
        Renderer::Quad(engine.renderer.GetData()).Pos(off.to<float>() + 0.25f).Size(bug.size.to<float>()).Tex(bug.pos.to<float>(), bug.size.to<float>());
        engine.renderer.Finish();
        const Graphics::Image screen = engine.viewport.GetData().logical_framebuffer.ReadPixels(logical_screen_size);

        const std::vector<std::uint32_t> drawn = Block(screen, whole + logical_screen_half, bug.size);
        int opaque_texels = 0;
        for (int y = 0; y < bug.size.y; y++)
        {
            for (int x = 0; x < bug.size.x; x++)
            {
                const std::uint32_t texel = engine.atlas.GetImage().pixels.at(std::size_t((bug.pos.y + y) * 1024 + bug.pos.x + x));
                if (texel >> 24 != 0xFF)
                    continue;
                opaque_texels++;
                EXPECT_EQ(drawn.at(std::size_t(y * bug.size.x + x)) & 0xFFFFFF, texel & 0xFFFFFF) << "texel " << x << "," << y;
            }
        }
        EXPECT_GT(opaque_texels, 10);
        EXPECT_EQ(Block(screen, off + logical_screen_half, bug.size), drawn);

        // Sources still playing when the objects go are released while the audio context lives: after it, OpenAL
        // could no longer delete them.
        Audio::Sound silence;
        silence.pcm.assign(2205, 0x80);
        silence.sample_rate = 22050;
        sound.emplace(silence);
        auto release = [&](Audio::Source *source)
        {
            released_within_context = Audio::Context::Exists();
            delete source;
        };
        const std::shared_ptr<Audio::Source> &playing = GlobalPlayingSources().emplace_back(new Audio::Source(*sound), release);
        playing->SetLooping(true);
        playing->Play();
        ASSERT_TRUE(playing->IsActive());
    }
    EXPECT_TRUE(GlobalPlayingSources().empty());
    EXPECT_EQ(released_within_context, std::optional(true));
    EXPECT_FALSE(Interface::Window::Exists());
    EXPECT_FALSE(Audio::Context::Exists());
    EXPECT_THROW((void)Engine::GetRenderer(), std::runtime_error);
}

TEST(EngineStartup, EveryGlyphOfTheGameLiesInTheFontsRoomAndNoRectangleTouchesAnother)
{
    TestSupport::TempDir cache; // Packed anew, as at a first start.
    Graphics::BindingCache::Current() = {};
    EngineStartup engine({.assets = repository_assets, .atlas_cache = cache.Path().string()});

    // Level messages use every printable character; the stand-in is drawn for any other.
    std::vector<AtlasRectangle> glyph_rectangles;
    for (std::uint32_t code = ' '; code <= '~'; code++)
    {
        const auto found = engine.font.glyphs.find(code);
        ASSERT_NE(found, engine.font.glyphs.end()) << "no glyph for '" << char(code) << "'";
        glyph_rectangles.push_back({.pos = found->second.texture_pos, .size = found->second.size, .name = Str("glyph '", char(code), "'")});
    }
    const Graphics::Font::Glyph &stand_in = engine.font.default_glyph;
    EXPECT_GT(stand_in.size.x * stand_in.size.y, 0);
    glyph_rectangles.push_back({.pos = stand_in.texture_pos, .size = stand_in.size, .name = "the stand-in glyph"});
    const Graphics::TextureAtlas::ImageDesc &storage = engine.atlas.Get("font_storage.png");
    for (const AtlasRectangle &glyph : glyph_rectangles)
        EXPECT_TRUE(Within(glyph, storage)) << glyph << " outside the font's room";

    // A quad drawn at a fractional position may sample a texel just past its edge: that must be a clear one, not a
    // neighbour's.
    auto expect_apart = [](const std::vector<AtlasRectangle> &rectangles)
    {
        for (std::size_t i = 0; i < rectangles.size(); i++)
        {
            for (std::size_t j = i + 1; j < rectangles.size(); j++)
                EXPECT_TRUE(ApartByAPixel(rectangles[i], rectangles[j])) << rectangles[i] << " and " << rectangles[j];
        }
    };
    std::vector<AtlasRectangle> image_rectangles;
    for (const auto &[name, image] : engine.atlas.GetDesc().images)
        image_rectangles.push_back({.pos = image.pos, .size = image.size, .name = name});
    expect_apart(image_rectangles);
    expect_apart(glyph_rectangles);
}

TEST(EngineStartup, AFailingStepRaisesItsErrorWithTheStepsBeforeItUndone)
{
    TestSupport::TempDir assets; // No font file.
    Graphics::BindingCache::Current() = {};
    EXPECT_EQ(TestSupport::ErrorMessageOf([&] {EngineStartup engine({.assets = assets.Path().string(), .atlas_cache = assets.Path().string()});}),
        "Unable to open file `" + assets.Path().string() + "/Murkle15.ttf`.");
    EXPECT_FALSE(Interface::Window::Exists());
    EXPECT_FALSE(Audio::Context::Exists());
    EXPECT_THROW((void)Engine::GetRenderer(), std::runtime_error);
}

TEST(EngineStartup, ACacheThatParsesButLacksWhatTheGameNeedsIsRebuilt)
{
    // The game's images and font in a folder of the test's own, which also keeps the cache.
    TestSupport::TempDir assets;
    fs::copy(repository_assets + "/_images", assets.Path() / "_images", fs::copy_options::recursive);
    fs::copy_file(repository_assets + "/Murkle15.ttf", assets.Path() / "Murkle15.ttf");
    const EngineStartup::Settings settings{.assets = assets.Path().string(), .atlas_cache = assets.Path().string()};
    const fs::path desc_path = assets.Path() / "atlas.refl";

    using Images = std::map<std::string, Graphics::TextureAtlas::ImageDesc>;
    struct Case
    {
        const char *name;
        std::function<void(Images &)> damage;
    };
    for (const Case &c : {
        Case{"an image the screens draw left out", [](Images &images) {images.erase("bug.png");}},
        Case{"the font's room left out", [](Images &images) {images.erase("font_storage.png");}},
        Case{"the font's room too small for the glyphs", [](Images &images) {images.at("font_storage.png").size = ivec2(1, 1);}},
    })
    {
        SCOPED_TRACE(c.name);
        Graphics::BindingCache::Current() = {};
        std::optional<EngineStartup> engine;
        engine.emplace(settings);
        const Graphics::TextureAtlas::Desc built = engine->atlas.GetDesc();
        engine.reset();

        // Damaged in a way that still parses, with the sources older than the cache, so only the damage can make
        // the start-up pack the atlas again.
        Graphics::TextureAtlas::Desc damaged = built;
        c.damage(damaged.images);
        std::ofstream(desc_path, std::ios::binary) << Refl::ToText(damaged);
        const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const fs::directory_entry &entry : fs::recursive_directory_iterator(assets.Path() / "_images"))
            fs::last_write_time(entry.path(), past);
        fs::last_write_time(assets.Path() / "_images", past);

        Graphics::BindingCache::Current() = {};
        std::string error = TestSupport::ErrorMessageOf([&] {engine.emplace(settings);});
        ASSERT_EQ(error, "(no error)");
        const std::string whole = Refl::ToText(built);
        EXPECT_EQ(Refl::ToText(engine->atlas.GetDesc()), whole);
        EXPECT_EQ(engine->font.glyphs.count('A'), 1u);
        engine.reset();
        // And the rewritten cache is whole again.
        EXPECT_EQ(Refl::ToText(Refl::FromText<Graphics::TextureAtlas::Desc>(TestSupport::ReadWholeFile(desc_path))), whole);
    }
}
