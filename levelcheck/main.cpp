// level-check: what one level file holds, loaded through the game's own loader, a picture of it as the game draws
// it, and the outcome of a solution replayed on it with the game's own tick. Run it from the folder that holds the
// game's "assets", as the game is run:
//
//     level-check [--search [--processes N]] LEVEL_FILE [SOLUTION_FILE]
//
// The picture is saved in the working directory under the level file's name with ".png", such as "7.png". With
// --search it also looks for wins with fewer tool uses than the level gives (levelcheck/search.h says what it tries)
// and prints each as a solution file; --processes shares the search out to N processes. Each is a fresh run of
// level-check with `--share K/N LEVEL_FILE`, which searches the K-th share only and prints its findings as text for
// the first process (levelcheck/search.h), without the level's report or picture. A share that cannot start, fails
// or is killed makes the search fail, and the others are ended. No share outlives the first process, however it ends.
// Exit status: 0 when the level loads (and the solution wins it, and the search finds no shortcut), 1 when the level
// or the solution can't be read or the picture can't be drawn, 2 when the solution does not win, 3 when the search
// finds a shortcut; and 1, with a message, when the report can't be written in full (a full disk, a closed pipe), since
// the report is then lost. Interrupted by SIGINT (Ctrl+C) or SIGTERM at any moment of its run, it ends its shares,
// prints "Interrupted by signal 15 (Terminated)." or the like on the error stream and ends by that signal, which a
// shell shows as the status 128 + the signal's number: 130 for SIGINT, 143 for SIGTERM (levelcheck/interruption.h).
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "foundation/error.h"
#include "game/level_files.h"
#include "game/map.h"
#include "levelcheck/child_processes.h"
#include "levelcheck/interruption.h"
#include "levelcheck/level_picture.h"
#include "levelcheck/replay.h"
#include "levelcheck/search.h"
#include "levelcheck/solution.h"
#include "levelcheck/temporary_folder.h"
#include "program/tick_rate.h"

namespace
{
    namespace fs = std::filesystem;

    const char usage[] = "Usage: level-check [--search [--processes N]] LEVEL_FILE [SOLUTION_FILE]\n";

    // What the exit status tells.
    enum ExitStatus : int {all_well = 0, failed = 1, solution_not_won = 2, shortcut_found = 3};

    constexpr int most_processes = 256;

    // A number of processes from 1 to the most.
    [[nodiscard]] bool ReadProcesses(const std::string &text, int &processes)
    {
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), processes);
        return error == std::errc() && end == text.data() + text.size() && processes >= 1 && processes <= most_processes;
    }

    // A share as "K/N", K from 1 to N; the share's index counts from 0.
    [[nodiscard]] bool ReadShare(const std::string &text, LevelCheck::SearchBounds::Share &share)
    {
        const std::size_t slash = text.find('/');
        int number = 0;
        int count = 0;
        if (slash == std::string::npos || !ReadProcesses(text.substr(0, slash), number) || !ReadProcesses(text.substr(slash + 1), count) || number > count)
            return false;
        share = {.index = number - 1, .count = count};
        return true;
    }

    struct CommandLine
    {
        bool search = false;
        int processes = 1;
        std::optional<LevelCheck::SearchBounds::Share> share; // Only in a search process.
        std::string level_path;
        std::optional<std::string> solution_path;
    };

    // The command line, options first; empty when it is not one the usage allows.
    [[nodiscard]] std::optional<CommandLine> ReadCommandLine(int argc, char **argv)
    {
        CommandLine ret;
        const std::vector<std::string> words(argv + 1, argv + argc);
        std::size_t first_file = 0;
        for (; first_file < words.size() && words[first_file].starts_with("--"); first_file++)
        {
            LevelCheck::SearchBounds::Share share;
            if (words[first_file] == "--search")
                ret.search = true;
            else if (words[first_file] == "--processes" && first_file + 1 < words.size() && ReadProcesses(words[first_file + 1], ret.processes))
                first_file++;
            else if (words[first_file] == "--share" && first_file + 1 < words.size() && ReadShare(words[first_file + 1], share))
            {
                ret.share = share;
                first_file++;
            }
            else
                return std::nullopt;
        }
        const std::vector<std::string> files(words.begin() + std::ptrdiff_t(first_file), words.end());
        if (files.empty() || files.size() > 2 || (ret.share && (ret.search || files.size() > 1)))
            return std::nullopt;
        ret.level_path = files[0];
        if (files.size() > 1)
            ret.solution_path = files[1];
        return ret;
    }

    // level-check's end on SIGINT and SIGTERM is in place before every other static initialiser of the program runs,
    // among them the crash handlers' installers, which would end it quietly with status 0 (levelcheck/interruption.h).
    // A signal before this has its default action, which ends the process by it as well. The C library passes the
    // program's arguments to these functions too: a search process leaves the telling of an interruption to the
    // first process.
    [[gnu::constructor(101)]] void HandleInterruptionsFromTheStart(int argc, char **argv, char **)
    {
        const std::optional<CommandLine> command_line = ReadCommandLine(argc, argv);
        const bool search_process = command_line && command_line->share;
        LevelCheck::HandleInterruptions(search_process ? LevelCheck::InterruptionLine::left_out : LevelCheck::InterruptionLine::written,
            LevelCheck::EndRunningChildProcesses);
    }

    // The search shared out to `processes` runs of this program, each with its share of the uses.
    [[nodiscard]] LevelCheck::SearchReport SearchInProcesses(const std::string &level_path, int processes)
    {
        std::vector<std::vector<std::string>> arguments;
        for (int share = 1; share <= processes; share++)
            arguments.push_back({"--share", fmt::format("{}/{}", share, processes), level_path});
        return LevelCheck::JoinShares(LevelCheck::RunChildProcesses("/proc/self/exe", arguments, "search process"));
    }

    // Long enough for any level a player would sit through: five minutes.
    constexpr int replay_tick_limit = 5 * 60 * Program::ticks_per_second;

    // Makes `folder` the working directory for its lifetime, then goes back.
    class WorkingDirectory
    {
        fs::path previous = fs::current_path();

      public:
        explicit WorkingDirectory(const fs::path &folder) {fs::current_path(folder); ForgetLevelCount();}
        WorkingDirectory(const WorkingDirectory &) = delete;
        WorkingDirectory &operator=(const WorkingDirectory &) = delete;
        ~WorkingDirectory() {fs::current_path(previous); ForgetLevelCount();}
    };

    // `text` with every `from` replaced by `to`.
    [[nodiscard]] std::string ReplaceAll(std::string text, const std::string &from, const std::string &to)
    {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    }

    // Loads the level with `index` from the game's level folder in the working directory. Its errors name the file
    // `path_text`, first as the one they are about and then wherever the loader names the file it read.
    [[nodiscard]] Map LoadLevelNamingFile(int index, const std::string &path_text)
    {
        try
        {
            return Map(index);
        }
        catch (const std::exception &e)
        {
            Error(path_text, ": ", ReplaceAll(e.what(), "`" + LevelFilePath(index) + "`", "`" + path_text + "`"));
        }
    }

    // A file in the game's level folder loads as the game loads it. Any other file is linked into a level folder of
    // its own under its number (or as level 1), in a fresh temporary folder, so that the loader is the game's.
    [[nodiscard]] Map LoadLevelFile(const std::string &path_text)
    {
        const fs::path path = fs::absolute(path_text);
        const std::optional<int> number = LevelNumber(path.filename().string());
        std::error_code error;
        if (number && fs::equivalent(path.parent_path(), fs::absolute(LevelFilePath(0)).parent_path(), error))
            return LoadLevelNamingFile(*number - 1, path_text);
        if (!fs::is_regular_file(path))
            Error("There is no level file `", path_text, "`.");

        const int index = number.value_or(1) - 1;
        const std::string link = LevelFilePath(index);
        // An interruption waits until the temporary folder is gone again.
        const LevelCheck::DeferredInterruption deferred;
        const LevelCheck::TemporaryFolder folder("level-check-");
        fs::create_directories((folder.Path() / link).parent_path());
        fs::create_symlink(path, folder.Path() / link);
        WorkingDirectory inside(folder.Path());
        return LoadLevelNamingFile(index, path_text);
    }

    [[nodiscard]] std::string DirectionName(ivec2 direction)
    {
        if (direction == ivec2(1, 0)) return "right";
        if (direction == ivec2(-1, 0)) return "left";
        if (direction == ivec2(0, 1)) return "down";
        if (direction == ivec2(0, -1)) return "up";
        return "nowhere";
    }

    void PrintLevel(const std::string &path, const Map &level)
    {
        const LevelPoints &points = level.points;
        const lvec2 size = level.tiles.Size();
        std::cout << fmt::format("{}: level {}, {} x {} cells\n", path, level.level_index + 1, size.x, size.y);
        std::cout << fmt::format("  message: \"{}\"\n", points.level_name);
        if (points.has_start)
            std::cout << fmt::format("  worm: {} segments on [{},{}], heading {}\n", points.worm_length, points.start_cell.x, points.start_cell.y, DirectionName(points.start_dir));
        else
            std::cout << "  worm: none\n";
        if (points.has_exit)
            std::cout << fmt::format("  exit: [{},{}], entered moving {}\n", points.exit_cell.x, points.exit_cell.y, DirectionName(-points.exit_dir));
        else
            std::cout << "  exit: none\n";
        std::cout << fmt::format("  bugs: {}", points.bugs.size());
        for (const LevelPoints::BugStart &bug : points.bugs)
            std::cout << fmt::format("{} [{},{}] heading {}", &bug == &points.bugs.front() ? ":" : ",", bug.cell.x, bug.cell.y, DirectionName(bug.dir));
        std::cout << fmt::format("\n  charges: [1] dirt {}, [2] bait {}, [3] reverse {}, [4] destroy {}\n",
            points.dirt_charges, points.bait_charges, points.reverse_charges, points.destroy_charges);
        std::cout << fmt::format("  hint arrows: {}\n", points.hint_left && points.hint_right ? "left and right" : points.hint_left ? "left" : points.hint_right ? "right" : "none");
    }

    // The search's findings; each shortcut as a solution file, its comments saying what it does.
    void PrintSearch(const LevelCheck::SearchReport &report)
    {
        std::cout << fmt::format("search: {} uses given; let go, the worm {}; {} continuations played\n", report.uses_given,
            fmt::join(report.runs, ", "), report.continuations);
        if (report.shortcuts.empty())
            std::cout << "  no shortcut found\n";
        for (const LevelCheck::Shortcut &shortcut : report.shortcuts)
        {
            std::cout << fmt::format("\n# Shortcut: {} of {} uses, {}, at slow speed: {}\n", shortcut.uses, report.uses_given,
                shortcut.summary, LevelCheck::Describe(shortcut.result));
            std::cout << fmt::format("# It wins alike when made at the ticks {}.\n", LevelCheck::TickRanges(shortcut.ticks));
            std::cout << LevelCheck::SolutionText(shortcut.solution);
        }
    }

    // The report on the standard output, checked where it is flushed: a report that can't be written in full must
    // not read as its outcome (status 0 reads "no shortcut found"), nor is a search worth its minutes then.
    class ReportOutput
    {
        std::optional<int> failure; // The error number of the first failed flush, 0 when it left none.

      public:
        // Flushes what is written so far; false once any of the report could not be written.
        [[nodiscard]] bool Flush()
        {
            if (failure)
                return false;
            // With the standard streams in step, as they are by default, this flushes the C library's standard output.
            errno = 0;
            std::cout.flush();
            const int error = errno;
            if (std::cout && std::fflush(stdout) == 0 && !std::ferror(stdout))
                return true;
            // A write that failed before the flush left no error number that can be trusted now.
            failure = error;
            return false;
        }

        [[nodiscard]] std::string FailureMessage() const
        {
            return failure && *failure != 0 ? fmt::format("Unable to write the report: {}.\n", std::strerror(*failure)) : "Unable to write the report.\n";
        }
    };

    // What the command line asks for; the exit status.
    [[nodiscard]] ExitStatus Run(const CommandLine &command_line, ReportOutput &output)
    {
        const std::string &level_path = command_line.level_path;
        const std::optional<std::string> &solution_path = command_line.solution_path;
        Map level;
        LevelCheck::Solution solution;
        try
        {
            level = LoadLevelFile(level_path);
            if (solution_path)
                solution = LevelCheck::LoadSolution(*solution_path);
        }
        catch (const std::exception &e)
        {
            std::cerr << e.what() << '\n';
            return failed;
        }
        try
        {
            // Also loads the game's images, whose panel places the map on the screen for the replay's clicks.
            const LevelCheck::LevelPicture picture;
            if (command_line.share)
            {
                const LevelCheck::SearchBounds bounds = {.share = *command_line.share};
                std::cout << LevelCheck::ShareText(LevelCheck::SearchShortcuts(level, bounds));
                return all_well;
            }
            PrintLevel(level_path, level);
            const std::string picture_path = fs::path(level_path).stem().string() + ".png";
            picture.Save(level, picture_path);
            std::cout << fmt::format("  picture: {}\n", picture_path);
            if (solution_path)
            {
                LevelCheck::Replay replay(level, std::move(solution));
                const LevelCheck::ReplayResult &result = replay.Run(replay_tick_limit);
                std::cout << fmt::format("{}: {}\n", *solution_path, LevelCheck::Describe(result));
                if (result.outcome != LevelCheck::ReplayResult::Outcome::won || result.negative_charges_tick)
                    return solution_not_won;
            }
            if (!command_line.search)
                return all_well;
            // The report stands when the search is interrupted.
            if (!output.Flush())
                return failed;
            const LevelCheck::SearchReport report = command_line.processes > 1 ? SearchInProcesses(level_path, command_line.processes) :
                LevelCheck::SearchShortcuts(level, {});
            PrintSearch(report);
            return report.shortcuts.empty() ? all_well : shortcut_found;
        }
        catch (const std::exception &e)
        {
            std::cerr << e.what() << '\n';
            return failed;
        }
    }
}

int main(int argc, char **argv)
{
    const std::optional<CommandLine> command_line = ReadCommandLine(argc, argv);
    if (!command_line)
    {
        std::cerr << usage;
        return failed;
    }
    ReportOutput report;
    const ExitStatus status = Run(*command_line, report);
    if (report.Flush())
        return status;
    std::cerr << report.FailureMessage();
    return failed;
}
