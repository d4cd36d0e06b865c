// The data folder's one writer, and the read-only copy for a second headless run.
#include "app/DataFolderClaim.h"

#include <stdlib.h>

#include <filesystem>

#include "platform/SqlitePrefsBackend.h"

namespace app {

namespace fs = std::filesystem;

// With no copy made there is nothing to delete, and the lock is left to its own member's
// destructor. The error code overload keeps a failed deletion from throwing out of a destructor;
// the leftover folder is then silently left behind.
DataFolderClaim::~DataFolderClaim() {
    if (copyDir_.empty()) return;
    std::error_code ec;
    fs::remove_all(copyDir_, ec);
}

bool CopyDataFolder(const std::string& from, std::string& copy, std::string& error) {
    // `mkdtemp` overwrites the six X's in place, so it needs this writable string, which
    // afterwards holds the real path.
    std::string pattern = (fs::temp_directory_path() / "mergeboard-copy-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a temporary folder for the copy";
        return false;
    }
    // Set before anything is copied, so that after a later failure the caller still knows which
    // folder to remove.
    copy = pattern;
    fs::path source(from), target(copy);
    std::error_code ec;
    // A folder without a store is no error: the copy then simply starts without one.
    if (fs::exists(source / "prefs.db", ec) &&
        !platform::SqlitePrefsBackend::CopyStore((source / "prefs.db").string(),
                                                 (target / "prefs.db").string(), error))
        return false;
    for (const char* name : {"notifications.json", "in_app_review.json", "settings.json"}) {
        if (!fs::is_regular_file(source / name, ec)) continue;
        fs::copy_file(source / name, target / name, ec);
        if (ec) {
            error = "cannot copy " + (source / name).string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

int DataFolderClaim::Claim(Options& options, std::ostream& err) {
    std::string detail;
    switch (lock_.Acquire(options.dataDir, detail)) {
        case platform::DataFolderLock::Result::Owned:
            return 0;
        case platform::DataFolderLock::Result::Failed:
            // A file system without locks: play on unguarded, but say so.
            err << "mergeboard: " << detail
                << "; a second mergeboard on this data folder would not be stopped\n";
            return 0;
        case platform::DataFolderLock::Result::Busy:
            break;
    }
    std::string who =
        detail.empty() ? "another mergeboard" : "another mergeboard (process " + detail + ")";
    if (!options.copyIfOpen) {
        err << "mergeboard: the data folder " << options.dataDir << " is already open in " << who
            << "; only one game at a time can save there. Close the other one, or give this one "
               "another --data-dir (a headless run can pass --copy-if-open to play a copy that "
               "is never saved)\n";
        return kFolderInUseExit;
    }
    std::string error;
    // Passing `copyDir_` itself means a copy that fails halfway is still removed by the
    // destructor.
    if (!CopyDataFolder(options.dataDir, copyDir_, error)) {
        err << "mergeboard: the data folder " << options.dataDir << " is open in " << who
            << " and cannot be copied: " << error << '\n';
        return kFolderInUseExit;
    }
    err << "mergeboard: the data folder " << options.dataDir << " is open in " << who
        << "; playing a copy of its save that is never saved\n";
    // Redirected only after the message above has named the original folder; whatever reads
    // `options` from here on gets the copy.
    options.dataDir = copyDir_;
    return 0;
}

}  // namespace app
