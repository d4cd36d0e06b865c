// The SQLite store on disk: what Save writes survives a reopen and a SIGKILL, a store that
// cannot be read or written is moved aside and replaced, and a fault loses nothing in memory.
#include "platform/SqlitePrefsBackend.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "engine/prefs/Preferences.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace engine {
namespace {

using platform::SqlitePrefsBackend;

namespace fs = std::filesystem;

// The store lives as long as the returned pointer. Used as a temporary, as in
// OpenStore(path)->ToJson(), it is gone at the end of the statement.
std::unique_ptr<Preferences> OpenStore(const std::string& path) {
    auto p = std::make_unique<Preferences>();
    p->UseBackend(std::make_unique<SqlitePrefsBackend>(path));
    return p;
}

// Works through a connection of its own, so it can build a database from nothing, as sqlite3_open
// creates a missing file, or alter one that a store has open. A failed ASSERT leaves only this
// helper; the calling test runs on.
void ExecSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // sqlite3_exec allocates the message with SQLite's allocator, so it must be freed with
    // sqlite3_free, which ignores null.
    sqlite3_free(error);
    sqlite3_close(db);
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The seed fixes the sequence, so a failing case fails with the same bytes on the next run.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(rng());
    return out;
}

TEST(SqlitePrefsBackendTest, SavedChangesDeletesAndDeleteAllSurviveReopenUnsavedDoNot) {
    test::TempDir dir;
    std::string path = (dir.path() / "not" / "yet" / "prefs.db").string();  // folders missing
    {
        auto p = OpenStore(path);
        p->SetInt("a", 1);
        p->SetInt("b", 2);
        p->SetInt("c", 3);
        ASSERT_TRUE(p->Save());
        p->DeleteKey("b");
        p->SetInt("c", 30);
        EXPECT_TRUE(p->HasUnsavedChanges());
        ASSERT_TRUE(p->Save());
        EXPECT_FALSE(p->HasUnsavedChanges());
        p->SetInt("d", 4);  // never saved
    }
    {
        auto p = OpenStore(path);
        // The exact dump shows all three outcomes at once: "b" deleted, "c" overwritten with 30,
        // and "d" lost because it was never saved.
        EXPECT_EQ(p->ToJson(), R"({"a":1,"c":30})");
        // The clear and the new value go out in one save, so the clear has to take effect first or
        // "e" would vanish with the rest.
        p->DeleteAll();
        p->SetString("e", "fresh");
        ASSERT_TRUE(p->Save());
    }
    EXPECT_EQ(OpenStore(path)->ToJson(), R"({"e":"fresh"})");
}

// The child saves, tells the parent through a pipe, sets one more value and waits to be killed.
TEST(SqlitePrefsBackendTest, SavedValuesSurviveSigkill) {
    test::TempDir dir;
    std::string path = dir.File("prefs.db");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // No gtest here: report through the pipe and leave with _exit.
        close(fds[0]);
        Log::SetQuiet(true);
        Preferences p;
        p.UseBackend(std::make_unique<SqlitePrefsBackend>(path));
        p.SetInt("Level", 12);
        p.SetFloat("Volume", 0.3f);
        p.SetString("Name", "Rex");
        char status = p.Save() ? 'S' : 'F';
        p.SetInt("Unsaved", 1);
        p.SetInt("Level", 13);
        // The byte is sent after the unsaved sets, so the parent cannot kill the child before they
        // are made.
        if (write(fds[1], &status, 1) != 1) _exit(2);
        // pause returns when a signal handler has run, hence the loop. The child never leaves this
        // block, so no destructor gets a chance to write the unsaved values.
        for (;;) pause();
    }
    // With the parent's copy of the write end closed, a child that dies early makes read return 0
    // instead of blocking forever.
    close(fds[1]);
    char status = 0;
    ssize_t got = read(fds[0], &status, 1);
    close(fds[0]);
    // The child is killed and reaped before any assertion can end the test, so none is left
    // behind.
    kill(pid, SIGKILL);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    ASSERT_EQ(got, 1) << "the child died before saving";
    ASSERT_EQ(status, 'S') << "Save failed in the child";
    EXPECT_TRUE(WIFSIGNALED(wstatus));

    test::LogCapture log;
    auto p = OpenStore(path);
    // 12 is the saved value; 13 was set after Save and existed only in the killed process.
    EXPECT_EQ(p->GetInt("Level"), 12);
    EXPECT_EQ(p->GetFloat("Volume"), 0.3f);
    EXPECT_EQ(p->GetString("Name"), "Rex");
    EXPECT_FALSE(p->HasKey("Unsaved"));
    EXPECT_TRUE(log.errors.empty());
}

struct BadStore {
    const char* name;
    void (*make)(const std::string& path);
};

const BadStore kBadStores[] = {
    {"random bytes with a random log file",
     [](const std::string& path) {
         std::ofstream(path, std::ios::binary) << RandomBytes(8192, 1);
         std::ofstream(path + "-wal", std::ios::binary) << RandomBytes(1000, 2);
     }},
    {"database header then garbage",
     [](const std::string& path) {
         // The length of 16 takes in the NUL that ends SQLite's header string. With 4080 random
         // bytes after it, the file is 4096 bytes long and looks like a database only at its very
         // start.
         std::ofstream(path, std::ios::binary)
             << std::string("SQLite format 3\0", 16) << RandomBytes(4080, 3);
         std::ofstream(path + "-wal", std::ios::binary) << RandomBytes(1000, 4);
     }},
    {"another program's database",
     [](const std::string& path) {
         ExecSql(path, "CREATE TABLE scores (id INTEGER, pts INTEGER)");
     }},
    {"prefs table with other columns",
     [](const std::string& path) {
         // The table has the expected name, so it is the columns that give this one away.
         ExecSql(path, "CREATE TABLE prefs (name TEXT, data BLOB); PRAGMA user_version=1;");
     }},
    {"newer schema version",
     [](const std::string& path) {
         ExecSql(path,
                 "CREATE TABLE prefs (key TEXT PRIMARY KEY, type TEXT, value);"
                 "PRAGMA user_version=7;");
     }},
};

class UnreadableStoreTest : public testing::TestWithParam<BadStore> {};

// For each bad file: opening yields an empty store, the old bytes survive under a new name, one
// error names both paths, and the fresh store at the old path can be saved and reopened without
// another error.
TEST_P(UnreadableStoreTest, IsMovedAsideReportedAndReplacedByAFreshStore) {
    test::TempDir dir;
    std::string path = dir.File("prefs.db");
    GetParam().make(path);
    std::string original = ReadBytes(path);
    // Read before the store opens, because opening a database can change or remove its log file.
    std::string originalWal = fs::exists(path + "-wal") ? ReadBytes(path + "-wal") : "";

    test::LogCapture log;
    auto p = OpenStore(path);
    EXPECT_TRUE(p->Entries().empty());

    std::vector<fs::path> aside;
    for (const auto& f : fs::directory_iterator(dir.path())) {
        std::string name = f.path().filename().string();
        // The log and shared-memory files moved along with a store share its prefix; counting them
        // would break the check for exactly one.
        if (name.starts_with("prefs.db.corrupt-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm"))
            aside.push_back(f.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    // Compared inside EXPECT_TRUE so that a failure does not print kilobytes of binary data.
    EXPECT_TRUE(ReadBytes(aside[0]) == original) << "the old store must be kept as it was";
    if (!originalWal.empty()) {
        EXPECT_TRUE(ReadBytes(aside[0].string() + "-wal") == originalWal);
    }
    ASSERT_EQ(log.errors.size(), 1u);
    // The closing quote pins down the original path: the aside path starts with the same text but
    // goes on with ".corrupt-".
    EXPECT_NE(log.errors[0].find(path + "'"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find(aside[0].string()), std::string::npos) << log.errors[0];

    p->SetInt("Level", 2);
    ASSERT_TRUE(p->Save());
    p.reset();
    EXPECT_EQ(OpenStore(path)->GetInt("Level"), 2);
    EXPECT_EQ(log.errors.size(), 1u) << "the fresh store must open cleanly";
}

INSTANTIATE_TEST_SUITE_P(BadFiles, UnreadableStoreTest, testing::ValuesIn(kBadStores),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "newer
                             // schema version" becomes "newer_schema_version".
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Rewrites one byte run of the file in place.
void PatchFile(const std::string& path, size_t offset, const std::string& bytes) {
    // Opening for both in and out keeps the existing content; out alone would truncate the file.
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Renames "Level" to "Lfvel" inside the key index only: the b-tree stays well formed and in
// order, so the open-time quick_check passes while the index no longer matches its table.
void DamageKeyIndex(const std::string& path) {
    std::string root;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE type='index'", -1, &s,
                           nullptr);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        root = std::to_string(sqlite3_column_int(s, 0));
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
    std::string bytes = ReadBytes(path);
    // SQLite numbers pages from 1, so a root page of 3 starts at (3 - 1) * 4096 = 8192. This
    // relies on a page size of 4096.
    size_t page = (std::stoul(root) - 1) * 4096;
    // The table holds "Level" too. The search starts at the index page and a hit beyond that page
    // is refused, so the table's own row is never patched.
    size_t at = bytes.find("Level", page);
    ASSERT_TRUE(at != std::string::npos && at < page + 4096);
    PatchFile(path, at + 1, "f");
}

// A store fault and when it strikes: made on the closed store before it opens, or on the open
// store just before the next write.
struct StoreFault {
    const char* name;
    bool beforeOpen;
    void (*make)(const std::string& path);
};

const StoreFault kStoreFaults[] = {
    // A write-format byte above 2 makes SQLite open the file read-only, even for root.
    {"opens read-only", true, [](const std::string& path) { PatchFile(path, 18, "\x03"); }},
    {"index fails the integrity check", true, DamageKeyIndex},
    {"log path is a folder", true,
     [](const std::string& path) { fs::create_directory(path + "-wal"); }},
    {"shared-memory path is a folder", true,
     [](const std::string& path) { fs::create_directory(path + "-shm"); }},
    {"write fails", false,
     [](const std::string& path) {
         // Only the key "boom" is refused, so the store opens and loads normally and fails at the
         // next save. The trigger lives in the old file, which is why the same key can be written
         // to the replacement.
         ExecSql(path,
                 "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'boom' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
     }},
    {"write does not read back", false,
     [](const std::string& path) {
         // The insert itself succeeds but leaves 99 in place of the value, so only reading the row
         // back reveals the fault.
         ExecSql(path,
                 "CREATE TRIGGER garble AFTER INSERT ON prefs WHEN NEW.key = 'boom' "
                 "BEGIN UPDATE prefs SET value = 99 WHERE key = NEW.key; END;");
     }},
};

std::vector<fs::path> StoresAside(const fs::path& dir) {
    std::vector<fs::path> aside;
    for (const auto& f : fs::directory_iterator(dir)) {
        std::string name = f.path().filename().string();
        if (name.starts_with("prefs.db.corrupt-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm"))
            aside.push_back(f.path());
    }
    return aside;
}

class StoreFaultTest : public testing::TestWithParam<StoreFault> {};

// Every fault, whether it strikes at open or at the next write, must end the same way: one store
// aside, one error, and a fresh store holding both the old values and the new ones.
TEST_P(StoreFaultTest, IsReportedOnceKeptAsideAndReplacedByAStoreWithEveryValue) {
    const StoreFault& fault = GetParam();
    test::TempDir dir;
    std::string path = dir.File("prefs.db");
    {
        auto p = OpenStore(path);
        p->SetInt("Level", 7);
        p->SetString("Name", "Rex");
        ASSERT_TRUE(p->Save());
    }
    if (fault.beforeOpen) fault.make(path);

    test::LogCapture log;
    auto p = OpenStore(path);
    if (!fault.beforeOpen) fault.make(path);
    EXPECT_EQ(p->GetInt("Level"), 7) << "the values still readable are kept";
    EXPECT_EQ(p->GetString("Name"), "Rex");
    // This is the key both triggers wait for; in the cases damaged before opening it is just one
    // more value.
    p->SetInt("boom", 2);
    p->SetFloat("Coin", 40.f);
    EXPECT_TRUE(p->Save());
    // A frame after the successful save must not bring a second report.
    p->EndFrame();
    p.reset();

    std::vector<fs::path> aside = StoresAside(dir.path());
    ASSERT_EQ(aside.size(), 1u) << "the faulty store is kept aside";
    ASSERT_EQ(log.errors.size(), 1u) << "reported once";
    EXPECT_NE(log.errors[0].find(path + "'"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find(aside[0].string()), std::string::npos) << log.errors[0];

    auto reopened = OpenStore(path);
    // Keys sort by byte, so capitals come before "boom". Its value of 2 shows that the garbled 99
    // did not survive.
    EXPECT_EQ(reopened->ToJson(), R"({"Coin":40.0,"Level":7,"Name":"Rex","boom":2})");
    EXPECT_EQ(log.errors.size(), 1u) << "the fresh store opens cleanly: " << log.errors.back();
}

INSTANTIATE_TEST_SUITE_P(Faults, StoreFaultTest, testing::ValuesIn(kStoreFaults),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// A lock held by someone else says nothing bad about the file, so the save fails and is reported,
// but the store stays where it is and the changes stay pending.
TEST(SqlitePrefsBackendTest, BusyStoreIsNotMovedAsideAndItsChangesAreRetried) {
    test::TempDir dir;
    std::string path = dir.File("prefs.db");
    test::LogCapture log;
    auto p = OpenStore(path);
    p->SetInt("kept", 1);
    ASSERT_TRUE(p->Save());
    // Another connection holds the write lock past the busy timeout.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without having to write anything.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    p->SetInt("a", 1);
    EXPECT_FALSE(p->Save());
    EXPECT_TRUE(p->HasUnsavedChanges());
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(StoresAside(dir.path()).empty());

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    p->SetInt("later", 3);
    EXPECT_TRUE(p->Save());
    // "a" comes from the save that failed and "later" from after the lock was released; one
    // successful save stores both.
    EXPECT_EQ(OpenStore(path)->ToJson(), R"({"a":1,"kept":1,"later":3})");
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST(SqlitePrefsBackendTest, StoreThatCannotBeCreatedKeepsValuesUntilASaveSucceeds) {
    test::TempDir dir;
    // A regular file takes the name of the parent folder, so neither the folder nor the database
    // inside it can be created.
    std::ofstream(dir.File("blocker")) << "a file where the folder should be";
    std::string path = dir.File("blocker") + "/prefs.db";
    test::LogCapture log;
    auto p = OpenStore(path);
    EXPECT_FALSE(log.errors.empty());
    p->SetInt("Level", 5);
    EXPECT_FALSE(p->Save());
    EXPECT_EQ(p->GetInt("Level"), 5);

    fs::remove(dir.File("blocker"));
    // The store never opened, so this save has to create the folder and the database before it can
    // write the value set earlier.
    EXPECT_TRUE(p->Save());
    EXPECT_EQ(OpenStore(path)->GetInt("Level"), 5);
}

}  // namespace
}  // namespace engine
