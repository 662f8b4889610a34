#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/progress.h"
#include "tests/support/child_process.h"
#include "tests/support/fifo.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace
{
    // Each test runs in a working directory of its own, where "progress.txt" lives.
    class ProgressFile : public testing::Test
    {
      protected:
        TestSupport::TempDir dir;
        TestSupport::ScopedWorkingDirectory in_dir{dir.Path()};

        [[nodiscard]] std::string Saved() const {return TestSupport::ReadWholeFile(dir.Path() / "progress.txt");}
        [[nodiscard]] bool Exists() const {return std::filesystem::exists(dir.Path() / "progress.txt");}
        [[nodiscard]] std::size_t FilesInFolder() const
        {
            return std::size_t(std::distance(std::filesystem::directory_iterator(dir.Path()), {}));
        }
    };

    // Another game in the middle of a raise, holding the lock of `folder` until this goes: through a description of
    // the folder opened on its own, as another process would.
    class AnotherGamesRaise
    {
        int fd;

      public:
        explicit AnotherGamesRaise(const std::filesystem::path &folder) : fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
        {
            EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << folder;
        }
        AnotherGamesRaise(const AnotherGamesRaise &) = delete;
        AnotherGamesRaise &operator=(const AnotherGamesRaise &) = delete;
        ~AnotherGamesRaise() {close(fd);}
    };
}

TEST_F(ProgressFile, LoadReadsTheLevelOrZero)
{
    struct Case
    {
        std::optional<std::string> text; // None: no file.
        int level;
    };
    const Case cases[] = {
        {std::nullopt, 0},
        {"", 0},
        {"{}", 0},
        {"{ }", 0},
        {"{level=2}", 2},
        {"{level=2,}", 2},
        {" { level = 7 } \n", 7},
        {"// saved by the game\n{level=3}", 3},
        {"/* a */{/* b */level/* c */=/* d */5/* e */}/* f */", 5},
        {"{level=0x10}", 16},
        {"{level=-5}", -5}, // Not checked here: the menu caps it.
        {"{level=2}x", 0},
        {"{level=2}{level=3}", 0},
        {"{level=2,level=3}", 0},
        {"{lvl=2}", 0},
        {"{level=2,lvl=3}", 0},
        {"{level=2,,}", 0},
        {"{level=}", 0},
        {"{level=two}", 0},
        {"{level=2147483648}", 0},
        {"{level=2", 0},
        {"level=2", 0},
        {"/* unclosed {level=2}", 0},
        {std::string("{level=2}\0", 10), 0},
        // A progress file is a few bytes: up to 4096 are read, a longer file counts as nothing saved.
        {"{level=5}" + std::string(4096 - 9, ' '), 5},
        {"{level=5}" + std::string(4097 - 9, ' '), 0},
        {"{level=" + std::string(5000, '1') + "}", 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text.value_or("(no file)"));
        std::filesystem::remove(dir.Path() / "progress.txt");
        if (c.text)
            dir.Write("progress.txt", *c.text);
        EXPECT_EQ(Progress::Load(), c.level);
    }
}

TEST_F(ProgressFile, AFolderInPlaceOfTheFileReadsAsNothingSavedAndIsKept)
{
    std::filesystem::create_directory(dir.Path() / "progress.txt");
    EXPECT_EQ(Progress::Load(), 0);
    Progress::Save({.level = 3});
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "progress.txt"));
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ProgressFile, AFifoInPlaceOfTheFileHoldsNothingUpAndIsKept)
{
    TestSupport::Fifo fifo(dir.Path() / "progress.txt");
    EXPECT_EQ(Progress::Load(), 0);
    Progress::Save({.level = 3});
    EXPECT_FALSE(fifo.HeldUp()) << "waited for the FIFO's other end";
    EXPECT_EQ(std::filesystem::status(dir.Path() / "progress.txt").type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ProgressFile, ALinkedFileIsReadAndSavedThroughTheLink)
{
    // As a player may keep the progress elsewhere, such as in a synchronised folder.
    std::filesystem::create_directory(dir.Path() / "saves");
    dir.Write("saves/progress.txt", "{level=4}");
    std::filesystem::create_symlink("saves/progress.txt", dir.Path() / "progress.txt");
    EXPECT_EQ(Progress::Load(), 4);
    Progress::Save({.level = 5});
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "progress.txt"));
    EXPECT_EQ(TestSupport::ReadWholeFile(dir.Path() / "saves/progress.txt"), "{level=5}");
    EXPECT_EQ(Progress::Load(), 5);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path() / "saves"), {}), 1);
}

TEST_F(ProgressFile, ATemporaryLeftByAKilledSaveGoesAtTheNextSave)
{
    // The id of a process that has ended, as that of a game killed while it saved.
    pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    waitpid(ended, nullptr, 0);
    dir.Write("progress.txt", "{level=2}");
    dir.Write("progress.txt.tmp" + std::to_string(ended) + "-0", "{lev");
    EXPECT_EQ(Progress::Load(), 2);
    Progress::Save({.level = 3});
    EXPECT_EQ(Saved(), "{level=3}");
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ProgressFile, SaveWritesTheCompactTextWithoutALineBreak)
{
    Progress::Save({.level = 4});
    EXPECT_EQ(Saved(), "{level=4}");
    EXPECT_EQ(Progress::Load(), 4);

    // A longer old file is replaced whole, not overwritten in place.
    dir.Write("progress.txt", "// a comment the player wrote\n{level=12}");
    Progress::Save({.level = -3});
    EXPECT_EQ(Saved(), "{level=-3}");
    EXPECT_EQ(Progress::Load(), -3);
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ProgressFile, AReadOnlyFileStaysAsItWas)
{
    dir.Write("progress.txt", "{level=6}");
    chmod("progress.txt", 0444);
    Progress::Save({.level = 9});
    EXPECT_EQ(Saved(), "{level=6}");
    EXPECT_EQ(Progress::Load(), 6);
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ProgressFile, AFullDiskKeepsTheSavedProgress)
{
    dir.Write("progress.txt", "{level=6}");
    {
        TestSupport::FileSizeLimit full_after(3);
        Progress::Save({.level = 10});
    }
    EXPECT_EQ(Saved(), "{level=6}");
    EXPECT_EQ(FilesInFolder(), 1u);

    // Without an old file, nothing is left behind either.
    std::filesystem::remove(dir.Path() / "progress.txt");
    {
        TestSupport::FileSizeLimit full_after(3);
        Progress::Save({.level = 10});
    }
    EXPECT_FALSE(Exists());
    EXPECT_EQ(FilesInFolder(), 0u);
    EXPECT_EQ(Progress::Load(), 0);
}

TEST_F(ProgressFile, RaiseSavesALevelOnlyAboveTheSavedOne)
{
    struct Case
    {
        std::optional<std::string> text; // None: no file.
        int raised_to;
        std::string saved;
    };
    const Case cases[] = {
        {std::nullopt, 3, "{level=3}"},
        {"{level=5}", 3, "{level=5}"},
        {"{level=5}", 5, "{level=5}"},
        {"{level=5}", 7, "{level=7}"},
        {"{level=5", 2, "{level=2}"}, // Unreadable counts as nothing saved.
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text.value_or("(no file)") + " raised to " + std::to_string(c.raised_to));
        std::filesystem::remove(dir.Path() / "progress.txt");
        if (c.text)
            dir.Write("progress.txt", *c.text);
        Progress::RaiseTo(c.raised_to);
        EXPECT_EQ(Saved(), c.saved);
        EXPECT_EQ(FilesInFolder(), 1u);
    }

    // Through a link, the target is raised and the link stays.
    std::filesystem::remove(dir.Path() / "progress.txt");
    dir.Write("saves/progress.txt", "{level=4}");
    std::filesystem::create_symlink("saves/progress.txt", dir.Path() / "progress.txt");
    Progress::RaiseTo(3);
    EXPECT_EQ(TestSupport::ReadWholeFile(dir.Path() / "saves/progress.txt"), "{level=4}");
    Progress::RaiseTo(6);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "progress.txt"));
    EXPECT_EQ(TestSupport::ReadWholeFile(dir.Path() / "saves/progress.txt"), "{level=6}");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path() / "saves"), {}), 1);
}

TEST_F(ProgressFile, ARaiseThatAnotherGameHoldsUpForLongIsDropped)
{
    // The lock is on the folder the file is saved in: the target's, through a link.
    struct Case
    {
        const char *name;
        std::filesystem::path saved;     // Relative to the working directory.
        std::filesystem::path locked;    // The same.
    };
    const Case cases[] = {
        {"the file itself", "progress.txt", "."},
        {"through a link", "saves/progress.txt", "saves"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir.Path() / "progress.txt");
        dir.Write(c.saved, "{level=6}");
        if (c.saved != "progress.txt")
            std::filesystem::create_symlink(c.saved, dir.Path() / "progress.txt");
        {
            // As a game stopped in the middle of its raise would.
            AnotherGamesRaise held(dir.Path() / c.locked);
            Progress::RaiseTo(9);
            EXPECT_EQ(TestSupport::ReadWholeFile(dir.Path() / c.saved), "{level=6}");
        }
        Progress::RaiseTo(9);
        EXPECT_EQ(TestSupport::ReadWholeFile(dir.Path() / c.saved), "{level=9}");
    }
}

TEST(ProgressRaise, TwoGamesRaisingInOneFolderNeverMoveItBack)
{
    // Two processes at once, as two games, or a game beside a sandboxed copy of itself: one raises to 1001, 1002 and
    // so on, the other to 1 again and again. Without the raise as one step, the second would now and then save a level
    // it read before the first saved a higher one: without the lock, runs of 3,000 raises each saw the progress go
    // back hundreds of times.
    constexpr int raises = 3000;
    TestSupport::TempDir dir, output;
    const std::vector<std::string> env = {"DELVINGER_TEST_DIR=" + dir.Path().string(), "DELVINGER_TEST_RAISES=" + std::to_string(raises)};
    TestSupport::RunningProgram rising(DELVINGER_TEST_CHILD, {"progress_raised_from_1001"}, env, output.Path() / "rising");
    TestSupport::RunningProgram lowest(DELVINGER_TEST_CHILD, {"progress_raised_to_1"}, env, output.Path() / "lowest");
    const std::string expected = std::to_string(raises) + " raises; the progress went back 0 times, a raise was lost 0 times\n";
    for (TestSupport::RunningProgram *game : {&rising, &lowest})
    {
        const std::optional<TestSupport::ProgramEnd> end = game->WaitForEnd(std::chrono::seconds(TestSupport::default_child_timeout_seconds));
        ASSERT_TRUE(end) << "still running";
        EXPECT_TRUE(end->exited && end->status == 0) << "status " << end->status << ", signal " << end->signal << "\n" << game->Err();
        EXPECT_EQ(game->Out(), expected);
    }
    EXPECT_EQ(TestSupport::ReadWholeFile(dir.Path() / "progress.txt"), "{level=" + std::to_string(1000 + raises) + "}");
    // No temporary is left beside it, only the marks of the two games' start.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

TEST(ProgressRaise, WithoutFileLocksTheProgressStillRises)
{
    TestSupport::TempDir dir;
    dir.Write("progress.txt", "{level=2}");
    const TestSupport::ChildResult result = TestSupport::RunScenario("progress_raised_without_locks", {"DELVINGER_TEST_DIR=" + dir.Path().string()});
    EXPECT_TRUE(result.exited && result.status == 0) << "status " << result.status << ", signal " << result.signal << "\n" << result.err;
    EXPECT_EQ(result.out, "3\n");
    EXPECT_EQ(TestSupport::ReadWholeFile(dir.Path() / "progress.txt"), "{level=3}");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}
