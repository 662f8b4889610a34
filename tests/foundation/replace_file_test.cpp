#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "foundation/replace_file.h"
#include "tests/support/error_message.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace
{
    std::vector<std::string> FolderEntries(const std::filesystem::path &folder)
    {
        std::vector<std::string> ret;
        for (const auto &entry : std::filesystem::directory_iterator(folder))
            ret.push_back(entry.path().filename().string());
        std::sort(ret.begin(), ret.end());
        return ret;
    }

    mode_t PermissionsOf(const std::filesystem::path &path)
    {
        struct stat info{};
        stat(path.c_str(), &info);
        return info.st_mode & 07777;
    }
}

TEST(ReplaceFile, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions)
{
    TestSupport::TempDir dir;
    std::string path = (dir.Path() / "saved.txt").string();

    bool ok = false;
    ReplaceFile(path, "first", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TestSupport::ReadWholeFile(path), "first");

    chmod(path.c_str(), 0640);
    ReplaceFile(path, "the second, longer text");
    EXPECT_EQ(TestSupport::ReadWholeFile(path), "the second, longer text");
    EXPECT_EQ(PermissionsOf(path), 0640u);

    ReplaceFile(path, "");
    EXPECT_EQ(TestSupport::ReadWholeFile(path), "");
    // No temporary file is left beside it.
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"saved.txt"});
}

TEST(ReplaceFile, WhatCannotBeReplacedStaysAsItWas)
{
    TestSupport::TempDir dir;
    std::string read_only = dir.Write("read_only.txt", "kept").string();
    chmod(read_only.c_str(), 0444);
    std::filesystem::create_directory(dir.Path() / "folder");

    struct Case
    {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {read_only, "Unable to replace `" + read_only + "`:\nIt is read-only."},
        {(dir.Path() / "folder").string(), "Unable to replace `" + (dir.Path() / "folder").string() + "`:\nIt is not a regular file."},
        {(dir.Path() / "missing/saved.txt").string(),
            "Unable to replace `" + (dir.Path() / "missing/saved.txt").string() + "`:\nUnable to create a temporary file: No such file or directory."},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.path);
        bool ok = true;
        ReplaceFile(c.path, "new", &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(TestSupport::ErrorMessageOf([&] {ReplaceFile(c.path, "new");}), c.message);
    }
    EXPECT_EQ(TestSupport::ReadWholeFile(read_only), "kept");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "folder"));
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"folder", "read_only.txt"}));
}

TEST(ReplaceFile, AFullDiskLeavesTheOldFileAndNoTemporary)
{
    TestSupport::TempDir dir;
    std::string path = dir.Write("saved.txt", "old").string();
    {
        TestSupport::FileSizeLimit full_after(4);
        bool ok = true;
        ReplaceFile(path, "longer than four bytes", &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(TestSupport::ErrorMessageOf([&] {ReplaceFile(path, "also too long");}),
            "Unable to replace `" + path + "`:\nUnable to write the new contents: File too large.");
    }
    EXPECT_EQ(TestSupport::ReadWholeFile(path), "old");
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"saved.txt"});
}
