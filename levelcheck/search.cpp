#include "levelcheck/search.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <tuple>

#include <fmt/format.h>

#include "foundation/error.h"
#include "game/map.h"
#include "game/tile_info.h"
#include "levelcheck/branching_play.h"

namespace LevelCheck
{
    namespace
    {
        // Every tile a creature reads in a simulation step lies within one cell of where it stood; two cover a tick of
        // either speed.
        constexpr int reach = 2;

        const Solution let_go_at_normal_speed = ParseSolution("0 key Space\n", "let go");
        const Solution let_go_at_slow_speed = ParseSolution("0 key Tab\n0 key Space\n", "let go slowly");

        // One use of a tool: a click on a cell with a grid tool, or a reversal.
        struct Use
        {
            HudKey tool = HudKey::create_dirt;
            ivec2 cell;

            // What the use does in `world`, the state it acts on (at the end of its tick's steps): the cell it is made
            // on, or for the destroy tool the part of the worm it cuts, which moves from cell to cell.
            [[nodiscard]] std::string Text(const World &world) const
            {
                if (tool == HudKey::reverse)
                    return "[3]";
                const auto &segments = world.worm.segments;
                const auto segment = std::find(segments.begin(), segments.end(), cell);
                if (tool == HudKey::destroy_object && !world.map.TileInfoAt(cell).destroyable && segment != segments.end())
                    return fmt::format("[4] on the worm's segment {} from the tail", segment - segments.begin() + 1);
                return fmt::format("[{}] on [{},{}]", KeyName(tool), cell.x, cell.y);
            }
        };

        [[nodiscard]] int Charges(const World &world, HudKey tool)
        {
            const LevelPoints &points = world.map.points;
            switch (tool)
            {
                case HudKey::create_dirt: return points.dirt_charges;
                case HudKey::create_bait: return points.bait_charges;
                case HudKey::reverse: return points.reverse_charges;
                case HudKey::destroy_object: return points.destroy_charges;
                default: return 0;
            }
        }

        [[nodiscard]] int UsesGiven(const Map &level)
        {
            const LevelPoints &points = level.points;
            return points.dirt_charges + points.bait_charges + points.destroy_charges + points.reverse_charges;
        }

        // The moves of `use` in `tick`: a grid tool is chosen first unless it is chosen already, since choosing it again
        // would put it away.
        [[nodiscard]] std::vector<Move> MovesOf(const Use &use, int tick, bool chosen)
        {
            std::vector<Move> moves;
            if (use.tool == HudKey::reverse || !chosen)
                moves.push_back({.tick = tick, .kind = Move::Kind::key, .key = use.tool});
            if (use.tool != HudKey::reverse)
                moves.push_back({.tick = tick, .kind = Move::Kind::left_click, .cell = use.cell});
            return moves;
        }

        [[nodiscard]] bool OnAnyCreature(const World &world, ivec2 cell)
        {
            const auto &segments = world.worm.segments;
            return std::find(segments.begin(), segments.end(), cell) != segments.end() ||
                std::any_of(world.bugs.begin(), world.bugs.end(), [cell](const Bug &bug) {return bug.CurrentCell() == cell;});
        }

        // Whether `use` may act at the start of a tick in `world`, or at its end: a necessary condition, which the
        // game's own tool decides.
        [[nodiscard]] bool MayAct(const World &world, const Use &use)
        {
            if (Charges(world, use.tool) <= 0)
                return false;
            switch (use.tool)
            {
                case HudKey::create_dirt:
                case HudKey::create_bait:
                    return world.map.tiles.At(use.cell) == Tiles::empty;
                case HudKey::destroy_object:
                    return world.map.TileInfoAt(use.cell).destroyable || OnAnyCreature(world, use.cell);
                default:
                    return true;
            }
        }

        // Whether no creature can read the tile of `use`'s cell in the tick that starts with `world`. Bait is never
        // quiet: the tie-break between left and right looks for the nearest bait anywhere on the map.
        [[nodiscard]] bool Quiet(const World &world, const Use &use)
        {
            if (use.tool == HudKey::create_dirt || (use.tool == HudKey::destroy_object && world.map.tiles.At(use.cell) != Tiles::bait))
            {
                auto far = [&use](ivec2 cell) {return std::max(std::abs(cell.x - use.cell.x), std::abs(cell.y - use.cell.y)) > reach;};
                const auto &segments = world.worm.segments;
                return std::all_of(segments.begin(), segments.end(), far) &&
                    std::all_of(world.bugs.begin(), world.bugs.end(), [&far](const Bug &bug) {return far(bug.pos) && far(bug.pos + bug.dir);});
            }
            return false;
        }

        // A run of the level: its moves and the state at the start of each of its ticks from `first_tick` on, until
        // the tick that starts with the worm dead, out of the map or inside the exit, or the run limit.
        struct Run
        {
            std::vector<Move> moves;
            int uses = 0;
            std::string summary;
            int first_tick = 0;
            std::vector<PlayState> states;

            [[nodiscard]] int End() const {return first_tick + int(states.size()) - 1;}
            [[nodiscard]] int LastMove() const {return moves.empty() ? 0 : moves.back().tick;}
            [[nodiscard]] const PlayState &At(int tick) const {return states[std::size_t(tick - first_tick)];}
            [[nodiscard]] std::vector<Move> MovesAt(int tick) const
            {
                std::vector<Move> ret;
                std::copy_if(moves.begin(), moves.end(), std::back_inserter(ret), [tick](const Move &move) {return move.tick == tick;});
                return ret;
            }
        };

        [[nodiscard]] bool Over(const World &world)
        {
            return world.worm.dead || world.worm.left_map || world.WormInsideExit();
        }

        // Tells when a run comes back to a state it was in before, from where it turns in a circle for ever. It
        // compares each state with one kept at doubling distances, which finds any circle within twice its length.
        class CycleWatch
        {
            std::optional<PlayState> kept;
            int since = 0;
            int distance = 1;

          public:
            [[nodiscard]] bool Returned(PlayState now)
            {
                if (kept && SameCourse(now, *kept, TickMatch::any_tick))
                    return true;
                if (!kept || ++since == distance)
                {
                    kept = std::move(now);
                    distance *= 2;
                    since = 0;
                }
                return false;
            }
        };

        // Adds `shortcut` to `report`, or its ticks to the one that does the same, whose solution is the one with the
        // earliest ticks.
        void Merge(SearchReport &report, Shortcut shortcut)
        {
            const auto same_summary = [&shortcut](const Shortcut &known) {return known.summary == shortcut.summary;};
            const auto known = std::find_if(report.shortcuts.begin(), report.shortcuts.end(), same_summary);
            if (known == report.shortcuts.end())
            {
                report.shortcuts.push_back(std::move(shortcut));
                return;
            }
            Shortcut &same = *known;
            std::vector<std::pair<int, int>> ticks = same.ticks;
            ticks.insert(ticks.end(), shortcut.ticks.begin(), shortcut.ticks.end());
            std::sort(ticks.begin(), ticks.end());
            if (shortcut.ticks.front() < same.ticks.front())
                same = std::move(shortcut);
            same.ticks.clear();
            for (auto [from, to] : ticks)
            {
                if (!same.ticks.empty() && same.ticks.back().second + 1 >= from)
                    same.ticks.back().second = std::max(same.ticks.back().second, to);
                else
                    same.ticks.emplace_back(from, to);
            }
        }

        // Fewest uses first, then by the tick of the first use.
        void SortShortcuts(SearchReport &report)
        {
            std::sort(report.shortcuts.begin(), report.shortcuts.end(), [](const Shortcut &a, const Shortcut &b)
            {
                return std::tuple(a.uses, a.ticks.front().first, a.summary) < std::tuple(b.uses, b.ticks.front().first, b.summary);
            });
        }

        class Searcher
        {
            const Map &level;
            SearchBounds bounds;
            SearchReport &report;
            BranchingPlay play;
            PlayState level_start = play.Keep();

          public:
            Searcher(const Map &level, const SearchBounds &bounds, SearchReport &report) : level(level), bounds(bounds), report(report), play(level) {}

            void Search()
            {
                report.uses_given = UsesGiven(level);
                bool won = false;
                for (const Solution *let_go : {&let_go_at_normal_speed, &let_go_at_slow_speed})
                {
                    const bool normal = let_go == &let_go_at_normal_speed;
                    Replay replay(level, *let_go);
                    const ReplayResult &result = replay.Run(bounds.run_limit);
                    report.runs.push_back(fmt::format("{} at {} speed", Describe(result), normal ? "normal" : "slow"));
                    won = won || result.outcome == ReplayResult::Outcome::won;
                    if (report.uses_given > 0 && FirstShare())
                        Confirm(let_go->moves, 0, normal ? "let go at normal speed" : "let go at slow speed", 0, 0);
                }
                // Letting go wins, so would every use that changes nothing.
                if (won || report.uses_given == 0)
                    return;

                Run slow;
                slow.moves = let_go_at_slow_speed.moves;
                const Run base = Record(std::move(slow), level_start, 0);
                if (FirstShare())
                    TryPauses(base);
                if (report.uses_given >= 2)
                {
                    const std::vector<Use> uses = Uses(base.At(0).world);
                    const SearchBounds::Share share = bounds.share;
                    for (std::size_t i = std::size_t(share.index); i < uses.size(); i += std::size_t(std::max(share.count, 1)))
                        TryUse(base, uses[i]);
                }
                SortShortcuts(report);
            }

          private:
            // A run of `moves` from `from`, the state at the start of `tick`, to its end.
            [[nodiscard]] Run Record(Run run, const PlayState &from, int tick)
            {
                run.first_tick = tick;
                run.states = {from};
                play.GoBack(from);
                CycleWatch cycle;
                for (; !Over(play.GetWorld()) && tick < bounds.run_limit; tick++)
                {
                    play.Tick(run.MovesAt(tick));
                    run.states.push_back(play.Keep());
                    // From a state it was in before, the run only repeats itself, and so would every use made later.
                    if (tick >= run.LastMove() && cycle.Returned(run.states.back()))
                        break;
                }
                return run;
            }

            // Every use of the tools the level has charges for, on every cell of the map's inside.
            [[nodiscard]] static std::vector<Use> Uses(const World &world)
            {
                const lvec2 size = world.map.tiles.Size();
                std::vector<Use> uses;
                for (HudKey tool : {HudKey::create_dirt, HudKey::create_bait, HudKey::destroy_object})
                {
                    if (Charges(world, tool) <= 0)
                        continue;
                    for (int y = 1; y < size.y - 1; y++)
                    for (int x = 1; x < size.x - 1; x++)
                        uses.push_back({.tool = tool, .cell = ivec2(x, y)});
                }
                if (Charges(world, HudKey::reverse) > 0)
                    uses.push_back({.tool = HudKey::reverse, .cell = ivec2()});
                return uses;
            }

            // One tick of `run` from `state`, the state at the start of `tick`.
            [[nodiscard]] PlayState Step(const Run &run, const PlayState &state, int tick)
            {
                play.GoBack(state);
                play.Tick(run.MovesAt(tick));
                return play.Keep();
            }

            // The state at the end of `tick` of `run` with `use` made in it, when the game accepted it.
            [[nodiscard]] std::optional<PlayState> Fresh(const Run &run, int tick, const Use &use)
            {
                const PlayState &start = run.At(tick);
                std::vector<Move> moves = run.MovesAt(tick);
                for (const Move &move : MovesOf(use, tick, start.Selected(use.tool)))
                    moves.push_back(move);
                play.GoBack(start);
                play.Tick(moves);
                if (Charges(play.GetWorld(), use.tool) != Charges(start.world, use.tool) - 1)
                    return std::nullopt;
                return play.Keep();
            }

            // Plays on from `state`, the state at the start of `tick`, without a move, until the level is over for the
            // worm, the run limit, or the run turns in a circle. Whether the worm ended inside the exit.
            [[nodiscard]] bool Finish(const PlayState &state, int tick)
            {
                report.continuations++;
                play.GoBack(state);
                CycleWatch cycle;
                for (; !Over(play.GetWorld()); tick++)
                {
                    if (tick >= bounds.run_limit || cycle.Returned(play.Keep()))
                        return false;
                    play.Tick();
                }
                return play.GetWorld().WormInsideExit();
            }

            // Replays `moves` from the level's start; when they win, records them as a shortcut (or adds the ticks to
            // the one that does the same). Whether they won.
            bool Confirm(const std::vector<Move> &moves, int uses, const std::string &what, int from, int to)
            {
                Replay replay(level, Solution{moves});
                const ReplayResult &result = replay.Run(bounds.run_limit);
                if (result.outcome != ReplayResult::Outcome::won || result.negative_charges_tick)
                    return false;
                Merge(report, {.summary = what, .uses = uses, .solution = Solution{moves}, .result = result, .ticks = {{from, to}}});
                return true;
            }

            // The continuation of `use` made at `from` (and alike at every tick to `to`) of `run`, from `state` at the
            // start of `tick`, played to its end.
            // A worm inside the exit may still die while the screen fades out; a use that did not win may be the first
            // of a pair that does.
            void Close(const Run &run, const Use &use, int from, int to, const PlayState &state, int tick)
            {
                std::vector<Move> moves = run.moves;
                for (const Move &move : MovesOf(use, from, run.At(from).Selected(use.tool)))
                    moves.push_back(move);
                const std::string what = use.Text(run.At(from + 1).world);
                if (Finish(state, tick) && Confirm(moves, run.uses + 1, run.summary.empty() ? what : run.summary + ", then " + what, from, to))
                    return;
                if (PairsAfter(run))
                    TryPairs(run, use, from);
            }

            // The continuation of a use that went on alike with the same use made fresh at every tick since
            // `branch_tick`, brought to the end of `tick`.
            void CatchUp(const Run &run, const Use &use, PlayState &branch, int &branch_tick, int tick)
            {
                if (branch_tick >= tick)
                    return;
                if (std::optional<PlayState> fresh = Fresh(run, tick, use))
                {
                    branch = std::move(*fresh);
                    branch_tick = tick;
                    return;
                }
                for (; branch_tick < tick; branch_tick++)
                    branch = Step(run, branch, branch_tick + 1);
            }

            // Tries `use` at every tick of `run` up to the last tick tried. Ticks whose use goes on alike form a class,
            // played to its end once.
            void TryUse(const Run &run, const Use &use)
            {
                const int last = std::min(bounds.last_tick, run.End() - 1);
                std::optional<PlayState> branch; // The open class's continuation at the end of `branch_tick`.
                int branch_tick = 0;
                int class_start = 0;
                for (int tick = run.first_tick; tick <= last; tick++)
                {
                    const World &start = run.At(tick).world;
                    if (branch && Quiet(start, use))
                        continue;
                    std::optional<PlayState> fresh;
                    if (MayAct(start, use) || MayAct(run.At(tick + 1).world, use))
                        fresh = Fresh(run, tick, use);
                    if (branch)
                    {
                        CatchUp(run, use, *branch, branch_tick, tick - 1);
                        PlayState continued = Step(run, *branch, tick);
                        if (fresh && SameCourse(continued, *fresh))
                        {
                            branch = std::move(continued);
                            branch_tick = tick;
                            continue;
                        }
                        Close(run, use, class_start, tick - 1, continued, tick + 1);
                        branch.reset();
                    }
                    if (fresh)
                    {
                        branch = std::move(fresh);
                        branch_tick = class_start = tick;
                    }
                }
                if (!branch)
                    return;
                for (int tick = branch_tick + 1; tick < run.End(); tick++)
                {
                    if (!Quiet(run.At(tick).world, use))
                    {
                        CatchUp(run, use, *branch, branch_tick, last);
                        Close(run, use, class_start, last, *branch, branch_tick + 1);
                        return;
                    }
                }
                // Quiet to the run's end, the continuation goes like the run, which did not win; but a second use may
                // lead a creature to the tile.
                if (PairsAfter(run))
                    TryPairs(run, use, class_start);
            }

            [[nodiscard]] bool FirstShare() const {return bounds.share.index == 0;}

            // Whether a use on `run` is the first of a pair to try.
            [[nodiscard]] bool PairsAfter(const Run &run) const
            {
                return run.uses == 0 && report.uses_given >= 3 && bounds.pairs;
            }

            // Every second use after `use` made at `tick` of `run`, at every tick of its continuation.
            void TryPairs(const Run &run, const Use &use, int tick)
            {
                std::optional<PlayState> first = Fresh(run, tick, use);
                if (!first)
                    return;
                Run pair;
                pair.moves = run.moves;
                for (const Move &move : MovesOf(use, tick, run.At(tick).Selected(use.tool)))
                    pair.moves.push_back(move);
                pair.uses = 1;
                pair.summary = fmt::format("{} at tick {}", use.Text(run.At(tick + 1).world), tick);
                const Run continuation = Record(std::move(pair), *first, tick + 1);
                for (const Use &second : Uses(continuation.At(continuation.first_tick).world))
                    TryUse(continuation, second);
            }

            // A single-step pause at slow speed, Space in one tick and in the next, at every tick of `run` but the
            // first, whose Space lets the worm go.
            void TryPauses(const Run &run)
            {
                const int last = std::min(bounds.last_tick, run.End() - 1);
                for (int tick = run.first_tick + 1; tick <= last; tick++)
                {
                    std::vector<Move> moves = run.moves;
                    for (int pressed : {tick, tick + 1})
                        moves.push_back({.tick = pressed, .kind = Move::Kind::key, .key = HudKey::play_pause});
                    Run paused;
                    paused.moves = moves;
                    play.GoBack(run.At(tick));
                    play.Tick(paused.MovesAt(tick));
                    play.Tick(paused.MovesAt(tick + 1));
                    if (Finish(play.Keep(), tick + 2))
                        Confirm(moves, 0, "a one-step pause", tick, tick);
                }
            }
        };
    }

    std::string TickRanges(const std::vector<std::pair<int, int>> &ranges)
    {
        std::string ret;
        for (auto [from, to] : ranges)
            ret += fmt::format("{}{}", ret.empty() ? "" : ", ", from == to ? fmt::format("{}", from) : fmt::format("{}-{}", from, to));
        return ret;
    }

    SearchReport SearchShortcuts(const Map &level, const SearchBounds &bounds)
    {
        SearchReport report;
        Searcher(level, bounds, report).Search();
        return report;
    }

    // A line of counts, the runs a line each, then each shortcut: a line of numbers, its summary, its solution and a
    // line ".".
    std::string ShareText(const SearchReport &report)
    {
        std::string text = fmt::format("{} {} {}\n", report.uses_given, report.continuations, report.runs.size());
        for (const std::string &run : report.runs)
            text += run + "\n";
        for (const Shortcut &shortcut : report.shortcuts)
        {
            text += fmt::format("{} {} {}", shortcut.uses, shortcut.result.tick, shortcut.ticks.size());
            for (auto [from, to] : shortcut.ticks)
                text += fmt::format(" {} {}", from, to);
            text += fmt::format("\n{}\n{}.\n", shortcut.summary, SolutionText(shortcut.solution));
        }
        return text;
    }

    SearchReport JoinShares(const std::vector<std::string> &texts)
    {
        SearchReport report;
        for (const std::string &text : texts)
        {
            std::istringstream lines(text);
            long long continuations = 0;
            std::size_t runs = 0;
            if (!(lines >> report.uses_given >> continuations >> runs) || runs > text.size())
                Error("A search process reported what is not a search's findings.");
            report.continuations += continuations;
            lines.ignore();
            report.runs.resize(runs);
            for (std::string &run : report.runs)
                std::getline(lines, run);
            for (Shortcut shortcut; lines >> shortcut.uses >> shortcut.result.tick;)
            {
                std::size_t ranges = 0;
                if (!(lines >> ranges) || ranges == 0 || ranges > text.size())
                    Error("A search process reported what is not a search's findings.");
                shortcut.ticks.resize(ranges);
                for (auto &[from, to] : shortcut.ticks)
                    lines >> from >> to;
                if (!lines)
                    Error("A search process reported what is not a search's findings.");
                lines.ignore();
                std::getline(lines, shortcut.summary);
                std::string solution;
                for (std::string line; std::getline(lines, line) && line != ".";)
                    solution += line + "\n";
                shortcut.solution = ParseSolution(solution, shortcut.summary);
                shortcut.result.outcome = ReplayResult::Outcome::won;
                Merge(report, std::move(shortcut));
            }
            if (!lines.eof())
                Error("A search process reported what is not a search's findings.");
        }
        SortShortcuts(report);
        return report;
    }
}
