// Scenarios for the audio device, which reads its driver list once per process.
#include <exception>
#include <iostream>

#include "audio/context.h"
#include "foundation/error.h"
#include "tests/children/scenario.h"

TEST_CHILD_SCENARIO(audio_context_error)
{
    try
    {
        Audio::Context::Attributes none;
        Audio::Context context(none);
    }
    catch (const std::exception &e)
    {
        std::cerr << e.what();
        ExitProgram(2);
    }
}
