// The SQLite store on disk: what Save writes survives a reopen and a SIGKILL, a store that
// cannot be read is moved aside and replaced, and a failed write loses nothing.
#include "engine/prefs/SqlitePrefsBackend.h"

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

namespace fs = std::filesystem;

// Checks a Preferences object against a real database file: each test works in its own temporary
// folder, saves, then opens the same path again and compares what comes back. Opening a store
// loads its values, Set and Delete calls change memory, and Save puts the changes on disk. The
// helpers that run raw SQL or read raw bytes go around the preferences code, so they can prepare
// or check a file independently. A log capture must be in place before the store is opened, or
// errors reported while opening are not collected.
std::unique_ptr<Preferences> OpenStore(const std::string& path) {
    auto p = std::make_unique<Preferences>();
    p->UseBackend(std::make_unique<SqlitePrefsBackend>(path));
    return p;
}

// Uses a connection of its own and closes it before returning. sqlite3_open creates an absent
// file, which is how the bad-store cases build theirs. A failed ASSERT leaves only this function,
// so the calling test still goes on.
void ExecSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A file that cannot be opened reads as an empty string.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The standard fixes the output of mt19937 for a given seed, so every run gets the same garbage.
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
        // Key "d" is missing because destroying a Preferences object does not save it.
        EXPECT_EQ(p->ToJson(), R"({"a":1,"c":30})");
        p->DeleteAll();
        // The wipe and the new key travel in one Save, so the key has to outlive the DeleteAll
        // before it.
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
        // The child leaves only through _exit or the kill, so this object's destructor never runs
        // and the store is not closed in an orderly way.
        Preferences p;
        p.UseBackend(std::make_unique<SqlitePrefsBackend>(path));
        p.SetInt("Level", 12);
        p.SetFloat("Volume", 0.3f);
        p.SetString("Name", "Rex");
        char status = p.Save() ? 'S' : 'F';
        // Both changes precede the write to the pipe, so they are already in memory when the
        // parent learns that it may kill. Finding Level 12 later shows that 13 never reached the
        // disk.
        p.SetInt("Unsaved", 1);
        p.SetInt("Level", 13);
        if (write(fds[1], &status, 1) != 1) _exit(2);
        for (;;) pause();
    }
    // While the parent held its own copy of the write end, read would block for ever if the child
    // died without writing. With it closed, read returns 0.
    close(fds[1]);
    char status = 0;
    ssize_t got = read(fds[0], &status, 1);
    close(fds[0]);
    // Killing and reaping come before the asserts, so a failed check leaves no child process
    // behind.
    kill(pid, SIGKILL);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    ASSERT_EQ(got, 1) << "the child died before saving";
    ASSERT_EQ(status, 'S') << "Save failed in the child";
    EXPECT_TRUE(WIFSIGNALED(wstatus));

    test::LogCapture log;
    auto p = OpenStore(path);
    EXPECT_EQ(p->GetInt("Level"), 12);
    EXPECT_EQ(p->GetFloat("Volume"), 0.3f);
    EXPECT_EQ(p->GetString("Name"), "Rex");
    EXPECT_FALSE(p->HasKey("Unsaved"));
    EXPECT_TRUE(log.errors.empty());
}

// One way to spoil a store: make writes the file before a backend opens it, and name ends up in
// the test's name.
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
         // The explicit length keeps the zero byte that ends the header text; 16 bytes and 4080 of
         // garbage make 4096.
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

TEST_P(UnreadableStoreTest, IsMovedAsideReportedAndReplacedByAFreshStore) {
    test::TempDir dir;
    std::string path = dir.File("prefs.db");
    GetParam().make(path);
    std::string original = ReadBytes(path);
    // No log file gives an empty string, which skips the comparison further down.
    std::string originalWal = fs::exists(path + "-wal") ? ReadBytes(path + "-wal") : "";

    test::LogCapture log;
    auto p = OpenStore(path);
    EXPECT_TRUE(p->Entries().empty());

    std::vector<fs::path> aside;
    for (const auto& f : fs::directory_iterator(dir.path())) {
        std::string name = f.path().filename().string();
        // The end of the new name is not known here, so the folder is searched. The -wal and -shm
        // companions share the prefix and are left out, so that one moved store counts once.
        if (name.starts_with("prefs.db.corrupt-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm"))
            aside.push_back(f.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadBytes(aside[0]) == original) << "the old store must be kept as it was";
    if (!originalWal.empty()) {
        EXPECT_TRUE(ReadBytes(aside[0].string() + "-wal") == originalWal);
    }
    ASSERT_EQ(log.errors.size(), 1u);
    // The new name begins with the old path, so the path alone would match there too; the closing
    // quote ties the match to the original.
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
                             // Test names take only letters, digits and underscores: "newer schema
                             // version" becomes "newer_schema_version".
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(SqlitePrefsBackendTest, FailedWriteKeepsEveryChangeAndWritesNoneOfThem) {
    test::TempDir dir;
    std::string path = dir.File("prefs.db");
    test::LogCapture log;
    auto p = OpenStore(path);
    p->SetInt("kept", 1);
    ASSERT_TRUE(p->Save());
    // Another connection makes the store refuse one key, after "a" is already written.
    ExecSql(path,
            "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'boom' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    p->SetInt("a", 1);
    p->SetInt("boom", 2);
    // A delete in the same batch shows that deletes are undone as well: "kept" must still be in
    // the file after the failure.
    p->DeleteKey("kept");

    EXPECT_FALSE(p->Save());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("refused"), std::string::npos) << log.errors[0];
    EXPECT_TRUE(p->HasUnsavedChanges());
    EXPECT_EQ(p->ToJson(), R"({"a":1,"boom":2})");
    EXPECT_EQ(OpenStore(path)->ToJson(), R"({"kept":1})") << "a failed batch writes nothing";

    ExecSql(path, "DROP TRIGGER refuse");
    // The retry carries the changes still pending from the failed Save together with this new one.
    p->SetInt("later", 3);
    EXPECT_TRUE(p->Save());
    EXPECT_EQ(OpenStore(path)->ToJson(), R"({"a":1,"boom":2,"later":3})");
}

TEST(SqlitePrefsBackendTest, StoreThatCannotBeCreatedKeepsValuesUntilASaveSucceeds) {
    test::TempDir dir;
    std::ofstream(dir.File("blocker")) << "a file where the folder should be";
    // The parent of prefs.db is a regular file, so neither the folder nor the database can be
    // created.
    std::string path = dir.File("blocker") + "/prefs.db";
    test::LogCapture log;
    auto p = OpenStore(path);
    EXPECT_FALSE(log.errors.empty());
    p->SetInt("Level", 5);
    EXPECT_FALSE(p->Save());
    EXPECT_EQ(p->GetInt("Level"), 5);

    fs::remove(dir.File("blocker"));
    // The same object recovers without a new UseBackend call, so Save itself has to get the store
    // opened.
    EXPECT_TRUE(p->Save());
    EXPECT_EQ(OpenStore(path)->GetInt("Level"), 5);
}

}  // namespace
}  // namespace engine
