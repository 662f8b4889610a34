// FolderLock: an exclusive lock on a folder, held by one process at a time, for a step that reads a file in the folder
// and replaces it (a file replaced by renaming can't carry the lock itself: each replacement is another file).
#pragma once

#include <chrono>
#include <string>

// An exclusive `flock` on the folder, taken when this is made and dropped when it goes. The lock belongs to the open
// folder, not to a process id, so processes take turns whatever pid namespaces they run in and whichever bind mounts
// show them the folder. A folder that can't be opened, or whose file system has no locks, is treated as locked:
// there nothing can be taken in turns, and the caller goes on as it would alone.
class FolderLock
{
    int fd = -1;
    bool timed_out = false;

  public:
    // Waits up to `longest_wait` while another holds the lock (zero: takes it only if it is free).
    FolderLock(const std::string &folder, std::chrono::milliseconds longest_wait);
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    ~FolderLock();

    // Whether another kept the lock for the whole wait, so this does not hold it and the caller must give up.
    [[nodiscard]] bool TimedOut() const {return timed_out;}
};
