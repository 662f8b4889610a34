/*
 * Drives an InputTable by hand in place of the window. The input readers KeyPressed, KeyReleased,
 * KeyDown and UpdateMousePosition read from the table while a ScopedInputSource holds it as the
 * current source. Each tick starts with NextTick, followed by Press, Release or MoveMouse. Reads
 * then judge the stored times against the current tick. Scopes nest, and leaving the outermost one
 * sends reads back to the window.
 */
#include <gtest/gtest.h>

#include <string>

#include "interface/input_table.h"
#include "interface/keys.h"
#include "interface/mouse.h"
#include "tests/support/error_message.h"

using Interface::InputButton;
using Interface::InputTable;
using Interface::ScopedInputSource;

namespace
{
    // "p" pressed, "r" released, "d" down, in this order, "-" for each that is not.
    std::string State(InputButton button)
    {
        // For example, a key pressed in this tick and still held reads "p-d".
        return std::string(KeyPressed(button) ? "p" : "-") + (KeyReleased(button) ? "r" : "-") + (KeyDown(button) ? "d" : "-");
    }

    constexpr InputButton space = Interface::Keys::space;
}

TEST(InputTable, KeysReadTheTableTickByTick)
{
    InputTable table;
    ScopedInputSource scope(table);

    struct Step
    {
        const char *what;
        bool press, release;
        const char *state;
    };
    // Each step is one tick. Pressing and releasing within one tick reads "pr-": both edges show,
    // but the key is no longer down.
    const Step steps[] = {
        {"untouched", false, false, "---"},
        {"pressed", true, false, "p-d"},
        {"held", false, false, "--d"},
        {"released", false, true, "-r-"},
        {"idle again", false, false, "---"},
        {"pressed and released in one tick", true, true, "pr-"},
        {"after the short press", false, false, "---"},
    };
    for (const Step &step : steps)
    {
        // NextTick comes before the press, so the press belongs to the new tick. A key only held
        // over from the previous tick then reads "--d" and no longer "p-d".
        table.NextTick();
        if (step.press)
            table.Press(space);
        if (step.release)
            table.Release(space);
        EXPECT_EQ(State(space), step.state) << step.what;
    }
}

TEST(InputTable, IndicesOutsideTheTableReadAsNeverTouched)
{
    InputTable table;
    // -1, table_size and 100000 lie outside the table and read as zero times instead of throwing.
    // Index 0 is inside but never touched, so it also reads zero.
    for (int index : {-1, 0, InputButton::table_size, 100000})
    {
        Interface::InputTimes times = table.GetInputTimes(index);
        EXPECT_EQ(times.pressed + times.released + times.pressed_or_repeated, 0u) << index;
    }
    // Writing is stricter than reading: pressing an index outside the table throws out_of_range.
    EXPECT_THROW(table.Press(InputButton::table_size), std::out_of_range);
}

TEST(InputTable, MouseIsMappedFromTheTableOncePerTick)
{
    InputTable table;
    ScopedInputSource scope(table);
    Mouse mouse;
    // The matrix maps a window point to (0.5x - 240, 0.5y - 135), so (480, 270) lands on (0, 0)
    // and (481, 100) lands on (0.5, -85).
    mouse.matrix = {0.5f, 0, 0, 0, 0.5f, 0, -240, -135, 1};

    table.NextTick();
    table.MoveMouse(ivec2(480, 270));
    UpdateMousePosition(mouse);
    EXPECT_EQ(mouse.rounded_position, ivec2(0, 0));
    // movement is the table's raw motion, measured from the origin up to (480, 270).
    EXPECT_EQ(mouse.movement, ivec2(480, 270));

    // Seen only from the next tick on.
    table.MoveMouse(ivec2(481, 100));
    UpdateMousePosition(mouse);
    EXPECT_EQ(mouse.rounded_position, ivec2(0, 0));

    table.NextTick();
    UpdateMousePosition(mouse);
    EXPECT_EQ(mouse.position, fvec2(0.5f, -85));
    EXPECT_EQ(mouse.rounded_position, ivec2(1, -85)); // Halves away from zero.
    // The delta is the new rounded position minus the one from the tick before: (1, -85) - (0, 0).
    EXPECT_EQ(mouse.rounded_delta, ivec2(1, -85));
    EXPECT_EQ(mouse.movement, ivec2(0, 0)); // The motion was recorded in the tick before.
}

TEST(InputTable, ScopesNestAndRestoreTheWindow)
{
    // Only outer is given mouse focus, so the two reads inside the nested scopes tell which table
    // is current.
    InputTable outer, inner;
    outer.SetMouseFocus(true);
    {
        ScopedInputSource outer_scope(outer);
        EXPECT_TRUE(Interface::CurrentInput().HasMouseFocus());
        {
            ScopedInputSource inner_scope(inner);
            EXPECT_FALSE(Interface::CurrentInput().HasMouseFocus());
        }
        EXPECT_TRUE(Interface::CurrentInput().HasMouseFocus());
    }
    // Back to the window, and there is none.
    EXPECT_EQ(TestSupport::ErrorMessageOf([] {(void)KeyDown(space);}), "Attempt to use the window before it was created.");
    EXPECT_EQ(TestSupport::ErrorMessageOf([] {(void)Interface::CurrentInput().HasMouseFocus();}),
        "Attempt to use the window before it was created.");
}
