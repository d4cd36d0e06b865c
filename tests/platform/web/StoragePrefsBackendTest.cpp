// The web's preference store over a key-value storage: values come back exactly, a batch is one
// whole write, a full storage keeps the last good document, and a damaged one is kept aside.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/prefs/Preferences.h"
#include "platform/web/StoragePrefsBackend.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace {

using engine::PrefBatch;
using engine::PrefEntry;
using engine::PrefValue;
using engine::test::LogCapture;
using platform::MemoryStorage;
using platform::StoragePrefsBackend;

// The whole store is one document under this key. A damaged document is copied under the same name
// with ".corrupt" added.
constexpr const char* kKey = "mergeboard.prefs";

PrefBatch Batch(bool clearAll, std::vector<std::string> deletes, std::vector<PrefEntry> sets) {
    PrefBatch b;
    b.clearAll = clearAll;
    b.deletes = std::move(deletes);
    b.sets = std::move(sets);
    return b;
}

// Compares the held type first, so an int 1 and a float 1 differ and reading b as a float below
// can't throw.
bool SameValue(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a)) {
        float g = std::get<float>(b);
        // Plain equality would refuse two NaNs and would take -0 for 0, so NaN is matched by kind
        // and the sign is compared separately.
        return std::isnan(*f) ? std::isnan(g) : std::signbit(*f) == std::signbit(g) && *f == g;
    }
    return a == b;
}

TEST(StoragePrefsBackendTest, EveryValueComesBackExactlyThroughTheStorage) {
    // The cases aim at what a text format can lose: the integer limits, floats that need all their
    // digits, the smallest float, and the sign of zero. JSON numbers have no NaN or infinity, and
    // quotes, backslashes and UTF-8 test the escaping. An empty text and an empty key are also
    // valid.
    const std::vector<PrefEntry> values = {
        {"int.max", std::numeric_limits<int32_t>::max()},
        {"int.min", std::numeric_limits<int32_t>::min()},
        {"float.tenth", 0.1f},
        {"float.third", 1.f / 3},
        {"float.big", 3.4028235e38f},
        {"float.subnormal", std::numeric_limits<float>::denorm_min()},
        {"float.negzero", -0.f},
        {"float.nan", std::numeric_limits<float>::quiet_NaN()},
        {"float.inf", -std::numeric_limits<float>::infinity()},
        {"text.date", std::string("2026-05-04 12:00:00")},
        {"text.json", std::string(R"({"liAOData":[{"lv":2}]} "quoted" \ back)")},
        {"text.unicode", std::string("caf\xc3\xa9 \xf0\x9f\xa6\x96")},
        {"text.empty", std::string()},
        {"", 7},
    };
    MemoryStorage storage;
    std::string error;
    {
        StoragePrefsBackend backend(storage, kKey);
        EXPECT_TRUE(backend.Load().empty());
        PrefBatch batch;
        batch.sets = values;
        ASSERT_TRUE(backend.Write(batch, error)) << error;
    }
    // A second backend holds nothing from the write, so what it loads can only come from the
    // storage.
    StoragePrefsBackend again(storage, kKey);
    std::vector<PrefEntry> back = again.Load();
    // Equal sizes plus a match for each key below also rule out extra entries, since the keys are
    // all different.
    ASSERT_EQ(back.size(), values.size());
    for (const PrefEntry& want : values) {
        auto it =
            std::find_if(back.begin(), back.end(), [&](auto& e) { return e.key == want.key; });
        ASSERT_NE(it, back.end()) << want.key;
        EXPECT_TRUE(SameValue(it->value, want.value)) << want.key;
    }
}

TEST(StoragePrefsBackendTest, ABatchClearsThenDeletesThenSetsInOneWrite) {
    MemoryStorage storage;
    StoragePrefsBackend backend(storage, kKey);
    backend.Load();
    std::string error;
    ASSERT_TRUE(backend.Write(Batch(false, {}, {{"a", 1}, {"b", 2}, {"c", 3}}), error));
    // Deletes "a", replaces 2 with 20 in "b" and does not mention "c", which therefore has to
    // survive in the document.
    ASSERT_TRUE(backend.Write(Batch(false, {"a"}, {{"b", 20}}), error));
    EXPECT_EQ(storage.items().at(kKey), R"({"b":{"i":20},"c":{"i":3}})");
    // "d" is both deleted and set. It remains with 4 because sets are applied after deletes, while
    // the clear removes "b" and "c".
    ASSERT_TRUE(backend.Write(Batch(true, {"d"}, {{"d", 4}}), error));
    EXPECT_EQ(storage.items().at(kKey), R"({"d":{"i":4}})");
}

TEST(StoragePrefsBackendTest, AFullStorageFailsTheWriteAndKeepsTheLastDocument) {
    // The limit is 60. The first document, {"Level":{"i":3}}, has 17 characters and fits, while a
    // text of 200 can't.
    MemoryStorage storage(60);
    engine::Preferences prefs;
    prefs.UseBackend(std::make_unique<StoragePrefsBackend>(storage, kKey));
    prefs.SetInt("Level", 3);
    ASSERT_TRUE(prefs.Save());
    // A copy, so the comparison after the failed save is with the text as it was before.
    const std::string good = storage.items().at(kKey);
    LogCapture log;
    prefs.SetString("AllyData", std::string(200, 'x'));
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(storage.items().at(kKey), good);
    EXPECT_EQ(prefs.GetString("AllyData"), std::string(200, 'x')) << "kept in memory for a retry";
    EXPECT_FALSE(log.errors.empty());
    // Room again: the retry writes everything, the earlier value included.
    prefs.SetString("AllyData", "short");
    EXPECT_TRUE(prefs.Save());
    StoragePrefsBackend reader(storage, kKey);
    EXPECT_EQ(reader.Load().size(), 2u);
}

TEST(StoragePrefsBackendTest, ADamagedDocumentIsKeptAsideAndBadEntriesAreSkipped) {
    // Pairs a stored text with the number of entries that should load and whether a copy is
    // expected under the second key.
    struct Case {
        const char* stored;
        size_t loaded;
        bool keptAside;
    };
    // In the last case only "Level" loads. "odd" is not an object, "two" has two type marks,
    // 4294967296 is beyond 32 bits and 1e99 is beyond a float. One bad entry is enough to keep a
    // copy, even though the good one is still used.
    const Case cases[] = {
        {"not json", 0, true},
        {"[1,2]", 0, true},
        {R"({"Level":{"i":3},"Coin":{"f":"12.5"}})", 2, false},
        {R"({"Level":{"i":3},"odd":5,"two":{"i":1,"s":"x"},"big":{"i":4294967296},"f":{"f":"1e99"}})",
         1, true},
    };
    for (const Case& c : cases) {
        MemoryStorage storage;
        std::string error;
        // Writes straight to the storage, since the backend itself would not produce these texts.
        storage.Set(kKey, c.stored, error);
        LogCapture log;
        StoragePrefsBackend backend(storage, kKey);
        EXPECT_EQ(backend.Load().size(), c.loaded) << c.stored;
        // Loading alone makes the copy, with no write needed, and a good document must not leave
        // one.
        EXPECT_EQ(storage.Get(std::string(kKey) + ".corrupt").has_value(), c.keptAside) << c.stored;
        if (c.keptAside) {
            // The copy has to equal the stored text exactly, including the entries that were
            // skipped.
            EXPECT_EQ(*storage.Get(std::string(kKey) + ".corrupt"), c.stored);
            EXPECT_FALSE(log.errors.empty());
        }
    }
}

}  // namespace
