#include "foundation/replace_file.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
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

    // Whether `entry` is the name of a temporary of a save of `file_name`: the file's name, ".tmp", a process id, "-"
    // and a number.
    [[nodiscard]] bool IsTemporaryName(const std::string &entry, const std::string &file_name)
    {
        const std::string prefix = file_name + ".tmp";
        if (!entry.starts_with(prefix))
            return false;
        const char *first = entry.data() + prefix.size(), *last = entry.data() + entry.size();
        pid_t pid = 0;
        auto [pid_end, pid_error] = std::from_chars(first, last, pid);
        if (pid_error != std::errc() || pid <= 0 || pid_end == last || *pid_end != '-')
            return false;
        unsigned number = 0;
        auto [number_end, number_error] = std::from_chars(pid_end + 1, last, number);
        return number_error == std::errc() && number_end == last;
    }

    // An open file, closed when this goes; closing drops its lock.
    class Descriptor
    {
        int fd = -1;

      public:
        explicit Descriptor(int fd) : fd(fd) {}
        Descriptor(Descriptor &&other) noexcept : fd(std::exchange(other.fd, -1)) {}
        Descriptor &operator=(Descriptor &&) = delete;
        ~Descriptor()
        {
            if (fd >= 0)
                close(fd);
        }

        [[nodiscard]] int Get() const {return fd;}
        [[nodiscard]] bool IsOpen() const {return fd >= 0;}
    };

    // A save holds an exclusive `flock` on its temporary from just after creating it until after the rename (or the
    // removal, when it fails). Such a lock belongs to the open file description, not to a process id, so it tells a
    // live save from a dead one whatever the pid namespaces: two games in different namespaces (sandboxes,
    // containers) sharing a folder each see the other's process id as gone, or as their own.
    //
    // The two races, and why neither loses a live save:
    // - A cleaner may open a temporary that its save has just created and not yet locked, lock it and remove it.
    //   So the save, once it holds the lock, checks that the path still names its file; if not, it lets that file
    //   go (it never removes a path it does not hold locked) and starts over with a new name. Once the check passes,
    //   nothing can take the file: a cleaner only removes what it holds locked.
    // - A cleaner may lock a file that another cleaner already removed, or that its save has renamed over the saved
    //   file, while a new temporary was created under the same name. So a cleaner removes the path only while it
    //   names the very file it holds locked; the name can't change in between, since no one else removes or renames
    //   a temporary without holding its lock.

    // Takes the lock of `fd` if no one holds it; true once it is held. A file system that offers no locks at all
    // (an error other than "held") counts as locked: there no cleaner can take the lock either, so none removes it.
    [[nodiscard]] bool LockAtOnce(int fd)
    {
        return flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    }

    // Whether `path` still names the file open as `fd` (a temporary that a cleaner removed has no link left).
    [[nodiscard]] bool StillNamedBy(int fd, const std::string &path)
    {
        struct stat opened{}, named{};
        return fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 && opened.st_nlink > 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    }

    // Opens `path` only to take its lock, for reading or else for writing, whichever the permissions allow (a file
    // opened for neither can't be locked); never through a symbolic link, and without waiting, should it be a FIFO.
    [[nodiscard]] int OpenToLock(const std::string &path)
    {
        constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        const int fd = open(path.c_str(), O_RDONLY | flags);
        return fd < 0 && errno == EACCES ? open(path.c_str(), O_WRONLY | flags) : fd;
    }

    // Removes the temporary `path` if no save holds it locked: one that a killed save left behind, by any process.
    // One that can't be opened is kept: a cleaner that can't tell never removes.
    void RemoveIfUnused(const std::string &path)
    {
        const Descriptor file(OpenToLock(path));
        struct stat info{};
        if (file.IsOpen() && fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode) &&
            flock(file.Get(), LOCK_EX | LOCK_NB) == 0 && StillNamedBy(file.Get(), path))
            unlink(path.c_str());
    }

    // Removes the temporaries that saves of `path` left behind when their process was killed in the middle; those
    // that a save holds locked are in use.
    void RemoveStaleTemporaries(const std::filesystem::path &path)
    {
        const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
        const std::string file_name = path.filename().string();
        bool ok = false;
        for (const std::string &entry : Filesystem::ListDirectory(folder, &ok))
        {
            if (IsTemporaryName(entry, file_name))
                RemoveIfUnused((std::filesystem::path(folder) / entry).string());
        }
    }

    // Creates a file beside `path` that no one else uses, with `mode`, and locks it; not open when none can be made.
    // The process id in the name keeps the names of saves in one pid namespace apart, and creating it only when
    // no file has the name keeps apart those of namespaces whose processes have the same id.
    Descriptor CreateTemporary(const std::string &path, mode_t mode, std::string &temporary)
    {
        constexpr int attempts = 100;
        for (int i = 0; i < attempts; i++)
        {
            temporary = TemporaryName(path, getpid(), i);
            Descriptor file(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
            if (!file.IsOpen() && errno != EEXIST)
                return file;
            if (file.IsOpen() && LockAtOnce(file.Get()) && StillNamedBy(file.Get(), temporary))
                return file;
            // The name was taken, or a cleaner took the file before the lock and removes it (or has): another name.
        }
        errno = EEXIST;
        return Descriptor(-1);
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
        // Closed at the end, as closing drops the lock that keeps cleaners away: it must last until the file has
        // taken the old one's place or is gone. Once renamed, the file is the saved one, so a failure to close can't
        // undo the save; and the flush has already reported any failure to write.
        const Descriptor file = CreateTemporary(path, exists ? old.st_mode & 07777 : 0666, temporary);
        if (!file.IsOpen())
            return SystemFailure("Unable to create a temporary file");
        const int fd = file.Get();

        Failure failure = WriteAll(fd, contents);
        // The new file must be complete on the disk before it takes the old one's place.
        if (failure.empty() && exists && fchmod(fd, old.st_mode & 07777) != 0)
            failure = SystemFailure("Unable to give the new file the old one's permissions");
        if (failure.empty() && fsync(fd) != 0)
            failure = SystemFailure("Unable to flush the new file to the disk");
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
