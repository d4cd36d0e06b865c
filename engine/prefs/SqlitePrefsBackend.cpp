// SQLite backend of the preference store. Floats are stored as their 32-bit pattern in an
// INTEGER, because SQLite turns a NaN REAL into NULL and may not keep -0.0; this reads back
// bit-exact. Types are stored as text ("int", "float", "string") so the file reads plainly.
#include "engine/prefs/SqlitePrefsBackend.h"

#include <sqlite3.h>

#include <bit>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include "engine/log/Log.h"

namespace engine {

namespace fs = std::filesystem;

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
    if (!HasDatabaseHeader(path_)) {
        error = "not a database";
        return false;
    }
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
    auto fail = [&](const std::string& what) {
        error = what + ": " + sqlite3_errmsg(db_);
        Close();
        return false;
    };
    // Only reads until the file is known to be ours, so another program's database is moved
    // aside exactly as it was. The first read of a file that is not a database fails here.
    std::string check;
    if (!QueryText(db_, "PRAGMA quick_check", check)) return fail("cannot read it");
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
        return fail("cannot read the schema");
    bool fresh = ours == "0" && tables == "0" && version == "0";
    if (!fresh) {
        if (ours == "0") {
            error = "a database without a prefs table";
        } else if (version != std::to_string(kSchemaVersion)) {
            error = "schema version " + version + ", expected " + std::to_string(kSchemaVersion);
        } else if (!Prepare(db_, "SELECT key, type, value FROM prefs LIMIT 0")) {
            error = "the prefs table has other columns";
        }
        if (!error.empty()) {
            Close();
            return false;
        }
    }

    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    std::string mode;
    if (!QueryText(db_, "PRAGMA journal_mode=WAL", mode)) return fail("cannot set WAL mode");
    if (mode != "wal")
        Log::Warning("Preferences: '" + path_ + "' runs in journal mode '" + mode +
                     "' instead of WAL");
    // FULL syncs the log at each commit, so a Save survives a power cut too, not only a kill.
    if (!Exec(db_, "PRAGMA synchronous=FULL")) return fail("cannot set synchronous mode");
    if (fresh && !Exec(db_,
                       "BEGIN IMMEDIATE;"
                       "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
                       "value);"
                       "PRAGMA user_version=1;"
                       "COMMIT;"))
        return fail("cannot create the prefs table");
    return true;
}

bool SqlitePrefsBackend::MoveAside(const std::string& reason) {
    Close();
    std::string base =
        path_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string aside = base;
    std::error_code ec;
    // Never overwrite an earlier store moved aside in the same second.
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
        aside = base + "-" + std::to_string(n);
    fs::rename(path_, aside, ec);
    if (ec) {
        Log::Error("Preferences: the store '" + path_ + "' cannot be read (" + reason +
                   ") and cannot be moved to '" + aside + "': " + ec.message());
        return false;
    }
    // The log files go with it: left here they would be replayed into the fresh store.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string from = path_ + suffix;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, aside + suffix, ec);
        if (ec) fs::remove(from, ec);  // the main file moved already; this one is of no use alone
    }
    Log::Error("Preferences: the store '" + path_ + "' cannot be read (" + reason +
               "); moved it to '" + aside + "' and started a fresh store");
    return true;
}

bool SqlitePrefsBackend::OpenOrReplace(std::string& error) {
    std::error_code ec;
    fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    if (Open(error)) return true;
    if (fs::exists(path_, ec) && MoveAside(error) && Open(error)) return true;
    error = "cannot create the store '" + path_ + "': " + error;
    return false;
}

bool SqlitePrefsBackend::ReadAll(std::vector<PrefEntry>& out, std::string& error) {
    Stmt s = Prepare(db_, "SELECT key, type, value FROM prefs ORDER BY key");
    if (!s) {
        error = sqlite3_errmsg(db_);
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
        error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

std::vector<PrefEntry> SqlitePrefsBackend::Load() {
    if (!db_) return {};
    std::vector<PrefEntry> out;
    std::string error;
    if (ReadAll(out, error)) return out;
    if (MoveAside(error) && Open(error)) return {};
    Log::Error("Preferences: cannot create the store '" + path_ + "': " + error +
               "; values are kept in memory until a Save succeeds");
    return {};
}

bool SqlitePrefsBackend::Write(const PrefBatch& batch, std::string& error) {
    // The folder may have become writable since the store was opened.
    if (!db_ && !OpenOrReplace(error)) return false;
    auto fail = [&] {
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
    if (!Exec(db_, "COMMIT")) return fail();
    return true;
}

}  // namespace engine
