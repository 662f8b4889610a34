#include "foundation/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/error.h"

namespace
{
    // Why the replacement failed, or empty when it succeeded.
    using Failure = std::string;

    Failure SystemFailure(const char *what)
    {
        return Str(what, ": ", std::strerror(errno), ".");
    }

    // Creates a file beside `path` that no one else uses, with `mode`; -1 when none can be made.
    int CreateTemporary(const std::string &path, mode_t mode, std::string &temporary)
    {
        constexpr int attempts = 100;
        for (int i = 0; i < attempts; i++)
        {
            temporary = Str(path, ".tmp", getpid(), "-", i);
            int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0 || errno != EEXIST)
                return fd;
        }
        return -1;
    }

    Failure WriteAll(int fd, std::string_view contents)
    {
        while (!contents.empty())
        {
            ssize_t written = write(fd, contents.data(), contents.size());
            if (written < 0)
            {
                if (errno == EINTR)
                    continue;
                return SystemFailure("Unable to write the new contents");
            }
            contents.remove_prefix(std::size_t(written));
        }
        return {};
    }

    Failure TryReplace(const std::string &path, std::string_view contents)
    {
        struct stat old{};
        bool exists = stat(path.c_str(), &old) == 0;
        if (exists)
        {
            if (!S_ISREG(old.st_mode))
                return "It is not a regular file.";
            if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0)
                return "It is read-only.";
        }

        std::string temporary;
        int fd = CreateTemporary(path, exists ? old.st_mode & 07777 : 0666, temporary);
        if (fd < 0)
            return SystemFailure("Unable to create a temporary file");

        Failure failure = WriteAll(fd, contents);
        // The new file must be complete on the disk before it takes the old one's place.
        if (failure.empty() && exists && fchmod(fd, old.st_mode & 07777) != 0)
            failure = SystemFailure("Unable to give the new file the old one's permissions");
        if (failure.empty() && fsync(fd) != 0)
            failure = SystemFailure("Unable to flush the new file to the disk");
        if (close(fd) != 0 && failure.empty())
            failure = SystemFailure("Unable to close the new file");
        if (failure.empty() && std::rename(temporary.c_str(), path.c_str()) != 0)
            failure = SystemFailure("Unable to rename the new file over the old one");
        if (!failure.empty())
            unlink(temporary.c_str());
        return failure;
    }
}

void ReplaceFile(const std::string &path, std::string_view contents, bool *ok)
{
    Failure failure = TryReplace(path, contents);
    if (ok)
        *ok = failure.empty();
    else if (!failure.empty())
        Error("Unable to replace `", path, "`:\n", failure);
}
