// ReplaceFile: rewrites a whole file so that it ends up either fully replaced or exactly as it was, never half-written.
#pragma once

#include <string>
#include <string_view>

// Writes `contents` into a new file in the same folder, flushes it to the disk and renames it over `path`;
// on any failure the new file is removed and `path` is left as it was. A `path` that is not a regular file, or whose
// permissions let no one write it, is left alone too: a read-only file stays read-only even for the superuser.
// A symbolic link stays in place and its target is replaced, in the target's folder. The replacement keeps the old
// file's permissions. The new file is named after the file, ".tmp", the process id, "-" and a number, and is held
// under an exclusive `flock` until it has been renamed or removed. Such files that no one holds locked, as those a
// killed process left behind, are removed by the next replacement of the same file, whatever process id their name
// has: so a process never removes the new file of one that still runs, even where the two can't see each other's
// process ids (as in separate pid namespaces sharing a folder). Given `ok`, a failure sets it to false; not given, a
// failure raises an `Error`.
void ReplaceFile(const std::string &path, std::string_view contents, bool *ok = nullptr);
