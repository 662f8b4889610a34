/*
 * Runs a level each tick. The simulation steps move the worm, then the bugs, and set the camera.
 * After that come the listener, the particles, the HUD buttons and the tools. `Tick` resets the
 * hover state, `UpdateHoveredTile` fills it, and `ApplyTool` sets `edit_allowed` from it. `Render`
 * reads all three. The tools spend the map's charges, which the next tick copies onto the buttons.
 */
#include "game/world.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "audio/listener.h"
#include "audio/sound_effects.h"
#include "game/atlas_images.h"
#include "game/engine.h"
#include "game/grid.h"
#include "game/hud_buttons.h"
#include "game/logical_screen.h"
#include "interface/input_source.h"
#include "interface/keys.h"
#include "interface/mouse.h"

namespace
{
    // This bounds `tick_count`; the hint arrows only read it around tick 150.
    constexpr int max_tick_count = 1000;
    // Counted in simulation steps. At two steps per tick, 61 steps take 31 ticks.
    constexpr int death_steps_before_level_change = 60;
    // From 1, the fade needs 19 ticks to reach its limit, since 18 × 0.055 is 0.99.
    constexpr float fade_per_tick = 0.055f;
    constexpr float tool_volume = 1.0f;
    const fvec2 cell_area(tile_size, tile_size); // Where a cell's particles start.

    bool AnyOnCell(const std::vector<ivec2> &segments, ivec2 cell)
    {
        return std::find(segments.begin(), segments.end(), cell) != segments.end();
    }
}

World::World()
{
    HudButtons::Restart().key = Interface::Keys::r;
    HudButtons::PlayPause().key = Interface::Keys::space;
    HudButtons::GameSpeed().key = Interface::Keys::tab;
    HudButtons::CreateDirt().key = Interface::Keys::digit_1;
    HudButtons::CreateBait().key = Interface::Keys::digit_2;
    HudButtons::Reverse().key = Interface::Keys::digit_3;
    HudButtons::DestroyObject().key = Interface::Keys::digit_4;
}

bool World::WormInsideExit() const
{
    // `front()` is the tail, so this holds only once the whole body is in the exit.
    return !worm.segments.empty() && map.points.has_exit && worm.segments.front() == map.points.exit_cell;
}

bool World::LevelChangePending() const
{
    return HudButtons::Restart().latched || worm.left_map || worm.death_timer > death_steps_before_level_change || WormInsideExit();
}

void World::Tick()
{
    const Mouse &mouse = Engine::ReadMouse();

    // A checked speed button runs one step, so checked is the slower speed.
    const int steps = HudButtons::GameSpeed().checked ? 1 : 2;
    // While paused the steps still run with `running` false, so the worm's death effects and
    // `map.steps` go on.
    const bool running = !HudButtons::PlayPause().checked;
    for (int i = 0; i < steps; i++)
        SimulationStep(running);

    SetListener(camera);
    TickParticles(particles);

    // The buttons show the charges; a tool without them disables and deselects itself in its own tick.
    const std::pair<Gui::Button *, int> uses[] = {
        {&HudButtons::CreateDirt(), map.points.dirt_charges},
        {&HudButtons::CreateBait(), map.points.bait_charges},
        {&HudButtons::Reverse(), map.points.reverse_charges},
        {&HudButtons::DestroyObject(), map.points.destroy_charges},
    };
    for (auto [button, charges] : uses)
    {
        // Copied every tick, so a charge spent by a tool shows on its button at the next tick.
        button->uses_left = charges;
        button->show_uses = true;
    }

    // Reversing needs a live worm in the map, clear of the start and the exit; a worm without segments has no middle.
    const auto on_point = [this](bool has_point, ivec2 cell) {return has_point && AnyOnCell(worm.segments, cell);};
    // `on_point` checks the flag first, so the cell of a missing start or exit is ignored.
    HudButtons::Reverse().disabled = worm.dead || worm.left_map || worm.segments.empty() ||
        on_point(map.points.has_start, map.points.start_cell) || on_point(map.points.has_exit, map.points.exit_cell);

    // Once a level change is pending the bars stop ticking and take no more input during the fade.
    if (!LevelChangePending())
    {
        for (Gui::ButtonList *bar : ButtonBars())
            bar->Tick();
    }

    Gui::RadioButtonList &tools = HudButtons::Tools();
    // A right click deselects every selected tool and plays one click for each.
    if (KeyPressed(mouse.right))
    {
        for (Gui::RadioButton &tool : tools.con.Members())
        {
            if (!tool.selected)
                continue;
            tool.selected = false;
            PlayClick(mouse.rounded_position.to<float>(), 1.0f, 0);
        }
    }

    const auto members = tools.con.Members();
    // Recomputed after the right-click clearing, so a cleared tool drops out in the same tick.
    tool_selected = std::any_of(members.begin(), members.end(), [](const Gui::RadioButton &tool) {return tool.selected;});
    // Reset every tick, so the cursor disappears when no tool is selected or the mouse lies
    // outside the play area.
    hovered_valid = false;
    edit_allowed = false;
    hovered_tile = ivec2(0, 0);

    if (tool_selected && Interface::CurrentInput().HasMouseFocus())
        UpdateHoveredTile(mouse.rounded_position);

    // The tool runs on hover even without a click, because `edit_allowed` chooses the cursor's
    // frame.
    if (hovered_valid)
        ApplyTool(KeyPressed(mouse.left));

    if (HudButtons::Reverse().IsClicked())
        Reverse();

    fade_in = std::max(fade_in - fade_per_tick, 0.0f);
    // `fade_out` only rises and never falls back within a world.
    if (LevelChangePending())
        fade_out = std::min(fade_out + fade_per_tick, 1.0f);

    tick_count = std::min(tick_count + 1, max_tick_count);
}

void World::SimulationStep(bool running)
{
    // The worm ticks even while paused, but bugs move and collide only while running.
    worm.Tick(map, particles, running);
    if (running)
    {
        for (Bug &bug : bugs)
            bug.Tick(map, particles);
        // Dead bugs are removed before the collision test, so only live bugs meet the worm.
        RemoveDeadBugs(bugs);
        CollideBugsWithWorm(bugs, worm);
    }
    // The map's centre, shifted down by half the bottom panel, so the map sits centred above the panel.
    camera = (map.tiles.Size() * (tile_size / 2)).to<int>() + ivec2(0, AtlasImages::Global().panel.size.y / 2);
    // Counted even while paused. The worm moves only on odd values of it.
    map.steps++;
}

void World::UpdateHoveredTile(ivec2 mouse)
{
    // The play area: the screen without its outermost pixels, above the bottom panel.
    const ivec2 inside = logical_screen_half - 1;
    // The mouse position is relative to the screen's centre.
    if (std::abs(mouse.x) > inside.x || std::abs(mouse.y) > inside.y || mouse.y > logical_screen_half.y - AtlasImages::Global().panel.size.y)
        return;

    // The map's outer ring of tiles is never edited.
    const ivec2 cell = div_floor(mouse + camera, tile_size);
    const lvec2 size = map.tiles.Size();
    // Only cells 1 to size - 2 on each axis are accepted.
    if (cell.x < 1 || cell.y < 1 || cell.x >= size.x - 1 || cell.y >= size.y - 1)
        return;
    hovered_tile = cell;
    hovered_valid = true;
}

void World::ApplyTool(bool clicked)
{
    const ivec2 cell = hovered_tile;
    const fvec2 centre = CellCentre(cell);

    if (HudButtons::DestroyObject().selected)
    {
        DestroyObject(cell, clicked);
        return;
    }

    const bool dirt = HudButtons::CreateDirt().selected;
    if (!dirt && !HudButtons::CreateBait().selected)
        return;
    // Bugs do not stop a new tile: they walk off it or die in it.
    int &tile = map.tiles.At(cell);
    // A new tile needs an empty cell with no segment on it, so dirt and bait never replace another
    // tile.
    edit_allowed = tile == Tiles::empty && !AnyOnCell(worm.segments, cell);
    if (!clicked || !edit_allowed)
        return;
    if (dirt)
    {
        tile = Tiles::dirt;
        EmitParticles(particles, ParticleKind::dirt_dust, centre, cell_area, 6);
        PlayDirtPlaced(centre, tool_volume, 0);
        map.points.dirt_charges--;
    }
    else
    {
        tile = Tiles::bait;
        EmitParticles(particles, ParticleKind::bait_crumb, centre, cell_area, 10);
        PlayBait(centre, tool_volume, 0);
        map.points.bait_charges--;
    }
}

void World::DestroyObject(ivec2 cell, bool clicked)
{
    enum class Target {none, tile, segments, bugs};
    const auto from_tail = std::find(worm.segments.begin(), worm.segments.end(), cell);
    Target target = Target::none;
    // Priority order: a destroyable tile first, then a live worm's segment, then bugs.
    if (map.TileInfoAt(cell).destroyable)
        target = Target::tile;
    else if (!worm.dead && from_tail != worm.segments.end())
        target = Target::segments;
    else if (BugAt(bugs, cell))
        target = Target::bugs;

    edit_allowed = target != Target::none;
    if (!clicked || !edit_allowed)
        return;

    const fvec2 centre = CellCentre(cell);
    switch (target)
    {
      case Target::none:
        break;
      case Target::tile:
        map.tiles.At(cell) = Tiles::empty;
        break;
      case Target::segments:
        {
            const std::size_t count = worm.segments.size();
            // Matches the head or the segment behind it. `count >= 2` guards the index for a
            // one-segment worm, and `count` is at least 1 because `from_tail` found the cell.
            if (cell == worm.segments[count - 1] || (count >= 2 && cell == worm.segments[count - 2]))
            {
                // Cut at the head, the worm could not go on: it dies, without its cry.
                worm.dead = true;
                worm.explosion_pending = true;
                worm.quiet_death = true;
            }
            else
            {
                // The tail part up to the chosen segment bursts, tail first.
                for (auto it = worm.segments.begin(); it <= from_tail; ++it)
                    EmitParticles(particles, ParticleKind::worm_piece, CellCentre(*it), cell_area, 5);
                // Removes the tail through the chosen segment inclusive. For example, with 6
                // segments and index 2 chosen, segments 3 to 5 remain.
                worm.segments.erase(worm.segments.begin(), from_tail + 1);
            }
        }
        break;
      case Target::bugs:
        // Every bug on the cell goes, not just the first one found.
        std::erase_if(bugs, [cell](const Bug &bug) {return bug.CurrentCell() == cell;});
        PlayBugDies(centre, tool_volume, 0);
        break;
    }
    // Every target gets the explosion, the sound and the spent charge.
    EmitParticles(particles, ParticleKind::explosion, centre, cell_area, 20);
    PlayExplosion(centre, tool_volume, 0);
    map.points.destroy_charges--;
}

void World::Reverse()
{
    map.points.reverse_charges--;
    // Taken before reversing, only to place the sound. The Reverse button is disabled for an empty
    // worm, so the index is valid.
    const ivec2 middle = worm.segments[worm.segments.size() / 2];
    std::reverse(worm.segments.begin(), worm.segments.end());
    // The counter is reset, so the glide offset does not carry over to the new heading, and the
    // next move waits for the counter to climb to its start value again.
    worm.move_counter = 0;
    PlayReverse(CellCentre(middle), tool_volume, 0);
    // Using Reverse also deselects any grid tool.
    HudButtons::Tools().DeselectAll();
}
