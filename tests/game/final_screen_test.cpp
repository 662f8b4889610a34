/*
 * Tests the closing screen: the fade curve of its two text lines, what a frame draws partway
 * through, the performance overlay toggled by a key, and, in a child process, that the program
 * ends with status zero after a fixed number of ticks. The fixture copies the music the screen
 * plays and advances input before each screen tick.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "game/final_screen.h"
#include "tests/game/screen_fixture.h"
#include "tests/support/child_process.h"

namespace
{
    struct FinalScreen : ScreenTests::Fixture
    {
        FinalScreen()
        {
            // The closing screen starts the music.
            std::filesystem::create_directories(dir.Path() / "assets");
            std::filesystem::copy_file(DELVINGER_SOURCE_DIR "/assets/theme.ogg", dir.Path() / "assets/theme.ogg");
        }

        // Shares one request across all the ticks and checks afterwards that none was set, so the
        // screen must not ask to leave during them.
        void RunTicks(States::Final &screen, int count)
        {
            GameUtils::State::NextStateRequest next;
            for (int i = 0; i < count; i++)
            {
                NextTick();
                screen.Tick(next);
            }
            EXPECT_FALSE(next.pending);
        }
    };
}

TEST(ClosingTextAlpha, FadesInOverOneSecondFromItsStart)
{
    struct Case
    {
        int tick;
        float first, second;
    };
    // Start times of 10/3 s and 16/3 s fall on ticks 200 and 320, so 60 ticks make a second. Each
    // line rises over the next 60 ticks along 3t² − 2t³: tick 215 gives t = 0.25 and 0.15625, tick
    // 350 gives t = 0.5 and 0.5. Before its start a line holds at 0, and after its end at 1.
    const Case cases[] = {
        {0, 0, 0}, {199, 0, 0}, {200, 0, 0}, {215, 0.15625f, 0}, {230, 0.5f, 0}, {245, 0.84375f, 0}, {260, 1, 0},
        {320, 1, 0}, {350, 1, 0.5f}, {379, 1, 0.99925f}, {380, 1, 1}, {801, 1, 1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.tick);
        EXPECT_NEAR(States::ClosingTextAlpha(c.tick, 10.0f / 3), c.first, 1e-4f);
        EXPECT_NEAR(States::ClosingTextAlpha(c.tick, 16.0f / 3), c.second, 1e-4f);
    }
}

TEST_F(FinalScreen, AWormCrawlsAcrossAndTwoLinesFadeIn)
{
    input.SetMouseFocus(true); // Even so, this screen draws no pointer.
    States::Final screen;
    screen.Init("");
    // At 230 ticks the head centre is at 230 − 300 = −70 and the first line is halfway through its
    // fade.
    RunTicks(screen, 230);
    ASSERT_EQ(screen.TickCount(), 230);

    std::vector<QueuedQuads::Quad> quads = RenderQuads(screen);
    // Head, eight body pieces and the tail, then the glyphs of the two lines.
    ASSERT_EQ(quads.size(), 10u + 11u + 26u);
    const fvec2 worm(0, 0); // Of "worm.png" in the test atlas.
    // Checks one 12 × 12 piece whose left edge is 6 left of centre_x and whose top is 6. Its
    // texture is offset by texture_cell, counted in 12-pixel cells of the worm image, and it has
    // no tint.
    auto expect_piece = [&](std::size_t i, float centre_x, fvec2 texture_cell)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(quads[i].top_left, fvec2(centre_x - 6, 6));
        EXPECT_EQ(quads[i].Size(), fvec2(12, 12));
        EXPECT_EQ(quads[i].tex_top_left, worm + texture_cell * 12.0f);
        EXPECT_EQ(quads[i].TexSize(), fvec2(12, 12));
        EXPECT_EQ(quads[i].factors, fvec3(1, 1, 1));
    };
    expect_piece(0, 230 - 300, fvec2(1, 1));
    for (std::size_t i = 0; i < 8; i++)
        expect_piece(1 + i, 230 - 312 - 12 * float(i), fvec2(0, 0));
    // The tail sits behind the eighth body piece, at 230 − 312 − 96 = −178.
    expect_piece(9, 230 - 312 - 12 * 8, fvec2(2, 2));

    std::vector<QueuedQuads::Quad> text(quads.begin() + 10, quads.end());
    EXPECT_EQ(SpellingFont::Spell(text), "That's all!" "Thanks for playing my game");
    // "That's all!" is 66 wide and 13 high, centred on (0, -20); halfway faded in at tick 230.
    EXPECT_EQ(text[0].top_left, fvec2(-33, -26 + 10 - 7));
    // 0.5 is the first line's fade value at tick 230 in the table above.
    EXPECT_NEAR(text[0].factors.y, 0.5f, 1e-4f);
    EXPECT_EQ(text[11].top_left, fvec2(-78, 38 + 10 - 7));
    // The second line is still invisible, since its fade only starts at tick 320.
    EXPECT_EQ(text[11].factors.y, 0.0f);
    EXPECT_EQ(fvec3(text[11].color.x, text[11].color.y, text[11].color.z), fvec3(1, 1, 1));
}

TEST_F(FinalScreen, F1WorksHere)
{
    States::Final screen;
    NextTick();
    Tap(58);
    GameUtils::State::NextStateRequest next;
    screen.Tick(next);
    EXPECT_TRUE(PerformanceOverlayShown());
    EXPECT_EQ(SpellingFont::Spell(RenderQuads(screen)).substr(37, 5), "TPS: ");
}

TEST(FinalScreenEnd, AliveAfter801TicksAndEndedWithStatusZeroInThe802nd)
{
    TestSupport::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "assets");
    std::filesystem::copy_file(DELVINGER_SOURCE_DIR "/assets/theme.ogg", dir.Path() / "assets/theme.ogg");
    // Runs in a child process, since the screen ending the program can only be seen through exit
    // status and output.
    TestSupport::ChildResult result = TestSupport::RunScenario("final_runs_out", {"DELVINGER_TEST_DIR=" + dir.Path().string()});
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "alive after 801 ticks\n");
    EXPECT_EQ(result.err, "");
}
