// The level-check tool, run as a designer runs it: from a folder holding the game's assets.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>

#include <fmt/format.h>

#include "foundation/readonly_data.h"
#include "graphics/image.h"
#include "tests/support/child_process.h"
#include "tests/support/process_stat.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"

namespace
{
    const std::string level_7_report =
        "assets/levels/7.json: level 7, 32 x 13 cells\n"
        "  message: \"Bugs kill, and never cross dirt\"\n"
        "  worm: 4 segments on [0,6], heading right\n"
        "  exit: [31,6], entered moving right\n"
        "  bugs: 1: [16,4] heading down\n"
        "  charges: [1] dirt 1, [2] bait 0, [3] reverse 0, [4] destroy 0\n"
        "  hint arrows: none\n"
        "  picture: 7.png\n";

    // A limit that only guards against a hang.
    constexpr std::chrono::seconds hang_limit(TestSupport::default_child_timeout_seconds);

    // Waits until `state` holds, up to the limit; whether it holds.
    [[nodiscard]] bool WaitFor(const std::function<bool()> &state)
    {
        return TestSupport::WaitFor(state, hang_limit, std::chrono::milliseconds(20));
    }

    // A search process, started with `--share K/N`.
    struct ShareProcess
    {
        int number = 0; // K.
        pid_t pid = 0;
        unsigned long long start = 0;
    };

    // The search processes that the tool `tool` runs, in the order of their shares.
    [[nodiscard]] std::vector<ShareProcess> SharesOf(pid_t tool)
    {
        std::vector<ShareProcess> shares;
        for (const std::filesystem::directory_entry &entry : std::filesystem::directory_iterator("/proc"))
        {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const pid_t pid = std::stoi(name);
            const std::optional<TestSupport::ProcessStat> stat = TestSupport::ReadProcessStat(pid);
            if (!stat || stat->parent != tool)
                continue;
            // The arguments, each ended by a zero; a child not yet replaced by the program has the tool's own.
            const std::string arguments = TestSupport::ReadWholeFile(entry.path() / "cmdline");
            const std::string share_option = std::string("--share") + '\0';
            if (const std::size_t at = arguments.find(share_option); at != std::string::npos)
                shares.push_back({.number = std::atoi(arguments.c_str() + at + share_option.size()), .pid = pid, .start = stat->start});
        }
        std::sort(shares.begin(), shares.end(), [](const ShareProcess &a, const ShareProcess &b) {return a.number < b.number;});
        return shares;
    }

    // Whether it still runs: it has not ended, as an ended one waiting to be reaped has.
    [[nodiscard]] bool StillRuns(const ShareProcess &share)
    {
        const std::optional<TestSupport::ProcessStat> stat = TestSupport::ReadProcessStat(share.pid);
        return stat && stat->start == share.start && stat->state != 'Z' && stat->state != 'X';
    }

    [[nodiscard]] bool NoneRuns(const std::vector<ShareProcess> &shares)
    {
        return std::none_of(shares.begin(), shares.end(), StillRuns);
    }

    // Kills the search processes still running when a test ends, so that a failed one leaves none behind, and waits
    // for those that have become this process's own (`AdoptedOrphans`).
    struct LeftOverShares
    {
        const std::vector<ShareProcess> &shares;
        ~LeftOverShares()
        {
            for (const ShareProcess &share : shares)
            {
                if (StillRuns(share))
                    kill(share.pid, SIGKILL);
                waitpid(share.pid, nullptr, 0);
            }
        }
    };

    // For its lifetime, the children of this process's children that outlive their parent become this process's own,
    // so that it can wait for their ends; and a process that ends its children and waits for them leaves none to it.
    struct AdoptedOrphans
    {
        AdoptedOrphans() {prctl(PR_SET_CHILD_SUBREAPER, 1);}
        AdoptedOrphans(const AdoptedOrphans &) = delete;
        AdoptedOrphans &operator=(const AdoptedOrphans &) = delete;
        ~AdoptedOrphans() {prctl(PR_SET_CHILD_SUBREAPER, 0);}
    };

    struct LevelCheckTool : testing::Test
    {
        TestSupport::TempDir dir;
        // The tool's TMPDIR, a folder of the test's own, empty again once the tool has ended.
        const std::filesystem::path tmpdir = dir.Path() / "tmp";

        // The game's images and font, which the tool draws with.
        LevelCheckTool()
        {
            namespace fs = std::filesystem;
            fs::create_directories(dir.Path() / "assets");
            fs::copy(DELVINGER_SOURCE_DIR "/assets/_images", dir.Path() / "assets/_images");
            fs::copy_file(DELVINGER_SOURCE_DIR "/assets/Murkle15.ttf", dir.Path() / "assets/Murkle15.ttf");
            fs::create_directory(tmpdir);
        }

        void TearDown() override
        {
            EXPECT_TRUE(std::filesystem::is_empty(tmpdir)) << "the tool left something in its TMPDIR";
        }

        void CopyLevel(int number, const std::string &to) const
        {
            std::string name = std::to_string(number) + ".json";
            dir.Write(to + "/" + name, TestSupport::ReadWholeFile(std::string(DELVINGER_SOURCE_DIR "/assets/levels/") + name));
        }

        // Without the leak check: the OpenGL driver, unloaded at exit, leaves leaks that no suppression can name.
        const std::string sanitizer_options = "ASAN_OPTIONS=halt_on_error=1:detect_leaks=0";

        // `env` as `TestSupport::RunProgram` takes it, the tool's settings above but where `env` gives others.
        [[nodiscard]] std::vector<std::string> Environment(const std::vector<std::string> &env = {}) const
        {
            std::vector<std::string> all_env = env;
            all_env.insert(all_env.end(), {sanitizer_options, "TMPDIR=" + tmpdir.string()});
            return all_env;
        }

        TestSupport::ChildResult Run(const std::vector<std::string> &args, const std::vector<std::string> &env = {}) const
        {
            return TestSupport::RunProgram(DELVINGER_LEVEL_CHECK, args, Environment(env), {.working_directory = dir.Path().string()});
        }

        // The tool running in the background, its output streams in "tool.out" and "tool.err".
        [[nodiscard]] std::unique_ptr<TestSupport::RunningProgram> Start(const std::vector<std::string> &args) const
        {
            return std::make_unique<TestSupport::RunningProgram>(DELVINGER_LEVEL_CHECK, args, Environment(), dir.Path() / "tool", dir.Path().string());
        }

        // Waits until the tool runs `count` search processes, or has ended.
        [[nodiscard]] static std::vector<ShareProcess> WaitForShares(TestSupport::RunningProgram &tool, std::size_t count)
        {
            std::vector<ShareProcess> shares;
            (void)WaitFor([&] {shares = SharesOf(tool.Pid()); return shares.size() == count || tool.Ended();});
            return shares;
        }

        // A level file drawn as text: '.' empty, ':' dirt, '#' wall, 'x' spikes, 'S' the worm's start (heading right) and
        // 'E' the exit, with the start object's settings `start`, such as "len=3, dirt=1", and the exit's side.
        void WriteLevel(const std::string &path, const std::vector<std::string> &rows, const std::string &start, const std::string &exit_side = "left") const
        {
            std::string data;
            std::string objects;
            for (std::size_t y = 0; y < rows.size(); y++)
            for (std::size_t x = 0; x < rows[y].size(); x++)
            {
                const char c = rows[y][x];
                data += std::string(data.empty() ? "" : ",") + (c == ':' ? "1" : c == '#' ? "2" : c == 'x' ? "4" : "0");
                const std::string object = c == 'S' ? "Start{dir=right, " + start + "}" : c == 'E' ? "Exit{dir=" + exit_side + "}" : "";
                if (!object.empty())
                    objects += fmt::format("{}{{\"name\":\"{}\",\"point\":true,\"x\":{},\"y\":{}}}", objects.empty() ? "" : ",", object, x * 12 + 6, y * 12 + 6);
            }
            dir.Write(path, fmt::format(R"({{"layers":[{{"name":"mid","type":"tilelayer","width":{},"height":{},"data":[{}]}},)"
                R"({{"name":"obj","type":"objectgroup","objects":[{}]}}]}})", rows[0].size(), rows.size(), data, objects));
        }

        // "fork.json": the worm comes to a fork, where down, its way when nothing decides, ends in spikes. A clod of
        // dirt there is enough of the two uses given: a level with a shortcut, which a search finds in seconds.
        void WriteForkLevel() const
        {
            WriteLevel("fork.json", {
                "#########",
                "####....E",
                "S....####",
                "####.####",
                "####x####",
                "#########",
            }, "len=3, dirt=1, bait=1");
        }

        // The environment in which the tool gets SIGTERM right after its `install`-th installation of a SIGTERM handler
        // (tests/support/sigterm_at_install.cpp), in every process of it or only in those given `only_with` among their
        // arguments. The sanitizers' runtime, which wants to be the first library loaded, is told to let that one go
        // first.
        [[nodiscard]] static std::vector<std::string> SigtermAtInstall(int install, const std::string &only_with = {})
        {
            std::vector<std::string> env = {"LD_PRELOAD=" DELVINGER_SIGTERM_AT_INSTALL, "DELVINGER_SIGTERM_AT_INSTALL=" + std::to_string(install),
                "ASAN_OPTIONS=halt_on_error=1:detect_leaks=0:verify_asan_link_order=0"};
            if (!only_with.empty())
                env.push_back("DELVINGER_SIGTERM_ONLY_WITH=" + only_with);
            return env;
        }

        [[nodiscard]] Graphics::Image Picture(const std::string &name) const
        {
            return Graphics::Image(Stream::ReadOnlyData::File((dir.Path() / name).string()));
        }
    };
}

TEST_F(LevelCheckTool, ReportsWhatALevelHolds)
{
    CopyLevel(7, "assets/levels");
    TestSupport::ChildResult result = Run({"assets/levels/7.json"});
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, level_7_report);
    EXPECT_EQ(result.err, "");

    // A level file outside the game's level folder loads under its own number all the same.
    CopyLevel(7, "drafts");
    result = Run({"drafts/7.json"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "drafts" + level_7_report.substr(level_7_report.find("/7.json")));
}

TEST_F(LevelCheckTool, ANameThatIsNoLevelNumberLoadsAsLevelOne)
{
    // The game's level 7 is 7.json: 07.json beside it is a file of its own, here level 22's, and loads as level 1, as
    // any name that is not a level's does, inside the level folder and out: with a leading zero, or a number above
    // the largest level number, 65535.
    CopyLevel(7, "assets/levels");
    const std::string level_22 = TestSupport::ReadWholeFile(DELVINGER_SOURCE_DIR "/assets/levels/22.json");
    for (const std::string path : {"assets/levels/07.json", "drafts/07.json", "drafts/65536.json", "drafts/99999.json", "assets/levels/99999.json"})
    {
        dir.Write(path, level_22);
        const TestSupport::ChildResult result = Run({path});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out.substr(0, result.out.find('\n') + 1), path + ": level 1, 38 x 16 cells\n");
    }
}

TEST_F(LevelCheckTool, UsesATemporaryFolderOfItsOwnOnly)
{
    // A level outside the game's level folder is loaded through a temporary folder, in the TMPDIR given here.
    CopyLevel(7, "drafts");
    const TestSupport::TempDir temp;
    // A folder left by someone else, named as the tool once named its own after its process id: the shell's, which
    // the tool keeps as it replaces the shell.
    const std::string script = "left=\"$TMPDIR/level-check-$$/assets/levels\" && mkdir -p \"$left\" && echo left > \"$left/7.json\" && exec \"$0\" drafts/7.json";
    const TestSupport::ChildResult result = TestSupport::RunProgram("/bin/sh", {"-c", script, DELVINGER_LEVEL_CHECK},
        {sanitizer_options, "TMPDIR=" + temp.Path().string()}, {.working_directory = dir.Path().string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "drafts" + level_7_report.substr(level_7_report.find("/7.json")));

    // That folder is as it was, and the tool's own is gone.
    std::vector<std::filesystem::path> left;
    for (const std::filesystem::directory_entry &entry : std::filesystem::directory_iterator(temp.Path()))
        left.push_back(entry.path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(TestSupport::ReadWholeFile(left[0] / "assets/levels/7.json"), "left\n");
}

TEST_F(LevelCheckTool, TheTemporaryFolderIsMadeInTheOneTMPDIRNames)
{
    // An empty TMPDIR counts as none, as it does for other tools: the system's /tmp. One that is no folder is named.
    CopyLevel(7, "drafts");
    const std::string missing = (dir.Path() / "missing").string();
    const std::string file = dir.Write("file", "").string();
    struct TmpdirCase
    {
        std::string tmpdir;
        std::string err;
    };
    for (const TmpdirCase &c : {
        TmpdirCase{"", ""},
        TmpdirCase{missing, "Unable to make a temporary folder in `" + missing + "`, the folder that TMPDIR names: No such file or directory.\n"},
        TmpdirCase{file, "Unable to make a temporary folder in `" + file + "`, the folder that TMPDIR names: Not a directory.\n"},
    })
    {
        const TestSupport::ChildResult result = Run({"drafts/7.json"}, {"TMPDIR=" + c.tmpdir});
        EXPECT_EQ(result.err, c.err) << c.tmpdir;
        EXPECT_EQ(result.status, c.err.empty() ? 0 : 1) << c.tmpdir;
    }
}

TEST_F(LevelCheckTool, DrawsTheLevelAndReplaysASolution)
{
    CopyLevel(7, "assets/levels");
    dir.Write("7.solution", TestSupport::ReadWholeFile(DELVINGER_SOURCE_DIR "/levels/7.solution"));
    TestSupport::ChildResult result = Run({"assets/levels/7.json", "7.solution"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, level_7_report + "7.solution: won at tick 400\n");

    // The whole logical screen, opaque: the map, the bug, the panel and the message in many colours.
    Graphics::Image picture = Picture("7.png");
    EXPECT_EQ(picture.size, ivec2(480, 270));
    std::set<std::uint32_t> colours;
    for (std::uint32_t pixel : picture.pixels)
    {
        EXPECT_EQ(pixel >> 24, 0xFFu);
        colours.insert(pixel);
    }
    EXPECT_GT(colours.size(), 100u);

    // A solution that loses is told apart by the status; the picture is drawn all the same.
    dir.Write("7.solution", "0 key Space\n");
    result = Run({"assets/levels/7.json", "7.solution"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, level_7_report + "7.solution: died at tick 240\n");
    EXPECT_EQ(Picture("7.png").pixels, picture.pixels);
}

TEST_F(LevelCheckTool, PassesTheLoadersErrorsOnNamingTheFile)
{
    // Refused unread, as the loader refuses a file over 1 MiB.
    const std::string too_large(1048577, ' ');
    struct LoaderCase
    {
        std::string path;
        std::string contents;
        std::string err;
    };
    for (const LoaderCase &c : std::vector<LoaderCase>{
        {"assets/levels/1.json", R"({"layers":[]})", "assets/levels/1.json: While loading map #1:\nLayer `mid` is missing.\n"},
        {"draft.json", R"({"layers":[{"name":"mid","type":"tilelayer","width":1,"height":1,"data":[9]}]})",
            "draft.json: While loading map #1:\nTile index 9 at position [0,0] is out of range.\n"},
        {"elsewhere/broken.json", "{", "elsewhere/broken.json: While loading map #1:\nJSON parsing failed, at 1:1: This object lacks a terminating `}` character.\n"},
        // The loader names the file it reads: outside the level folder, the tool's own stand-in for the given file,
        // which the message names instead.
        {"assets/levels/2.json", too_large, "assets/levels/2.json: While loading map #2:\nThe file `assets/levels/2.json` has 1048577 bytes, but a level file can have at most 1048576.\n"},
        {"drafts/big.json", too_large, "drafts/big.json: While loading map #1:\nThe file `drafts/big.json` has 1048577 bytes, but a level file can have at most 1048576.\n"},
    })
    {
        dir.Write(c.path, c.contents);
        const TestSupport::ChildResult loaded = Run({c.path});
        EXPECT_EQ(loaded.status, 1) << c.path;
        EXPECT_EQ(loaded.out, "") << c.path;
        EXPECT_EQ(loaded.err, c.err);
    }

    TestSupport::ChildResult result = Run({"missing.json"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "There is no level file `missing.json`.\n");

    CopyLevel(7, "assets/levels");
    dir.Write("7.solution", "0 key Space\n0 jump\n");
    result = Run({"assets/levels/7.json", "7.solution"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "7.solution, line 2: expected `key`, `click` or `rclick` after the tick.\n");

    // A solution file of 50 MB is refused before it is read; a binary one is quoted cut short and escaped.
    std::filesystem::resize_file(dir.Write("huge.solution", ""), 50 << 20);
    result = Run({"assets/levels/7.json", "huge.solution"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "The file `huge.solution` has 52428800 bytes, but a solution file can have at most 1048576.\n");
    dir.Write("binary.solution", std::string(100, '\x9B') + "\n");
    result = Run({"assets/levels/7.json", "binary.solution"});
    EXPECT_EQ(result.status, 1);
    std::string quoted;
    for (int i = 0; i < 32; i++)
        quoted += "\\x9B";
    EXPECT_EQ(result.err, "binary.solution, line 1: expected a tick, a whole number from 0 up, but found `" + quoted + "...`.\n");

    result = Run({});
    EXPECT_EQ(result.status, 1);
    const std::string usage = "Usage: level-check [--search [--processes N]] LEVEL_FILE [SOLUTION_FILE]\n";
    EXPECT_EQ(result.err, usage);
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{{"--search"}, {"--processes", "0", "--search", "7.json"},
        {"--search", "--processes", "2x", "7.json"}, {"--search", "--processes"}, {"--find", "7.json"}, {"1.json", "1.solution", "2.solution"},
        {"--share", "3/2", "7.json"}, {"--share", "0/2", "7.json"}, {"--share", "2", "7.json"}, {"--share", "1/2", "--search", "7.json"}, {"--share", "1/2", "7.json", "7.solution"}})
    {
        result = Run(args);
        EXPECT_EQ(result.status, 1) << args[0];
        EXPECT_EQ(result.err, usage) << args[0];
    }
}

TEST_F(LevelCheckTool, SearchesForShortcutsAndPrintsThemAsSolutions)
{
    WriteForkLevel();
    TestSupport::ChildResult result = Run({"--search", "fork.json"});
    EXPECT_EQ(result.status, 3) << result.err;
    const std::string dirt_shortcut =
        "# Shortcut: 1 of 2 uses, [1] on [4,3], at slow speed: won at tick 248\n"
        "# It wins alike when made at the ticks 0-103.\n"
        "0 key Tab\n"
        "0 key Space\n"
        "0 key 1\n"
        "0 click 4 3\n";
    EXPECT_NE(result.out.find("search: 2 uses given; let go, the worm died at tick 95 at normal speed, died at tick 189 at slow speed; "), std::string::npos) << result.out;
    ASSERT_NE(result.out.find(dirt_shortcut), std::string::npos) << result.out;

    // Each shortcut is a solution file as it stands, which wins the level.
    dir.Write("dirt.solution", dirt_shortcut);
    EXPECT_EQ(Run({"fork.json", "dirt.solution"}).status, 0);

    // Shared out to processes, the search finds the same.
    TestSupport::ChildResult shared = Run({"--search", "--processes", "3", "fork.json"});
    EXPECT_EQ(shared.status, 3) << shared.err;
    EXPECT_EQ(shared.out, result.out);

    // Two forks need both clods of dirt: no shortcut, and the level's solution is replayed first.
    WriteLevel("forks.json", {
        "#########",
        "E......x#",
        "####.####",
        "S....####",
        "####.####",
        "####x####",
        "#########",
    }, "len=3, dirt=2", "right");
    dir.Write("forks.solution", "0 key 1\n0 click 4 4\n1 click 5 1\n2 key Space\n");
    result = Run({"--search", "forks.json", "forks.solution"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("forks.solution: won at tick "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("  no shortcut found\n"), std::string::npos) << result.out;
}

TEST_F(LevelCheckTool, AReportThatCannotBeWrittenFailsTheRun)
{
    // Whatever the run would have ended with (0, 2 for a solution that loses, 3 for a shortcut found, 0 for a search
    // process), a report lost on a full disk reads as a failure, and a search is not started when the report before
    // it is already lost.
    CopyLevel(7, "assets/levels");
    dir.Write("lose.solution", "0 key Space\n");
    WriteForkLevel();
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{{"assets/levels/7.json"},
        {"assets/levels/7.json", "lose.solution"}, {"--search", "fork.json"}, {"--share", "1/1", "fork.json"}})
    {
        std::vector<std::string> shell_args = {"-c", "exec \"$0\" \"$@\" > /dev/full", DELVINGER_LEVEL_CHECK};
        shell_args.insert(shell_args.end(), args.begin(), args.end());
        const TestSupport::ChildResult result = TestSupport::RunProgram("/bin/sh", shell_args, Environment(), {.working_directory = dir.Path().string()});
        EXPECT_TRUE(result.exited) << args[0];
        EXPECT_EQ(result.status, 1) << args[0];
        EXPECT_EQ(result.err, "Unable to write the report: No space left on device.\n") << args[0];
    }
}

TEST_F(LevelCheckTool, EveryMomentOfItsStartEndsAnInterruptionByTheSignal)
{
    // SIGTERM right after each installation of a SIGTERM handler in the tool's start, from the very first (the
    // crash handlers', from a static initialiser before `main`, which end the process quietly with status 0) on,
    // until a run meets no more: that run reports as ever.
    CopyLevel(7, "assets/levels");
    int interrupted_runs = 0;
    for (int install = 1;; install++)
    {
        ASSERT_LE(install, 10) << "no end to the installations of SIGTERM handlers";
        const TestSupport::ChildResult result = Run({"assets/levels/7.json"}, SigtermAtInstall(install));
        if (result.exited && result.status == 0 && result.out == level_7_report)
            break;
        SCOPED_TRACE(testing::Message() << "SIGTERM after installation " << install);
        EXPECT_FALSE(result.exited) << "status " << result.status;
        EXPECT_EQ(result.signal, SIGTERM);
        EXPECT_EQ(result.err, "Interrupted by signal 15 (Terminated).\n");
        EXPECT_EQ(result.out, "");
        interrupted_runs++;
    }
    EXPECT_GE(interrupted_runs, 1) << "no SIGTERM handler was installed, or the signal never sent";
}

TEST_F(LevelCheckTool, EveryMomentOfASearchProcesssStartEndsItByTheSignal)
{
    // The same in the search processes alone: the tool names the first to end by its signal, and the search
    // processes leave the telling to it.
    WriteForkLevel();
    int interrupted_runs = 0;
    for (int install = 1;; install++)
    {
        ASSERT_LE(install, 10) << "no end to the installations of SIGTERM handlers";
        const TestSupport::ChildResult result = Run({"--search", "--processes", "2", "fork.json"}, SigtermAtInstall(install, "--share"));
        if (result.exited && result.status == 3)
            break;
        SCOPED_TRACE(testing::Message() << "SIGTERM after installation " << install);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.err == "The search process 1 of 2 ended by signal 15 (Terminated).\n" ||
            result.err == "The search process 2 of 2 ended by signal 15 (Terminated).\n") << result.err;
        interrupted_runs++;
    }
    EXPECT_GE(interrupted_runs, 1) << "no SIGTERM handler was installed, or the signal never sent";
}

TEST_F(LevelCheckTool, NoSearchProcessOutlivesAnInterruptedSearch)
{
    // A level that gives three uses: its search takes minutes under the sanitizers.
    CopyLevel(22, "assets/levels");
    const AdoptedOrphans adopted;
    struct InterruptionCase
    {
        int signal;
        std::string err;
        bool tool_ends_shares; // And waits for their ends before its own. Else they end by themselves.
    };
    for (const InterruptionCase &c : {InterruptionCase{SIGTERM, "Interrupted by signal 15 (Terminated).\n", true}, InterruptionCase{SIGKILL, "", false}})
    {
        const std::unique_ptr<TestSupport::RunningProgram> tool = Start({"--search", "--processes", "2", "assets/levels/22.json"});
        const std::vector<ShareProcess> shares = WaitForShares(*tool, 2);
        const LeftOverShares left_over{shares};
        ASSERT_EQ(shares.size(), 2u) << tool->Err();
        tool->Signal(c.signal);
        const std::optional<TestSupport::ProgramEnd> end = tool->WaitForEnd(hang_limit);
        ASSERT_TRUE(end);
        // Never a status, least of all 0 (no shortcut) or 3 (a shortcut).
        EXPECT_FALSE(end->exited) << end->status;
        EXPECT_EQ(end->signal, c.signal);
        EXPECT_EQ(tool->Err(), c.err);
        // Ended and waited for by the tool, a share never comes to this process; else it does, and ends.
        if (c.tool_ends_shares)
        {
            for (const ShareProcess &share : shares)
                EXPECT_EQ(waitpid(share.pid, nullptr, WNOHANG), -1) << share.number;
        }
        else
        {
            std::set<pid_t> running;
            for (const ShareProcess &share : shares)
                running.insert(share.pid);
            EXPECT_TRUE(WaitFor([&] {
                std::erase_if(running, [](pid_t pid) {return waitpid(pid, nullptr, WNOHANG) == pid;});
                return running.empty();
            })) << running.size() << " still running";
        }
    }
}

TEST_F(LevelCheckTool, ASearchProcessKilledOnItsOwnIsNamedWithItsSignal)
{
    CopyLevel(22, "assets/levels");
    const std::unique_ptr<TestSupport::RunningProgram> tool = Start({"--search", "--processes", "2", "assets/levels/22.json"});
    const std::vector<ShareProcess> shares = WaitForShares(*tool, 2);
    const LeftOverShares left_over{shares};
    ASSERT_EQ(shares.size(), 2u) << tool->Err();
    // Once it has used half a second of processor time, the share is in its search, ended in the middle of its work:
    // its start takes a fraction of that (EveryMomentOfASearchProcesssStartEndsItByTheSignal tries the start).
    const ShareProcess &second = shares[1];
    ASSERT_TRUE(WaitFor([&] {
        const std::optional<TestSupport::ProcessStat> stat = TestSupport::ReadProcessStat(second.pid);
        return !stat || stat->processor_time >= std::chrono::milliseconds(500);
    }));
    ASSERT_EQ(kill(second.pid, SIGTERM), 0);
    const std::optional<TestSupport::ProgramEnd> end = tool->WaitForEnd(hang_limit);
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->exited);
    EXPECT_EQ(end->status, 1);
    EXPECT_EQ(tool->Err(), "The search process 2 of 2 ended by signal 15 (Terminated).\n");
    // The other share, no use any more, was ended.
    EXPECT_TRUE(NoneRuns(shares));
}

TEST_F(LevelCheckTool, AnInterruptedSearchInOneProcessSaysSo)
{
    CopyLevel(22, "assets/levels");
    const std::unique_ptr<TestSupport::RunningProgram> tool = Start({"--search", "assets/levels/22.json"});
    // The level's report is out before the search starts, and stays.
    const std::string report_start = "assets/levels/22.json: level 22, 38 x 16 cells\n";
    const std::string report_end = "  picture: 22.png\n";
    ASSERT_TRUE(WaitFor([&] {return tool->Out().ends_with(report_end) || tool->Ended();}));
    tool->Signal(SIGINT);
    const std::optional<TestSupport::ProgramEnd> end = tool->WaitForEnd(hang_limit);
    ASSERT_TRUE(end);
    EXPECT_FALSE(end->exited) << end->status;
    EXPECT_EQ(end->signal, SIGINT);
    EXPECT_EQ(tool->Err(), "Interrupted by signal 2 (Interrupt).\n");
    EXPECT_TRUE(tool->Out().starts_with(report_start)) << tool->Out();
    EXPECT_TRUE(tool->Out().ends_with(report_end)) << tool->Out();
}
