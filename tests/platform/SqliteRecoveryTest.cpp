// The SQLite store's ways back from a failure, through the real backend and the preference
// store's frame commits: a failed write is retried at the store's cadence and catches up with
// every change once the store works again; a store that could not be made is made by a later
// frame's retry; a store moved aside in the same second as an earlier one keeps both.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ctime>
#include <fstream>

#include "engine/prefs/Preferences.h"
#include "platform/SqlitePrefsBackend.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using engine::Preferences;

std::unique_ptr<Preferences> OpenStore(const std::string& path) {
    auto p = std::make_unique<Preferences>();
    p->UseBackend(std::make_unique<SqlitePrefsBackend>(path));
    return p;
}

// Runs frames until a commit happens; how many frames that took.
int FramesUntilWritten(Preferences& p, int most) {
    for (int frame = 1; frame <= most; ++frame) {
        p.EndFrame();
        if (!p.HasUnsavedChanges()) return frame;
    }
    return -1;
}

TEST(SqliteRecoveryTest, AFailedWriteIsRetriedEverySecondAndCatchesUpWhenTheStoreWorks) {
    engine::test::TempDir dir;
    std::string path = dir.File("prefs.db");
    engine::test::LogCapture log;
    auto p = OpenStore(path);
    p->SetInt("Level", 1);
    p->EndFrame();
    ASSERT_FALSE(p->HasUnsavedChanges());

    // Another program holds the store's write lock past the busy wait: not the store's fault.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    p->SetInt("Level", 2);
    p->EndFrame();
    EXPECT_TRUE(p->failing());
    EXPECT_EQ(log.errors.size(), 1u);
    // Changes made while failing join the retry.
    p->SetString("Name", "Rex");
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The retry comes a second of frames after the failure, not every frame.
    EXPECT_EQ(FramesUntilWritten(*p, 200), Preferences::kRetryFrames);
    EXPECT_FALSE(p->failing());
    EXPECT_EQ(log.errors.size(), 1u) << "reported once";
    EXPECT_EQ(OpenStore(path)->ToJson(), R"({"Level":2,"Name":"Rex"})");
}

TEST(SqliteRecoveryTest, AStoreThatCouldNotBeMadeIsOpenedByALaterFramesRetry) {
    engine::test::TempDir dir;
    std::ofstream(dir.File("data")) << "a file where the folder should be";
    std::string path = dir.File("data") + "/prefs.db";
    engine::test::LogCapture log;
    auto p = OpenStore(path);
    p->SetInt("Level", 3);
    p->EndFrame();
    EXPECT_TRUE(p->failing());
    fs::remove(dir.File("data"));
    EXPECT_EQ(FramesUntilWritten(*p, 200), Preferences::kRetryFrames);
    EXPECT_EQ(OpenStore(path)->GetInt("Level"), 3);
}

TEST(SqliteRecoveryTest, AStoreMovedAsideTwiceInOneSecondKeepsEveryCopy) {
    engine::test::TempDir dir;
    std::string path = dir.File("prefs.db");
    {
        auto p = OpenStore(path);
        p->SetInt("Level", 4);
        ASSERT_TRUE(p->Save());
    }
    // An earlier store already kept aside under this second's name (and the next).
    std::string stamp = std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string first = path + ".corrupt-" + stamp;
    for (const std::string& taken : {first, first + "-2"}) std::ofstream(taken) << "earlier";
    // The store refuses the next write of one key; the write fails, so it is moved aside.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'boom' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);

    engine::test::LogCapture log;
    auto p = OpenStore(path);
    p->SetInt("boom", 1);
    p->EndFrame();
    EXPECT_FALSE(p->HasUnsavedChanges());
    ASSERT_EQ(log.errors.size(), 1u);
    // A clock that turned to the next second meanwhile gives a fresh name: either is right.
    bool thirdName = log.errors[0].find(first + "-3'") != std::string::npos;
    bool nextSecond = !fs::exists(first + "-3");
    EXPECT_TRUE(thirdName || nextSecond) << log.errors[0];
    for (const std::string& taken : {first, first + "-2"}) {
        std::ifstream in(taken);
        std::string text;
        std::getline(in, text);
        EXPECT_EQ(text, "earlier") << taken << " was overwritten";
    }
    EXPECT_EQ(OpenStore(path)->ToJson(), R"({"Level":4,"boom":1})");
}

}  // namespace
}  // namespace platform
