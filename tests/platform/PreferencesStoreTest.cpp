// The preference store's values and dumps: typed reads with defaults, type mismatches, exact
// floats, the JSON dump, and the PlayerPrefs facade.
#include "engine/prefs/Preferences.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPrefsBackend.h"
#include "engine/prefs/PlayerPrefs.h"
#include "platform/SqlitePrefsBackend.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace engine {
namespace {

using platform::SqlitePrefsBackend;

// Turns the getter chosen by `as` into a PrefValue, so one table can hold cases of different types
// and compare them with a single EXPECT_EQ. The default must hold the alternative that `as` names:
// Int with a float default makes std::get throw std::bad_variant_access.
PrefValue Read(const Preferences& p, const char* key, PrefType as, const PrefValue& def) {
    switch (as) {
        case PrefType::Int:
            return p.GetInt(key, std::get<int32_t>(def));
        case PrefType::Float:
            return p.GetFloat(key, std::get<float>(def));
        case PrefType::String:
            return p.GetString(key, std::get<std::string>(def));
    }
    return {};
}

// ExpectTypedValues is the other half of this pair: each key set here has rows there, so a change
// to one needs a change to the other.
void FillTypedValues(Preferences& p) {
    p.SetInt("coins", 120);
    p.SetInt("neg", -7);
    p.SetInt("max", std::numeric_limits<int>::max());
    p.SetFloat("volume", 0.75f);
    p.SetString("name", "Rex");
    p.SetString("empty", "");
    // The explicit length of 3 keeps the embedded NUL; built from the bare literal, the string
    // would end after "a".
    p.SetString("nul", std::string("a\0b", 3));
    p.SetInt("changed", 1);
    p.SetString("changed", "now text");  // the last set decides the type
    p.SetInt("gone", 5);
    p.DeleteKey("gone");
}

// Takes the store const and only reads, so the same checks can run on a filled store and on one
// loaded from disk.
void ExpectTypedValues(const Preferences& p) {
    struct Case {
        const char* key;
        PrefType as;
        PrefValue defaultValue;
        PrefValue expected;
    };
    // A read of the wrong type gives the caller's default, with no conversion: "coins" holds 120,
    // yet read as Float with default 1.5 it gives 1.5. The defaults differ from the stored values,
    // so a row cannot pass by mistaking one for the other.
    const Case cases[] = {
        {"coins", PrefType::Int, 0, 120},
        {"neg", PrefType::Int, 0, -7},
        {"max", PrefType::Int, 0, std::numeric_limits<int>::max()},
        {"coins", PrefType::Float, 1.5f, 1.5f},
        {"coins", PrefType::String, "d", "d"},
        {"volume", PrefType::Float, 0.f, 0.75f},
        {"volume", PrefType::Int, 9, 9},
        {"name", PrefType::String, "", "Rex"},
        {"name", PrefType::Int, 3, 3},
        {"name", PrefType::Float, 2.f, 2.f},
        {"empty", PrefType::String, "d", ""},
        {"nul", PrefType::String, "", std::string("a\0b", 3)},
        {"changed", PrefType::String, "", "now text"},
        {"changed", PrefType::Int, 4, 4},
        {"gone", PrefType::Int, 6, 6},
        {"missing", PrefType::Int, 8, 8},
        {"missing", PrefType::String, "x", "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(p, c.key, c.as, c.defaultValue), c.expected)
            << c.key << " read as " << PrefTypeName(c.as);
    // Without a default argument the getters fall back to 0, 0 and the empty string.
    EXPECT_EQ(p.GetInt("missing"), 0);
    EXPECT_EQ(p.GetFloat("missing"), 0.f);
    EXPECT_EQ(p.GetString("missing"), "");
    // An empty string is a stored value: the key exists, and the table above expects "" for it
    // rather than the default "d".
    EXPECT_TRUE(p.HasKey("empty"));
    EXPECT_FALSE(p.HasKey("gone"));
    EXPECT_FALSE(p.HasKey("missing"));
}

// Runs the same fill and checks against memory alone, against an open SQLite store before anything
// is saved, and against a second Preferences that can know the values only from the file. The
// inner scope destroys the first SQLite store before the path is opened again.
TEST(PreferencesTest, TypedValuesDefaultsAndMismatchesInMemoryAndAfterReopen) {
    {
        SCOPED_TRACE("memory");
        Preferences p;
        FillTypedValues(p);
        ExpectTypedValues(p);
    }
    test::TempDir dir;
    std::string path = dir.File("prefs.db");
    {
        SCOPED_TRACE("sqlite, before Save");
        Preferences p;
        p.UseBackend(std::make_unique<SqlitePrefsBackend>(path));
        FillTypedValues(p);
        ExpectTypedValues(p);
        ASSERT_TRUE(p.Save());
    }
    SCOPED_TRACE("sqlite, reopened");
    Preferences p;
    p.UseBackend(std::make_unique<SqlitePrefsBackend>(path));
    ExpectTypedValues(p);
}

// Values that a detour through text, a double or an == comparison could quietly change: the sign
// of zero, a subnormal, the extremes, the infinities and the payload bits of a NaN.
const float kAwkwardFloats[] = {
    0.1f,
    -0.f,
    1.f / 3.f,
    16777216.f,
    std::numeric_limits<float>::denorm_min(),
    std::numeric_limits<float>::min(),
    std::numeric_limits<float>::max(),
    -std::numeric_limits<float>::max(),
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
    std::bit_cast<float>(0x7fc01234u),  // a NaN with a payload
};

TEST(PreferencesTest, FloatsComeBackBitExactFromTheStore) {
    test::TempDir dir;
    std::string path = dir.File("prefs.db");
    {
        Preferences p;
        p.UseBackend(std::make_unique<SqlitePrefsBackend>(path));
        for (size_t i = 0; i < std::size(kAwkwardFloats); ++i)
            p.SetFloat("f" + std::to_string(i), kAwkwardFloats[i]);
        ASSERT_TRUE(p.Save());
    }
    Preferences p;
    p.UseBackend(std::make_unique<SqlitePrefsBackend>(path));
    for (size_t i = 0; i < std::size(kAwkwardFloats); ++i) {
        // 42 is not in the table, so a key that was lost or came back with another type shows up
        // as a mismatch.
        float got = p.GetFloat("f" + std::to_string(i), 42.f);
        // Bits are compared because == would take -0 for 0 and would reject a NaN even when it
        // came back intact.
        EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(kAwkwardFloats[i]))
            << "float " << i;
    }
}

TEST(PreferencesTest, JsonDumpIsCompactSortedAndFloatsReadBackExact) {
    Preferences p;
    p.SetString("b", "say \"hi\"");
    p.SetInt("c", -3);
    p.SetFloat("a", 0.1f);
    p.SetFloat("d", 1.f);
    p.SetFloat("e", std::numeric_limits<float>::quiet_NaN());
    // The keys were set as b, c, a, d, e and come out sorted. 0.1f is written as 0.1 rather than
    // the longer decimal of its double value, 1.f keeps its ".0" so it still reads as a float, and
    // NaN becomes null because JSON has no number for it.
    EXPECT_EQ(p.ToJson(), R"({"a":0.1,"b":"say \"hi\"","c":-3,"d":1.0,"e":null})");

    // Entries come in the same key order as the dump, which is what makes the indexes below
    // meaningful: 0 is "a", 1 is "b", 2 is "c".
    std::vector<PrefEntry> entries = p.Entries();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_EQ(entries[0].type(), PrefType::Float);
    EXPECT_EQ(entries[1].type(), PrefType::String);
    EXPECT_EQ(entries[2].key, "c");
    EXPECT_EQ(entries[2].value, PrefValue(-3));

    Preferences floats;
    for (size_t i = 0; i < std::size(kAwkwardFloats); ++i)
        floats.SetFloat("f" + std::to_string(i), kAwkwardFloats[i]);
    nlohmann::json j = nlohmann::json::parse(floats.ToJson());
    for (size_t i = 0; i < std::size(kAwkwardFloats); ++i) {
        float f = kAwkwardFloats[i];
        // JSON has no numbers for the infinities and NaN, so there is nothing to read back for
        // them.
        if (!std::isfinite(f)) continue;
        // The text is parsed as a double and then narrowed: "0.1" becomes the double 0.1, which
        // rounds to the same bits as 0.1f.
        float back = static_cast<float>(j["f" + std::to_string(i)].get<double>());
        EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(f)) << "float " << i;
    }
}

TEST(PreferencesTest, JsonDumpOfTextThatIsNotUtf8DoesNotThrow) {
    Preferences p;
    p.SetString("bad", "\xff\xfe");
    // Neither 0xff nor 0xfe can occur in UTF-8, so each becomes its own U+FFFD, the bytes EF BF
    // BD.
    EXPECT_EQ(p.ToJson(), "{\"bad\":\"\xEF\xBF\xBD\xEF\xBF\xBD\"}");
}

// The static calls name no engine, yet must land in the store of the Engine built here. Writes
// through the facade are therefore read back through engine.prefs() as well as through the facade
// itself.
TEST(PreferencesTest, PlayerPrefsReachTheEnginesStore) {
    Engine engine;
    PlayerPrefs::SetInt("Level", 4);
    PlayerPrefs::SetFloat("Volume", 0.5f);
    PlayerPrefs::SetString("Name", "Rex");
    EXPECT_EQ(engine.prefs().GetInt("Level"), 4);
    EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("Name"), "Rex");
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(engine.prefs().HasUnsavedChanges());
    PlayerPrefs::DeleteKey("Level");
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(engine.prefs().HasKey("Name"));
}

// Counts writes, and fails them while `fail` is set; Replace succeeds only when allowed.
class ScriptedBackend : public MemoryPrefsBackend {
public:
    bool fail = false;
    bool canReplace = false;
    int writes = 0, replaces = 0;
    // Holds only the batches that Write accepted, so it can be shorter than `writes`; what Replace
    // stores is not recorded here.
    std::vector<PrefBatch> batches;

    bool Write(const PrefBatch& batch, std::string& error) override {
        ++writes;
        if (fail) {
            error = "disk says no";
            return false;
        }
        batches.push_back(batch);
        return MemoryPrefsBackend::Write(batch, error);
    }
    // The qualified call to the base Write bypasses the override above, so a replacement succeeds
    // even while `fail` is set and does not add to `writes`. clearAll makes the batch stand for
    // the whole store rather than a change to it.
    bool Replace(const std::vector<PrefEntry>& all, std::string& error) override {
        ++replaces;
        if (!canReplace) return MemoryPrefsBackend::Replace(all, error);
        PrefBatch fresh{.clearAll = true, .deletes = {}, .sets = all};
        return MemoryPrefsBackend::Write(fresh, error);
    }
};

TEST(PreferencesTest, EachFrameCommitsItsChangesInOneBatchAndQuietFramesWriteNothing) {
    Engine engine;
    auto owned = std::make_unique<ScriptedBackend>();
    // Moving the unique_ptr passes on ownership without moving the object, so this reference stays
    // good for as long as the preferences keep the backend.
    ScriptedBackend& backend = *owned;
    engine.prefs().UseBackend(std::move(owned));

    engine.Tick(1.f / 60);
    EXPECT_EQ(backend.writes, 0);
    PlayerPrefs::SetInt("lv", 3);
    PlayerPrefs::SetFloat("coin", 10.f);
    PlayerPrefs::SetFloat("coin", 12.f);
    PlayerPrefs::DeleteKey("gone");  // absent: no change
    EXPECT_EQ(backend.writes, 0) << "nothing is written before the frame ends";
    engine.Tick(1.f / 60);
    ASSERT_EQ(backend.writes, 1);
    EXPECT_EQ(backend.batches[0].sets.size(), 2u) << "a key set twice is written once";
    EXPECT_EQ(std::get<float>(backend.stored().at("coin")), 12.f);
    for (int i = 0; i < 5; ++i) engine.Tick(1.f / 60);
    EXPECT_EQ(backend.writes, 1) << "frames that change nothing commit nothing";
    EXPECT_EQ(engine.prefs().commitCount(), 1);
}

// The backend fails on the first frame and stays broken for three retry periods while the value
// changes on every frame, so each frame has something to write and a reason to complain.
TEST(PreferencesTest, FailingWritesAreReportedOnceRetriedAndNothingIsDropped) {
    test::LogCapture log;
    Preferences p;
    auto owned = std::make_unique<ScriptedBackend>();
    ScriptedBackend& backend = *owned;
    p.UseBackend(std::move(owned));
    backend.fail = true;

    p.SetInt("lv", 1);
    p.EndFrame();
    for (int frame = 0; frame < 3 * Preferences::kRetryFrames; ++frame) {
        p.SetInt("lv", 2 + frame);
        p.EndFrame();
    }
    EXPECT_EQ(log.errors.size(), 1u) << "one report for a run of failures";
    EXPECT_EQ(backend.replaces, 1) << "the store is offered for replacing once";
    EXPECT_LE(backend.writes, 5) << "retries are spaced out";
    EXPECT_TRUE(p.failing());

    backend.fail = false;
    EXPECT_TRUE(p.Save()) << "a named flush always tries";
    // The loop's last value is 2 + (3 * kRetryFrames - 1), the same as 1 + 3 * kRetryFrames; with
    // a kRetryFrames of 10 that would be 31.
    EXPECT_EQ(std::get<int32_t>(backend.stored().at("lv")), 1 + 3 * Preferences::kRetryFrames);
    EXPECT_FALSE(p.failing());

    // A backend that can replace its store takes every value in memory at the first failure.
    backend.fail = true;
    backend.canReplace = true;
    p.SetString("name", "Rex");
    // Write still fails here, so this success can only come from Replace, which also stores "lv"
    // although only "name" has changed.
    EXPECT_TRUE(p.Save());
    EXPECT_EQ(backend.stored().size(), 2u);
    EXPECT_EQ(log.errors.size(), 1u);
}

// The store a failing backend comes back with may be a fresh one (reopened after it could not be
// replaced): the retry that succeeds writes every value, not only those changed since.
TEST(PreferencesTest, TheRetryThatSucceedsWritesEveryValue) {
    test::LogCapture log;
    Preferences p;
    auto owned = std::make_unique<ScriptedBackend>();
    ScriptedBackend& backend = *owned;
    p.UseBackend(std::move(owned));
    p.SetInt("lv", 5);
    p.SetFloat("coin", 30.f);
    p.SetInt("DinoUnlock0", 1);  // unchanged from here on
    ASSERT_TRUE(p.Save());
    backend.fail = true;
    // One changed, one deleted and one new key are pending when the save fails, beside the
    // untouched DinoUnlock0.
    p.SetInt("lv", 6);
    p.DeleteKey("coin");
    p.SetString("name", "Rex");
    EXPECT_FALSE(p.Save());
    // The store comes back empty, as a fresh one would.
    backend.fail = false;
    std::string error;
    ASSERT_TRUE(
        backend.MemoryPrefsBackend::Write({.clearAll = true, .deletes = {}, .sets = {}}, error));
    // The frame limit makes a retry that comes later than kRetryFrames fail the check after the
    // loop.
    for (int frame = 0; frame < Preferences::kRetryFrames && p.HasUnsavedChanges(); ++frame)
        p.EndFrame();
    EXPECT_FALSE(p.HasUnsavedChanges());
    ASSERT_EQ(backend.stored().size(), 3u);
    // This key has not changed since the first save, so it returns only if the retry wrote
    // everything.
    EXPECT_EQ(std::get<int32_t>(backend.stored().at("DinoUnlock0")), 1);
    EXPECT_EQ(std::get<int32_t>(backend.stored().at("lv")), 6);
    EXPECT_EQ(std::get<std::string>(backend.stored().at("name")), "Rex");
    // The pending delete must go out with the full set, in case the store that comes back still
    // holds the old key.
    EXPECT_EQ(backend.batches.back().deletes, std::vector<std::string>{"coin"});
}

}  // namespace
}  // namespace engine
