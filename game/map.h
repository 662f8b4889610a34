// Map: one level's tiles, per-cell random bytes and objects, loaded from its level file or built by hand.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/vector.h"
#include "graphics/renderer.h"
#include "game/level_points.h"
#include "game/multiarray.h"
#include "game/tile_info.h"

class Map
{
  public:
    std::uint64_t steps = 0; // Simulation steps run on this copy; the worm acts on odd counts, bugs on even ones.
    Multiarray<int> tiles;   // Values index `TileInfoTable`.
    int level_index = -1;    // Counted from 0; -1 when never loaded.
    Multiarray<std::uint8_t> random_bytes; // One per cell, drawn at load, to vary the look of tiles.
    LevelPoints points;

    // True forbids the mover to enter the cell; an empty test forbids nothing.
    using ForbiddenCellTest = std::function<bool(ivec2 cell)>;

    Map() = default;
    // Loads the level with `index` (counted from 0) from its file. Every failure is raised as one error
    // that names the level's number: "While loading map #<index + 1>:" and the cause on the next line.
    explicit Map(int index);

    Map(const Map &) = default;
    Map &operator=(const Map &) = default;
    // A moved-from map is left in the default state.
    Map(Map &&other) noexcept;
    Map &operator=(Map &&other) noexcept;

    // The random byte of a cell, with coordinates wrapped into the map.
    [[nodiscard]] std::uint8_t CellRandom(ivec2 cell) const;

    // The kind of the tile at a cell clamped into the map: outside cells read like the nearest edge cell.
    [[nodiscard]] const TileInfo &TileInfoAt(ivec2 cell) const;

    // Queues the tiles of the cells a screen of `screen_size` centred on the world pixel `camera` shows, cells
    // beyond the map repeating its edge. Dirt, walls and deadly tiles take the pieces their neighbours call for.
    void Render(Renderer::Data *queue, ivec2 camera, ivec2 screen_size) const;

    // Values of PickDirection's two flags, so that each call says what it asks for.
    static constexpr bool back_allowed = true, back_forbidden = false;
    static constexpr bool left_preferred = true, right_preferred = false;

    // The local rule by which the worm and the bugs pick their next move from `pos` with `heading`.
    // Returns a unit vector, or (0,0) to stay.
    [[nodiscard]] ivec2 PickDirection(ivec2 pos, ivec2 heading, const ForbiddenCellTest &forbidden, bool allow_back, bool prefer_left) const;
};
