/*
 * Checks the textured quads that buttons and button bars queue when rendered. For a single button
 * it checks the frame for each visual state, the icon and its dimming, the digit of uses left and
 * the grey overlay. It also checks when the tooltip appears, and how bars are laid out from the
 * button image with caps at both ends. Every quad is compared with its screen rectangle, atlas
 * rectangle and alpha.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/button.h"
#include "game/button_list.h"
#include "game/hud_buttons.h"
#include "tests/game/player_hand.h"

using QueuedQuads::Quad;

namespace
{
    using ButtonDrawing = PlayerHand::DrawingFixture;

    // An expected textured quad: where it lies, and which part of the atlas it shows.
    struct Sprite
    {
        fvec2 pos, size, tex_pos, tex_size;
        float alpha = 1;
    };

    // Asserts the count first, so the loop can index both lists; quads are matched in queue order.
    void ExpectSprites(const std::vector<Quad> &quads, const std::vector<Sprite> &sprites)
    {
        ASSERT_EQ(quads.size(), sprites.size());
        for (std::size_t i = 0; i < quads.size(); i++)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(quads[i].top_left, sprites[i].pos);
            EXPECT_EQ(quads[i].Size(), sprites[i].size);
            EXPECT_EQ(quads[i].tex_top_left, sprites[i].tex_pos);
            EXPECT_EQ(quads[i].TexSize(), sprites[i].tex_size);
            EXPECT_EQ(quads[i].Alpha(true), sprites[i].alpha);
        }
    }
}

TEST_F(ButtonDrawing, FrameIconUsesAndOverlay)
{
    // The test atlas: button at (0, 126), a 4-pixel cap then frames of 20; icons at (0, 146); digits of 8 at (0, 166).
    const ivec2 corner(100, 50);
    const Sprite idle_frame{{100, 50}, {20, 20}, {4, 126}, {20, 20}};
    const Sprite icon_3{{100, 50}, {20, 20}, {60, 146}, {20, 20}};
    // The frame for visual state s starts after the 4-pixel cap; for example, state 3 is at atlas
    // x 4 + 60 = 64.
    auto frame = [](int state) {return Sprite{{100, 50}, {20, 20}, {4.0f + 20.0f * float(state), 126}, {20, 20}};};
    // The uses digit fills the bottom-right 8 × 8 of the 20-pixel square (100 + 12 = 112), and
    // digit d is at atlas x 8d, so 10 is at 80.
    auto digit = [](int d) {return Sprite{{112, 62}, {8, 8}, {8.0f * float(d), 166}, {8, 8}};};
    // The bottom-right texel of the button image, stretched over the square.
    const Sprite overlay{{100, 50}, {20, 20}, {123.5f, 145.5f}, {0, 0}, 0.5f};

    struct Case
    {
        const char *name;
        bool radio_selected;
        bool show_uses;
        int uses;
        ivec2 mouse;
        bool held;
        std::vector<Sprite> sprites;
    };
    const ivec2 away(0, 0), over = corner + 10;
    for (const Case &c : {
        // States seen here: idle 0, hovered 1, held 2, selected 3, selected and held 5. With no
        // uses left, the frame stays idle even with the mouse over it.
        Case{"idle", false, false, 0, away, false, {idle_frame, icon_3}},
        Case{"hovered", false, false, 0, over, false, {frame(1), icon_3}},
        Case{"held: the icon dims", false, false, 0, over, true, {frame(2), Sprite{icon_3.pos, icon_3.size, icon_3.tex_pos, icon_3.tex_size, 0.75f}}},
        Case{"held elsewhere", false, false, 0, away, true, {idle_frame, icon_3}},
        Case{"selected", true, false, 0, away, false, {frame(3), icon_3}},
        Case{"selected and held: the icon stays", true, false, 0, over, true, {frame(5), icon_3}},
        Case{"uses", false, true, 3, away, false, {idle_frame, icon_3, digit(3)}},
        Case{"uses above ten show ten", false, true, 12, away, false, {idle_frame, icon_3, digit(10)}},
        Case{"no uses: digit 0, greyed, not hovered", false, true, 0, over, false, {idle_frame, icon_3, digit(0), overlay}},
        Case{"negative uses show 0", false, true, -4, away, false, {idle_frame, icon_3, digit(0), overlay}},
    })
    {
        SCOPED_TRACE(c.name);
        Gui::RadioButtonList group;
        Gui::RadioButton button(3, "tip", group);
        button.pos = corner;
        button.selected = c.radio_selected;
        button.show_uses = c.show_uses;
        button.uses_left = c.uses;
        // The mouse is moved after the tick starts, and the left button is released in a fresh
        // tick so the next case begins unheld.
        NextTick();
        MoveMouse(c.mouse);
        if (c.held)
            Press(mouse.left);
        button.Render();
        ExpectSprites(TakeQuads(), c.sprites);
        NextTick();
        Release(mouse.left);
    }
}

// The button ticks while hovered; from its 31st hovered tick it adds the tooltip box and one quad
// per letter of "tip".
TEST_F(ButtonDrawing, TooltipFromTheThirtyFirstHoveredTick)
{
    Gui::Button button(0, "tip");
    button.pos = ivec2(100, 50);
    NextTick();
    MoveMouse(ivec2(105, 55));
    for (int tick = 1; tick <= 31; tick++)
    {
        NextTick();
        button.Tick();
        button.Render();
        // The frame and the icon, then from tick 31 the tooltip's box and its three letters.
        ASSERT_EQ(TakeQuads().size(), tick < 31 ? 2u : 6u) << tick;
    }
    NextTick();
    MoveMouse(ivec2(0, 0));
    button.Tick();
    button.Render();
    EXPECT_EQ(TakeQuads().size(), 2u) << "gone in the tick the mouse leaves";
}

TEST_F(ButtonDrawing, BarsLaidOutFromTheButtonImageWithTheirCaps)
{
    // Both bars of the game screen, with buttons of 20 and caps of 4 on a 480 × 270 screen.
    NextTick();
    // Tick lays the bars out, so positions are read only after it.
    for (Gui::ButtonList *bar : ButtonBars())
        bar->Tick();
    std::vector<ivec2> positions;
    for (Gui::ButtonList *bar : ButtonBars())
    {
        for (const Gui::Button &button : bar->con.Members())
            positions.push_back(button.pos);
    }
    // On the 480-wide screen, the left bar starts at -240 and the right bar ends at 160 + 4·20 =
    // 240; both sit at y 115, one button height above 135.
    EXPECT_EQ(positions, (std::vector<ivec2>{{-240, 115}, {-220, 115}, {-200, 115}, {160, 115}, {180, 115}, {200, 115}, {220, 115}}));
    EXPECT_EQ(&*ButtonBars()[0]->con.Members().begin(), static_cast<Gui::Button *>(&HudButtons::Restart()));
    EXPECT_EQ(&*ButtonBars()[1]->con.Members().begin(), static_cast<Gui::Button *>(&HudButtons::CreateDirt()));

    // The caps extend 4 pixels beyond the outer buttons; the right one is the left one mirrored.
    const Sprite left_cap{{-244, 115}, {4, 20}, {0, 126}, {4, 20}};
    // The right cap reads the same 4 texels from x 4 backwards; the negative width mirrors it. It
    // starts at -240 + 3·20 = -180.
    const Sprite left_bar_end{{-180, 115}, {4, 20}, {4, 126}, {-4, 20}};
    ButtonBars()[0]->Render();
    std::vector<Quad> quads = TakeQuads();
    // Two caps, then a frame and an icon for each of the three buttons.
    ASSERT_EQ(quads.size(), 2u + 3u * 2u);
    ExpectSprites({quads[0], quads[1]}, {left_cap, left_bar_end});
    EXPECT_EQ(quads[2].top_left, fvec2(-240, 115)) << "then the buttons, each frame and icon";
    EXPECT_EQ(quads[6].top_left, fvec2(-200, 115));
    // quads[5] is the icon of the second button and quads[7] the icon of the third.
    EXPECT_EQ(quads[5].tex_top_left, fvec2(3 * 20, 146)) << "game speed shows two steps per tick at first";
    EXPECT_EQ(quads[7].tex_top_left, fvec2(1 * 20, 146)) << "play/pause shows the paused icon at first";

    ButtonBars()[1]->Render();
    quads = TakeQuads();
    ASSERT_EQ(quads.size(), 2u + 4u * 2u);
    ExpectSprites({quads[0], quads[1]}, {{{156, 115}, {4, 20}, {0, 126}, {4, 20}}, {{240, 115}, {4, 20}, {4, 126}, {-4, 20}}});
}

TEST_F(ButtonDrawing, BarAnchorRoundsTowardZero)
{
    // Buttons of 15 with caps of 5.
    AtlasImages::Global().button.size = ivec2(65, 15);
    // With a 65 × 15 button image, the frame is 15 wide and the cap is 65 mod 15 = 5. Every case
    // fits first x = x − width·(1 + alignment)/2, cut toward zero: 0 − 45/2 = −22.5 gives −22, and
    // 7 − 7.5 = −0.5 gives 0.
    struct Case
    {
        int x;
        float alignment;
        int buttons;
        int first_x;
    };
    for (const Case &c : {
        Case{0, 0, 3, -22},  // -22.5
        Case{7, 0, 1, 0},    // -0.5
        Case{-240, -1, 3, -240},
        Case{240, 1, 4, 180},
        Case{10, 0.5f, 2, -12}, // 10 - 22.5
        Case{5, 1, 0, 5},
    })
    {
        SCOPED_TRACE(::testing::Message() << c.x << ' ' << c.alignment << ' ' << c.buttons);
        Gui::ButtonList bar(c.x, c.alignment);
        std::vector<std::unique_ptr<Gui::Button>> buttons;
        for (int i = 0; i < c.buttons; i++)
        {
            buttons.push_back(std::make_unique<Gui::Button>(i, "tip"));
            bar.Add(*buttons.back());
        }
        // FirstX is known before any tick; the tick then places button i at first x + 15i, on y
        // 120.
        EXPECT_EQ(bar.FirstX(), c.first_x);
        NextTick();
        bar.Tick();
        for (int i = 0; i < c.buttons; i++)
            EXPECT_EQ(buttons[std::size_t(i)]->pos, ivec2(c.first_x + 15 * i, 120));
        bar.Render();
        std::vector<Quad> quads = TakeQuads();
        ASSERT_EQ(quads.size(), std::size_t(2 + 2 * c.buttons));
        // The left cap sits 5 pixels before the first button and the right cap starts just after
        // the last one, even with no buttons.
        EXPECT_EQ(quads[0].top_left, fvec2(float(c.first_x - 5), 120));
        EXPECT_EQ(quads[1].top_left, fvec2(float(c.first_x + 15 * c.buttons), 120));
    }
}
