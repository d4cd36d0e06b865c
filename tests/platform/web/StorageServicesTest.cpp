// Analytics events and the notification schedule kept, bounded, in a key-value storage.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/web/StorageAnalytics.h"
#include "platform/web/StorageNotifications.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace {

using engine::test::LogCapture;
using platform::MemoryStorage;

// Each stored element is a JSON string holding one event already written out, so the comparisons
// also fix the key order: sdk, name, params. With capacity 3 and events lv_0 to lv_4, the two
// oldest drop off and lv_2 comes first.
TEST(StorageAnalyticsTest, KeepsTheNewestEventsUpToItsCapacityAndHandsThemToTheDump) {
    MemoryStorage storage;
    platform::StorageAnalytics analytics(storage, "events", 3);
    for (int i = 0; i < 5; ++i)
        analytics.LogEvent("lv_" + std::to_string(i), {{"level", int64_t{i}}});
    nlohmann::json kept = nlohmann::json::parse(*storage.Get("events"));
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0], R"({"sdk":"product","name":"lv_2","params":{"level":2}})");
    EXPECT_EQ(kept[2], R"({"sdk":"product","name":"lv_4","params":{"level":4}})");
    EXPECT_EQ(analytics.TakeRecent().size(), 5u) << "the dump sees every event";
}

TEST(StorageAnalyticsTest, ADamagedListIsReplacedAndAFullStorageIsReportedOnce) {
    // The storage's limit of 200 is meant to be hit here, not the list's capacity of 100, since
    // only eleven events are logged.
    MemoryStorage storage(200);
    std::string error;
    storage.Set("events", "{oops", error);
    // Capturing starts before the analytics object exists, so an error logged by its constructor
    // would count too.
    LogCapture log;
    platform::StorageAnalytics analytics(storage, "events", 100);
    analytics.LogEvent("a", {});
    EXPECT_EQ(nlohmann::json::parse(*storage.Get("events")).size(), 1u);
    for (int i = 0; i < 10; ++i) analytics.LogEvent("event_with_a_long_name", {});
    EXPECT_EQ(log.errors.size(), 2u) << "the damaged list, then the full storage once";
    // One event plus ten: those the full storage could not take still reach the dump.
    EXPECT_EQ(analytics.TakeRecent().size(), 11u);
}

TEST(StorageNotificationsTest, ContinuesTheStoredScheduleAndKeepsAtMostItsCapacity) {
    MemoryStorage storage;
    {
        // This object dies with the inner scope, so the next one can learn the schedule only from
        // the storage.
        platform::StorageNotifications n(storage, "notes", 2);
        n.CancelAll();
        for (int day = 1; day <= 3; ++day)
            n.Schedule({"title", "day " + std::to_string(day), day, "", "", ""});
    }
    platform::StorageNotifications again(storage, "notes", 2);
    ASSERT_EQ(again.record().scheduled.size(), 2u);
    EXPECT_EQ(again.record().cancelAllCount, 1);
    EXPECT_EQ(again.record().scheduled[0].text, "day 2");
    EXPECT_EQ(again.record().scheduled[1].delayDays, 3);

    std::string error;
    // Valid JSON of the wrong shape: an array parses, yet must be reported and give an empty
    // record.
    storage.Set("notes", "[]", error);
    LogCapture log;
    platform::StorageNotifications damaged(storage, "notes");
    EXPECT_TRUE(damaged.record().scheduled.empty());
    EXPECT_FALSE(log.errors.empty());
}

}  // namespace
