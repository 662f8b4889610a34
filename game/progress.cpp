#include "game/progress.h"

#include <cstdint>
#include <exception>
#include <string>

#include "foundation/input_stream.h"
#include "foundation/replace_file.h"

namespace Progress
{
    namespace
    {
        // The game writes at most 19 bytes; this leaves room for what a player may add by hand, such as comments.
        // A longer file is not one of ours, and reading it whole could take minutes and gigabytes.
        constexpr std::uint64_t largest_file_size = 4096;
    }

    int Load()
    {
        try
        {
            Stream::Input input(std::string(file_name), Stream::capacity_t(512));
            if (input.Size() > largest_file_size)
                return 0;
            return Refl::FromText<Data>(input, Refl::FromStringOptions{.partial = true}).level;
        }
        catch (const std::exception &)
        {
            // No file, or not our format: as if nothing was saved.
            return 0;
        }
    }

    void Save(const Data &data)
    {
        bool ok = true;
        ReplaceFile(file_name, Refl::ToText(data), &ok);
        // A failure is dropped: the progress is a convenience, and the old file is still there.
    }
}
