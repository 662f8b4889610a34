// The game's named sound effects: their table, loading, and the play functions that start them.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "audio/buffer.h"
#include "audio/sound.h"
#include "audio/source.h"
#include "foundation/vector.h"

// One registered sound. The overrides, when present, replace the loader's defaults for this sound.
struct SoundEntry
{
    Audio::Buffer buffer;
    std::optional<int> channels;
    std::optional<Audio::Format> format;
};

// Sounds by name. Entries are never removed, so the address of an entry's buffer stays valid for the whole run.
using SoundMap = std::map<std::string, SoundEntry>;

// The table, built on first use, so registrations from static initialisers find it in any order.
[[nodiscard]] SoundMap &SoundTable();

// The buffer of the name's entry, inserting an empty entry when there is none.
[[nodiscard]] Audio::Buffer *RegisterSound(const std::string &name);

// Loads every registered sound from `folder` + name + the format's extension, in the order of the names.
// The first missing or bad file ends the loading with its error.
void LoadSounds(const std::string &folder, std::optional<int> default_channels, Audio::Format default_format);

// A named effect, registered when constructed. Each play starts a new source in the global list of playing
// sources, at a pitch of 2^(r + pitch) with r drawn uniformly from [-half width, half width].
class SoundEffect
{
    Audio::Buffer *buffer;
    float half_width;

    Audio::Source &Play(const fvec2 *position, float volume, float pitch) const;

  public:
    SoundEffect(const std::string &name, float half_width) : buffer(RegisterSound(name)), half_width(half_width) {}

    [[nodiscard]] const Audio::Buffer &Buffer() const {return *buffer;}
    [[nodiscard]] float HalfWidth() const {return half_width;}

    // At a point of the world, in the plane the listener looks at.
    Audio::Source &operator()(fvec2 position, float volume, float pitch) const {return Play(&position, volume, pitch);}
    // At the listener.
    Audio::Source &operator()(float volume, float pitch) const {return Play(nullptr, volume, pitch);}
};

extern const SoundEffect PlayDirtBreaks, PlayDirtPlaced, PlayLanding, PlayClick, PlayPlayerDies, PlayBugDies,
    PlayExplosion, PlayReverse, PlayBait, PlayNextLevel;
