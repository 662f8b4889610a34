/*
 * Owns the process's one OpenAL device and context, and records the live instance in current,
 * which Exists reads so that object names are deleted only while a context lives. The constructor
 * refuses a second instance. Any failure after the device opens releases the device and any
 * context before the error is rethrown.
 */
#include "audio/context.h"

#include "foundation/error.h"

namespace Audio
{
    Context *Context::current = nullptr;

    Context::Context(Attributes &attributes)
    {
        if (current)
            Error("Attempt to create multiple OpenAL contexts.");

        device = alcOpenDevice(nullptr);
        if (!device)
            Error("Unable to create an OpenAL device.");

        try
        {
            ALCint major = 0, minor = 0;
            alcGetIntegerv(device, ALC_MAJOR_VERSION, 1, &major);
            alcGetIntegerv(device, ALC_MINOR_VERSION, 1, &minor);
            // Pairs compare lexicographically: 1.0 fails, while 1.1 and 2.0 pass.
            constexpr std::pair<ALCint, ALCint> required(1, 1);
            if (std::pair(major, minor) < required)
                Error(fmt::format("The OpenAL dynamic library is too old. Expected at least version {}.{}.", required.first, required.second));

            std::vector<ALCint> flat;
            // An empty list passes null, leaving the device's defaults; otherwise the pairs are
            // flattened to attribute, value, and so on, ending with 0, 0.
            if (!attributes.empty())
            {
                attributes.emplace_back(0, 0);
                for (auto [attribute, value] : attributes)
                {
                    flat.push_back(attribute);
                    flat.push_back(value);
                }
            }
            context = alcCreateContext(device, flat.empty() ? nullptr : flat.data());
            if (!context)
                Error("Unable to create an OpenAL context.\nMake sure your speakers or headphones are connected.");

            if (!alcMakeContextCurrent(context))
                Error("Unable to activate the OpenAL context.");
        }
        catch (...)
        {
            Release();
            throw;
        }

        // Set last, so a failed construction records nothing and Exists stays false.
        current = this;
    }

    Context::~Context()
    {
        if (context)
        {
            Release();
            current = nullptr;
        }
    }

    void Context::Release()
    {
        if (context)
            alcDestroyContext(context);
        if (device)
            alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
    }
}
