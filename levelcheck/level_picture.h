// LevelPicture: a level as the game draws it before the player lets the worm go (paused, faded in, with its hint
// arrows at their brightest), saved as a PNG image, so a designer can look at a level without playing it. It draws
// with the game's own engine objects, built as the game builds them, on SDL's offscreen driver and OpenAL's silent
// device.
#pragma once

#include <memory>
#include <string>

class Map;

namespace LevelCheck
{
    class LevelPicture
    {
        struct Drawing;
        std::unique_ptr<Drawing> drawing;

      public:
        // Builds the game's engine objects from the game's assets in the working directory, as the game does at its
        // start, and provides them to the game (`Engine::`) while it lives; fills `AtlasImages::Global()`. Raises the
        // first failure.
        LevelPicture();
        LevelPicture(const LevelPicture &) = delete;
        LevelPicture &operator=(const LevelPicture &) = delete;
        ~LevelPicture();

        // Starts `level` as the game does, ticks it paused until its hint arrows show brightest, draws it at the
        // logical screen's size and saves the picture at `path`.
        void Save(const Map &level, const std::string &path) const;
    };
}
