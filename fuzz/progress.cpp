// Fuzzes the progress file through its reader, which reads "progress.txt" from the working directory. Any file must
// give a level (0 when it is not the game's) without a crash, and saving the level read must read back the same.

#include <cstdint>

#include "fuzz/harness.h"
#include "game/progress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Fuzz::InTemporaryFolder here;
    Fuzz::WriteFile(Progress::file_name, data, size);
    Progress::Data progress;
    progress.level = Progress::Load();
    Progress::Save(progress);
    if (Progress::Load() != progress.level)
        Fuzz::Fail("The saved progress does not read back as the level saved.");
    return 0;
}
