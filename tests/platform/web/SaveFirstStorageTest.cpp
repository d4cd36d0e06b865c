// The web save comes first in a storage it shares with the events and the notification
// schedule: written before them, given their room when short, a notice while it cannot be
// written at all; nothing is written once another tab owns the save, and a save another tab
// changed is never overwritten by this one's older values.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/prefs/Preferences.h"
#include "platform/web/SaveFirstStorage.h"
#include "platform/web/StorageAnalytics.h"
#include "platform/web/StorageNotifications.h"
#include "platform/web/StoragePrefsBackend.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace platform {
namespace {

using engine::test::LogCapture;

constexpr const char* kSave = "save";

// `memory` is declared before `storage` because the storage is built on it. Both hooks capture
// `this`, so a Page must not be copied or moved; in return, a test that flips `owned` affects the
// very next write.
struct Page {
    explicit Page(size_t capacity) : memory(capacity) {
        // The order of registration is the order of sacrifice: the events are cut and then dropped
        // before the schedule loses anything.
        storage.AddTrimmable("events", KeepNewerHalfOfList);
        storage.AddTrimmable("notifications", StorageNotifications::KeepEarlierHalf);
    }
    MemoryStorage memory;
    bool owned = true;
    std::vector<std::string> notices;
    SaveFirstStorage storage{memory,
                             kSave,
                             {.owned = [this] { return owned; },
                              .notice = [this](const std::string& t) { notices.push_back(t); }}};
};

// Oldest first, so the last entry has number n - 1. Forty events come to 711 characters: ten
// entries of 16 and thirty of 17 with their quotes, 39 commas and two brackets.
std::string Events(int n) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < n; ++i) list.push_back("event number " + std::to_string(i));
    return list.dump();
}

TEST(SaveFirstStorageTest, TheSaveIsWrittenBeforeAnythingElse) {
    Page page(SIZE_MAX);
    std::string error;
    // Reports success although nothing has reached `memory` yet, so a true result here does not
    // mean the value is stored for good.
    ASSERT_TRUE(page.storage.Set("notifications", "{\"scheduled\":[]}", error));
    EXPECT_FALSE(page.memory.Get("notifications")) << "held until the save is written";
    EXPECT_EQ(page.storage.Get("notifications"), "{\"scheduled\":[]}") << "and reads back";
    ASSERT_TRUE(page.storage.Set(kSave, "{}", error));
    EXPECT_EQ(page.memory.Get("notifications"), "{\"scheduled\":[]}");
}

TEST(SaveFirstStorageTest, WhenShortTheEventsThenTheScheduleMakeRoomForTheSave) {
    struct Case {
        const char* name;
        size_t saveSize;
        bool eventsKept, scheduleKept, saved;
    } cases[] = {
        {"room enough", 100, true, true, true},
        {"the events cut", 1000, true, true, true},
        {"the events gone, the schedule cut", 1900, false, true, true},
        {"everything gone and still too big", 5000, false, false, false},
    };
    std::string schedule = engine::ToJson(NotificationRecord{
        1, std::vector<ScheduledNotification>(8, {"title", "text", 1, "icon_1", "icon_0", ""})});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page(2400);
        std::string error;
        // A small save goes in first; until one is written, the events and the schedule would be
        // held back and `memory` would have nothing to cut.
        ASSERT_TRUE(page.storage.Set(kSave, "{}", error));
        ASSERT_TRUE(page.storage.Set("events", Events(40), error)) << error;
        ASSERT_TRUE(page.storage.Set("notifications", schedule, error)) << error;
        size_t eventsBefore = page.memory.Get("events")->size();
        LogCapture log;
        std::string save(c.saveSize, 's');
        EXPECT_EQ(page.storage.Set(kSave, save, error), c.saved);
        EXPECT_EQ(page.memory.Get(kSave) == save, c.saved);
        EXPECT_EQ(page.memory.Get("events").has_value(), c.eventsKept);
        EXPECT_EQ(page.memory.Get("notifications").has_value(), c.scheduleKept);
        // Applies to the 1000 row: at 100 nothing has to be cut, and in the two larger rows the
        // events are gone. A save of 5000 exceeds the 2400 capacity by itself, so giving up
        // everything else cannot help it.
        if (c.eventsKept && c.saveSize > 100) {
            EXPECT_LT(page.memory.Get("events")->size(), eventsBefore);
            // The newest events are the ones kept.
            EXPECT_EQ(nlohmann::json::parse(*page.memory.Get("events")).back(), "event number 39");
        }
        EXPECT_EQ(page.storage.noticeShown(), !c.saved);
        EXPECT_EQ(page.notices.size(), c.saved ? 0u : 1u);
        if (!c.saved) {
            // A later save that fits clears the notice.
            EXPECT_TRUE(page.storage.Set(kSave, "{}", error));
            // Two notices in all: the text when the write failed, then an empty one that takes it
            // away.
            EXPECT_EQ(page.notices, (std::vector<std::string>{SaveFirstStorage::kNoticeText, ""}));
        }
    }
}

TEST(SaveFirstStorageTest, EventsCutThemselvesToFitButNeverTakeTheSavesRoom) {
    Page page(1000);
    std::string error, save(600, 's');
    ASSERT_TRUE(page.storage.Set(kSave, save, error));
    EXPECT_TRUE(page.storage.Set("events", Events(40), error));
    // Keys count towards the capacity: the save takes 604 of the 1000, and the list's own key 6,
    // which leaves 390. All forty events need 711 and do not fit; the newest twenty would need
    // 361.
    EXPECT_LE(page.memory.Get("events")->size(), 1000u - 600 - 4 - 6);
    EXPECT_EQ(page.memory.Get(kSave), save);
    // What does not fit at all is refused, the save untouched.
    EXPECT_FALSE(page.storage.Set("other", std::string(500, 'o'), error));
    EXPECT_EQ(page.memory.Get(kSave), save);
}

TEST(SaveFirstStorageTest, ATabThatNoLongerOwnsTheSaveWritesNothing) {
    Page page(SIZE_MAX);
    std::string error;
    ASSERT_TRUE(page.storage.Set(kSave, "mine", error));
    page.owned = false;
    EXPECT_FALSE(page.storage.Set(kSave, "stale", error));
    EXPECT_NE(error.find("another tab"), std::string::npos) << error;
    EXPECT_FALSE(page.storage.Set("events", "[]", error));
    // Remove gives no result to check, so the next line looks in `memory` to see that the save is
    // still there.
    page.storage.Remove(kSave);
    EXPECT_EQ(page.memory.Get(kSave), "mine");
    EXPECT_FALSE(page.memory.Get("events"));
}

TEST(StoragePrefsBackendTest, ASaveChangedByAnotherTabIsNeverOverwritten) {
    MemoryStorage storage;
    LogCapture log;
    engine::Preferences first, second;
    first.UseBackend(std::make_unique<StoragePrefsBackend>(storage, kSave));
    // Held in a local first, because the callback has to be set before ownership passes to the
    // Preferences.
    auto backend = std::make_unique<StoragePrefsBackend>(storage, kSave);
    std::vector<std::string> told;
    backend->SetOnChangedElsewhere([&](const std::string& why) { told.push_back(why); });
    second.UseBackend(std::move(backend));
    first.SetInt("lv", 6);
    ASSERT_TRUE(first.Save());
    // The second tab read the store before the first saved level 6: its level 5 is stale.
    second.SetInt("lv", 5);
    EXPECT_FALSE(second.Save());
    EXPECT_EQ(told.size(), 1u);
    // A fresh value does not revive the stale tab: its saves go on failing, and the callback,
    // having fired once, is not called again.
    second.SetInt("lv", 7);
    EXPECT_FALSE(second.Save()) << "and it writes nothing more";
    EXPECT_EQ(told.size(), 1u);
    engine::Preferences reread;
    reread.UseBackend(std::make_unique<StoragePrefsBackend>(storage, kSave));
    EXPECT_EQ(reread.GetInt("lv"), 6);
    // The first tab's own writes go on.
    first.SetInt("lv", 8);
    // The second tab's refused saves left the store as the first tab wrote it, so the first sees
    // no foreign change.
    EXPECT_TRUE(first.Save());
}

}  // namespace
}  // namespace platform
