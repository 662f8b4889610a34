#include "levelcheck/solution.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "foundation/error.h"
#include "foundation/escape.h"
#include "foundation/readonly_data.h"

namespace LevelCheck
{
    namespace
    {
        // As the buttons' tooltips name their keys.
        constexpr std::array<std::pair<const char *, HudKey>, 7> key_names = {{
            {"R", HudKey::restart}, {"Tab", HudKey::game_speed}, {"Space", HudKey::play_pause},
            {"1", HudKey::create_dirt}, {"2", HudKey::create_bait}, {"3", HudKey::reverse}, {"4", HudKey::destroy_object},
        }};

        // A solution takes a few hundred bytes; a file over this size is none, and is refused unread, as a level file
        // over the same size is.
        constexpr std::uintmax_t largest_solution_file_size = 1 << 20;

        // The most of a word of the text that a message quotes.
        constexpr std::size_t longest_excerpt = 32;

        // A word of the text as a message quotes it: cut short, its control and non-ASCII bytes escaped, so that
        // neither a long token nor a binary file floods the message or reaches the terminal raw.
        [[nodiscard]] std::string Excerpt(std::string_view word)
        {
            std::string ret;
            EscapeString(word.substr(0, longest_excerpt), ret, EscapeFlags::escape_non_ascii);
            if (word.size() > longest_excerpt)
                ret += "...";
            return ret;
        }

        // A whole word as a number from 0 up, or false.
        [[nodiscard]] bool ReadCount(const std::string &word, int &value)
        {
            const char *end = word.data() + word.size();
            auto [stop, error] = std::from_chars(word.data(), end, value);
            return error == std::errc() && stop == end && value >= 0;
        }

        [[nodiscard]] std::vector<std::string> Words(const std::string &line)
        {
            std::vector<std::string> ret;
            std::istringstream stream(line.substr(0, line.find('#')));
            for (std::string word; stream >> word;)
                ret.push_back(word);
            return ret;
        }
    }

    Solution ParseSolution(const std::string &text, const std::string &name)
    {
        Solution ret;
        std::istringstream lines(text);
        int line_number = 0;
        for (std::string line; std::getline(lines, line);)
        {
            line_number++;
            std::vector<std::string> words = Words(line);
            if (words.empty())
                continue;
            const auto fail = [&](const auto &... message) {Error(name, ", line ", line_number, ": ", message...);};

            Move move;
            move.line = line_number;
            if (!ReadCount(words[0], move.tick))
                fail("expected a tick, a whole number from 0 up, but found `", Excerpt(words[0]), "`.");
            if (!ret.moves.empty() && move.tick < ret.moves.back().tick)
                fail("the tick ", move.tick, " is lower than the tick ", ret.moves.back().tick, " before it.");

            const std::string action = words.size() > 1 ? words[1] : "";
            if (action == "key")
            {
                auto known = std::find_if(key_names.begin(), key_names.end(), [&](const auto &entry) {return words.size() == 3 && words[2] == entry.first;});
                if (known == key_names.end())
                    fail("expected a key, one of Space, Tab, R, 1, 2, 3 and 4.");
                move.key = known->second;
            }
            else if (action == "click" || action == "rclick")
            {
                move.kind = action == "click" ? Move::Kind::left_click : Move::Kind::right_click;
                if (words.size() != 4 || !ReadCount(words[2], move.cell.x) || !ReadCount(words[3], move.cell.y))
                    fail("expected the cell's column and row after `", action, "`, whole numbers from 0 up.");
                bool clicked_before = std::any_of(ret.moves.begin(), ret.moves.end(), [&](const Move &other) {return other.tick == move.tick && other.kind != Move::Kind::key;});
                if (clicked_before)
                    fail("a second click in the tick ", move.tick, "; the mouse clicks one cell a tick.");
            }
            else
            {
                fail("expected `key`, `click` or `rclick` after the tick.");
            }
            ret.moves.push_back(move);
        }
        return ret;
    }

    Solution LoadSolution(const std::string &path)
    {
        std::error_code error;
        // A file whose size can't be read is left to the reading, which reports it.
        if (const std::uintmax_t size = std::filesystem::file_size(path, error); !error && size > largest_solution_file_size)
            Error("The file `", path, "` has ", size, " bytes, but a solution file can have at most ", largest_solution_file_size, ".");
        Stream::ReadOnlyData file = Stream::ReadOnlyData::File(path);
        return ParseSolution(file.CString(), path);
    }

    std::string SolutionText(const Solution &solution)
    {
        std::string ret;
        for (const Move &move : solution.moves)
        {
            switch (move.kind)
            {
                case Move::Kind::key: ret += fmt::format("{} key {}\n", move.tick, KeyName(move.key)); break;
                case Move::Kind::left_click: ret += fmt::format("{} click {} {}\n", move.tick, move.cell.x, move.cell.y); break;
                case Move::Kind::right_click: ret += fmt::format("{} rclick {} {}\n", move.tick, move.cell.x, move.cell.y); break;
            }
        }
        return ret;
    }

    std::string KeyName(HudKey key)
    {
        for (const auto &[name, value] : key_names)
        {
            if (value == key)
                return name;
        }
        return "?";
    }
}
