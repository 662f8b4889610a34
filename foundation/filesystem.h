// Kinds, modification times and listings of files and folders, and folder trees with their newest time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The functions that can fail take an optional success flag: given, a failure sets it to false and returns an
// empty result; not given, a failure raises an `Error`.
namespace Filesystem
{
    // `other` is also what a path that can't be examined is.
    enum class ObjectKind {file, directory, other};

    struct ObjectInfo
    {
        ObjectKind kind = ObjectKind::other;
        // Seconds since the Unix epoch; 0 when the path can't be examined.
        std::int64_t modification_time = 0;
    };

    struct ObjectTree
    {
        // The root's name is the whole path given; a child's is its entry name.
        std::string name;
        // A child's path is its parent's path, "/" and its name (also when the parent's path ends in "/").
        std::string path;
        ObjectKind kind = ObjectKind::other;
        std::int64_t modification_time = 0;
        // The largest modification time of this node and of every node read beneath it.
        std::int64_t newest_time = 0;
        // In the order of the listing.
        std::vector<ObjectTree> children;
    };

    // Follows symbolic links.
    [[nodiscard]] ObjectInfo GetObjectInfo(const std::string &path, bool *ok = nullptr);
    // The entry names in the order of the listing, "." and ".." included when the system lists them.
    [[nodiscard]] std::vector<std::string> ListDirectory(const std::string &path, bool *ok = nullptr);
    // Reads `depth_limit` levels of children below the root (0 reads the root alone, a negative limit every level).
    // Only the root's failure is reported; an entry that can't be examined or listed stays in the tree without
    // children and times. Symbolically linked folders below the root are not entered, so links can't make the tree loop.
    [[nodiscard]] ObjectTree GetObjectTree(const std::string &path, int depth_limit, bool *ok = nullptr);
}
