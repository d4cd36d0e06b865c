// The data folder's records (notifications, review) are replaced whole, and one that cannot be
// read is kept aside with an error naming it, never overwritten, while a fresh record starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/platform/ILocalNotifications.h"
#include "platform/LocalInAppReview.h"
#include "platform/LocalNotifications.h"
#include "platform/RecordFile.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<fs::path> Aside(const fs::path& dir, const std::string& name) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(name + ".corrupt-", 0) == 0) out.push_back(e.path());
    return out;
}

struct Record {
    const char* file;
    // Opens the service on `dir` and makes it write its record once.
    std::function<void(const std::string& dir)> openAndWrite;
};

const Record kRecords[] = {
    {"notifications.json",
     [](const std::string& dir) {
         LocalNotifications n(dir);
         n.Schedule({"title", "text", 1, "icon_1", "icon_0", ""});
     }},
    {"in_app_review.json",
     [](const std::string& dir) {
         LocalInAppReview review(dir);
         engine::ReviewFailure failure;
         review.CreateClient(failure)->RequestReviewFlow();
     }},
};

struct Damage {
    const char* name;
    std::function<void(const fs::path&)> make;
};

const Damage kDamage[] = {
    {"empty", [](const fs::path& p) { std::ofstream(p) << ""; }},
    {"stray bytes", [](const fs::path& p) { std::ofstream(p) << "\x01{\"cancel"; }},
    {"a JSON list", [](const fs::path& p) { std::ofstream(p) << "[1,2]"; }},
    {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
};

TEST(RecordFileTest, AnUnreadableRecordIsKeptAsideAndAFreshOneWritten) {
    for (const Record& record : kRecords) {
        for (const Damage& damage : kDamage) {
            SCOPED_TRACE(std::string(record.file) + ", " + damage.name);
            engine::test::TempDir dir;
            fs::path file = dir.path() / record.file;
            damage.make(file);
            bool folder = fs::is_directory(file);
            std::string before = folder ? "" : Read(file);
            engine::test::LogCapture log;
            record.openAndWrite(dir.path().string());
            // The record's reader may say what it found first; the last line says what was done.
            ASSERT_FALSE(log.errors.empty());
            const std::string& said = log.errors.back();
            EXPECT_NE(said.find(file.string()), std::string::npos) << said;
            EXPECT_NE(said.find("kept aside"), std::string::npos) << said;
            std::vector<fs::path> aside = Aside(dir.path(), record.file);
            ASSERT_EQ(aside.size(), 1u);
            if (folder)
                EXPECT_TRUE(fs::exists(aside[0] / "inside"));
            else
                EXPECT_EQ(Read(aside[0]), before);
            EXPECT_TRUE(nlohmann::json::parse(Read(file), nullptr, false).is_object())
                << Read(file);
            EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
        }
    }
}

TEST(RecordFileTest, ReplacingWholeKeepsTheOldFileWhenTheNewOneCannotBeWritten) {
    engine::test::TempDir dir;
    std::string path = dir.File("record.json");
    std::string error;
    ASSERT_TRUE(ReplaceFileWhole(path, "{\"a\":1}\n", error)) << error;
    ASSERT_TRUE(ReplaceFileWhole(path, "{\"a\":2}\n", error)) << error;
    EXPECT_EQ(Read(path), "{\"a\":2}\n");
    // The temporary name taken by a folder: the write fails and says why; the record stays.
    fs::create_directories(path + ".tmp");
    EXPECT_FALSE(ReplaceFileWhole(path, "{\"a\":3}\n", error));
    EXPECT_NE(error.find(path + ".tmp"), std::string::npos) << error;
    EXPECT_EQ(Read(path), "{\"a\":2}\n");
}

}  // namespace
}  // namespace platform
