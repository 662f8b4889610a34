/*
 * Tests how Gui buttons decide a click: by their key, or by a left release over their 20-pixel
 * square. It covers disabled buttons, uses left, sticky latching, radio groups and the hover
 * counter. Each case drives ticks of the player-hand fixture's mouse and keys, ticks the button
 * after each, and reads the "click" sounds played.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "game/button.h"
#include "interface/keys.h"
#include "tests/game/player_hand.h"

using Creatures::Played;

namespace
{
    struct Buttons : PlayerHand::Fixture
    {
        Engine::ScopedObjects objects{{.mouse = &mouse}};
        const Interface::InputButton key = Interface::Keys::digit_1;
        const ivec2 corner = ivec2(100, 50); // Of a button; buttons are 20 pixels square here.

        // The click sound plays at the mouse position, at volume 1, even for clicks made by key.
        static Played ClickAt(ivec2 pos) {return {"click", pos.to<float>(), 1.0f, false};}
    };
}

TEST_F(Buttons, ClickedByItsKeyOrByALeftReleaseOverIt)
{
    const Interface::InputButton left = mouse.left;
    const ivec2 over = corner + 5, away(0, 0);
    struct Case
    {
        const char *name;
        std::function<void(Gui::Button &)> setup;
        // What happens in each tick; the button ticks after it.
        std::vector<std::function<void()>> ticks;
        std::vector<ivec2> clicks_at; // Where "click" played, one per click.
    };
    // Builders for per-tick actions; then() runs two actions within one tick.
    auto move = [&](ivec2 pos) {return [=, this] {MoveMouse(pos);};};
    auto then = [](std::function<void()> a, std::function<void()> b) {return [=] {a(); b();};};
    auto press = [&](Interface::InputButton b) {return [=, this] {Press(b);};};
    auto release = [&](Interface::InputButton b) {return [=, this] {Release(b);};};
    auto nothing = [] {};
    auto no_setup = [](Gui::Button &) {};
    for (const Case &c : {
        // A held key clicks once, on its press. A press and release within one tick still clicks.
        // A left release over the square clicks wherever the press happened.
        Case{"the key, with the mouse away", no_setup, {then(move(away), press(key))}, {away}},
        Case{"the key held: one click", no_setup, {press(key), nothing, nothing}, {away}},
        Case{"the key tapped within a tick", no_setup, {then(press(key), release(key))}, {away}},
        Case{"another key", no_setup, {press(31)}, {}},
        Case{"left pressed and released over it", no_setup, {then(move(over), press(left)), release(left)}, {over}},
        Case{"left pressed over it, not yet released", no_setup, {then(move(over), press(left)), nothing}, {}},
        Case{"left pressed over it, released elsewhere", no_setup, {then(move(over), press(left)), then(move(away), release(left))}, {}},
        Case{"left pressed elsewhere, released over it", no_setup, {press(left), then(move(over), release(left))}, {over}},
        Case{"right released over it", no_setup, {then(move(over), press(mouse.right)), release(mouse.right)}, {}},
        // The square spans 20 pixels from its corner, the far edges excluded.
        Case{"released on its last pixel", no_setup, {then(move(corner + 19), release(left))}, {corner + 19}},
        Case{"released just right of it", no_setup, {then(move(corner + ivec2(20, 0)), release(left))}, {}},
        Case{"released just above it", no_setup, {then(move(corner - ivec2(0, 1)), release(left))}, {}},
        Case{"disabled: the key", [](Gui::Button &b) {b.disabled = true;}, {press(key)}, {}},
        Case{"disabled: released over it", [](Gui::Button &b) {b.disabled = true;}, {then(move(over), release(left))}, {}},
        Case{"no uses left", [](Gui::Button &b) {b.show_uses = true;}, {press(key)}, {}},
        Case{"uses below zero", [](Gui::Button &b) {b.show_uses = true; b.uses_left = -2;}, {then(move(over), release(left))}, {}},
        Case{"uses not shown: never disabled by them", [](Gui::Button &b) {b.uses_left = -2;}, {press(key)}, {away}},
        Case{"one use left", [](Gui::Button &b) {b.show_uses = true; b.uses_left = 1;}, {press(key)}, {away}},
    })
    {
        SCOPED_TRACE(c.name);
        // A checkbox shows its clicks: each toggles it.
        Gui::Checkbox box(3, 4, "tip", false);
        box.key = key;
        box.pos = corner;
        c.setup(box);
        MoveMouse(away);
        for (const auto &tick : c.ticks)
        {
            NextTick();
            tick();
            box.Tick();
        }
        // Expected clicks are compared with both the checkbox state and the played sounds.
        EXPECT_EQ(box.checked, c.clicks_at.size() % 2 == 1);
        EXPECT_EQ(box.GetIcon(), box.checked ? 4 : 3);
        std::vector<Played> expected;
        for (ivec2 pos : c.clicks_at)
            expected.push_back(ClickAt(pos));
        EXPECT_EQ(TakePlayed(), expected);
        // Clear the held buttons for the next case.
        NextTick();
        // Releases every input in a fresh tick so nothing carries into the next case.
        for (Interface::InputButton b : {key, left, mouse.right})
            Release(b);
    }
}

TEST_F(Buttons, StickyButtonLatchesUntilClearedFromOutside)
{
    Gui::StickyButton restart(0, "restart");
    restart.key = key;
    restart.pos = corner;
    NextTick();
    MoveMouse(corner);
    EXPECT_TRUE(restart.IsHovered());
    Press(key);
    restart.Tick();
    EXPECT_TRUE(restart.latched);
    EXPECT_EQ(TakePlayed(), std::vector<Played>{ClickAt(corner)});
    // Once latched, a sticky button resets its hover count and shows the idle state.
    EXPECT_EQ(restart.hover_ticks, 0) << "latched, it is no longer hovered";
    EXPECT_EQ(restart.GetVisualState(), 0);

    // Neither its key nor the mouse clicks it again.
    NextTick();
    Release(key);
    Press(key);
    Press(mouse.left);
    restart.Tick();
    NextTick();
    Release(mouse.left);
    restart.Tick();
    // While latched, neither a fresh key press nor a left release over it clicks it.
    EXPECT_FALSE(restart.IsClicked());
    EXPECT_TRUE(TakePlayed().empty());

    restart.latched = false;
    NextTick();
    Press(key);
    // Cleared from outside, it clicks on the next press, and IsClicked sees this without a Tick.
    EXPECT_TRUE(restart.IsClicked());
}

TEST_F(Buttons, RadioGroupSelectsOneAtATime)
{
    Gui::RadioButtonList group;
    Gui::RadioButton dirt(6, "dirt", group), bait(8, "bait", group), destroy(5, "destroy", group);
    const std::vector<Gui::RadioButton *> all = {&dirt, &bait, &destroy};
    for (std::size_t i = 0; i < all.size(); i++)
    {
        all[i]->key = Interface::InputButton(30 + int(i));
        all[i]->pos = corner + ivec2(20 * int(i), 0);
    }
    auto selected = [&] {
        std::vector<bool> ret;
        for (const Gui::RadioButton *button : all)
            ret.push_back(button->selected);
        return ret;
    };
    auto tick_all = [&] {
        for (Gui::RadioButton *button : all)
            button->Tick();
    };
    auto tick_with = [&](Interface::InputButton pressed) {
        NextTick();
        Press(pressed);
        tick_all();
        Release(pressed);
    };

    // Keys 30, 31 and 32 select dirt, bait and destroy. The second press of 31 deselects bait, and
    // each of the three presses plays a click.
    tick_with(30);
    EXPECT_EQ(selected(), (std::vector<bool>{true, false, false}));
    tick_with(31);
    EXPECT_EQ(selected(), (std::vector<bool>{false, true, false})) << "another one selects it alone";
    tick_with(31);
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, false})) << "the selected one deselects itself";
    EXPECT_EQ(TakePlayed().size(), 3u);

    // The visual state: 3 more while selected, hovered 4, held 5.
    tick_with(32);
    TakePlayed();
    NextTick();
    MoveMouse(destroy.pos);
    // Destroy, selected by key 32, adds 3 to its state: hovered gives 4 and held gives 5. Bait,
    // not selected, is 0.
    EXPECT_EQ(destroy.GetVisualState(), 4);
    EXPECT_EQ(bait.GetVisualState(), 0);
    NextTick();
    Press(mouse.left);
    EXPECT_EQ(destroy.GetVisualState(), 5);
    MoveMouse(corner - 1);
    EXPECT_EQ(destroy.GetVisualState(), 5) << "the mouse is mapped once per tick";
    NextTick();
    // The next tick maps the mouse at corner − 1, outside destroy, so it shows plain selected.
    EXPECT_EQ(destroy.GetVisualState(), 3);
    Release(mouse.left);

    // Without uses, a selected radio button deselects itself in its tick, quietly, and cannot be selected.
    destroy.show_uses = true;
    // With uses shown and none left, the selected button drops its selection in its own tick and
    // ignores its key, without a sound.
    destroy.uses_left = 0;
    NextTick();
    tick_all();
    EXPECT_FALSE(destroy.selected);
    tick_with(32);
    EXPECT_FALSE(destroy.selected);
    EXPECT_TRUE(TakePlayed().empty());

    // A group that went away leaves its buttons toggling alone.
    std::optional<Gui::RadioButtonList> short_lived(std::in_place);
    Gui::RadioButton lone(1, "lone", *short_lived), other(2, "other", *short_lived);
    lone.key = 40;
    other.selected = true;
    short_lived.reset();
    NextTick();
    Press(40);
    lone.Tick();
    // With its group gone, selecting lone does not deselect other.
    EXPECT_TRUE(lone.selected);
    EXPECT_TRUE(other.selected);
}

TEST_F(Buttons, HoverCounter)
{
    Gui::Button button(0, "tip");
    button.pos = corner;
    MoveMouse(corner + 3);
    for (int tick = 1; tick <= 1005; tick++)
    {
        NextTick();
        button.Tick();
        // The hover count goes up once per hovered tick and stops at 1000.
        ASSERT_EQ(button.hover_ticks, std::min(tick, 1000));
    }
    NextTick();
    MoveMouse(corner + 20);
    button.Tick();
    EXPECT_EQ(button.hover_ticks, 0) << "reset when the mouse leaves";

    MoveMouse(corner);
    for (int tick = 0; tick < 5; tick++)
    {
        NextTick();
        button.Tick();
    }
    EXPECT_EQ(button.hover_ticks, 5);
    button.disabled = true;
    NextTick();
    button.Tick();
    // Disabling resets the count, and a disabled button does not report being hovered.
    EXPECT_EQ(button.hover_ticks, 0) << "reset while disabled";
    EXPECT_FALSE(button.IsHovered());
}
