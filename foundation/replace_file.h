// ReplaceFile: rewrites a whole file so that it ends up either fully replaced or exactly as it was, never half-written.
#pragma once

#include <string>
#include <string_view>

// Writes `contents` into a new file in the same folder, flushes it to the disk, closes it and renames it over `path`;
// on any failure the new file is removed and `path` is left as it was. A `path` that is not a regular file, or whose
// permissions let no one write it, is left alone too: a read-only file stays read-only even for the superuser.
// A symbolic link stays in place and its target is replaced, in the target's folder. The replacement keeps the old
// file's permissions. The new file is named after the file, ".tmp", the process id, "-" and a number; such files
// that a killed process left behind are removed by the next replacement of the same file. Given `ok`, a failure
// sets it to false; not given, a failure raises an `Error`.
void ReplaceFile(const std::string &path, std::string_view contents, bool *ok = nullptr);
