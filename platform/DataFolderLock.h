// One process writes a data folder at a time. The owner holds an exclusive lock on
// "<folder>/mergeboard.lock" (flock) for as long as it runs; the kernel drops the lock when the
// process ends in any way, a kill included, so a folder is never left locked by a dead game.
// The file also names the owner's process id, for the message another start prints.
//
//   platform::DataFolderLock lock;
//   if (lock.Acquire(dir, owner) == platform::DataFolderLock::Result::Busy) ...
#pragma once

#include <string>

namespace platform {

class DataFolderLock {
public:
    enum class Result {
        Owned,   // this process now owns the folder
        Busy,    // another process does; `detail` is its process id as text, if known
        Failed,  // the lock cannot be taken at all (a file system without locks); `detail` why
    };

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    Result Acquire(const std::string& folder, std::string& detail);
    bool owned() const { return fd_ >= 0; }

    static constexpr const char* kFileName = "mergeboard.lock";

private:
    int fd_ = -1;
};

}  // namespace platform
