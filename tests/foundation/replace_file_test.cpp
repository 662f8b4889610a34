#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

    // The id of a process that has ended, as that of a game killed in the middle of a save.
    pid_t EndedProcessId()
    {
        pid_t child = fork();
        if (child == 0)
            _exit(0);
        waitpid(child, nullptr, 0);
        return child;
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

TEST(ReplaceFile, ASymbolicLinkStaysAndItsTargetIsReplaced)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<std::string, std::string>> links; // Name and target, made in order.
        std::string target;   // The file that gets the new contents, relative to the folder; "" when none does.
        std::string message;  // Of the failure, when there is one.
    };
    TestSupport::TempDir absolute;
    const std::string absolute_target = (absolute.Path() / "real.txt").string();
    const Case cases[] = {
        {"beside it", {{"saved.txt", "real.txt"}}, "real.txt", ""},
        {"in a subfolder", {{"saved.txt", "sub/real.txt"}}, "sub/real.txt", ""},
        {"to an absolute path", {{"saved.txt", absolute_target}}, absolute_target, ""},
        {"through a second link", {{"middle.txt", "sub/real.txt"}, {"saved.txt", "middle.txt"}}, "sub/real.txt", ""},
        {"relative to the link's folder", {{"sub/up.txt", "../real.txt"}, {"saved.txt", "sub/up.txt"}}, "real.txt", ""},
        {"to a file not there yet", {{"saved.txt", "sub/new.txt"}}, "sub/new.txt", ""},
        {"in a loop", {{"saved.txt", "other.txt"}, {"other.txt", "saved.txt"}}, "",
            "Unable to follow its symbolic links: Too many levels of symbolic links."},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        std::filesystem::create_directory(dir.Path() / "sub");
        if (c.target == "real.txt" || c.target == "sub/real.txt")
        {
            dir.Write(c.target, "old");
            chmod((dir.Path() / c.target).c_str(), 0640);
        }
        if (c.target == absolute_target)
            absolute.Write("real.txt", "old");
        for (const auto &[name, target] : c.links)
            std::filesystem::create_symlink(target, dir.Path() / name);
        const std::string path = (dir.Path() / "saved.txt").string();

        const std::string message = TestSupport::ErrorMessageOf([&] {ReplaceFile(path, "new");});
        EXPECT_EQ(message, c.message.empty() ? "(no error)" : "Unable to replace `" + path + "`:\n" + c.message);
        // The links stay as they were.
        for (const auto &[name, target] : c.links)
        {
            ASSERT_TRUE(std::filesystem::is_symlink(dir.Path() / name)) << name;
            EXPECT_EQ(std::filesystem::read_symlink(dir.Path() / name).string(), target);
        }
        if (c.target.empty())
            continue;
        const std::filesystem::path target = std::filesystem::path(c.target).is_absolute() ? std::filesystem::path(c.target) : dir.Path() / c.target;
        EXPECT_EQ(TestSupport::ReadWholeFile(target), "new");
        EXPECT_EQ(TestSupport::ReadWholeFile(path), "new");
        if (c.target.ends_with("real.txt") && c.target != absolute_target)
        {
            EXPECT_EQ(PermissionsOf(target), 0640u) << "the target's permissions are kept";
        }
        // No temporary is left beside the link or the target.
        for (const std::filesystem::path &folder : {dir.Path(), dir.Path() / "sub", absolute.Path()})
        {
            for (const std::string &entry : FolderEntries(folder))
                EXPECT_EQ(entry.find(".tmp"), std::string::npos) << entry;
        }
    }
}

TEST(ReplaceFile, TemporariesOfKilledSavesGoAtTheNextSave)
{
    TestSupport::TempDir dir;
    const std::string ended = std::to_string(EndedProcessId());
    const std::string running = std::to_string(getppid());
    std::vector<std::string> kept = {
        "saved.txt.tmp" + running + "-0",              // Of a process that runs: maybe in use.
        "saved.txt.tmp" + std::to_string(getpid()) + "-5",
        "other.txt.tmp" + ended + "-0",                // Of another file.
        "saved.txt.tmp" + ended,                       // Not of the form.
        "saved.txt.tmp" + ended + "-0.bak",
        "saved.txt.tmp-" + ended + "-0",
        "saved.txt.tmpx-0",
        "saved.txt.tmp0-0",
        "saved.txt",
    };
    const std::vector<std::string> stale = {"saved.txt.tmp" + ended + "-0", "saved.txt.tmp" + ended + "-17"};
    for (const std::string &name : kept)
        dir.Write(name, "left");
    for (const std::string &name : stale)
        dir.Write(name, "{level=");

    ReplaceFile((dir.Path() / "saved.txt").string(), "new");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(FolderEntries(dir.Path()), kept);
    EXPECT_EQ(TestSupport::ReadWholeFile(dir.Path() / "saved.txt"), "new");

    // Also when the file is new, and when it is saved through a link: beside the file itself.
    std::filesystem::remove(dir.Path() / "saved.txt");
    dir.Write(stale[0], "{level=");
    ReplaceFile((dir.Path() / "saved.txt").string(), "new");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / stale[0]));

    std::filesystem::create_directory(dir.Path() / "sub");
    std::filesystem::create_symlink("sub/real.txt", dir.Path() / "link.txt");
    dir.Write("sub/real.txt.tmp" + ended + "-0", "{level=");
    ReplaceFile((dir.Path() / "link.txt").string(), "new");
    EXPECT_EQ(FolderEntries(dir.Path() / "sub"), std::vector<std::string>{"real.txt"});
}
