// Scenarios of the screens that end the process, run in the folder DELVINGER_TEST_DIR with the objects the
// start-up would provide: a window, an audio device, a renderer, a font, the test atlas and a mouse record fed by
// an input table.
#include <cstdlib>
#include <iostream>

#include <unistd.h>

#include "audio/context.h"
#include "foundation/error.h"
#include "game/engine.h"
#include "game/screens.h"
#include "graphics/font.h"
#include "graphics/renderer.h"
#include "interface/input_table.h"
#include "interface/keys.h"
#include "interface/mouse.h"
#include "tests/children/scenario.h"
#include "tests/game/test_atlas.h"
#include "tests/support/gl_context.h"

namespace
{
    struct ScreenObjects
    {
        TestSupport::GlContext gl;
        Audio::Context::Attributes no_attributes;
        Audio::Context audio{no_attributes};
        Graphics::ShaderConfig config{150};
        Renderer renderer{4096, config};
        Graphics::Font font;
        Graphics::TextureAtlas atlas = TestAtlas::Make(TestAtlas::GameImages());
        Mouse mouse;
        Interface::InputTable input;
        Interface::ScopedInputSource input_scope{input};
        Engine::ScopedObjects objects{{.renderer = &renderer, .font = &font, .atlas = &atlas, .mouse = &mouse}};

        ScreenObjects()
        {
            if (chdir(std::getenv("DELVINGER_TEST_DIR")) != 0)
                ExitProgram(3);
        }
    };
}

TEST_CHILD_SCENARIO(menu_quit)
{
    static ScreenObjects objects;
    States::Menu menu;
    GameUtils::State::NextStateRequest next;
    // "Quit" is centred on (0, 60); the mouse record maps the table's positions one to one.
    objects.input.NextTick();
    objects.input.MoveMouse(ivec2(0, 60));
    objects.input.Press(objects.mouse.left);
    menu.Tick(next);
    objects.input.NextTick();
    objects.input.Release(objects.mouse.left);
    std::cout << "clicking Quit" << std::endl;
    menu.Tick(next);
    std::cout << "survived" << std::endl;
}

TEST_CHILD_SCENARIO(final_runs_out)
{
    static ScreenObjects objects;
    States::Final final_screen;
    final_screen.Init("");
    GameUtils::State::NextStateRequest next;
    for (int i = 0; i < 801; i++)
    {
        objects.input.NextTick();
        final_screen.Tick(next);
    }
    std::cout << "alive after " << final_screen.TickCount() << " ticks" << std::endl;
    objects.input.NextTick();
    final_screen.Tick(next);
    std::cout << "survived" << std::endl;
}

// Level 1 is won; the missing level 2 ends the program when the screen moves on to it.
TEST_CHILD_SCENARIO(game_missing_level)
{
    static ScreenObjects objects;
    States::Game game;
    game.Init("0");
    GameUtils::State::NextStateRequest next;
    namespace Keys = Interface::Keys;
    objects.input.NextTick();
    objects.input.Press(Keys::space);
    objects.input.Release(Keys::space);
    game.Tick(next);
    std::cout << "level 1 runs" << std::endl;
    for (int i = 0; i < 3000 && !next.pending; i++)
    {
        objects.input.NextTick();
        game.Tick(next);
    }
    std::cout << "survived" << std::endl;
}
