#include "foundation/replace_file.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/error.h"
#include "foundation/filesystem.h"

namespace
{
    // Why the replacement failed, or empty when it succeeded.
    using Failure = std::string;

    Failure SystemFailure(const char *what, int error_code = errno)
    {
        return Str(what, ": ", std::strerror(error_code), ".");
    }

    // As many links as the system itself follows in one path.
    constexpr int link_limit = 40;

    // The file that `path` finally names, its symbolic links followed as opening it would follow them: the new
    // contents go to the link's target, and the link stays a link. A path that names nothing yet is itself.
    [[nodiscard]] std::filesystem::path FollowLinks(std::filesystem::path path, std::error_code &error)
    {
        for (int i = 0; i < link_limit; i++)
        {
            if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)))
            {
                error.clear();
                return path;
            }
            std::filesystem::path target = std::filesystem::read_symlink(path, error);
            if (error)
                return path;
            path = target.is_absolute() ? target : path.parent_path() / target;
        }
        error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
        return path;
    }

    // The temporary of a save is named after the file, ".tmp", the saving process's id, "-" and a number.
    [[nodiscard]] std::string TemporaryName(const std::string &path, pid_t pid, int number)
    {
        return Str(path, ".tmp", pid, "-", number);
    }

    // The process id in the name of a temporary of a save of `file_name`, or none when it is no such name.
    [[nodiscard]] std::optional<pid_t> TemporaryOwner(const std::string &entry, const std::string &file_name)
    {
        const std::string prefix = file_name + ".tmp";
        if (!entry.starts_with(prefix))
            return std::nullopt;
        const char *first = entry.data() + prefix.size(), *last = entry.data() + entry.size();
        pid_t pid = 0;
        auto [pid_end, pid_error] = std::from_chars(first, last, pid);
        if (pid_error != std::errc() || pid <= 0 || pid_end == last || *pid_end != '-')
            return std::nullopt;
        unsigned number = 0;
        auto [number_end, number_error] = std::from_chars(pid_end + 1, last, number);
        if (number_error != std::errc() || number_end != last)
            return std::nullopt;
        return pid;
    }

    // Removes the temporaries that saves of `path` left behind when their process was killed in the middle; those
    // of processes that still run may be in use.
    void RemoveStaleTemporaries(const std::filesystem::path &path)
    {
        const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
        const std::string file_name = path.filename().string();
        bool ok = false;
        for (const std::string &entry : Filesystem::ListDirectory(folder, &ok))
        {
            std::optional<pid_t> owner = TemporaryOwner(entry, file_name);
            if (owner && kill(*owner, 0) != 0 && errno == ESRCH)
                unlink((std::filesystem::path(folder) / entry).c_str());
        }
    }

    // Creates a file beside `path` that no one else uses, with `mode`; -1 when none can be made.
    int CreateTemporary(const std::string &path, mode_t mode, std::string &temporary)
    {
        constexpr int attempts = 100;
        for (int i = 0; i < attempts; i++)
        {
            temporary = TemporaryName(path, getpid(), i);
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

    Failure TryReplace(const std::string &given_path, std::string_view contents)
    {
        std::error_code link_error;
        const std::filesystem::path followed = FollowLinks(given_path, link_error);
        if (link_error)
            return SystemFailure("Unable to follow its symbolic links", link_error.value());
        const std::string path = followed.string();

        struct stat old{};
        bool exists = stat(path.c_str(), &old) == 0;
        if (exists)
        {
            if (!S_ISREG(old.st_mode))
                return "It is not a regular file.";
            if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0)
                return "It is read-only.";
        }

        RemoveStaleTemporaries(followed);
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
