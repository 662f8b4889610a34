#include "foundation/open_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace
{
    // The `open` flags of a C library mode ("rb", "w", "a+" and so on); -1 for a mode it does not know.
    int OpenFlags(const char *mode)
    {
        const bool update = std::strchr(mode, '+') != nullptr;
        switch (mode[0])
        {
            case 'r': return update ? O_RDWR : O_RDONLY;
            case 'w': return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
            case 'a': return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
            default: return -1;
        }
    }
}

std::FILE *OpenFile(const char *path, const char *mode)
{
    const int flags = OpenFlags(mode);
    if (flags < 0)
    {
        errno = EINVAL;
        return nullptr;
    }
    // This platform's C library takes UTF-8 file names as they are. The open itself must not wait: opening a FIFO
    // waits for the other end, a device may wait for its hardware, and a file put in place of one of ours must not
    // hang the game. Once open, reading and writing wait as usual; readers refuse what they cannot size or seek.
    const int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    const int status_flags = fcntl(fd, F_GETFL);
    if (status_flags < 0 || fcntl(fd, F_SETFL, status_flags & ~O_NONBLOCK) != 0)
    {
        close(fd);
        return nullptr;
    }
    std::FILE *file = fdopen(fd, mode);
    if (!file)
        close(fd);
    return file;
}
