#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/replace_file.h"
#include "tests/support/child_process.h"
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

    // The permissions of new files narrowed by `mask` for this scope (the mask is the process's), then as before.
    class ScopedUmask
    {
        mode_t previous;

      public:
        explicit ScopedUmask(mode_t mask) : previous(umask(mask)) {}
        ScopedUmask(const ScopedUmask &) = delete;
        ScopedUmask &operator=(const ScopedUmask &) = delete;
        ~ScopedUmask() {umask(previous);}
    };

    // Who holds the lock of a temporary, as the save that made it does until the save ends.
    enum class LockHolder {this_process, another_process};

    // The temporary of a save in progress, here or in a game whose process the test can't see (as in another pid
    // namespace): locked through an open file description of its own, in this process or in a child, until this goes
    // (the child is killed then, as a game in the middle of a save may be).
    class LockedTemporary
    {
        int fd = -1;       // Holding the lock here.
        pid_t holder = -1; // Holding it in a child.

      public:
        LockedTemporary(const std::filesystem::path &path, LockHolder by)
        {
            if (by == LockHolder::this_process)
            {
                fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
                EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << path;
                return;
            }
            int locked[2];
            EXPECT_EQ(pipe(locked), 0);
            holder = fork();
            if (holder == 0)
            {
                const char answer = flock(open(path.c_str(), O_RDONLY), LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
                if (write(locked[1], &answer, 1) == 1)
                    pause();
                _exit(0);
            }
            close(locked[1]);
            char answer = 0;
            EXPECT_EQ(read(locked[0], &answer, 1), 1);
            close(locked[0]);
            EXPECT_EQ(answer, 'y') << path;
        }
        LockedTemporary(const LockedTemporary &) = delete;
        LockedTemporary &operator=(const LockedTemporary &) = delete;
        ~LockedTemporary()
        {
            if (fd >= 0)
                close(fd);
            if (holder > 0)
            {
                kill(holder, SIGKILL);
                waitpid(holder, nullptr, 0);
            }
        }
    };
}

TEST(ReplaceFile, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions)
{
    // A mask that narrows the old file's permissions, so that the new file has them only when given them afterwards.
    const ScopedUmask owner_only(077);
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
        "other.txt.tmp" + ended + "-0",                // Of another file.
        "saved.txt.tmp" + ended,                       // Not of the form.
        "saved.txt.tmp" + ended + "-0.bak",
        "saved.txt.tmp-" + ended + "-0",
        "saved.txt.tmpx-0",
        "saved.txt.tmp0-0",
        "saved.txt",
    };
    // No save holds them locked, whatever process id their name has: one that names a running process, even this
    // one, was left by an earlier process of that id (in a sandbox, each game is process 1).
    const std::vector<std::string> stale = {"saved.txt.tmp" + ended + "-0", "saved.txt.tmp" + ended + "-17",
        "saved.txt.tmp" + running + "-0", "saved.txt.tmp" + std::to_string(getpid()) + "-5", "saved.txt.tmp1-0"};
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

TEST(ReplaceFile, TemporariesOfSavesInProgressStayWhateverProcessIdTheirNameHas)
{
    // Games in other pid namespaces (sandboxes, containers) sharing the folder, saving the same file: their
    // process ids name no process here, or another one, or this very one.
    TestSupport::TempDir dir;
    const std::string path = dir.Write("saved.txt", "old").string();
    const std::string ended = std::to_string(EndedProcessId());
    const std::vector<std::pair<std::string, LockHolder>> in_progress = {
        {"saved.txt.tmp" + ended + "-0", LockHolder::another_process},
        {"saved.txt.tmp" + ended + "-1", LockHolder::this_process},
        {"saved.txt.tmp1-0", LockHolder::another_process},
        // The name this save would take first: it takes another.
        {"saved.txt.tmp" + std::to_string(getpid()) + "-0", LockHolder::this_process},
    };
    std::vector<std::string> entries = {"saved.txt"};
    {
        std::vector<std::unique_ptr<LockedTemporary>> locks;
        for (const auto &[name, holder] : in_progress)
        {
            dir.Write(name, "{level=");
            locks.push_back(std::make_unique<LockedTemporary>(dir.Path() / name, holder));
            entries.push_back(name);
        }
        ReplaceFile(path, "new");
        EXPECT_EQ(TestSupport::ReadWholeFile(path), "new");
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(FolderEntries(dir.Path()), entries);
        for (const auto &[name, holder] : in_progress)
            EXPECT_EQ(TestSupport::ReadWholeFile(dir.Path() / name), "{level=") << name;
    }

    // Their saves ended without renaming them, as when killed: the next save removes them.
    ReplaceFile(path, "newer");
    EXPECT_EQ(TestSupport::ReadWholeFile(path), "newer");
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"saved.txt"});
}

TEST(ReplaceFile, SavesAtTheSameTimeKeepEachOthersTemporary)
{
    // Each save removes the temporaries that no save holds locked before it makes its own: a save that did not
    // hold its temporary locked until the rename would now and then lose it to the other, and fail.
    TestSupport::TempDir dir;
    const std::string path = (dir.Path() / "saved.txt").string();
    constexpr int saves_each = 1000;
    std::atomic<int> failures = 0;
    std::latch both_ready(2);
    auto save = [&](const std::string &text)
    {
        both_ready.arrive_and_wait();
        for (int i = 0; i < saves_each; i++)
        {
            bool ok = true;
            ReplaceFile(path, text, &ok);
            failures += !ok;
        }
    };
    std::thread other(save, "other");
    save("this");
    other.join();
    EXPECT_EQ(failures, 0);
    const std::string saved = TestSupport::ReadWholeFile(path);
    EXPECT_TRUE(saved == "this" || saved == "other") << saved;
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"saved.txt"});
}

TEST(ReplaceFile, WithoutFileLocksSavesAndKeepsTheTemporariesOfOthers)
{
    // On a file system without locks (some network ones) a save goes on as if locked; but a temporary left by an
    // ended process can't be told from one of a save in progress, so it stays.
    TestSupport::TempDir dir;
    dir.Write("saved.txt", "old");
    const std::string stale = "saved.txt.tmp" + std::to_string(EndedProcessId()) + "-0";
    dir.Write(stale, "{level=");
    const TestSupport::ChildResult result = TestSupport::RunScenario("replace_file_without_locks", {"DELVINGER_TEST_DIR=" + dir.Path().string()});
    EXPECT_TRUE(result.exited && result.status == 0) << "status " << result.status << ", signal " << result.signal << "\n" << result.err;
    EXPECT_EQ(result.out, "saved\n");
    EXPECT_EQ(TestSupport::ReadWholeFile(dir.Path() / "saved.txt"), "new");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"saved.txt", stale}));
}
