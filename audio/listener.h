// SetListener: places the OpenAL listener in front of the play plane, looking into it.
#pragma once

#include "foundation/vector.h"

// The listener hovers 960 units in front of the plane z = 0 at `position`, with y growing downward as on the
// screen; sources created from now on take 960, that distance, as their reference distance.
void SetListener(ivec2 position);
