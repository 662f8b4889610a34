// MapPoints: the objects a level file places on its map (the worm's start, the exit, the bugs), read by class name.
#pragma once

#include <string>

#include "foundation/meta.h"
#include "foundation/reflection.h"
#include "foundation/vector.h"
#include "game/direction.h"
#include "game/level_points.h"

namespace MapPoints
{
    struct Base : Meta::with_virtual_destructor<Base>
    {
        REFL_STRUCT(Base)

        // Writes the object, placed at `cell`, into the level's points.
        virtual void Apply(LevelPoints &points, ivec2 cell) const = 0;
    };

    // The worm's start and the level's settings.
    struct Start : Base
    {
        REFL_STRUCT(Start, Base)
        REFL_OPTIONAL_FIELD(std::string, name);
        REFL_FIELD(int, len) = 0;
        REFL_FIELD(Direction, dir) = Direction::right;
        REFL_OPTIONAL_FIELD(int, dirt) = 0;
        REFL_OPTIONAL_FIELD(int, bait) = 0;
        REFL_OPTIONAL_FIELD(int, bombs) = 0;
        REFL_OPTIONAL_FIELD(int, rev) = 0;
        REFL_OPTIONAL_FIELD(bool, hint_l) = false;
        REFL_OPTIONAL_FIELD(bool, hint_r) = false;

        void Apply(LevelPoints &points, ivec2 cell) const override;
    };

    // The exit; `dir` is the side it opens to, so the worm enters it moving the opposite way.
    struct Exit : Base
    {
        REFL_STRUCT(Exit, Base)
        REFL_FIELD(Direction, dir) = Direction::right;

        void Apply(LevelPoints &points, ivec2 cell) const override;
    };

    // A bug's start; `dir` is its heading.
    struct Bug : Base
    {
        REFL_STRUCT(Bug, Base)
        REFL_FIELD(Direction, dir) = Direction::right;

        void Apply(LevelPoints &points, ivec2 cell) const override;
    };
}

// In the header, so that every file reading level objects (the map loader first) makes sure of the registration.
REFL_REGISTER_POLYMORPHIC(MapPoints::Base, MapPoints::Start)
REFL_REGISTER_POLYMORPHIC(MapPoints::Base, MapPoints::Exit)
REFL_REGISTER_POLYMORPHIC(MapPoints::Base, MapPoints::Bug)
