#include <gtest/gtest.h>

#include "game/engine.h"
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
    EXPECT_THROW((void)Engine::GetMouse(), std::runtime_error);
}
