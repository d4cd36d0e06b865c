// The rows the unit, projectile, effect and coin-label templates are built from
// (resources/Data/units.json) and the card lists (resources/Data/cards.json). A file that is
// missing or does not parse, and every row that is absent or out of range, is logged and
// replaced by the row of the same name in the copy of the file built into the program, so the
// templates always exist and are the same with or without the resource folder.
//
//   content::UnitTables units = content::LoadUnitTables(store.LoadText("Data/units"));
//   content::CardTables cards = content::LoadCardTables(store.LoadText("Data/cards"));
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/json/Record.h"
#include "game/data/Card.h"
#include "game/data/GameDefine.h"

namespace content {

inline constexpr int kUnitLevels = 10;
// The engine's physics step; a projectile's reach is checked against one step of its flight.
inline constexpr float kFixedStep = 0.02f;

struct AnimEventRow {
    float time = 0;  // seconds into the state
    std::string name;
};
MB_JSON_RECORD(AnimEventRow, time, name)

struct AnimStateRow {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimEventRow> events;
};
MB_JSON_RECORD(AnimStateRow, name, length, loop, events)

// A dinosaur or warrior template: reach, running speed, body and the animator's states.
struct UnitRow {
    std::string name;  // "DinoLv3", "CharacterLv7"
    float atkRange = 5;
    float speed = 5;
    float radius = 0.5f;   // collider
    float height = 1;      // top of the body; the health bar floats above it
    float modelScale = 1;  // size of the model (level reads as size)
    std::vector<AnimStateRow> states;
};
MB_JSON_RECORD(UnitRow, name, atkRange, speed, radius, height, modelScale, states)

struct BulletRow {
    std::string name;  // "BulletLv3"
    float speed = 20;
    float colAtk = 0.5f;  // hit distance; must exceed speed x step / 2
    float radius = 0.1f;  // look only
};
MB_JSON_RECORD(BulletRow, name, speed, colAtk, radius)

// A one-shot particle burst ("merge_vfx", "summon_vfx", "HitEfx").
struct EffectRow {
    std::string name;
    int burst = 10;
    float lifetime = 0.5f;
    float speed = 2;
    float size = 0.2f;
    float gravity = 0;
    std::string shape = "sphere";  // "sphere" or "cone"
    std::vector<float> color{1, 1, 1, 1};
};
MB_JSON_RECORD(EffectRow, name, burst, lifetime, speed, size, gravity, shape, color)

struct DropMoneyRow {
    std::string name = game::GameDefine::drop_money;
    float duration = 0.8f;  // seconds on screen
    float rise = 1.2f;      // world units climbed meanwhile
    float fontSize = 0.6f;  // world units
};
MB_JSON_RECORD(DropMoneyRow, name, duration, rise, fontSize)

struct UnitsDocument {
    std::vector<UnitRow> dinos;
    std::vector<UnitRow> characters;
    std::vector<BulletRow> bullets;
    std::vector<EffectRow> effects;
    DropMoneyRow dropMoney;
};
MB_JSON_RECORD(UnitsDocument, dinos, characters, bullets, effects, dropMoney)

struct CardRow {
    std::string name;
    int hp = 0;
    int atk = 0;
    std::string lockSprite;
    std::string activeSprite;
};
MB_JSON_RECORD(CardRow, name, hp, atk, lockSprite, activeSprite)

struct CardsDocument {
    std::vector<CardRow> dino;
    std::vector<CardRow> character;
    std::string spHpAlly;
    std::string spHpEnemy;
};
MB_JSON_RECORD(CardsDocument, dino, character, spHpAlly, spHpEnemy)

// Validated rows, one per template: dinos[i] and characters[i] are level i + 1, bullets[i]
// is the projectile of a level i + 1 warrior, effects in the order merge, summon, hit.
struct UnitTables {
    std::vector<UnitRow> dinos;
    std::vector<UnitRow> characters;
    std::vector<BulletRow> bullets;
    std::vector<EffectRow> effects;
    DropMoneyRow dropMoney;
};

struct CardTables {
    std::vector<game::Card> liDinoCard;  // id = index = level - 1
    std::vector<game::Card> liCharCard;
    std::string spHpAlly = "hp_bar_ally";
    std::string spHpEnemy = "hp_bar_enemy";
};

// The tables of the documents built into the program (content/BuiltInResources.h): the rows
// that stand in for bad or missing data.
UnitTables BuiltInUnitTables();
CardTables BuiltInCardTables();

// Empty when the row can build a working template, else what is wrong with it.
std::string CheckUnitRow(const UnitRow& row, bool melee);
std::string CheckBulletRow(const BulletRow& row);
std::string CheckEffectRow(const EffectRow& row);
std::string CheckDropMoneyRow(const DropMoneyRow& row);
std::string CheckCardRow(const CardRow& row);

// The tables from a document's text (none: the file is missing). Never fails: what cannot be
// used is logged and taken from the built-in rows.
UnitTables LoadUnitTables(const std::optional<std::string>& text);
CardTables LoadCardTables(const std::optional<std::string>& text);

// The effect template names, in the order of UnitTables::effects.
const std::vector<std::string>& EffectNames();

}  // namespace content
