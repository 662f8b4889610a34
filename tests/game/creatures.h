// Test support for the worm and the bugs: small levels drawn as text, stepped by the world's own tick, with the
// sounds they play read back from the audio layer.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/playing_sources.h"
#include "audio/sound_effects.h"
#include "game/engine.h"
#include "game/hud_buttons.h"
#include "game/world.h"
#include "interface/input_table.h"
#include "interface/mouse.h"
#include "tests/audio/al_values.h"
#include "tests/audio/device_fixture.h"
#include "tests/game/text_map.h"

namespace Creatures
{
    // One sound started by a step.
    struct Played
    {
        std::string effect;
        fvec2 position; // (0, 0) for the ones played at the listener.
        float gain;
        bool at_listener;

        friend bool operator==(const Played &, const Played &) = default;
        friend std::ostream &operator<<(std::ostream &stream, const Played &played)
        {
            return stream << '{' << played.effect << " gain " << played.gain << " at " << played.position << (played.at_listener ? " listener" : "") << '}';
        }
    };

    // A level as text: '.' empty, 'd' dirt, '#' wall, 'b' bait, 'x' deadly, 'S' the worm's start and 'E' the exit
    // (both on empty tiles). The worm gets `worm_length` segments on the start cell, as a level starts. The player's
    // hand stays idle: nothing is pressed and the mouse has no focus.
    struct Level : World
    {
        Interface::InputTable input;
        Interface::ScopedInputSource input_scope{input};
        Mouse mouse;
        Engine::ScopedObjects objects{{.mouse = &mouse}};

        explicit Level(const std::vector<std::string> &rows, ivec2 start_dir = ivec2(1, 0), ivec2 exit_dir = ivec2(-1, 0), int worm_length = 3)
        {
            TextMap::Draw(map, rows, [&](char c, ivec2 cell)
            {
                switch (c)
                {
                    case 'S':
                        map.points.has_start = true;
                        map.points.start_cell = cell;
                        map.points.start_dir = start_dir;
                        break;
                    case 'E':
                        map.points.has_exit = true;
                        map.points.exit_cell = cell;
                        map.points.exit_dir = exit_dir;
                        break;
                    default: ADD_FAILURE() << "bad map character"; break;
                }
                return Tiles::empty;
            });
            if (map.points.has_start)
                worm.segments.assign(std::size_t(worm_length), map.points.start_cell);
        }

        // One simulation step: a tick of the world at the slower game speed, running or paused. The tick also moves
        // the particles once, so those emitted in the step are one tick old.
        void Step(bool running = true)
        {
            HudButtons::GameSpeed().checked = true;
            HudButtons::PlayPause().checked = !running;
            input.NextTick();
            Tick();
        }

        // The particles emitted in the last step.
        [[nodiscard]] std::size_t NewParticles() const
        {
            return std::size_t(std::count_if(particles.begin(), particles.end(), [](const Particle &p) {return p.age == 1;}));
        }
    };

    // Where a particle one tick old was emitted: it has moved once by its first velocity, which the tick then
    // changed by the acceleration and the drag.
    inline fvec2 EmittedAt(const Particle &p)
    {
        return p.position - (p.velocity / (1 - p.drag) - p.acceleration);
    }

    // An audio device (the null one in tests) with the game's effects loaded, so every play can be read back.
    struct WithSounds : AudioTest::WithDevice
    {
        void SetUp() override
        {
            WithDevice::SetUp();
            LoadSounds(DELVINGER_SOURCE_DIR "/assets/sounds/", 1, Audio::Format::wav);
        }

        // The sounds started since the last call, in order; releases them so the device never runs out of sources.
        static std::vector<Played> TakePlayed()
        {
            struct Named {const SoundEffect &effect; const char *name;};
            const Named effects[] = {{PlayDirtBreaks, "dirt_breaks"}, {PlayDirtPlaced, "dirt_placed"},
                {PlayLanding, "landing"}, {PlayClick, "click"}, {PlayPlayerDies, "player_dies"}, {PlayBugDies, "bug_dies"},
                {PlayExplosion, "explosion"}, {PlayReverse, "reverse"}, {PlayBait, "bait"}, {PlayNextLevel, "next_level"}};
            std::vector<Played> ret;
            for (const auto &source : GlobalPlayingSources())
            {
                Played played{};
                for (const Named &named : effects)
                {
                    if (ALuint(AlValues::SourceInt(*source, AL_BUFFER)) == named.effect.Buffer().Name())
                        played.effect = named.name;
                }
                EXPECT_FALSE(played.effect.empty()) << "a source on an unknown buffer";
                fvec3 position = AlValues::SourcePosition(*source);
                played.position = fvec2(position.x, position.y);
                played.gain = AlValues::SourceFloat(*source, AL_GAIN);
                played.at_listener = AlValues::SourceInt(*source, AL_SOURCE_RELATIVE) == AL_TRUE;
                ret.push_back(played);
            }
            GlobalPlayingSources().clear();
            return ret;
        }
    };
}
