// Reading and checking the template rows and card lists; bad data falls back row by row.
#include "content/ContentData.h"

#include <cassert>
#include <cmath>

#include "content/BuiltInResources.h"
#include "engine/log/Log.h"
#include "game/data/GameDefine.h"

namespace content {

namespace {

// A dinosaur's attack cycle: its "Attack" state restarts this often, so a later hit moment
// would never be reached.
constexpr float kDinoAttackCycle = 1.25f;

// Rejects zero, negatives, NaN and infinity; the explicit finite test is what stops infinity,
// which would pass the comparison.
bool Positive(float v) {
    return std::isfinite(v) && v > 0;
}

std::string Num(float v) {
    return engine::FormatGeneral(v);
}

// Gives a pointer into `row`, valid as long as its states are not changed, or null when the name
// is absent. Of two states with one name the first counts.
const AnimStateRow* FindState(const UnitRow& row, const std::string& name) {
    for (const AnimStateRow& s : row.states)
        if (s.name == name) return &s;
    return nullptr;
}

// As with states, the first of duplicate names wins and the pointer borrows from `rows`.
template <class Row>
const Row* FindRow(const std::vector<Row>& rows, const std::string& name) {
    for (const Row& r : rows)
        if (r.name == name) return &r;
    return nullptr;
}

// The document's row called `name` when it is usable, else the built-in one (logged).
template <class Row, class Check>
Row Pick(const std::vector<Row>& rows, const std::string& name, Row builtIn, Check check) {
    const Row* row = FindRow(rows, name);
    if (!row) {
        engine::Log::Error("units data: no row \"" + name + "\"; using the built-in one");
        return builtIn;
    }
    // An empty string means the row passed; otherwise the text is a phrase that reads on after the
    // row's name in the log.
    std::string problem = check(*row);
    if (!problem.empty()) {
        engine::Log::Error("units data: row \"" + name + "\" " + problem +
                           "; using the built-in one");
        return builtIn;
    }
    return *row;
}

// Starts from the built-in cards and overwrites only what a valid row supplies, so the result
// keeps their count, ids and types. Rows match by position, not by name: with 10 built-in cards, 8
// rows leave cards 8 and 9 as built in, and 12 rows lose the last two.
std::vector<game::Card> PickCards(const std::vector<CardRow>& rows,
                                  const std::vector<game::Card>& builtIn, const char* family) {
    if (rows.size() > builtIn.size())
        engine::Log::Warning(std::string("cards data: ") + family + " has more than " +
                             std::to_string(builtIn.size()) + " cards; the rest are ignored");
    std::vector<game::Card> cards = builtIn;
    for (size_t i = 0; i < cards.size(); ++i) {
        if (i >= rows.size()) {
            engine::Log::Error(std::string("cards data: ") + family + " card " + std::to_string(i) +
                               " is missing; using the built-in one");
            continue;
        }
        std::string problem = CheckCardRow(rows[i]);
        if (!problem.empty()) {
            engine::Log::Error(std::string("cards data: ") + family + " card " + std::to_string(i) +
                               " " + problem + "; using the built-in one");
            continue;
        }
        cards[i].name = rows[i].name;
        cards[i].hp = rows[i].hp;
        cards[i].atk = rows[i].atk;
        cards[i].lockSprite = rows[i].lockSprite;
        cards[i].activeSprite = rows[i].activeSprite;
    }
    return cards;
}

}  // namespace

// The list is built on the first call. Its order decides the order of the effects in the tables,
// so a reordering here moves them there too.
const std::vector<std::string>& EffectNames() {
    static const std::vector<std::string> names{
        game::GameDefine::merge_vfx, game::GameDefine::summon_vfx, game::GameDefine::hit_vfx};
    return names;
}

namespace {

// The built-in copy of a document, parsed once. It is the shipped file itself, checked by the
// tests, so nothing in it falls back.
template <class Doc>
const Doc& BuiltInDocument(const char* path) {
    // There is one static per document type, not per path: the path of the first call decides the
    // content, and a later call with the same type and another path would get the first document
    // back. Each type therefore needs a single path.
    static const Doc doc = [path] {
        Doc d;
        std::optional<std::string_view> text = BuiltInText(path);
        // Parsing stays outside the assert so that it still runs when NDEBUG removes the assert;
        // `ok` is then unused, hence the attribute.
        [[maybe_unused]] bool ok = text && engine::FromJson(*text, d);
        assert(ok && "resources/ is built into the program and must parse");
        return d;
    }();
    return doc;
}

const UnitsDocument& BuiltInUnits() {
    return BuiltInDocument<UnitsDocument>("Data/units");
}

// Looks a row up in the built-in document. Where asserts are compiled out, a missing row becomes
// one with default values under the requested name, so the tables keep their length and names.
template <class Row>
Row BuiltInRow(const std::vector<Row>& rows, const std::string& name) {
    const Row* row = FindRow(rows, name);
    assert(row && "every template has its row in the built-in document");
    if (row) return *row;
    Row missing;
    missing.name = name;
    return missing;
}

std::string Level(int lv) {
    return std::to_string(lv);
}

}  // namespace

// Collects rows by generated name, prefix plus level, so index i holds level i + 1 whatever order
// the document lists them in. Level 3, for example, lands at index 2.
UnitTables BuiltInUnitTables() {
    const UnitsDocument& doc = BuiltInUnits();
    UnitTables t;
    for (int lv = 1; lv <= kUnitLevels; ++lv) {
        t.dinos.push_back(BuiltInRow(doc.dinos, game::GameDefine::prefix_dino + Level(lv)));
        t.characters.push_back(
            BuiltInRow(doc.characters, game::GameDefine::prefix_character + Level(lv)));
        t.bullets.push_back(BuiltInRow(doc.bullets, game::GameDefine::prefix_bullet + Level(lv)));
    }
    for (const std::string& name : EffectNames())
        t.effects.push_back(BuiltInRow(doc.effects, name));
    t.dropMoney = doc.dropMoney;
    return t;
}

CardTables BuiltInCardTables() {
    const CardsDocument& doc = BuiltInDocument<CardsDocument>("Data/cards");
    CardTables t;
    // Cards carry no level of their own, so the position in the list sets the id. A short list is
    // padded with empty rows, which keeps one card per level.
    auto family = [](const std::vector<CardRow>& rows, game::CharacterType type) {
        assert(rows.size() == kUnitLevels && "the built-in cards have one card a level");
        std::vector<game::Card> cards;
        for (int i = 0; i < kUnitLevels; ++i) {
            CardRow row =
                static_cast<size_t>(i) < rows.size() ? rows[static_cast<size_t>(i)] : CardRow{};
            cards.push_back({.id = i,
                             .type = type,
                             .name = row.name,
                             .lockSprite = row.lockSprite,
                             .activeSprite = row.activeSprite,
                             .hp = row.hp,
                             .atk = row.atk});
        }
        return cards;
    };
    t.liDinoCard = family(doc.dino, game::CharacterType::DINOSAUR);
    t.liCharCard = family(doc.character, game::CharacterType::CHARACTER);
    // An empty name in the document leaves the default from CardTables in place.
    if (!doc.spHpAlly.empty()) t.spHpAlly = doc.spHpAlly;
    if (!doc.spHpEnemy.empty()) t.spHpEnemy = doc.spHpEnemy;
    return t;
}

// Reports the first problem found, so the order of the tests matters: the required states are
// confirmed before "Attack" is looked up and dereferenced further down.
std::string CheckUnitRow(const UnitRow& row, bool melee) {
    if (!Positive(row.atkRange)) return "has atkRange " + Num(row.atkRange) + " (must be > 0)";
    // A melee unit has to move to reach its target, so its speed must be above zero; a ranged one
    // may have a speed of 0.
    if (melee ? !Positive(row.speed) : !(std::isfinite(row.speed) && row.speed >= 0))
        return "has speed " + Num(row.speed);
    if (!Positive(row.radius)) return "has radius " + Num(row.radius) + " (must be > 0)";
    if (!Positive(row.height)) return "has height " + Num(row.height) + " (must be > 0)";
    if (!Positive(row.modelScale)) return "has modelScale " + Num(row.modelScale);
    std::vector<std::string> needed{"Idle", "Attack", "Die", "Victory"};
    // "Run" is demanded of melee rows only; a ranged row without it still passes.
    if (melee) needed.push_back("Run");
    for (const std::string& name : needed)
        if (!FindState(row, name)) return "has no \"" + name + "\" state";
    for (const AnimStateRow& s : row.states) {
        // Event times are compared with this length, so it has to be valid first. The range test
        // is written as a negated "inside", which makes a NaN time fail as well.
        if (!Positive(s.length)) return "has state \"" + s.name + "\" of length " + Num(s.length);
        for (const AnimEventRow& e : s.events)
            if (!(e.time >= 0 && e.time <= s.length))
                return "has an event of \"" + s.name + "\" outside the state";
    }
    const AnimStateRow* attack = FindState(row, "Attack");
    const AnimEventRow* hit = nullptr;
    // With several "Attack" events the last one in the list is the one checked below.
    for (const AnimEventRow& e : attack->events)
        if (e.name == "Attack") hit = &e;
    if (!hit) return "has no \"Attack\" event in its \"Attack\" state";
    // A warrior plays "Attack" once and fires from its event, so the state must repeat.
    if (!melee && !attack->loop) return "has an \"Attack\" state that does not loop";
    // With the cycle of 1.25 s, a hit at 1.2 s passes and one at 1.25 s is refused, even if the
    // state itself is longer.
    if (melee && hit->time >= kDinoAttackCycle)
        return "hits at " + Num(hit->time) + " s, after its attack cycle restarts the state";
    return "";
}

// Speed is tested first because the limit for colAtk derives from it. At speed 20 a step covers 20
// x 0.02 = 0.4 units, so colAtk must be above 0.2; the default of 0.5 passes. A radius of 0 is
// accepted.
std::string CheckBulletRow(const BulletRow& row) {
    if (!Positive(row.speed)) return "has speed " + Num(row.speed) + " (must be > 0)";
    // Within colAtk of a centre at least once per pass, or it can circle the target forever.
    if (!(std::isfinite(row.colAtk) && row.colAtk > row.speed * kFixedStep / 2))
        return "has colAtk " + Num(row.colAtk) + ", not above half a step's flight (" +
               Num(row.speed * kFixedStep / 2) + ")";
    if (!(std::isfinite(row.radius) && row.radius >= 0)) return "has radius " + Num(row.radius);
    return "";
}

// Speed may be 0 and gravity may have either sign, while lifetime and size must be above zero. The
// shape has to match one of the two names exactly, including case.
std::string CheckEffectRow(const EffectRow& row) {
    if (row.burst < 1 || row.burst > 1000) return "has burst " + std::to_string(row.burst);
    if (!Positive(row.lifetime)) return "has lifetime " + Num(row.lifetime);
    if (!(std::isfinite(row.speed) && row.speed >= 0)) return "has speed " + Num(row.speed);
    if (!Positive(row.size)) return "has size " + Num(row.size);
    if (!std::isfinite(row.gravity)) return "has a gravity that is not a number";
    if (row.shape != "sphere" && row.shape != "cone") return "has shape \"" + row.shape + "\"";
    // The count is checked before the components; the negated range test below also turns away
    // NaN.
    if (row.color.size() != 4) return "needs a colour of four numbers";
    for (float c : row.color)
        if (!(c >= 0 && c <= 1)) return "has a colour component outside 0..1";
    return "";
}

// The rise may be zero or negative, which leaves the label in place or lets it sink; duration and
// font size must be above zero.
std::string CheckDropMoneyRow(const DropMoneyRow& row) {
    if (!Positive(row.duration)) return "has duration " + Num(row.duration);
    if (!std::isfinite(row.rise)) return "has a rise that is not a number";
    if (!Positive(row.fontSize)) return "has fontSize " + Num(row.fontSize);
    return "";
}

// Sprite names are not checked here, so a card with empty ones passes.
std::string CheckCardRow(const CardRow& row) {
    if (row.name.empty()) return "has no name";
    if (row.hp <= 0) return "has hp " + std::to_string(row.hp) + " (must be > 0)";
    if (row.atk <= 0) return "has atk " + std::to_string(row.atk) + " (must be > 0)";
    return "";
}

// A missing or unparsable text replaces the whole set; after a successful parse each row is judged
// alone, so one bad row costs just that row.
UnitTables LoadUnitTables(const std::optional<std::string>& text) {
    UnitsDocument doc;
    if (!text) {
        engine::Log::Error("units data: the file is missing; using the built-in templates");
        return BuiltInUnitTables();
    }
    if (!engine::FromJson(*text, doc)) {
        engine::Log::Error("units data: the file does not parse; using the built-in templates");
        return BuiltInUnitTables();
    }
    // The built-in tables drive the loop: their names are looked up in the document, so the result
    // has their order and length. Rows of the document under other names are ignored without a log
    // entry.
    UnitTables builtIn = BuiltInUnitTables();
    UnitTables t;
    auto melee = [](const UnitRow& r) { return CheckUnitRow(r, true); };
    auto ranged = [](const UnitRow& r) { return CheckUnitRow(r, false); };
    for (size_t i = 0; i < kUnitLevels; ++i) {
        const UnitRow& dino = builtIn.dinos[i];
        const UnitRow& character = builtIn.characters[i];
        const BulletRow& bullet = builtIn.bullets[i];
        t.dinos.push_back(Pick(doc.dinos, dino.name, dino, melee));
        t.characters.push_back(Pick(doc.characters, character.name, character, ranged));
        t.bullets.push_back(Pick(doc.bullets, bullet.name, bullet, CheckBulletRow));
    }
    for (const EffectRow& effect : builtIn.effects)
        t.effects.push_back(Pick(doc.effects, effect.name, effect, CheckEffectRow));
    // Wrapped in a list of one so that Pick can serve here too. That also makes the name count: a
    // row not called drop_money is treated as absent and replaced.
    std::vector<DropMoneyRow> drop{doc.dropMoney};
    t.dropMoney = Pick(drop, game::GameDefine::drop_money, builtIn.dropMoney, CheckDropMoneyRow);
    return t;
}

// Same fallback as for units, except that cards are matched by position and carry no expected
// name.
CardTables LoadCardTables(const std::optional<std::string>& text) {
    CardTables builtIn = BuiltInCardTables();
    CardsDocument doc;
    if (!text) {
        engine::Log::Error("cards data: the file is missing; using the built-in cards");
        return builtIn;
    }
    if (!engine::FromJson(*text, doc)) {
        engine::Log::Error("cards data: the file does not parse; using the built-in cards");
        return builtIn;
    }
    CardTables t;
    t.liDinoCard = PickCards(doc.dino, builtIn.liDinoCard, "dino");
    t.liCharCard = PickCards(doc.character, builtIn.liCharCard, "character");
    // An empty sprite name takes the built-in one silently; unlike a bad card, it is not logged.
    t.spHpAlly = doc.spHpAlly.empty() ? builtIn.spHpAlly : doc.spHpAlly;
    t.spHpEnemy = doc.spHpEnemy.empty() ? builtIn.spHpEnemy : doc.spHpEnemy;
    return t;
}

}  // namespace content
