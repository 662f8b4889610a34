// The music: one looping track, started once and muted or unmuted with the M key.
#pragma once

#include "audio/buffer.h"
#include "audio/source.h"

// Name 0 until the music is started. Destroyed at exit source first.
extern Audio::Buffer MusicBuffer;
extern Audio::Source MusicSource;
// Whether the music plays; may be switched off before the music starts.
extern bool MusicEnabled;

// Loads "assets/theme.ogg" (stereo) and starts it looping, or leaves it silent while the music is disabled.
// Acts on its first call only, even when that call fails.
void StartMusic();
// Flips `MusicEnabled`, pausing or resuming the music where it stopped.
void ToggleMusic();
// Toggles the music when the M key was pressed in this tick; every screen's tick calls it.
void HandleMusicKey();
