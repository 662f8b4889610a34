#include "game/worm.h"

#include <algorithm>

#include "audio/sound_effects.h"
#include "game/grid.h"
#include "game/map.h"
#include "game/particle.h"

namespace
{
    constexpr int max_death_timer = 1000;
    constexpr int moves_start_at = 3;  // The move counter value at which a move is made.
    constexpr double fall_acceleration = 0.02;
    constexpr float max_fall_speed = 1;
    constexpr float landing_effects_speed = 0.8f;

    [[nodiscard]] bool IsVertical(ivec2 direction)
    {
        return direction.x == 0 && direction.y != 0;
    }
}

void Worm::Tick(Map &map, std::deque<Particle> &particles, bool running)
{
    if (!dead)
    {
        bool on_deadly = std::any_of(segments.begin(), segments.end(), [&map](ivec2 cell) {return map.TileInfoAt(cell).deadly;});
        if (on_deadly || segments.empty())
        {
            dead = true;
            explosion_pending = true;
        }
    }

    if (explosion_pending)
    {
        explosion_pending = false;
        for (ivec2 segment : segments)
            EmitParticles(particles, ParticleKind::worm_piece, CellCentre(segment), fvec2(tile_size, tile_size), 5);
        if (!quiet_death && !segments.empty())
            PlayPlayerDies(CellCentre(segments[segments.size() / 2]), 1.0f, 0);
    }

    if (dead)
    {
        death_timer = std::min(death_timer + 1, max_death_timer);
        return;
    }

    if (!running)
        return;

    std::vector<bool> supported;
    if (!TestSupport(map, supported))
    {
        fall_speed = std::min(float(fall_speed + fall_acceleration), max_fall_speed);
        fall_offset += fall_speed;
        if (fall_offset >= tile_size)
        {
            fall_offset = 0;
            for (ivec2 &segment : segments)
                segment.y++;
        }
    }
    else
    {
        if (fall_speed > landing_effects_speed)
        {
            PlayLanding(0.2f, 0);
            for (std::size_t i = 0; i < segments.size(); i++)
            {
                // Dust along the bottom edge of every segment that took the landing.
                if (supported[i])
                    EmitParticles(particles, ParticleKind::dirt_dust, fvec2(0, tile_size / 2) + CellCentre(segments[i]), fvec2(tile_size, 0), 4);
            }
        }
        fall_offset = 0;
        fall_speed = 0;

        if (segments.size() >= 2 && map.steps % 2 == 1)
            Move(map, particles);
    }

    if (!segments.empty() && !map.tiles.Contains(segments.back()))
        left_map = true;
}

bool Worm::TestSupport(const Map &map, std::vector<bool> &supported) const
{
    auto solid = [&map](ivec2 cell) {return map.TileInfoAt(cell).IsSolid();};
    auto sides_solid = [&](ivec2 cell) {return solid(cell + ivec2(-1, 0)) || solid(cell + ivec2(1, 0));};

    // The cell straight above never holds a segment; the cells beside it only do where the body runs vertically.
    supported.assign(segments.size(), false);
    for (std::size_t i = 0; i < segments.size(); i++)
    {
        ivec2 cell = segments[i];
        bool from_previous_vertical = i > 0 && IsVertical(cell - segments[i - 1]);
        bool to_next_vertical = i + 1 < segments.size() && IsVertical(segments[i + 1] - cell);
        supported[i] = solid(cell) || solid(cell + ivec2(0, 1)) || ((from_previous_vertical || to_next_vertical) && sides_solid(cell));
    }
    return std::find(supported.begin(), supported.end(), true) != supported.end();
}

void Worm::Move(Map &map, std::deque<Particle> &particles)
{
    if (move_counter < moves_start_at)
    {
        move_counter++;
        return;
    }

    ivec2 head = segments.back();
    ivec2 move;
    const ivec2 exit = map.points.exit_cell;
    if (head == exit)
    {
        // Inside the exit the worm no longer chooses: each move pulls the body one segment further in.
        if (segments[segments.size() - 2] != exit)
            PlayNextLevel(CellCentre(head), 1.0f, 0);
    }
    else
    {
        move = ChooseDirection(map);
        if (move == ivec2())
            return; // Blocked: the counter stays, so the worm tries again at the next odd step.
    }

    move_counter -= move_length;

    head += move;
    segments.erase(segments.begin());
    segments.push_back(head);

    // The head digs only inside the map's inner area: the outer border is never broken.
    lvec2 size = map.tiles.Size();
    if (head.x >= 1 && head.y >= 1 && head.x <= size.x - 2 && head.y <= size.y - 2 && map.TileInfoAt(head).breaks)
    {
        int &tile = map.tiles.At(head);
        bool bait = tile == Tiles::bait;
        tile = Tiles::empty;
        fvec2 centre = CellCentre(head);
        if (bait)
        {
            EmitParticles(particles, ParticleKind::bait_crumb, centre, fvec2(tile_size, tile_size), 20);
            PlayBait(centre, 0.5f, 0);
        }
        else
        {
            EmitParticles(particles, ParticleKind::dirt_crumb, centre, fvec2(tile_size, tile_size), 35);
            PlayDirtBreaks(centre, 0.5f, 0);
        }
    }

    move_counter++;
}

ivec2 Worm::ChooseDirection(const Map &map) const
{
    if (segments.size() < 2)
        return ivec2();

    // At a level start every segment lies on the start cell, so the heading is zero and the map uses the start direction.
    ivec2 head = segments.back();
    ivec2 heading = head - segments[segments.size() - 2];

    auto on_body = [this](ivec2 cell) {return std::find(segments.begin(), segments.end(), cell) != segments.end();};
    return map.PickDirection(head, heading, on_body, Map::back_forbidden, Map::right_preferred);
}
