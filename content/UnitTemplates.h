// The pooled templates of the battle, each a function of its row: dinosaurs, warriors,
// projectiles, the three effects and the coin label. RegisterUnitTemplates puts them in the
// engine's resource store under their names ("DinoLv3", "BulletLv3", "HitEfx", "DropMoney").
//
// A unit is: root (the unit component, SphereCollider + Rigidbody, AudioSource)
//   ├ hpObj    world-space canvas: "bg" and the filled "fill" Image (the unit's hpBar)
//   ├ center   body centre: aim point of projectiles, hit effects and coin labels
//   └ pivot    model pivot, turned towards the target
//       └ model  Animator + DinoEvent / WeaponEvent; a warrior's "hook" (muzzle) sits here
#pragma once

#include <memory>

#include "content/ContentData.h"
#include "engine/anim/AnimatorController.h"

namespace engine {
class GameObject;
class ResourceStore;
class Transform;
}  // namespace engine

namespace content {

// The animator states of a unit row, shared by every instance of its template.
std::shared_ptr<const engine::AnimatorController> MakeController(const UnitRow& row);

engine::GameObject* BuildDino(const UnitRow& row,
                              std::shared_ptr<const engine::AnimatorController> controller,
                              engine::Transform* parent);
engine::GameObject* BuildCharacter(const UnitRow& row,
                                   std::shared_ptr<const engine::AnimatorController> controller,
                                   engine::Transform* parent);
engine::GameObject* BuildBullet(const BulletRow& row, engine::Transform* parent);
engine::GameObject* BuildEffect(const EffectRow& row, engine::Transform* parent);
engine::GameObject* BuildDropMoney(const DropMoneyRow& row, engine::Transform* parent);

void RegisterUnitTemplates(engine::ResourceStore& store, const UnitTables& tables);
// Reads "Data/units" from the store (bad data falls back, logged) and registers the result.
void RegisterUnitTemplates(engine::ResourceStore& store);

}  // namespace content
