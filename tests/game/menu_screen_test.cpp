/*
 * Tests for the title menu: which lines it draws from the saved progress and the level files, how
 * the mouse and the wheel pick a level, how lines are coloured, the fade after a choice, and the
 * state request that follows it. Each test builds a fresh `States::Menu` through `Build` and then
 * drives it tick by tick. Input goes in through the fixture's `NextTick`, `MoveMouse`, `Press` and
 * `Release`, and `Tick` then runs the menu once. The sounds it played are read back with
 * `TakePlayed`, and the text it drew is read back by spelling the queued quads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/music.h"
#include "game/screens.h"
#include "tests/game/level_json.h"
#include "tests/game/screen_fixture.h"
#include "tests/support/child_process.h"

using Creatures::Played;

namespace
{
    // With the spelling font "Continue from level #42" is 138 pixels wide: the continue line starts at -69,
    // "<" is centred at 85 and ">" at 101, all on y = 12.
    const ivec2 on_continue_line(-60, 12), on_previous(85, 12), on_next(101, 12);
    // `away` lies above every line, so the mouse there hovers nothing.
    const ivec2 on_new_game(0, 36), on_quit(0, 60), away(0, -100);

    // The text drawn after the menu lines, glued into one string because `Drawn` spells all glyphs
    // in drawing order with no separators.
    const std::string credits_and_title =
        "Press [M] at any time to mute music." "Made with care by the DELVINGER team" "v1.2" "D E L V I N G E R";

    const fvec3 idle(0.95f, 0.95f, 0.95f);
    // The title is drawn in `held`, which the hover test checks on the last quad.
    const fvec3 hovered(247 / 255.0f, 251 / 255.0f, 14 / 255.0f);
    const fvec3 held(109 / 255.0f, 212 / 255.0f, 12 / 255.0f);

    struct MenuScreen : ScreenTests::Fixture
    {
        // Rebuilt by each `Build`, so a loop that calls `Build` again replaces the previous menu.
        std::unique_ptr<States::Menu> menu;
        // Filled in by the menu's `Tick`, and its `pending` flag shows whether a new state has
        // been asked for.
        GameUtils::State::NextStateRequest next;

        // The menu over five level files, with `progress` as the saved file's text (none without it).
        States::Menu &Build(std::optional<std::string> progress, int level_files = 5)
        {
            // The count is 0 only when a test writes its own level files first.
            WriteLevelFiles(level_files);
            if (progress)
                dir.Write("progress.txt", *progress);
            menu = std::make_unique<States::Menu>();
            // `Init` runs only after the files exist, since the progress and the level count are
            // read from them.
            menu->Init("");
            return *menu;
        }

        void Tick() {menu->Tick(next);}

        // The mouse pressed at `pos` in one tick and released in the next, each tick run.
        void ClickAt(ivec2 pos)
        {
            NextTick();
            MoveMouse(pos);
            Press(mouse.left);
            Tick();
            NextTick();
            Release(mouse.left);
            Tick();
        }

        // A wheel step acts at the mouse's last position, which this helper never moves.
        void Wheel(Interface::InputButton direction)
        {
            NextTick();
            Tap(direction);
            Tick();
        }

        // The expected click sound, placed at the mouse position as floats.
        static Played ClickSoundAt(ivec2 pos) {return {"click", pos.to<float>(), 1.0f, false};}

        // The text the menu draws, in order.
        std::string Drawn() {return SpellingFont::Spell(RenderQuads(*menu));}
    };
}

TEST_F(MenuScreen, WithoutSavedProgressOnlyNewGameAndQuit)
{
    // No file, level 0, a negative level and an unclosed brace all leave the menu without a
    // continue line.
    for (std::optional<std::string> progress : {std::optional<std::string>(), std::optional<std::string>("{level=0}"),
        std::optional<std::string>("{level=-3}"), std::optional<std::string>("{level=2")})
    {
        SCOPED_TRACE(progress.value_or("(no file)"));
        Build(progress);
        EXPECT_FALSE(menu->HasContinueLine());
        EXPECT_EQ(Drawn(), "New game" "Quit" + credits_and_title);

        // The wheel has nothing to choose.
        Wheel(mouse.wheel_up);
        Wheel(mouse.wheel_down);
        // `on_next` is where ">" would be, and with no continue line nothing is there to click.
        ClickAt(on_next);
        EXPECT_EQ(TakePlayed(), std::vector<Played>{});
        EXPECT_FALSE(menu->ChosenLevel());
        ForgetLevelCount();
    }
}

TEST_F(MenuScreen, TheContinueLineOffersLevelsFromOneToTheHighestReached)
{
    // Progress beyond the levels there are is capped at their number.
    Build("{level=7}");
    ASSERT_TRUE(menu->HasContinueLine());
    EXPECT_EQ(menu->LevelShown(), 5);
    EXPECT_EQ(Drawn(), "Continue from level #5" ">" "<" "New game" "Quit" + credits_and_title);

    struct Step
    {
        const char *what;
        std::function<void()> act;
        int shown;
        bool click_sound;
    };
    // Levels stay within 1 to 5. A click sound plays only when the shown level changes, so ">" or
    // wheel up at 5 and "<" or wheel down at 1 are silent.
    const Step steps[] = {
        {"> at the highest", [&] {ClickAt(on_next);}, 5, false},
        {"wheel up at the highest", [&] {Wheel(mouse.wheel_up);}, 5, false},
        {"<", [&] {ClickAt(on_previous);}, 4, true},
        {"wheel down", [&] {Wheel(mouse.wheel_down);}, 3, true},
        {"<", [&] {ClickAt(on_previous);}, 2, true},
        {"<", [&] {ClickAt(on_previous);}, 1, true},
        {"< at 1", [&] {ClickAt(on_previous);}, 1, false},
        {"wheel down at 1", [&] {Wheel(mouse.wheel_down);}, 1, false},
        {">", [&] {ClickAt(on_next);}, 2, true},
        {"wheel up", [&] {Wheel(mouse.wheel_up);}, 3, true},
    };
    for (const Step &step : steps)
    {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(menu->LevelShown(), step.shown);
        std::vector<Played> expected;
        if (step.click_sound)
            expected.push_back(ClickSoundAt(mouse.rounded_position));
        EXPECT_EQ(TakePlayed(), expected);
        EXPECT_FALSE(menu->ChosenLevel());
    }
    EXPECT_EQ(Drawn(), "Continue from level #3" ">" "<" "New game" "Quit" + credits_and_title);

    // Choosing the line while it offers level 3 starts the third level, counted from 0.
    ClickAt(on_continue_line);
    // The line offering level 3 chooses index 2, because levels are counted from 0.
    EXPECT_EQ(menu->ChosenLevel(), 2);
    EXPECT_EQ(TakePlayed(), std::vector<Played>{ClickSoundAt(on_continue_line)});
}

TEST_F(MenuScreen, ALineIsChosenByReleasingTheButtonOverIt)
{
    // Without progress only "New game" and "Quit" exist.
    Build(std::nullopt);

    // Pressed over "New game", released elsewhere: nothing.
    NextTick();
    MoveMouse(on_new_game);
    Press(mouse.left);
    Tick();
    NextTick();
    MoveMouse(away);
    Release(mouse.left);
    Tick();
    // Pressing over a line and releasing elsewhere chooses nothing.
    EXPECT_FALSE(menu->ChosenLevel());

    // Pressed elsewhere, released over it: chosen.
    NextTick();
    Press(mouse.left);
    Tick();
    NextTick();
    MoveMouse(on_new_game);
    Release(mouse.left);
    Tick();
    // "New game" always chooses index 0.
    EXPECT_EQ(menu->ChosenLevel(), 0);
    EXPECT_EQ(TakePlayed(), std::vector<Played>{ClickSoundAt(on_new_game)});
}

TEST_F(MenuScreen, LinesShowWhetherTheyAreHoveredAndHeld)
{
    Build("{level=1}");
    // The colour of each line's first glyph: continue line, ">", "<", "New game", "Quit".
    auto line_colors = [&]
    {
        std::vector<QueuedQuads::Quad> quads = RenderQuads(*menu);
        std::vector<fvec3> ret;
        // Each character, spaces included, is one quad. "Continue from level #1" takes quads 0 to
        // 21, so ">" is quad 22, "<" is 23, "New game" runs from 24 to 31 and "Quit" starts at 32.
        for (std::size_t first : {0, 22, 23, 24, 32})
            ret.push_back(fvec3(quads.at(first).color.x, quads.at(first).color.y, quads.at(first).color.z));
        return ret;
    };
    NextTick();
    MoveMouse(away);
    EXPECT_EQ(line_colors(), (std::vector<fvec3>{idle, idle, idle, idle, idle}));
    MoveMouse(on_quit);
    // Hover shows only after `NextTick`, and `Tick` is never called here.
    NextTick();
    EXPECT_EQ(line_colors(), (std::vector<fvec3>{idle, idle, idle, idle, hovered}));
    Press(mouse.left);
    EXPECT_EQ(line_colors(), (std::vector<fvec3>{idle, idle, idle, idle, held}));
    NextTick();
    MoveMouse(on_previous);
    NextTick();
    // While the button is held, the held colour follows the mouse to "<" and leaves "Quit".
    EXPECT_EQ(line_colors(), (std::vector<fvec3>{idle, idle, held, idle, idle})) << "held down while moving";

    // Credits and version are faint white, the title green.
    std::vector<QueuedQuads::Quad> quads = RenderQuads(*menu);
    // Quad 36 is the first glyph of the credits, right after the four glyphs of "Quit".
    EXPECT_EQ(quads.at(36).color, fvec4(1, 1, 1, 0));
    EXPECT_EQ(quads.at(36).factors, fvec3(0, 0.3f, 1));
    EXPECT_EQ(quads.back().color, fvec4(held.x, held.y, held.z, 0));
    EXPECT_EQ(quads.back().factors, fvec3(0, 1, 1));
}

TEST_F(MenuScreen, AfterAChoiceTheScreenFadesToBlackAndTheLinesAreInert)
{
    Build("{level=3}");
    ClickAt(on_new_game);
    ASSERT_EQ(menu->ChosenLevel(), 0);
    TakePlayed();

    // Twenty ticks after the choice: round 5 clicks over two ticks, so round 6 runs none, round 9
    // turns the wheel in one tick, and every other round runs a single tick.
    for (int i = 1; i <= 20; i++)
    {
        if (i == 5)
            ClickAt(on_continue_line); // Two ticks.
        else if (i == 9)
            Wheel(mouse.wheel_down);
        else if (i != 6)
        {
            NextTick();
            Tick();
        }
    }
    // Neither the click nor the wheel changed anything once a level was chosen.
    EXPECT_EQ(menu->ChosenLevel(), 0);
    EXPECT_EQ(menu->LevelShown(), 3);
    EXPECT_EQ(TakePlayed(), std::vector<Played>{});
    // The fade reads 0.5 after those twenty ticks.
    EXPECT_NEAR(menu->Fade(), 0.5f, 1e-6f);

    // A black quad over the whole screen, at the smoothstep of the fade, covers all but the overlay.
    PerformanceOverlayShown() = true;
    std::vector<QueuedQuads::Quad> quads = RenderQuads(*menu);
    auto cover = std::find_if(quads.begin(), quads.end(), [](const QueuedQuads::Quad &quad) {return !SpellingFont::IsGlyph(quad);});
    ASSERT_NE(cover, quads.end());
    EXPECT_EQ(cover->top_left, fvec2(-240, -135));
    EXPECT_EQ(cover->bottom_right, fvec2(240, 135));
    EXPECT_EQ(fvec3(cover->color.x, cover->color.y, cover->color.z), fvec3(0, 0, 0));
    // The smoothstep 3t² − 2t³ at t = 0.5 gives 0.75 − 0.25 = 0.5, so the alpha equals the fade
    // here.
    EXPECT_NEAR(cover->color.w, 0.5f, 1e-6f);
    // The overlay's quads come after the cover, so they are drawn over it and stay visible.
    EXPECT_EQ(SpellingFont::Spell(std::vector<QueuedQuads::Quad>(cover + 1, quads.end())).substr(0, 5), "TPS: ");
}

TEST_F(MenuScreen, F1AndTheMusicKeyWorkHere)
{
    Build(std::nullopt);
    // The music flag is saved first, because the test checks that it flips rather than checking a
    // fixed value.
    const bool music = MusicEnabled;
    NextTick();
    // Key 58 flips the overlay and key 16 flips the music, both within the same tick.
    Tap(58);
    Tap(16);
    Tick();
    EXPECT_TRUE(PerformanceOverlayShown());
    EXPECT_EQ(MusicEnabled, !music);
    NextTick();
    Tap(16);
    Tick();
    EXPECT_EQ(MusicEnabled, music);
    // The second tap of 16 restores the music, and the overlay stays shown.
    EXPECT_TRUE(PerformanceOverlayShown());
}

TEST(MenuQuit, QuitEndsTheProgramWithStatusZero)
{
    // The menu quits the whole program, so this runs a separate process. The variable points it at
    // a temporary folder holding one level file.
    TestSupport::TempDir dir;
    dir.Write("assets/levels/1.json", "{}");
    TestSupport::ChildResult result = TestSupport::RunScenario("menu_quit", {"DELVINGER_TEST_DIR=" + dir.Path().string()});
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "clicking Quit\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(MenuScreen, TheGameIsAskedForWithTheChosenLevelInThe42ndTickAfterTheChoice)
{
    // The game screen that the request builds loads the level and starts the music.
    const std::string level = LevelJson::Drawn({"####", "#SE#", "####"}, {{'S', "Start{len=1,dir=right}"}, {'E', "Exit{dir=left}"}});
    for (int i = 1; i <= 5; i++)
        dir.Write("assets/levels/" + std::to_string(i) + ".json", level);
    // The music file is needed because the game screen built from the request starts the music.
    std::filesystem::copy_file(DELVINGER_SOURCE_DIR "/assets/theme.ogg", dir.Path() / "assets/theme.ogg");
    // Level files were written above, so `Build` is told to write none.
    Build("{level=4}", 0);

    // Progress 4 shows level 4, "<" lowers it to 3, and choosing the line gives index 2.
    ClickAt(on_previous);
    ClickAt(on_continue_line);
    ASSERT_EQ(menu->ChosenLevel(), 2);
    // For 41 ticks after the choice no request is made, and it first appears on the 42nd tick.
    for (int i = 1; i <= 41; i++)
    {
        NextTick();
        Tick();
        ASSERT_FALSE(next.pending) << "tick " << i;
    }
    NextTick();
    Tick();
    ASSERT_TRUE(next.pending);
    EXPECT_EQ(next.params, "2");

    // The request's params "2" reach the game, which loads the level with that index.
    Poly::Storage<GameUtils::State::BasicState> game = GameUtils::State::SwitchState(next);
    auto *game_screen = dynamic_cast<States::Game *>(game.Get());
    ASSERT_NE(game_screen, nullptr);
    EXPECT_EQ(game_screen->GetWorld().map.level_index, 2);
}
