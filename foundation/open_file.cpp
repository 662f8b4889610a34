#include "foundation/open_file.h"

std::FILE *OpenFile(const char *path, const char *mode)
{
    // This platform's C library takes UTF-8 file names as they are.
    return std::fopen(path, mode);
}
