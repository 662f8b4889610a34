/*
 * Checks how the engine hands out its shared objects. Reading one before start-up has provided it
 * fails with an error that names it. ScopedObjects provides objects for a scope and, nested or
 * not, restores the previous ones when it ends. ReadMouse maps the provided mouse record through
 * its matrix once per input tick.
 */
#include <gtest/gtest.h>

#include "game/engine.h"
#include "interface/input_table.h"
#include "interface/mouse.h"
#include "tests/support/error_message.h"

TEST(Engine, ObjectsNotProvidedAreNamedInTheError)
{
    EXPECT_EQ(TestSupport::ErrorMessageOf([] {(void)Engine::GetRenderer();}), "The renderer is used before the start-up built it.");
    EXPECT_EQ(TestSupport::ErrorMessageOf([] {(void)Engine::GetFont();}), "The font is used before the start-up built it.");
    EXPECT_EQ(TestSupport::ErrorMessageOf([] {(void)Engine::GetAtlas();}), "The texture atlas is used before the start-up built it.");
    EXPECT_EQ(TestSupport::ErrorMessageOf([] {(void)Engine::GetMouse();}), "The mouse record is used before the start-up built it.");
}

TEST(Engine, ScopesProvideAndRestore)
{
    Mouse outer, inner;
    {
        Engine::ScopedObjects outer_scope({.mouse = &outer});
        {
            Engine::ScopedObjects inner_scope({.mouse = &inner});
            EXPECT_EQ(&Engine::GetMouse(), &inner);
        }
        EXPECT_EQ(&Engine::GetMouse(), &outer);
    }
    // Once both scopes have ended nothing is provided, so the getter throws again.
    EXPECT_THROW((void)Engine::GetMouse(), std::runtime_error);
}

TEST(Engine, ReadMouseMapsTheProvidedRecordOncePerTick)
{
    Interface::InputTable input;
    Interface::ScopedInputSource input_scope(input);
    Mouse mouse;
    mouse.matrix = {0.5f, 0, 0, 0, 0.5f, 0, -240, -135, 1}; // Window pixels of a 960 × 540 window.
    Engine::ScopedObjects objects({.mouse = &mouse});
    input.MoveMouse({481, 270});
    EXPECT_EQ(&Engine::ReadMouse(), &mouse);
    // (481, 270) times 0.5, less (240, 135), is (0.5, 0), which rounds to (1, 0).
    EXPECT_EQ(mouse.rounded_position, ivec2(1, 0));
    input.MoveMouse({0, 0});
    EXPECT_EQ(Engine::ReadMouse().rounded_position, ivec2(1, 0)) << "mapped once per tick";
    input.NextTick();
    // After NextTick the later move to (0, 0) is mapped, giving 0 − 240 and 0 − 135.
    EXPECT_EQ(Engine::ReadMouse().rounded_position, ivec2(-240, -135));
}
