// The install id: made once, kept across starts, remade when the stored one is unusable, and
// an install that had progress before ids existed has no known first start.
#include "vsdk/analytics/InstallIdentity.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/text/DateTime.h"

namespace vsdk {
namespace {

using engine::PlayerPrefs;

// The engine member is built anew for each test, before SetUp runs, and the clock is pinned so
// that a first start has a known text.
class InstallIdentityTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Get() can answer from an identity already held in the process, so one left by an earlier
        // test has to go first.
        InstallIdentity::Forget();
        engine::DeviceClock::SetNow(*Parse("2027-01-04 10:00:00"));
    }
    void TearDown() override {
        InstallIdentity::Forget();
        engine::DeviceClock::ClearOverride();
    }
    static std::optional<engine::DateTime> Parse(const char* text) {
        engine::DateTime t;
        if (!engine::DateTime::TryParse(text, t)) return std::nullopt;
        return t;
    }
    engine::Engine engine;
};

TEST_F(InstallIdentityTest, MadeAtTheFirstStartAndKept) {
    // A copy, because the values are compared after Forget() below.
    const InstallIdentity first = InstallIdentity::Get();
    EXPECT_TRUE(InstallIdentity::IsValidInstallId(first.installId)) << first.installId;
    EXPECT_EQ(first.firstStart, "2027-01-04 10:00:00");
    EXPECT_EQ(PlayerPrefs::GetString(InstallIdentity::idKey), first.installId);

    // With the clock moved on, a first start made anew would differ from the saved one.
    engine::DeviceClock::Advance(86400);
    InstallIdentity::Forget();  // a later start reads what was saved
    EXPECT_EQ(InstallIdentity::Get().installId, first.installId);
    EXPECT_EQ(InstallIdentity::Get().firstStart, first.firstStart);
}

TEST_F(InstallIdentityTest, IdsAreRandomNotDerived) {
    std::set<std::string> ids;
    // The clock stands still here, so ids derived from the time would repeat; the set drops
    // duplicates, and a single repeat would leave 63.
    for (int i = 0; i < 64; ++i) ids.insert(InstallIdentity::NewInstallId());
    EXPECT_EQ(ids.size(), 64u);
}

TEST_F(InstallIdentityTest, UnusableStoredValuesAreReplacedWithoutLosingProgress) {
    struct Case {
        const char* id;
        const char* firstStart;
        bool keepsId;
        const char* expectFirstStart;
    } cases[] = {
        {"0123456789abcdef0123456789abcdef", "2026-12-01 08:00:00", true, "2026-12-01 08:00:00"},
        {"0123456789abcdef0123456789abcdef", "yesterday", true, ""},
        {"0123456789ABCDEF0123456789ABCDEF", "2026-12-01 08:00:00", false, ""},
        {"short", "", false, ""},
    };
    // A bad date costs only the date, while a bad id also costs a good date: the third row has a
    // valid first start, but its upper-case id is refused and the first start becomes empty.
    for (const Case& c : cases) {
        PlayerPrefs::DeleteAll();
        // Set before Get(), so the replacement happens on an install with progress; that is why
        // the expected first start is empty and not the pinned clock's time.
        PlayerPrefs::SetInt("lv", 5);
        PlayerPrefs::SetString(InstallIdentity::idKey, c.id);
        PlayerPrefs::SetString(InstallIdentity::firstStartKey, c.firstStart);
        InstallIdentity::Forget();
        const InstallIdentity& got = InstallIdentity::Get();
        EXPECT_TRUE(InstallIdentity::IsValidInstallId(got.installId)) << c.id;
        EXPECT_EQ(got.installId == c.id, c.keepsId) << c.id;
        EXPECT_EQ(got.firstStart, c.expectFirstStart) << c.id << " / " << c.firstStart;
        EXPECT_EQ(PlayerPrefs::GetInt("lv"), 5);
    }
}

TEST_F(InstallIdentityTest, AnInstallWithEarlierProgressHasNoKnownFirstStart) {
    // Nothing but this flag is stored, yet the first start stays empty although the clock could
    // supply one; the id is still made.
    PlayerPrefs::SetInt("is_first_opened", 1);
    EXPECT_EQ(InstallIdentity::Get().firstStart, "");
    EXPECT_TRUE(InstallIdentity::IsValidInstallId(InstallIdentity::Get().installId));
}

}  // namespace
}  // namespace vsdk
