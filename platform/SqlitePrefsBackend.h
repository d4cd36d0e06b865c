// The desktop preference store: one SQLite file in WAL mode (synchronous=NORMAL) with a single
// table prefs(key, type, value). A write is one transaction; once it returns, the values survive
// the process being killed right after. Each written key is read back before the commit.
//
// A store that cannot be used is moved aside to "<file>.corrupt-<unix time>" with its -wal and
// -shm paths, the error is logged once with both paths, and a fresh store starts at the original
// path: a file that is not a database, corrupt, of a different schema, that opens read-only,
// whose index fails the integrity check, whose -wal or -shm path is not a file, or whose write
// fails or does not read back. Whatever rows can still be read (or, after a failed write, every
// value in memory) go into the fresh store. The folder is created if missing.
#pragma once

#include <string>

#include "engine/prefs/PrefsBackend.h"

struct sqlite3;

namespace platform {

class SqlitePrefsBackend : public engine::PrefsBackend {
public:
    explicit SqlitePrefsBackend(std::string path);
    ~SqlitePrefsBackend() override;
    SqlitePrefsBackend(const SqlitePrefsBackend&) = delete;
    SqlitePrefsBackend& operator=(const SqlitePrefsBackend&) = delete;

    std::vector<engine::PrefEntry> Load() override;
    bool Write(const engine::PrefBatch& batch, std::string& error) override;
    bool Replace(const std::vector<engine::PrefEntry>& all, std::string& error) override;

    // A consistent copy of the store at `from` (another process may be writing it) into a new
    // file `to`, read without writing anything beside `from`. False with the reason.
    static bool CopyStore(const std::string& from, const std::string& to, std::string& error);

    const std::string& path() const { return path_; }
    // False only when not even a fresh store could be made (say, a read-only folder); writes
    // then fail and Preferences keeps the values in memory.
    bool isOpen() const { return db_ != nullptr; }

private:
    bool Open(std::string& error);
    // The steps of Open, in order; each closes the connection and says why when it fails.
    bool CheckFilesBeforeOpening(std::string& error);
    bool OpenConnection(std::string& error);
    bool CheckItIsOurs(bool& fresh, std::string& error);
    bool CheckWritable(bool fresh, std::string& error);
    bool Configure(bool fresh, std::string& error);
    bool Fail(const std::string& what, std::string& error);
    void Close();
    bool OpenOrReplace(std::string& error);
    bool MoveAside(std::string& aside, std::string& error);
    // Moves the store aside and starts a fresh one holding `rows` (or, with `readAside`, the
    // rows still readable in the moved file); reports the outcome once.
    bool ReplaceWith(std::vector<engine::PrefEntry> rows, const std::string& reason,
                     const char* holding, bool readAside = false);
    bool ReadAll(sqlite3* db, std::vector<engine::PrefEntry>& out, std::string& error,
                 bool scanTable = false);
    void SalvageFrom(const std::string& path);
    bool WriteBatch(const engine::PrefBatch& batch, std::string& error);
    bool ReadsBack(const engine::PrefBatch& batch, std::string& error);

    std::string path_;
    sqlite3* db_ = nullptr;
    // Rows read from a faulty store before it was moved aside, for the fresh store.
    std::vector<engine::PrefEntry> salvaged_;
    bool salvageOnMove_ = false;  // the fault leaves the rows readable
    bool salvageAside_ = false;   // read them from the moved file (its log paths were bad)
    int lastWriteCode_ = 0;
    std::string lastWriteError_;
};

}  // namespace platform
