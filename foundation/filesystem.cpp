/*
 * Builds the Filesystem calls on POSIX stat, lstat and directory listing. ReadStatus and
 * ListDirectory share one failure rule. Given a flag, they clear it, return an empty result on
 * failure and set it only on success; without a flag, they raise an Error. GetObjectTree recurses
 * through ReadTree and folds each descendant's time into newest_time on the way back up.
 */
#include "foundation/filesystem.h"

#include <memory>

#include <dirent.h>
#include <sys/stat.h>

#include "foundation/error.h"

namespace Filesystem
{
    namespace
    {
        // The status of `path` (following links), or false; raises instead when no flag is given.
        bool ReadStatus(const std::string &path, bool *ok, ObjectInfo &info)
        {
            // The flag is cleared first, so every early return leaves it false.
            if (ok)
                *ok = false;
            struct stat status{};
            if (stat(path.c_str(), &status) != 0)
            {
                if (!ok)
                    Error("Unable to access file or directory `", path, "`.");
                return false;
            }
            // Anything that is neither a regular file nor a folder counts as other. stat follows
            // links, so a link to a folder is a directory.
            info.kind = S_ISREG(status.st_mode) ? ObjectKind::file : S_ISDIR(status.st_mode) ? ObjectKind::directory : ObjectKind::other;
            info.modification_time = status.st_mtime;
            if (ok)
                *ok = true;
            return true;
        }

        struct DirectoryCloser
        {
            void operator()(DIR *dir) const {closedir(dir);}
        };

        bool IsSymbolicLink(const std::string &path)
        {
            struct stat status{};
            return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
        }

        ObjectTree ReadTree(std::string name, std::string path, int depth_limit, bool is_root, bool *ok)
        {
            ObjectTree ret;
            ret.name = std::move(name);
            ret.path = std::move(path);

            ObjectInfo info;
            if (!ReadStatus(ret.path, ok, info))
                return ret;
            ret.kind = info.kind;
            ret.modification_time = info.modification_time;
            ret.newest_time = info.modification_time;

            // A negative limit only moves further from 0 as it is decremented, so it reads every
            // level. Below the root, lstat detects linked folders, and they are kept without being
            // entered.
            if (depth_limit == 0 || ret.kind != ObjectKind::directory || (!is_root && IsSymbolicLink(ret.path)))
                return ret;

            bool listed = false;
            for (std::string &entry : ListDirectory(ret.path, &listed))
            {
                if (entry == "." || entry == "..")
                    continue;
                // With a flag given, a child that can't be examined comes back as a bare node with
                // kind other and zero times instead of raising.
                bool child_ok = false;
                std::string child_path = ret.path + "/" + entry;
                ObjectTree child = ReadTree(std::move(entry), std::move(child_path), depth_limit - 1, false, &child_ok);
                if (child.newest_time > ret.newest_time)
                    ret.newest_time = child.newest_time;
                ret.children.push_back(std::move(child));
            }
            return ret;
        }
    }

    ObjectInfo GetObjectInfo(const std::string &path, bool *ok)
    {
        ObjectInfo ret;
        if (!ReadStatus(path, ok, ret))
            return {};
        return ret;
    }

    std::vector<std::string> ListDirectory(const std::string &path, bool *ok)
    {
        if (ok)
            *ok = false;
        // DirectoryCloser calls closedir on every return, including when emplace_back throws.
        std::unique_ptr<DIR, DirectoryCloser> dir(opendir(path.c_str()));
        if (!dir)
        {
            if (!ok)
                Error("Unable to access directory `", path, "`.");
            return {};
        }
        std::vector<std::string> ret;
        while (const dirent *entry = readdir(dir.get()))
            ret.emplace_back(entry->d_name);
        if (ok)
            *ok = true;
        return ret;
    }

    ObjectTree GetObjectTree(const std::string &path, int depth_limit, bool *ok)
    {
        return ReadTree(path, path, depth_limit, true, ok);
    }
}
