#include "game/progress.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/folder_lock.h"
#include "foundation/input_stream.h"
#include "foundation/replace_file.h"

namespace Progress
{
    namespace
    {
        // The game writes at most 19 bytes; this leaves room for what a player may add by hand, such as comments.
        // A longer file is not one of ours, and reading it whole could take minutes and gigabytes.
        constexpr std::uint64_t largest_file_size = 4096;

        // A raise holds the lock for one read and one save of a few bytes: milliseconds, well under a second even on
        // a slow disk. A game still holding it after this long is stopped or hung, and waiting on would freeze this
        // one with it; giving up drops this save like a full disk would, and the next level's start saves again.
        constexpr std::chrono::seconds longest_wait_for_another_raise(2);

        // The folder that the progress is saved in, whose lock all raises take: the target's when the file is a link
        // (the save goes there), so games that share the file through links from different folders take turns too.
        // A link to a file not there yet counts as a file in the working directory.
        [[nodiscard]] std::string SavingFolder()
        {
            std::error_code error;
            const std::filesystem::path saved = std::filesystem::weakly_canonical(file_name, error);
            return error || !saved.has_parent_path() ? "." : saved.parent_path().string();
        }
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

    void RaiseTo(int level)
    {
        const FolderLock lock(SavingFolder(), longest_wait_for_another_raise);
        if (lock.TimedOut())
            return;
        Save({.level = std::max(Load(), level)});
    }
}
