#include "foundation/folder_lock.h"

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
    // A holder keeps the lock for a read and a write of a few bytes, usually a few milliseconds; looking again this
    // often costs next to nothing and finds the lock free soon after it is dropped.
    constexpr std::chrono::milliseconds retry_interval(1);
}

FolderLock::FolderLock(const std::string &folder, std::chrono::milliseconds longest_wait)
    : fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (fd < 0)
        return;
    // Waiting without blocking in `flock`: a blocking wait ends early only through a signal, and a handler installed
    // for that would change the whole process.
    const auto deadline = std::chrono::steady_clock::now() + longest_wait;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        // Any other failure (ENOLCK, EOPNOTSUPP, EINVAL...) means the file system offers no locks.
        if (errno != EWOULDBLOCK)
            return;
        if (std::chrono::steady_clock::now() >= deadline)
        {
            timed_out = true;
            return;
        }
        std::this_thread::sleep_for(retry_interval);
    }
}

FolderLock::~FolderLock()
{
    if (fd >= 0)
        close(fd);
}
