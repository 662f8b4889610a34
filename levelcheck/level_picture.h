// LevelPicture: a level as the game draws it before the player lets the worm go (paused, faded in, with its hint
// arrows at their brightest), saved as a PNG image, so a designer can look at a level without playing it. It draws
// with a window of its own on SDL's offscreen driver and the game's own images, font and renderer.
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
        // Opens the offscreen window and builds what the game draws with from the game's assets in the working
        // directory, as the game does at its start; fills `AtlasImages::Global()`. Raises the first failure.
        LevelPicture();
        LevelPicture(const LevelPicture &) = delete;
        LevelPicture &operator=(const LevelPicture &) = delete;
        ~LevelPicture();

        // Starts `level` as the game does, ticks it paused until its hint arrows show brightest, draws it at the
        // logical screen's size and saves the picture at `path`.
        void Save(const Map &level, const std::string &path) const;
    };
}
