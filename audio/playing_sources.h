// PlayingSources: the sound effects started and not yet finished, each kept alive by the list until it stops.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "audio/source.h"

using PlayingSources = std::vector<std::shared_ptr<Audio::Source>>;

// The program's list, built on first use. Start-up makes that first use right after building the audio context,
// so at exit the list releases its sources while the context still lives.
[[nodiscard]] PlayingSources &GlobalPlayingSources();

// A source on the buffer, appended to the list; the caller gets a second reference.
std::shared_ptr<Audio::Source> CreateSource(PlayingSources &list, const Audio::Buffer &buffer);

// Drops the sources that are neither playing nor paused, keeping the others in order; returns how many went.
std::size_t CleanupSources(PlayingSources &list);
