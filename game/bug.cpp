#include "game/bug.h"

#include <algorithm>

#include "audio/sound_effects.h"
#include "game/atlas_images.h"
#include "game/grid.h"
#include "game/map.h"
#include "game/particle.h"
#include "game/worm.h"
#include "interface/input_source.h"

namespace
{
    constexpr int enters_next_cell = 6;
    constexpr int max_dead_age = 19;

    constexpr int frame_size = 24;
    constexpr int walk_cycle_ticks = 40; // Two frames of half the cycle each.
    constexpr float bug_death_fade_steps = 20;

    // The sheet's column for a heading: right, down, left, and up for any other.
    [[nodiscard]] int FrameColumn(ivec2 heading)
    {
        if (heading == ivec2(1, 0)) return 0;
        if (heading == ivec2(0, 1)) return 1;
        if (heading == ivec2(-1, 0)) return 2;
        return 3;
    }
}

ivec2 Bug::CurrentCell() const
{
    return step >= enters_next_cell ? pos + dir : pos;
}

void Bug::Tick(Map &map, std::deque<Particle> &particles)
{
    if (dead)
    {
        age++;
        return;
    }

    // Bugs act on even steps; a move takes `move_length` of them, the one that chooses it included.
    if (map.steps % 2 == 0)
    {
        if (step == 0)
        {
            ivec2 d = ChooseDirection(map);
            if (d != ivec2())
            {
                dir = d;
                step = 1;
            }
        }
        else if (++step == move_length)
        {
            step = 0;
            pos += dir;
        }
    }

    ivec2 cell = CurrentCell();
    fvec2 centre = CellCentre(cell);

    // Outside the map there is no tile to eat: the clamped edge tile belongs to another cell.
    if (map.tiles.Contains(cell) && map.tiles.At(cell) == Tiles::bait)
    {
        map.tiles.At(cell) = Tiles::empty;
        EmitParticles(particles, ParticleKind::bait_crumb, centre, fvec2(tile_size, tile_size), 20);
        PlayBait(centre, 0.5f, 0);
    }

    if (map.TileInfoAt(cell).deadly)
    {
        EmitParticles(particles, ParticleKind::bug_piece, centre, fvec2(tile_size, tile_size), 5);
        PlayBugDies(centre, 0.3f, 0);
        dead = true;
        age = 1;
    }
}

ivec2 Bug::ChooseDirection(const Map &map) const
{
    // Bugs walk on empty and bait tiles and into deadly ones; the worm and other bugs do not stop them.
    auto solid = [&map](ivec2 cell) {return map.TileInfoAt(cell).IsSolid();};
    return map.PickDirection(pos, dir, solid, Map::back_allowed, Map::left_preferred);
}

Bug *LiveBugAt(std::vector<Bug> &bugs, ivec2 cell)
{
    auto it = std::find_if(bugs.begin(), bugs.end(), [cell](const Bug &bug) {return !bug.dead && bug.CurrentCell() == cell;});
    return it == bugs.end() ? nullptr : &*it;
}

Bug *BugAt(std::vector<Bug> &bugs, ivec2 cell)
{
    auto it = std::find_if(bugs.begin(), bugs.end(), [cell](const Bug &bug) {return bug.CurrentCell() == cell;});
    return it == bugs.end() ? nullptr : &*it;
}

void CollideBugsWithWorm(std::vector<Bug> &bugs, Worm &worm)
{
    if (worm.dead)
        return;
    for (ivec2 segment : worm.segments)
    {
        if (LiveBugAt(bugs, segment))
        {
            worm.dead = true;
            worm.explosion_pending = true;
            worm.quiet_death = false;
            return;
        }
    }
}

void RemoveDeadBugs(std::vector<Bug> &bugs)
{
    std::erase_if(bugs, [](const Bug &bug) {return bug.age > max_dead_age;});
}

void Bug::Render(Renderer::Data *queue, ivec2 camera) const
{
    // The window's tick counter times the walk, so every bug walks in step, paused or not.
    const std::uint64_t tick = Interface::CurrentInput().GetTickCounter();
    const int row = tick % walk_cycle_ticks < walk_cycle_ticks / 2 ? 1 : 0;
    const ivec2 frame = AtlasImages::Global().bug.pos + ivec2(FrameColumn(dir), row) * frame_size;
    const ivec2 centre = pos * tile_size + tile_size / 2 + dir * step - camera;
    // A dead bug fades out over its last steps.
    const float alpha = std::clamp(1 - float(age) / bug_death_fade_steps, 0.0f, 1.0f);
    Renderer::Quad(queue).Pos(centre.to<float>()).Size(fvec2(frame_size)).Center().Tex(frame.to<float>(), fvec2(frame_size)).Alpha(alpha);
}
