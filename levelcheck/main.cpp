// level-check: what one level file holds, loaded through the game's own loader, a picture of it as the game draws
// it, and the outcome of a solution replayed on it with the game's own tick. Run it from the folder that holds the
// game's "assets", as the game is run:
//
//     level-check LEVEL_FILE [SOLUTION_FILE]
//
// The picture is saved in the working directory under the level file's name with ".png", such as "7.png".
// Exit status: 0 when the level loads (and the solution wins it), 1 when the level or the solution can't be read
// or the picture can't be drawn, 2 when the solution does not win.
#include <cstdlib>
#include <unistd.h>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "foundation/error.h"
#include "game/level_files.h"
#include "game/map.h"
#include "levelcheck/level_picture.h"
#include "levelcheck/replay.h"
#include "levelcheck/solution.h"
#include "program/tick_rate.h"

namespace
{
    namespace fs = std::filesystem;

    // Long enough for any level a player would sit through: five minutes.
    constexpr int replay_tick_limit = 5 * 60 * Program::ticks_per_second;

    [[nodiscard]] std::optional<int> LevelNumber(const fs::path &path)
    {
        const std::string stem = path.stem().string();
        if (path.extension() != ".json" || stem.empty() || stem.size() > 5 || stem[0] == '0' || stem.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::stoi(stem);
    }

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

    // A file in the game's level folder loads as the game loads it. Any other file is copied into a level folder of
    // its own under its number (or as level 1), so that the loader and its messages are the game's.
    [[nodiscard]] Map LoadLevelFile(const std::string &path_text)
    {
        const fs::path path = fs::absolute(path_text);
        const std::optional<int> number = LevelNumber(path);
        std::error_code error;
        if (number && fs::equivalent(path.parent_path(), fs::absolute(LevelFilePath(0)).parent_path(), error))
            return Map(*number - 1);
        if (!fs::is_regular_file(path))
            Error("There is no level file `", path_text, "`.");

        const int index = number.value_or(1) - 1;
        fs::path folder = fs::temp_directory_path() / fmt::format("level-check-{}", ::getpid());
        fs::create_directories(folder / "assets/levels");
        struct Remove {fs::path folder; ~Remove() {std::error_code ignored; fs::remove_all(folder, ignored);}} remove{folder};
        fs::copy_file(path, folder / LevelFilePath(index));
        WorkingDirectory inside(folder);
        return Map(index);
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
}

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3)
    {
        std::cerr << "Usage: level-check LEVEL_FILE [SOLUTION_FILE]\n";
        return 1;
    }

    Map level;
    LevelCheck::Solution solution;
    try
    {
        level = LoadLevelFile(argv[1]);
        if (argc == 3)
            solution = LevelCheck::LoadSolution(argv[2]);
    }
    catch (const std::exception &e)
    {
        std::cerr << e.what() << '\n';
        return 1;
    }
    PrintLevel(argv[1], level);

    try
    {
        // Also loads the game's images, whose panel places the map on the screen for the replay's clicks.
        const LevelCheck::LevelPicture picture;
        const std::string picture_path = fs::path(argv[1]).stem().string() + ".png";
        picture.Save(level, picture_path);
        std::cout << fmt::format("  picture: {}\n", picture_path);
        if (argc < 3)
            return 0;

        LevelCheck::Replay replay(level, std::move(solution));
        const LevelCheck::ReplayResult &result = replay.Run(replay_tick_limit);
        std::cout << fmt::format("{}: {}\n", argv[2], LevelCheck::Describe(result));
        return result.outcome == LevelCheck::ReplayResult::Outcome::won && !result.negative_charges_tick ? 0 : 2;
    }
    catch (const std::exception &e)
    {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
