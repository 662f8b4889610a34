/*
 * Makes a folder with a unique name under the system temporary folder, using mkdtemp, which fills
 * in the trailing XXXXXX in place. The destructor removes the folder and all it holds and ignores
 * errors.
 */
#include "benchmarks/temp_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace Bench
{
    TempFolder::TempFolder()
    {
        std::string name = (std::filesystem::temp_directory_path() / "delvinger_bench_XXXXXX").string();
        if (!mkdtemp(name.data()))
            throw std::runtime_error("Unable to make a temporary folder.");
        path = name;
    }

    TempFolder::~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}
