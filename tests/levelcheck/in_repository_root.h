// A test fixture that runs each test in the repository root, where the game finds its assets and levels, with the
// level count forgotten on the way in and out, so that each test counts the levels it finds there.
#pragma once

#include <filesystem>

#include <gtest/gtest.h>

#include "game/level_files.h"
#include "tests/support/repository.h"

class InRepositoryRoot : public testing::Test
{
  protected:
    std::filesystem::path old_working_directory = std::filesystem::current_path();

    void SetUp() override
    {
        std::filesystem::current_path(TestSupport::repository);
        ForgetLevelCount();
    }
    void TearDown() override
    {
        ForgetLevelCount();
        std::filesystem::current_path(old_working_directory);
    }
};
