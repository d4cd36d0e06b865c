// SQLite backend of the preference store. Floats are stored as their 32-bit pattern in an
// INTEGER, because SQLite turns a NaN REAL into NULL and may not keep -0.0; this reads back
// bit-exact. Types are stored as text ("int", "float", "string") so the file reads plainly.
#include "platform/SqlitePrefsBackend.h"

#include <sqlite3.h>

#include <bit>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include "engine/log/Log.h"

namespace platform {

namespace fs = std::filesystem;
using engine::Log;
using engine::PrefBatch;
using engine::PrefEntry;
using engine::PrefTypeName;

namespace {

constexpr int kSchemaVersion = 1;

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

Stmt Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return nullptr;
    }
    return Stmt(s);
}

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The first column of the first row as text; false when the statement fails.
bool QueryText(sqlite3* db, const char* sql, std::string& out) {
    Stmt s = Prepare(db, sql);
    if (!s) return false;
    int rc = sqlite3_step(s.get());
    if (rc == SQLITE_DONE) {
        out.clear();
        return true;
    }
    if (rc != SQLITE_ROW) return false;
    const unsigned char* text = sqlite3_column_text(s.get(), 0);
    out = text ? reinterpret_cast<const char*>(text) : "";
    return true;
}

std::string ColumnString(sqlite3_stmt* s, int column) {
    const void* data = sqlite3_column_blob(s, column);
    int size = sqlite3_column_bytes(s, column);
    return data ? std::string(static_cast<const char*>(data), size) : std::string();
}

void BindText(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// True for a missing or empty file too: SQLite makes those a new database. Checked before
// SQLite opens the file, because SQLite deletes a log file it finds beside a file it cannot use.
bool HasDatabaseHeader(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec) || fs::file_size(path, ec) == 0) return true;
    static const char kHeader[16] = "SQLite format 3";  // with its terminating zero
    char head[16] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(head, sizeof head);
    return in.gcount() == sizeof head && std::memcmp(head, kHeader, sizeof head) == 0;
}

// A path as an SQLite URI (file:...), so the moved file can be opened immutable: read as it is,
// its log ignored and nothing created beside it.
std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[static_cast<unsigned char>(c) >> 4];
            uri += kHex[static_cast<unsigned char>(c) & 15];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

bool ExistsAsAnything(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// A failure that is not the store's own: moving the store aside would not help.
bool IsPassingFailure(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_FULL ||
           primary == SQLITE_NOMEM || primary == SQLITE_INTERRUPT;
}

}  // namespace

SqlitePrefsBackend::SqlitePrefsBackend(std::string path) : path_(std::move(path)) {
    std::string error;
    if (!OpenOrReplace(error))
        Log::Error("Preferences: " + error + "; values are kept in memory until a Save succeeds");
}

SqlitePrefsBackend::~SqlitePrefsBackend() {
    Close();
}

void SqlitePrefsBackend::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqlitePrefsBackend::Open(std::string& error) {
    Close();
    error.clear();
    salvageOnMove_ = salvageAside_ = false;
    if (!CheckFilesBeforeOpening(error) || !OpenConnection(error)) return false;
    bool fresh = false;
    if (!CheckItIsOurs(fresh, error) || !CheckWritable(fresh, error)) return false;
    return Configure(fresh, error);
}

bool SqlitePrefsBackend::CheckFilesBeforeOpening(std::string& error) {
    // SQLite would fail on them later, or worse, use them.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ec;
        fs::file_status status = fs::symlink_status(path_ + suffix, ec);
        if (fs::exists(status) && !fs::is_regular_file(status)) {
            error = std::string("its ") + suffix + " path is not a file";
            salvageAside_ = true;
            return false;
        }
    }
    if (!HasDatabaseHeader(path_)) {
        error = "not a database";
        return false;
    }
    return true;
}

bool SqlitePrefsBackend::OpenConnection(std::string& error) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_ = db;
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        Close();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // Until the file is known to be ours, closing must not fold its log into it and delete
    // the log: a store moved aside keeps both as they were.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return true;
}

bool SqlitePrefsBackend::Fail(const std::string& what, std::string& error) {
    error = what + ": " + sqlite3_errmsg(db_);
    Close();
    return false;
}

bool SqlitePrefsBackend::CheckItIsOurs(bool& fresh, std::string& error) {
    // Only reads until the file is known to be ours, so another program's database is moved
    // aside exactly as it was. The first read of a file that is not a database fails here.
    std::string check;
    if (!QueryText(db_, "PRAGMA quick_check", check)) return Fail("cannot read it", error);
    if (check != "ok") {
        error = "integrity check: " + check;
        Close();
        return false;
    }
    std::string version, tables, ours;
    if (!QueryText(db_, "PRAGMA user_version", version) ||
        !QueryText(db_, "SELECT count(*) FROM sqlite_master WHERE type='table'", tables) ||
        !QueryText(db_, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='prefs'",
                   ours))
        return Fail("cannot read the schema", error);
    fresh = ours == "0" && tables == "0" && version == "0";
    if (fresh) return true;
    if (ours == "0") {
        error = "a database without a prefs table";
    } else if (version != std::to_string(kSchemaVersion)) {
        error = "schema version " + version + ", expected " + std::to_string(kSchemaVersion);
    } else if (!Prepare(db_, "SELECT key, type, value FROM prefs LIMIT 0")) {
        error = "the prefs table has other columns";
    }
    if (error.empty()) return true;
    Close();
    return false;
}

bool SqlitePrefsBackend::CheckWritable(bool fresh, std::string& error) {
    // Faults that leave the rows readable: keep them for the fresh store. quick_check does not
    // compare an index with its table; integrity_check does (a small store takes well under a
    // millisecond, once per start).
    std::string check;
    if (sqlite3_db_readonly(db_, "main") == 1) {
        error = "it opens read-only";
    } else if (!fresh) {
        if (!QueryText(db_, "PRAGMA integrity_check", check)) return Fail("cannot check it", error);
        if (check != "ok") error = "integrity check: " + check;
    }
    if (error.empty()) return true;
    std::string readError;
    salvaged_.clear();
    if (!fresh) ReadAll(db_, salvaged_, readError, true);
    salvageOnMove_ = true;
    Close();
    return false;
}

bool SqlitePrefsBackend::Configure(bool fresh, std::string& error) {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // A fresh store's first writes (the switch to WAL, the table) are made without syncs: a
    // kill cannot lose what the system has been handed, and in WAL mode at NORMAL nothing is
    // synced before the first checkpoint anyway, which then syncs these writes too. On a busy
    // disk those syncs were most of a first start.
    if (fresh && !Exec(db_, "PRAGMA synchronous=OFF"))
        return Fail("cannot set synchronous mode", error);
    std::string mode;
    if (!QueryText(db_, "PRAGMA journal_mode=WAL", mode)) return Fail("cannot set WAL mode", error);
    if (mode != "wal")
        Log::Warning("Preferences: '" + path_ + "' runs in journal mode '" + mode +
                     "' instead of WAL");
    // In WAL mode NORMAL syncs at checkpoints only: a commit is in the log once it returns, so
    // it survives a kill (not always a power cut), and a frame's commit stays cheap.
    if (fresh && !Exec(db_,
                       "BEGIN IMMEDIATE;"
                       "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
                       "value);"
                       "PRAGMA user_version=1;"
                       "COMMIT;"))
        return Fail("cannot create the prefs table", error);
    if (!Exec(db_, "PRAGMA synchronous=NORMAL")) return Fail("cannot set synchronous mode", error);
    return true;
}

bool SqlitePrefsBackend::MoveAside(std::string& aside, std::string& error) {
    Close();
    std::string base =
        path_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    aside = base;
    // Never overwrite an earlier store moved aside in the same second.
    for (int n = 2; ExistsAsAnything(aside) || ExistsAsAnything(aside + "-wal") ||
                    ExistsAsAnything(aside + "-shm");
         ++n)
        aside = base + "-" + std::to_string(n);
    std::error_code ec;
    if (ExistsAsAnything(path_)) {
        fs::rename(path_, aside, ec);
        if (ec) {
            error = "cannot move it to '" + aside + "': " + ec.message();
            return false;
        }
    }
    // The log paths go with it: left here they would be replayed into the fresh store, or
    // block it.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string from = path_ + suffix;
        if (!ExistsAsAnything(from)) continue;
        fs::rename(from, aside + suffix, ec);
        if (ec) fs::remove_all(from, ec);  // of no use without the main file
        if (ExistsAsAnything(from)) {
            error = "cannot move '" + from + "' out of the way";
            return false;
        }
    }
    return true;
}

void SqlitePrefsBackend::SalvageFrom(const std::string& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(FileUri(path).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                             nullptr);
    std::string error;
    if (rc == SQLITE_OK) ReadAll(db, salvaged_, error, true);
    sqlite3_close_v2(db);
}

bool SqlitePrefsBackend::ReplaceWith(std::vector<PrefEntry> rows, const std::string& reason,
                                     const char* holding, bool readAside) {
    std::string aside, error;
    auto report = [&](const std::string& outcome) {
        Log::Error("Preferences: the store '" + path_ + "' cannot be used (" + reason + ")" +
                   outcome);
    };
    if (!MoveAside(aside, error)) {
        report(" and " + error);
        return false;
    }
    if (readAside) {
        // Its log paths were bad, so the main file alone holds the rows; read it once moved.
        salvaged_.clear();
        SalvageFrom(aside);
        rows = std::move(salvaged_);
        salvaged_.clear();
    }
    if (!Open(error)) {
        report("; moved it to '" + aside + "' but cannot start a fresh store: " + error);
        return false;
    }
    PrefBatch batch;
    batch.clearAll = true;
    batch.sets = std::move(rows);
    if (!batch.sets.empty() && !WriteBatch(batch, error)) {
        report("; moved it to '" + aside + "' but the fresh store refused its values: " + error);
        return false;
    }
    report("; moved it to '" + aside + "' and started a fresh store holding " +
           std::to_string(batch.sets.size()) + " " + holding);
    return true;
}

bool SqlitePrefsBackend::OpenOrReplace(std::string& error) {
    std::error_code ec;
    fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    salvaged_.clear();
    if (Open(error)) return true;
    if (!ExistsAsAnything(path_) && !salvageAside_) {
        error = "cannot create the store '" + path_ + "': " + error;
        return false;
    }
    std::vector<PrefEntry> rows;
    if (salvageOnMove_) rows = std::move(salvaged_);
    salvaged_.clear();
    if (ReplaceWith(std::move(rows), error, "values it still had", salvageAside_)) return true;
    error = "cannot create the store '" + path_ + "'";
    return false;
}

bool SqlitePrefsBackend::ReadAll(sqlite3* db, std::vector<PrefEntry>& out, std::string& error,
                                 bool scanTable) {
    // Scanning the table itself does not trust an index that may be damaged.
    Stmt s = Prepare(db, scanTable ? "SELECT key, type, value FROM prefs NOT INDEXED"
                                   : "SELECT key, type, value FROM prefs ORDER BY key");
    if (!s) {
        error = sqlite3_errmsg(db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        std::string key = ColumnString(s.get(), 0);
        std::string type = ColumnString(s.get(), 1);
        int valueType = sqlite3_column_type(s.get(), 2);
        sqlite3_int64 n = sqlite3_column_int64(s.get(), 2);
        if (type == "int" && valueType == SQLITE_INTEGER &&
            n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max()) {
            out.push_back({std::move(key), static_cast<int32_t>(n)});
        } else if (type == "float" && valueType == SQLITE_INTEGER && n >= 0 &&
                   n <= std::numeric_limits<uint32_t>::max()) {
            out.push_back({std::move(key), std::bit_cast<float>(static_cast<uint32_t>(n))});
        } else if (type == "string" && (valueType == SQLITE_TEXT || valueType == SQLITE_BLOB)) {
            std::string value = ColumnString(s.get(), 2);
            out.push_back({std::move(key), std::move(value)});
        } else {
            // One bad row costs only itself; it stays in the file untouched.
            Log::Error("Preferences: skipping stored key '" + key + "' in '" + path_ + "': type '" +
                       type + "' with a value that does not fit it");
        }
    }
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

std::vector<PrefEntry> SqlitePrefsBackend::Load() {
    if (!db_) return {};
    std::vector<PrefEntry> out;
    std::string error;
    if (ReadAll(db_, out, error)) return out;
    // Rows read before the failure go into the fresh store.
    if (ReplaceWith(out, error, "values it still had")) return out;
    Log::Error("Preferences: values are kept in memory until a Save succeeds");
    return out;
}

bool SqlitePrefsBackend::WriteBatch(const PrefBatch& batch, std::string& error) {
    auto fail = [&] {
        lastWriteCode_ = sqlite3_extended_errcode(db_);
        error = std::string(sqlite3_errmsg(db_)) + " in '" + path_ + "'";
        if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
        return false;
    };
    if (!Exec(db_, "BEGIN IMMEDIATE")) return fail();
    if (batch.clearAll && !Exec(db_, "DELETE FROM prefs")) return fail();
    if (!batch.deletes.empty()) {
        Stmt del = Prepare(db_, "DELETE FROM prefs WHERE key = ?1");
        if (!del) return fail();
        for (const std::string& key : batch.deletes) {
            BindText(del.get(), 1, key);
            if (sqlite3_step(del.get()) != SQLITE_DONE) return fail();
            sqlite3_reset(del.get());
        }
    }
    if (!batch.sets.empty()) {
        Stmt put =
            Prepare(db_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)");
        if (!put) return fail();
        for (const PrefEntry& e : batch.sets) {
            BindText(put.get(), 1, e.key);
            BindText(put.get(), 2, PrefTypeName(e.type()));
            if (const int32_t* i = std::get_if<int32_t>(&e.value)) {
                sqlite3_bind_int64(put.get(), 3, *i);
            } else if (const float* f = std::get_if<float>(&e.value)) {
                sqlite3_bind_int64(put.get(), 3, std::bit_cast<uint32_t>(*f));
            } else {
                BindText(put.get(), 3, std::get<std::string>(e.value));
            }
            if (sqlite3_step(put.get()) != SQLITE_DONE) return fail();
            sqlite3_reset(put.get());
        }
    }
    if (!ReadsBack(batch, error)) {
        lastWriteCode_ = SQLITE_CORRUPT;
        Exec(db_, "ROLLBACK");
        return false;
    }
    if (!Exec(db_, "COMMIT")) return fail();
    lastWriteCode_ = SQLITE_OK;
    return true;
}

bool SqlitePrefsBackend::ReadsBack(const PrefBatch& batch, std::string& error) {
    Stmt get = Prepare(db_, "SELECT type, value FROM prefs WHERE key = ?1");
    if (!get) {
        error = std::string(sqlite3_errmsg(db_)) + " in '" + path_ + "'";
        return false;
    }
    auto mismatch = [&](const std::string& key) {
        error = "the key '" + key + "' does not read back as written in '" + path_ + "'";
        return false;
    };
    for (const PrefEntry& e : batch.sets) {
        BindText(get.get(), 1, e.key);
        bool same = sqlite3_step(get.get()) == SQLITE_ROW &&
                    ColumnString(get.get(), 0) == PrefTypeName(e.type());
        if (same) {
            int valueType = sqlite3_column_type(get.get(), 1);
            sqlite3_int64 n = sqlite3_column_int64(get.get(), 1);
            if (const int32_t* i = std::get_if<int32_t>(&e.value)) {
                same = valueType == SQLITE_INTEGER && n == *i;
            } else if (const float* f = std::get_if<float>(&e.value)) {
                same = valueType == SQLITE_INTEGER && n == std::bit_cast<uint32_t>(*f);
            } else {
                same = (valueType == SQLITE_TEXT || valueType == SQLITE_BLOB) &&
                       ColumnString(get.get(), 1) == std::get<std::string>(e.value);
            }
        }
        sqlite3_reset(get.get());
        if (!same) return mismatch(e.key);
    }
    for (const std::string& key : batch.deletes) {
        BindText(get.get(), 1, key);
        bool gone = sqlite3_step(get.get()) == SQLITE_DONE;
        sqlite3_reset(get.get());
        if (!gone) return mismatch(key);
    }
    return true;
}

bool SqlitePrefsBackend::Write(const PrefBatch& batch, std::string& error) {
    // The folder may have become writable since the store was opened.
    if (!db_ && !OpenOrReplace(error)) {
        lastWriteCode_ = SQLITE_CANTOPEN;
        lastWriteError_ = error;
        return false;
    }
    if (WriteBatch(batch, error)) return true;
    lastWriteError_ = error;
    return false;
}

bool SqlitePrefsBackend::CopyStore(const std::string& from, const std::string& to,
                                   std::string& error) {
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    auto done = [&](bool ok, const std::string& why) {
        if (!ok) error = why;
        sqlite3_close_v2(source);
        sqlite3_close_v2(target);
        return ok;
    };
    if (sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return done(false, std::string("cannot read ") + from + ": " + sqlite3_errmsg(source));
    sqlite3_busy_timeout(source, 2000);
    if (sqlite3_open_v2(to.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        return done(false, std::string("cannot create ") + to + ": " + sqlite3_errmsg(target));
    // One step copies every page inside one read of the source: a snapshot between commits.
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup) return done(false, std::string("cannot copy: ") + sqlite3_errmsg(target));
    int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        return done(false, std::string("cannot copy ") + from + ": " + sqlite3_errstr(rc));
    return done(true, "");
}

bool SqlitePrefsBackend::Replace(const std::vector<PrefEntry>& all, std::string& error) {
    if (!db_) {
        error = "no fresh store can be made";
        return false;
    }
    if (IsPassingFailure(lastWriteCode_)) {
        error = "the store itself is sound";
        return false;
    }
    if (ReplaceWith(all, lastWriteError_, "values, all the game has in memory")) return true;
    error = "it cannot be replaced";
    return false;
}

}  // namespace platform
