/*
 * Sets the listener's place and facing, and ties the attenuation of new sources to its distance.
 */
#include "audio/listener.h"

#include <AL/al.h>

#include "audio/source.h"

void SetListener(ivec2 position)
{
    constexpr float distance = 960;
    const float place[3] = {float(position.x), float(position.y), -distance};
    alListenerfv(AL_POSITION, place);
    // At × up is +x, so screen right sounds on the right.
    const float orientation[6] = {0, 0, 1, 0, -1, 0}; // At, then up.
    alListenerfv(AL_ORIENTATION, orientation);
    Audio::SourceDefaults::reference_distance = distance;
}
