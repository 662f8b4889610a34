// Test support: an audio device (the null one in tests) for each test, with the audio layer's process-wide state
// left as the test found it, so tests pass in any order and any number of times in one process.
#pragma once

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "audio/buffer.h"
#include "audio/context.h"
#include "audio/music.h"
#include "audio/playing_sources.h"
#include "audio/sound_effects.h"
#include "audio/source.h"

namespace AudioTest
{
    struct WithDevice : testing::Test
    {
        Audio::Context::Attributes no_attributes;
        Audio::Context context{no_attributes};
        std::set<std::string> registered_sounds;
        float reference_distance = Audio::SourceDefaults::reference_distance;

        void SetUp() override
        {
            GlobalPlayingSources().clear();
            for (const auto &[name, entry] : SoundTable())
                registered_sounds.insert(name);
        }

        // Runs while the device still lives. OpenAL names belong to their device, and the next device hands out the
        // same numbers again: a name kept in the sound table, the playing list or the music past this device would
        // later delete, or stand for, another test's sound.
        void TearDown() override
        {
            GlobalPlayingSources().clear();
            MusicSource = Audio::Source();
            MusicBuffer = Audio::Buffer();
            std::erase_if(SoundTable(), [&](const auto &entry) {return !registered_sounds.contains(entry.first);});
            for (auto &[name, entry] : SoundTable())
                entry.buffer = Audio::Buffer();
            // Placing the listener changes the distance every later source starts with.
            Audio::SourceDefaults::reference_distance = reference_distance;
        }
    };
}
