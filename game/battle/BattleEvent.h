// The board input: pick an ally unit up from its slot, drag it over the board and drop it on an
// empty slot (move), on an equal unit (merge into the next level) or anywhere else (it goes
// home). Every board change saves the formation. Board releases also pace the in-game
// interstitial by the time the player spends arranging the board.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/SingleInstance.h"

namespace game {

class BattleObj;

class BattleEvent : public engine::SingleInstance<BattleEvent> {
public:
    // The board's collision surface lies on layer 8.
    static constexpr int kBoardLayerMask = 1 << 8;
    // Where the slot highlight waits out of view.
    static inline const engine::Vector3 kHidden{1000, 1000, 1000};

    // The unit picked up by the last press; a release keeps it, the next press replaces it.
    engine::Ref<BattleObj> currBObj;
    float timeStartGame = 0;  // game time the current interstitial interval began

    // The per-frame step: press picks, hold drags, release drops.
    void GameInput();
    // The ally slot whose cell holds the point (height ignored, borders to the lower index),
    // or -1.
    int GetAllyPos(engine::Vector3 point) const;
    bool CheckEmptyAllyPos(int allyIndex) const;
    // The slot holds a unit of currBObj's family and level, and that level is below 10.
    bool CheckSameObj(int allyIndex) const;
    // Where dropping currBObj now would put it, by the drop rule: the empty slot it would move
    // to, the slot of the equal unit it would merge with, or its own slot when it would go home
    // (-1 without a unit or a home). `merge` tells the second case.
    int DropTarget(bool& merge) const;
    // Moves the highlight to the slot the drop would land on, or out of view.
    void UpdatePointSelect();
    // Replaces both units by one of the next level on endObj's slot.
    void UpgradeLv(BattleObj* startObj, BattleObj* endObj);

    void Awake() override;
    // The highlight hides by waiting out of view, so it is made active there once.
    void Start() override;
    void Update() override;

private:
    // Board point of a ray from the camera through the pointer / towards currBObj; the world
    // origin when the ray meets no board, with `hit` telling which.
    engine::Vector3 FingerPoint(bool& hit) const;
    engine::Vector3 UnitPoint(bool& hit) const;
    // A ray that met no board names no slot.
    int SlotAt(engine::Vector3 point, bool hit) const { return hit ? GetAllyPos(point) : -1; }
    void Drop();
    void CheckInterstitial();

    engine::Vector3 prevMousePos{0, 0, 0};
};

}  // namespace game
