// The local notification record, the JSON-lines analytics log and the file remote config.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/EventFile.h"
#include "platform/FileRemoteConfig.h"
#include "platform/JsonLinesAnalytics.h"
#include "platform/LocalNotifications.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace {

using engine::test::LogCapture;
using engine::test::TempDir;

// Reads through the stream buffer rather than line by line, so newlines come back and the
// comparisons below can check how each line ends. A file that cannot be opened gives an empty
// string, which then fails the caller's comparison.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The unnamed stream replaces any earlier text and closes at the end of the statement, so the text
// is on disk before the next line reads it.
void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

TEST(LocalNotificationsTest, RecordsCancelAndScheduleAndContinuesTheRecord) {
    TempDir dir;
    {
        platform::LocalNotifications n(dir.path().string());
        EXPECT_TRUE(n.HasPermission("android.permission.POST_NOTIFICATIONS"));
        n.CancelAll();
        n.Schedule({"title", "Come get your free coins", 2, "icon_1", "icon_0", ""});
    }
    // The first recorder has gone out of scope by now. One CancelAll and one Schedule give a count
    // of 1 and a single entry, on one line that ends in a newline.
    EXPECT_EQ(ReadAll(dir.File("notifications.json")),
              R"({"cancelAllCount":1,"scheduled":[{"title":"title","text":"Come get your )"
              R"(free coins","delayDays":2,"smallIcon":"icon_1","largeIcon":"icon_0",)"
              R"("customData":""}]})"
              "\n");
    // A second object over the same folder starts from the stored record, so the entry is there
    // without a new Schedule call.
    platform::LocalNotifications again(dir.path().string());
    EXPECT_EQ(again.record().scheduled.size(), 1u) << "a later run sees what is pending";

    // The capture has to exist before the next recorder is built, because the unreadable record is
    // reported while that constructor runs.
    LogCapture log;
    WriteAll(dir.File("notifications.json"), "garbage");
    platform::LocalNotifications bad(dir.path().string());
    EXPECT_FALSE(log.errors.empty());
    EXPECT_TRUE(bad.record().scheduled.empty());
}

TEST(JsonLinesAnalyticsTest, AppendsOneLinePerEventAndHandsRecentOnes) {
    TempDir dir;
    platform::JsonLinesAnalytics a(dir.path().string());
    // Each type keeps its JSON form in the expected line: the integer has no fraction, the double
    // is 0.5 and the string is quoted.
    a.LogEvent("lv_3", {{"level_in_game", int64_t{3}}, {"ratio", 0.5}, {"who", std::string("x")}});
    a.LogEvent("empty", {});
    const std::string first =
        R"({"sdk":"product","name":"lv_3","params":{"level_in_game":3,"ratio":0.5,"who":"x"}})";
    const std::string second = R"({"sdk":"product","name":"empty","params":{}})";
    EXPECT_EQ(ReadAll(dir.File("events.jsonl")), first + "\n" + second + "\n");
    // The recent list holds the same lines as the file, without their newlines. Taking it also
    // empties it, hence the empty second call.
    EXPECT_EQ(a.TakeRecent(), (std::vector<std::string>{first, second}));
    EXPECT_TRUE(a.TakeRecent().empty());
}

TEST(JsonLinesAnalyticsTest, ALongSessionKeepsTwoFilesAndTheLatestEvents) {
    TempDir dir;
    std::string path = dir.File("events.jsonl");
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(platform::AppendEventLine(path, "{\"n\":" + std::to_string(i) + "}", 100));
    EXPECT_LE(std::filesystem::file_size(path), 100u);
    // This file_size overload throws when the file does not exist, so the check also proves that
    // the older lines were moved to a ".1" file.
    EXPECT_LE(std::filesystem::file_size(path + ".1"), 100u);
    // The newline in the search text proves that the newest event is whole and sits in the current
    // file, not in the older one.
    EXPECT_NE(ReadAll(path).find("{\"n\":49}\n"), std::string::npos);

    // Nobody dumps: the analytics keep only the latest events for the next dump.
    platform::JsonLinesAnalytics a(dir.path().string());
    const int events = 3 * static_cast<int>(platform::kRecentEventsKept);
    for (int i = 0; i < events; ++i) a.LogEvent("e" + std::to_string(i), {});
    std::vector<std::string> recent = a.TakeRecent();
    // Three times the kept count is logged, and the list may run past that count before it is
    // trimmed, so the size is only bounded between one and two times it. The assertion also guards
    // back() below.
    ASSERT_GE(recent.size(), platform::kRecentEventsKept);
    EXPECT_LE(recent.size(), 2 * platform::kRecentEventsKept);
    EXPECT_NE(recent.back().find("\"e" + std::to_string(events - 1) + "\""), std::string::npos);
}

TEST(FileRemoteConfigTest, ServesValuesAsTextInDocumentOrder) {
    TempDir dir;
    // The values may stand at the top level or under "entries", and both forms have to serve
    // exactly the same results.
    for (const char* doc : {R"({"b":"2.5","a":2.50,"n":-7,"o":{"x":1},"t":true})",
                            R"({"entries":{"b":"2.5","a":2.50,"n":-7,"o":{"x":1},"t":true}})"}) {
        WriteAll(dir.File("rc.json"), doc);
        platform::FileRemoteConfig rc(dir.File("rc.json"));
        bool called = false;
        // Nothing is ticked or waited for before the check, so the callback has to run before
        // FetchAsync returns.
        rc.FetchAsync([&] { called = true; });
        EXPECT_TRUE(called);
        EXPECT_EQ(rc.LastFetchStatus(), engine::FetchStatus::Success);
        EXPECT_TRUE(rc.Keys().empty()) << "fetched values apply at activation";
        rc.ActivateAsync(nullptr);
        // The order b, a, n, o, t is not alphabetical, so a sorted container behind Keys would
        // fail here.
        EXPECT_EQ(rc.Keys(), (std::vector<std::string>{"b", "a", "n", "o", "t"}));
        std::string s;
        double d = 0;
        int64_t i = 0;
        EXPECT_TRUE(rc.GetString("a", s));
        EXPECT_EQ(s, "2.50") << "a number keeps the digits written";
        EXPECT_TRUE(rc.GetString("o", s));
        EXPECT_EQ(s, R"({"x":1})");
        // "b" is a JSON string, yet its text converts to a number when a double is asked for.
        EXPECT_TRUE(rc.GetDouble("b", d));
        EXPECT_EQ(d, 2.5);
        EXPECT_FALSE(rc.GetInt64("b", i)) << "2.5 is not an integer";
        EXPECT_TRUE(rc.GetInt64("n", i));
        EXPECT_EQ(i, -7);
        EXPECT_FALSE(rc.GetInt64("t", i));
        EXPECT_FALSE(rc.GetString("missing", s));
    }
}

TEST(FileRemoteConfigTest, AKeyWrittenTwiceServesItsLastValueAndIsLogged) {
    TempDir dir;
    WriteAll(dir.File("rc.json"), "{\"StartCoin\":\"5\",\n\"StartCoin\":\"6\"}");
    platform::FileRemoteConfig rc(dir.File("rc.json"));
    std::vector<std::string> warnings;
    engine::Log::SetQuiet(true);
    engine::Log::SetSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
    });
    rc.FetchAsync(nullptr);
    // The sink is shared by the whole process and refers to the local vector, so it is removed
    // before the vector goes out of scope.
    engine::Log::SetSink(nullptr);
    engine::Log::SetQuiet(false);
    rc.ActivateAsync(nullptr);
    std::string s;
    EXPECT_TRUE(rc.GetString("StartCoin", s));
    EXPECT_EQ(s, "6");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("StartCoin: the key is written twice in one object (again at "
                               "line 2, column 1)"),
              std::string::npos)
        << warnings[0];
}

TEST(FileRemoteConfigTest, MissingOrBadFileFailsTheFetchAndKeepsActiveValues) {
    TempDir dir;
    WriteAll(dir.File("rc.json"), R"({"k":"v"})");
    platform::FileRemoteConfig rc(dir.File("rc.json"));
    rc.FetchAsync(nullptr);
    rc.ActivateAsync(nullptr);
    // Broken JSON, an array and a bare string are all refused as documents. The null entry stands
    // for a deleted file.
    for (const char* bad : {"{broken", "[1,2]", "\"text\"", static_cast<const char*>(nullptr)}) {
        // A fresh capture each round keeps an error from one bad file from passing the check for
        // the next.
        LogCapture log;
        if (bad)
            WriteAll(dir.File("rc.json"), bad);
        else
            std::filesystem::remove(dir.File("rc.json"));
        rc.FetchAsync(nullptr);
        // Activating after a failed fetch has nothing new to apply and must not clear the values
        // already active.
        rc.ActivateAsync(nullptr);
        EXPECT_EQ(rc.LastFetchStatus(), engine::FetchStatus::Failure) << (bad ? bad : "missing");
        EXPECT_FALSE(log.errors.empty());
        EXPECT_EQ(rc.Keys(), std::vector<std::string>{"k"});
    }
}

}  // namespace
