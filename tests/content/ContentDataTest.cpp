// The shipped unit and card data, and what happens to rows that cannot be used.
#include "content/ContentData.h"

#include <gtest/gtest.h>

#include <functional>

#include "ContentTestSupport.h"

namespace content {
namespace {

using test::ErrorLog;
using test::ReadResource;

TEST(ContentData, ShippedUnitsLoadWithoutFallback) {
    ErrorLog log;
    UnitTables t = LoadUnitTables(ReadResource("Data/units.json"));
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    ASSERT_EQ(t.dinos.size(), 10u);
    ASSERT_EQ(t.characters.size(), 10u);
    ASSERT_EQ(t.bullets.size(), 10u);
    // The size assertions above make indexing safe here. Row i holds level i + 1, so names count
    // from 1.
    for (int i = 0; i < kUnitLevels; ++i) {
        std::string n = std::to_string(i + 1);
        EXPECT_EQ(t.dinos[i].name, "DinoLv" + n);
        EXPECT_EQ(t.characters[i].name, "CharacterLv" + n);
        EXPECT_EQ(t.bullets[i].name, "BulletLv" + n);
    }
    EXPECT_EQ(t.effects.size(), 3u);
    EXPECT_EQ(t.dropMoney.name, "DropMoney");
}

// A projectile that moves more than twice its reach in one step can circle a target's centre
// without ever coming within reach.
TEST(ContentData, EveryProjectileReachesItsTargetWithinOneStep) {
    // Both tables are checked, because a built-in row can stand in for a shipped one. With steps
    // of 0.02 seconds, a speed of 20 moves 0.4 per step and needs a reach above 0.2.
    for (const UnitTables& t :
         {LoadUnitTables(ReadResource("Data/units.json")), BuiltInUnitTables()})
        for (const BulletRow& b : t.bullets) EXPECT_GT(b.colAtk, b.speed * 0.02f / 2) << b.name;
}

TEST(ContentData, EachLevelOutweighsTwoUnitsOfTheLevelBelow) {
    ErrorLog log;
    CardTables shipped = LoadCardTables(ReadResource("Data/cards.json"));
    EXPECT_TRUE(log.errors.empty());
    for (const CardTables& t : {shipped, BuiltInCardTables()}) {
        for (const auto* family : {&t.liDinoCard, &t.liCharCard}) {
            ASSERT_EQ(family->size(), 10u);
            for (size_t i = 0; i < family->size(); ++i) {
                // A card's id is its index, one less than its level.
                EXPECT_EQ((*family)[i].id, static_cast<int>(i));
                if (i == 0) continue;
                // Strength is taken as health times attack: 10 health with 2 attack is 20, so the
                // next level needs more than 40, such as 14 with 3. The doubles keep the product
                // from overflowing and the ratio from being cut to a whole number.
                double below = double((*family)[i - 1].hp) * (*family)[i - 1].atk;
                double self = double((*family)[i].hp) * (*family)[i].atk;
                EXPECT_GT(self / below, 2.0) << (*family)[i].name;
            }
        }
        EXPECT_EQ(t.liDinoCard[3].type, game::CharacterType::DINOSAUR);
        EXPECT_EQ(t.liCharCard[3].type, game::CharacterType::CHARACTER);
    }
}

// Each case breaks one row of the shipped document; only that row falls back.
struct BadUnitCase {
    const char* what;
    // Edits the parsed document in place, after the test has marked its rows.
    std::function<void(UnitsDocument&)> spoil;
    std::string row;  // the row expected to be replaced by its built-in form
};

class BadUnitRow : public ::testing::TestWithParam<BadUnitCase> {};

// Marks every row of the shipped document, breaks one, and sends the result through the real
// loader as JSON. Exactly one error must be logged, it must name the broken row, and that row
// alone may come back without its mark.
TEST_P(BadUnitRow, IsLoggedAndReplacedByTheBuiltInRow) {
    UnitsDocument doc;
    ASSERT_TRUE(engine::FromJson(ReadResource("Data/units.json"), doc));
    // Marks on every row, so a kept row and a replaced one read differently.
    for (auto* rows : {&doc.dinos, &doc.characters})
        for (UnitRow& r : *rows) r.atkRange = 2.25f;
    for (BulletRow& b : doc.bullets) b.colAtk = 0.9f;
    // Runs after the marking, since a case may set a marked field itself, as "slow reach" does;
    // the other way round its damage would be painted over.
    GetParam().spoil(doc);
    ErrorLog log;
    UnitTables t = LoadUnitTables(engine::ToJson(doc));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(log.Mentions(GetParam().row)) << log.errors[0];
    for (auto* rows : {&t.dinos, &t.characters})
        for (const UnitRow& r : *rows)
            EXPECT_EQ(r.atkRange == 2.25f, r.name != GetParam().row) << r.name;
    for (const BulletRow& b : t.bullets)
        EXPECT_EQ(b.colAtk == 0.9f, b.name != GetParam().row) << b.name;
}

INSTANTIATE_TEST_SUITE_P(
    ContentData, BadUnitRow,
    ::testing::Values(
        BadUnitCase{"slow reach", [](UnitsDocument& d) { d.bullets[4].colAtk = 0.2f; },
                    "BulletLv5"},
        BadUnitCase{"hit after the cycle",
                    [](UnitsDocument& d) {
                        // The state's length grows to 2 along with the hit's move to 1.5, so the
                        // hit still lies inside the animation and the row is not refused merely
                        // for an event past its end.
                        for (AnimStateRow& s : d.dinos[0].states)
                            if (s.name == "Attack") s.length = 2, s.events[0].time = 1.5f;
                    },
                    "DinoLv1"},
        BadUnitCase{"one-shot firing",
                    [](UnitsDocument& d) {
                        for (AnimStateRow& s : d.characters[0].states)
                            if (s.name == "Attack") s.loop = false;
                    },
                    "CharacterLv1"},
        BadUnitCase{"missing row",
                    [](UnitsDocument& d) { d.characters.erase(d.characters.begin() + 6); },
                    "CharacterLv7"},
        BadUnitCase{"no run state",
                    [](UnitsDocument& d) {
                        std::erase_if(d.dinos[8].states,
                                      [](const AnimStateRow& s) { return s.name == "Run"; });
                    },
                    "DinoLv9"},
        BadUnitCase{"zero radius", [](UnitsDocument& d) { d.dinos[2].radius = 0; }, "DinoLv3"}),
    [](const auto& info) {
        // gtest allows only letters, digits and underscores in a test name, so "zero radius"
        // becomes "zero_radius". The cast is needed because isalnum is undefined for negative
        // values.
        std::string n = info.param.what;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(ContentData, UnreadableFilesGiveTheBuiltInTables) {
    // No text at all stands for a file that could not be read, the second for one that is not
    // JSON. Both must lead to the same complete tables.
    for (std::optional<std::string> text :
         {std::optional<std::string>{}, std::optional<std::string>{"{ not json"}}) {
        ErrorLog log;
        UnitTables units = LoadUnitTables(text);
        CardTables cards = LoadCardTables(text);
        EXPECT_TRUE(log.Mentions("units data: the file"));
        EXPECT_TRUE(log.Mentions("cards data: the file"));
        // Both loads write to this one log, so the limit covers the two files together.
        EXPECT_LE(log.errors.size(), 4u) << "one report per file, not one per row";
        EXPECT_EQ(units.bullets.size(), 10u);
        EXPECT_EQ(units.dinos[9].name, "DinoLv10");
        EXPECT_EQ(cards.liCharCard.size(), 10u);
        EXPECT_EQ(cards.liCharCard[9].hp, BuiltInCardTables().liCharCard[9].hp);
    }
}

TEST(ContentData, BadCardsFallBackOneByOne) {
    CardsDocument doc;
    ASSERT_TRUE(engine::FromJson(ReadResource("Data/cards.json"), doc));
    doc.dino[2].hp = -5;
    // Cuts off levels 9 and 10. With the negative health above, that makes three cards to replace,
    // each reported separately.
    doc.character.resize(8);
    ErrorLog log;
    CardTables t = LoadCardTables(engine::ToJson(doc));
    EXPECT_EQ(log.errors.size(), 3u);  // one bad card, two missing
    CardTables builtIn = BuiltInCardTables();
    EXPECT_EQ(t.liDinoCard[2].hp, builtIn.liDinoCard[2].hp);
    // The neighbour of the bad card keeps its shipped values, and the check at the end shows the
    // same for a field outside the card lists.
    EXPECT_EQ(t.liDinoCard[1].name, doc.dino[1].name);
    ASSERT_EQ(t.liCharCard.size(), 10u);
    EXPECT_EQ(t.liCharCard[9].atk, builtIn.liCharCard[9].atk);
    EXPECT_EQ(t.spHpEnemy, doc.spHpEnemy);
}

}  // namespace
}  // namespace content
