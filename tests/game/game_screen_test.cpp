/*
 * Drives the game screen through the shared screen fixture. Each test writes level files into the
 * fixture's directory, starts the screen with a parameter string, then advances input and the
 * screen one tick at a time. It checks the world, the kept pristine map, the HUD buttons and the
 * progress file. Start must come before any Tick, since Tick calls through the screen that Start
 * creates. One test runs a scenario in a child process, because reaching a missing level ends the
 * program.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/hud_buttons.h"
#include "game/screens.h"
#include "interface/keys.h"
#include "tests/game/level_json.h"
#include "tests/game/screen_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/error_message.h"

namespace
{
    // The worm crawls into the exit as soon as the level runs.
    const std::string corridor = LevelJson::Drawn({
        "#########",
        "#S.....E#",
        "#########",
    }, {{'S', "Start{len=2,dir=right}"}, {'E', "Exit{dir=left}"}});

    // The worm crawls into a deadly tile at once.
    const std::string deadly = LevelJson::Drawn({
        "#########",
        "#Sx....E#",
        "#########",
    }, {{'S', "Start{len=2,dir=right}"}, {'E', "Exit{dir=left}"}});

    // The right hint points at the tools, one of which has a charge.
    const std::string hinted = LevelJson::Drawn({
        "#########",
        "#S.....E#",
        "#########",
    }, {{'S', "Start{len=2,dir=right,dirt=1,hint_r=true}"}, {'E', "Exit{dir=left}"}});

    // A corridor with a charge of every tool.
    const std::string equipped = LevelJson::Drawn({
        "#########",
        "#S.....E#",
        "#########",
    }, {{'S', "Start{len=2,dir=right,dirt=1,bait=1,bombs=1,rev=1}"}, {'E', "Exit{dir=left}"}});

    namespace Keys = Interface::Keys;

    // next is a member reused by every Tick, so a request made in any tick stays visible to later
    // checks.
    struct GameScreen : ScreenTests::Fixture
    {
        std::unique_ptr<States::Game> game;
        GameUtils::State::NextStateRequest next;

        GameScreen()
        {
            // The game screen starts the music.
            std::filesystem::create_directories(dir.Path() / "assets");
            std::filesystem::copy_file(DELVINGER_SOURCE_DIR "/assets/theme.ogg", dir.Path() / "assets/theme.ogg");
        }

        // "assets/levels/1.json" onwards, in order.
        void WriteLevels(const std::vector<std::string> &levels) const
        {
            // Element i becomes file i + 1, so files count from one while params and level_index
            // count from zero.
            for (std::size_t i = 0; i < levels.size(); i++)
                dir.Write("assets/levels/" + std::to_string(i + 1) + ".json", levels[i]);
        }

        States::Game &Start(const std::string &params)
        {
            NextTick();
            // Replacing the pointer destroys any earlier screen, so each Start begins from a new
            // States::Game.
            game = std::make_unique<States::Game>();
            game->Init(params);
            return *game;
        }

        const World &world() const {return game->GetWorld();}

        void Tick(const std::function<void()> &hand = {})
        {
            NextTick();
            // Runs after NextTick, so the taps it makes belong to the tick the screen runs next.
            if (hand)
                hand();
            game->Tick(next);
        }

        // Ticks until the world was started afresh (a restart or another level) and returns how many ticks it took.
        int TicksUntilANewStart(int limit = 3000)
        {
            // Returns the positive tick count when the world restarts, the negated count when the
            // screen asks for another state, and 0 if neither happens within limit; for example, a
            // request on the fifth tick gives −5.
            for (int i = 1; i <= limit; i++)
            {
                Tick();
                // A fresh world reads 1 because every level start ticks it once.
                if (world().tick_count == 1)
                    return i;
                if (next.pending)
                    return -i;
            }
            return 0;
        }

        // Space lets the paused level run; in these layouts the worm then reaches the exit or the
        // deadly tile unaided.
        void LetTheLevelRun() {Tick([&] {Tap(Keys::space);});}

        [[nodiscard]] std::string SavedProgress() const
        {
            // "(none)" marks a missing file, so "never written" differs from any content.
            return std::filesystem::exists(dir.Path() / "progress.txt") ? TestSupport::ReadWholeFile(dir.Path() / "progress.txt") : "(none)";
        }

        // Every start of a level: paused, the restart latch cleared, no tool chosen.
        static void ExpectALevelStart()
        {
            EXPECT_TRUE(HudButtons::PlayPause().checked);
            EXPECT_FALSE(HudButtons::Restart().latched);
            // Checks every tool button, not only the one a test chose.
            for (const Gui::RadioButton &tool : HudButtons::Tools().con.Members())
                EXPECT_FALSE(tool.selected);
        }
    };
}

TEST_F(GameScreen, ParamsNameTheLevelCountedFromZero)
{
    WriteLevels({corridor, corridor, corridor});
    struct Case
    {
        const char *params;
        int level;
    };
    // "-1" names the last of the three levels, index 2, and the leading space and comment around
    // "1" are accepted. The saved level is one-based: "2" saves {level=3}.
    for (Case c : {Case{"", 0}, Case{"0", 0}, Case{"2", 2}, Case{" 1 /* second */", 1}, Case{"-1", 2}})
    {
        SCOPED_TRACE(c.params);
        // Removed each round, because progress only rises and an earlier higher save would hide
        // this case's value.
        std::filesystem::remove(dir.Path() / "progress.txt");
        Start(c.params);
        EXPECT_EQ(game->PristineMap().level_index, c.level);
        EXPECT_EQ(world().map.level_index, c.level);
        EXPECT_EQ(SavedProgress(), "{level=" + std::to_string(c.level + 1) + "}");
        ExpectALevelStart();
    }
}

TEST_F(GameScreen, BadParamsAndIndicesAreRefusedWithTheirErrors)
{
    struct Case
    {
        const char *params;
        int levels;
        std::string message;
    };
    // Map numbers in the messages are one-based: "2" becomes #3 and "-3" becomes #-2. With no
    // levels, "-1" resolves to index −1, shown as #0.
    const Case cases[] = {
        {"x", 2, "In an input stream bound to `Reference to 1 bytes at 0x…`, at 1:2:\nUnable to convert `x` to int."},
        {"1x", 2, "In an input stream bound to `Reference to 2 bytes at 0x…`, at 1:3:\nUnable to convert `1x` to int."},
        {"2", 2, "While loading map #3:\nMap index is out of range."},
        // Only -1 means the last level; without levels it is refused, instead of playing a map never loaded.
        {"-3", 2, "While loading map #-2:\nMap index is out of range."},
        {"-1", 0, "While loading map #0:\nMap index is out of range."},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.params);
        std::filesystem::remove_all(dir.Path() / "assets/levels");
        std::filesystem::create_directories(dir.Path() / "assets/levels");
        WriteLevels(std::vector<std::string>(std::size_t(c.levels), corridor));
        ForgetLevelCount();
        States::Game screen;
        EXPECT_EQ(TestSupport::WithAddressesMasked(TestSupport::ErrorMessageOf([&] {screen.Init(c.params);})),
            c.message);
        // A refused Init writes no progress.
        EXPECT_EQ(SavedProgress(), "(none)");
    }
}

TEST_F(GameScreen, SavedProgressOnlyRises)
{
    WriteLevels({corridor, corridor, corridor});
    dir.Write("progress.txt", "{level=3}");
    Start("0");
    EXPECT_EQ(SavedProgress(), "{level=3}");

    // Unreadable progress counts as none.
    dir.Write("progress.txt", "{level=3");
    // With the file unreadable, level 2 is saved even though it is lower than the 3 written
    // before.
    Start("1");
    EXPECT_EQ(SavedProgress(), "{level=2}");
}

TEST_F(GameScreen, TheWorldIsTickedAtTheStartAndByTheScreensOwnTick)
{
    WriteLevels({corridor});
    Start("");
    EXPECT_EQ(world().tick_count, 1) << "the level start ticks it once";
    Tick();
    EXPECT_EQ(world().tick_count, 2);
}

TEST_F(GameScreen, AWonLevelLoadsTheNextAndALostOneRestartsWithoutReadingItsFileAgain)
{
    WriteLevels({corridor, deadly, corridor});
    Start("0");
    LetTheLevelRun();
    EXPECT_FALSE(HudButtons::PlayPause().checked);

    // The first corridor is won, so the world starts again on index 1 and progress rises to 2.
    ASSERT_GT(TicksUntilANewStart(), 0);
    EXPECT_EQ(world().map.level_index, 1);
    EXPECT_EQ(game->PristineMap().level_index, 1);
    EXPECT_EQ(SavedProgress(), "{level=2}");
    ExpectALevelStart();

    // The second level kills the worm; its restart copies the level kept in memory.
    std::filesystem::remove(dir.Path() / "assets/levels/2.json");
    // Lowered so that any save by the restart, which would raise it to 2, shows up.
    dir.Write("progress.txt", "{level=1}");
    LetTheLevelRun();
    ASSERT_GT(TicksUntilANewStart(), 0);
    EXPECT_EQ(world().map.level_index, 1);
    EXPECT_FALSE(world().worm.dead);
    // The deadly tile at (2, 1), the x in the drawing, is back.
    EXPECT_EQ(world().map.tiles.At(ivec2(2, 1)), Tiles::deadly);
    EXPECT_EQ(SavedProgress(), "{level=1}") << "a restart saves nothing";
    ExpectALevelStart();
}

TEST_F(GameScreen, TheLevelChangesWhenTheFadeOutIsComplete)
{
    WriteLevels({corridor});
    Start("0");
    for (int i = 0; i < 5; i++)
        Tick();

    // R latches the restart button; the world fades out by 0.055 a tick, to 1 in the 19th tick.
    Tick([&] {Tap(Keys::r);});
    EXPECT_TRUE(HudButtons::Restart().latched);
    float fade = world().fade_out;
    EXPECT_GT(fade, 0.0f);
    // The tap's tick counts as the first, so the loop covers ticks 2 to 18; at 0.055 a tick, 18
    // ticks give 0.99, still below 1.
    for (int i = 2; i < 19; i++)
    {
        Tick();
        ASSERT_GT(world().fade_out, fade) << "tick " << i;
        fade = world().fade_out;
        ASSERT_LT(fade, 1.0f);
    }
    // The 19th tick reaches 1 and restarts the level within that same tick.
    Tick();
    EXPECT_EQ(world().tick_count, 1) << "restarted and ticked once";
    EXPECT_EQ(world().fade_out, 0.0f);
    ExpectALevelStart();
}

TEST_F(GameScreen, WinningTheLastLevelAsksForTheClosingScreen)
{
    WriteLevels({corridor, corridor});
    // "-1" starts the second and last level, so winning it leaves no next level.
    Start("-1");
    LetTheLevelRun();
    const int ticks = TicksUntilANewStart();
    ASSERT_LT(ticks, 0) << "no new start, a request";

    GameUtils::State::NextStateRequest expected;
    // Set fills class_index from the screen's name, so the expectation is built the same way.
    expected.Set("Final", "");
    EXPECT_EQ(next.class_index, expected.class_index);
    EXPECT_EQ(next.params, "");
    // 2 is the last level, one-based.
    EXPECT_EQ(SavedProgress(), "{level=2}");
}

TEST_F(GameScreen, TheRightHintIsGoneFromRestartsOnceAToolWasChosen)
{
    WriteLevels({hinted, corridor});
    Start("0");
    EXPECT_TRUE(world().map.points.hint_right);

    Tick([&] {Tap(Keys::digit_1);});
    ASSERT_TRUE(HudButtons::CreateDirt().selected);
    // Choosing a tool clears the hint in the pristine copy, which restarts copy from.
    EXPECT_FALSE(game->PristineMap().points.hint_right);

    Tick([&] {Tap(Keys::r);});
    ASSERT_GT(TicksUntilANewStart(), 0);
    EXPECT_FALSE(world().map.points.hint_right);

    // Read from its file again on a later visit, the level shows it again.
    game->LoadLevel(1);
    // Leaving for level 1 and coming back reads file 1 again, where hint_r is still set.
    game->LoadLevel(0);
    EXPECT_TRUE(world().map.points.hint_right);
}

TEST_F(GameScreen, AChosenToolIsPutDownOnARestartAndOnTheNextLevel)
{
    // Each tool has a charge in the new level too, so it could not deselect itself for want of one.
    WriteLevels({equipped, equipped});
    Start("0");
    struct Case
    {
        const char *name;
        Interface::InputButton tool_key;
        Gui::RadioButton &tool;
        Interface::InputButton change_key; // R restarts; Space lets the worm go, and it wins.
        int level_after;
    };
    // The cases run in turn on one screen, so the third starts on level 0 and wins into level 1.
    for (const Case &c : {
        Case{"dirt, restart", Keys::digit_1, HudButtons::CreateDirt(), Keys::r, 0},
        Case{"bait, restart", Keys::digit_2, HudButtons::CreateBait(), Keys::r, 0},
        Case{"destroy, next level", Keys::digit_4, HudButtons::DestroyObject(), Keys::space, 1},
    })
    {
        SCOPED_TRACE(c.name);
        Tick([&] {Tap(c.tool_key);});
        ASSERT_TRUE(c.tool.selected);
        Tick([&] {Tap(c.change_key);});
        ASSERT_GT(TicksUntilANewStart(), 0);
        EXPECT_EQ(world().map.level_index, c.level_after);
        // The count comes from the new level's own charge, not from the state before the change.
        EXPECT_EQ(c.tool.uses_left, 1) << "the new level's charge";
        ExpectALevelStart();
        EXPECT_FALSE(world().tool_selected);
    }
}

TEST_F(GameScreen, F1ShowsTheOverlayOverTheLevel)
{
    WriteLevels({corridor});
    Start("0");
    Tick();
    const std::vector<QueuedQuads::Quad> level = RenderQuads(*game);
    EXPECT_FALSE(level.empty());

    Tick([&] {Tap(Keys::f1);});
    EXPECT_TRUE(PerformanceOverlayShown());
    const std::vector<QueuedQuads::Quad> with_overlay = RenderQuads(*game);
    ASSERT_GT(with_overlay.size(), level.size());
    // Takes the quads past the level's count as the overlay, which holds while the level queues
    // the same number of quads in both ticks.
    const std::vector<QueuedQuads::Quad> overlay(with_overlay.begin() + std::ptrdiff_t(level.size()), with_overlay.end());
    EXPECT_EQ(SpellingFont::Spell(overlay).substr(0, 5), "TPS: ") << "drawn last, over the level";
}

TEST(GameScreenEnd, AMissingLevelEndsTheProgramWhenItIsReached)
{
    TestSupport::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "assets");
    std::filesystem::copy_file(DELVINGER_SOURCE_DIR "/assets/theme.ogg", dir.Path() / "assets/theme.ogg");
    dir.Write("assets/levels/1.json", corridor);
    // File 2 is left out while 1 and 3 exist, so loading fails only when play reaches it.
    dir.Write("assets/levels/3.json", corridor);
    TestSupport::ChildResult result = TestSupport::RunScenario("game_missing_level", {"DELVINGER_TEST_DIR=" + dir.Path().string()});
    // Asserted first, since after a timeout the other fields say nothing.
    ASSERT_FALSE(result.timed_out);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "level 1 runs\n");
    // With no message box available, the error text goes to standard error instead.
    EXPECT_EQ(result.err, "Unable to show a message box! Printing the content instead:\n### Error ###\n"
        "Error: Exception:\nWhile loading map #2:\nUnable to open file `assets/levels/2.json`.\n");
}
