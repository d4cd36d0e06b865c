// The desktop preference store: one SQLite file in WAL mode with a single table
// prefs(key, type, value). A Save is one transaction, synced before it returns, so a value saved
// survives the process being killed right after.
//
// A file that cannot be opened or read (not a database, corrupt, a different schema) is moved
// aside to "<file>.corrupt-<unix time>" with its -wal and -shm files, the error is logged with
// both paths, and a fresh store starts at the original path. The folder is created if missing.
#pragma once

#include <string>

#include "engine/prefs/PrefsBackend.h"

struct sqlite3;

namespace engine {

class SqlitePrefsBackend : public PrefsBackend {
public:
    explicit SqlitePrefsBackend(std::string path);
    ~SqlitePrefsBackend() override;
    SqlitePrefsBackend(const SqlitePrefsBackend&) = delete;
    SqlitePrefsBackend& operator=(const SqlitePrefsBackend&) = delete;

    std::vector<PrefEntry> Load() override;
    bool Write(const PrefBatch& batch, std::string& error) override;

    const std::string& path() const { return path_; }
    // False only when not even a fresh store could be made (say, a read-only folder); writes
    // then fail and Preferences keeps the values in memory.
    bool isOpen() const { return db_ != nullptr; }

private:
    bool Open(std::string& error);
    void Close();
    bool OpenOrReplace(std::string& error);
    bool MoveAside(const std::string& reason);
    bool ReadAll(std::vector<PrefEntry>& out, std::string& error);

    std::string path_;
    sqlite3* db_ = nullptr;
};

}  // namespace engine
