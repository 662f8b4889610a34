#include "game/progress.h"

#include <exception>
#include <string>

#include "foundation/input_stream.h"
#include "foundation/replace_file.h"

namespace Progress
{
    int Load()
    {
        try
        {
            Stream::Input input(std::string(file_name), Stream::capacity_t(512));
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
