// Who may write the data folder. A start takes the folder's lock (platform/DataFolderLock.h);
// when another process holds it, the start is refused with kFolderInUseExit, or, for a headless
// run given --copy-if-open, goes on in a temporary copy of the folder's save that is removed at
// the end and never written back.
#pragma once

#include <ostream>
#include <string>

#include "app/Options.h"
#include "platform/DataFolderLock.h"

namespace app {

// The exit code of a start refused because another process has the data folder open.
inline constexpr int kFolderInUseExit = 3;

class DataFolderClaim {
public:
    DataFolderClaim() = default;
    ~DataFolderClaim();
    DataFolderClaim(const DataFolderClaim&) = delete;
    DataFolderClaim& operator=(const DataFolderClaim&) = delete;

    // Takes `options.dataDir` for this process, or points it at a copy. Returns 0 to go on, or
    // the exit code after saying why on `err`.
    int Claim(Options& options, std::ostream& err);
    bool playingACopy() const { return !copyDir_.empty(); }

private:
    platform::DataFolderLock lock_;
    std::string copyDir_;  // the temporary copy, removed with the claim
};

// Copies what a game reads from `from` (its store, records and settings) into a new temporary
// folder; its path in `copy`. False with the reason.
bool CopyDataFolder(const std::string& from, std::string& copy, std::string& error);

}  // namespace app
