// What the screens need in tests: the player's hand, a real OpenGL context with the renderer, the spelling font and
// the test atlas provided to the engine, and a working directory of their own for the level files and the progress.
#pragma once

#include <string>
#include <vector>

#include "game/level_files.h"
#include "game/performance_overlay.h"
#include "graphics/renderer.h"
#include "program/state_switching.h"
#include "tests/game/player_hand.h"
#include "tests/game/queued_quads.h"
#include "tests/game/spelling_font.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"

namespace ScreenTests
{
    struct Fixture : PlayerHand::Fixture
    {
        TestSupport::GlContext gl;
        Graphics::ShaderConfig config{150};
        Renderer renderer{4096, config};
        Graphics::Font font = SpellingFont::Make();
        Graphics::TextureAtlas atlas = TestAtlas::Make(TestAtlas::GameImages());
        Engine::ScopedObjects objects{{.renderer = &renderer, .font = &font, .atlas = &atlas, .mouse = &mouse}};
        TestSupport::TempDir dir;
        TestSupport::ScopedWorkingDirectory in_dir{dir.Path()};

        Fixture()
        {
            ForgetLevelCount();
            PerformanceOverlayShown() = false;
        }
        ~Fixture() override
        {
            ForgetLevelCount();
            PerformanceOverlayShown() = false;
        }

        // Files "assets/levels/1.json" to `count`; the menu only counts them.
        void WriteLevelFiles(int count) const
        {
            for (int i = 1; i <= count; i++)
                dir.Write("assets/levels/" + std::to_string(i) + ".json", "{}");
        }

        // The quads a screen's drawing queues. It ends with a flush, which empties the queue but leaves the vertices
        // in place: the queue is marked beforehand and read up to the mark.
        std::vector<QueuedQuads::Quad> RenderQuads(GameUtils::State::BasicState &screen)
        {
            Renderer::Data &queue = *renderer.GetData();
            const fvec2 mark(-1e9f, -1e9f);
            for (Renderer::Vertex &vertex : queue.vertices)
                vertex.pos = mark;
            screen.Render();
            EXPECT_EQ(queue.count, 0) << "the screen's drawing ends with a flush";

            Renderer::Data drawn(queue.capacity);
            drawn.vertices = queue.vertices;
            while (drawn.count < drawn.capacity && drawn.vertices[std::size_t(drawn.count) * 3].pos != mark)
                drawn.count++;
            return QueuedQuads::Read(drawn);
        }
    };
}
