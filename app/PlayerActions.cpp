/*
 * Plays a player's part in two ways. Pressing a button bypasses the pointer and invokes the click
 * event of a matching button directly, while dragging a unit feeds pointer positions to the
 * engine's input and runs frames so the game's own picking and dropping code reacts. Both report
 * through a string that is empty on success. A drag goes press, check of the picked unit, moves,
 * release, with frames run between them because the game sees input only when a frame runs.
 */
#include "app/PlayerActions.h"

#include <limits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"
#include "game/battle/BattleEvent.h"
#include "game/battle/BattleManager.h"
#include "game/units/BattleObj.h"

namespace app {

using engine::Vector2;
using engine::Vector3;

namespace {

// The carry is spread over this many frames, so the game sees the finger travel instead of jump.
constexpr int kDragFrames = 8;

Vector2 ToScreen(const engine::Camera& cam, Vector3 world) {
    Vector3 s = cam.WorldToScreenPoint(world);
    return {s.x, s.y};
}

}  // namespace

std::string PressButton(const std::string& handler) {
    std::vector<engine::Button*> buttons = engine::Engine::Get().ui().FindButtons(handler);
    if (buttons.empty()) return "no button is bound to " + handler;
    for (engine::Button* b : buttons) {
        // Several buttons can share a handler; those that cannot be pressed are passed over, and
        // only the first that can is invoked.
        if (!b->IsPressable()) continue;
        b->onClick.Invoke();
        return "";
    }
    return "the button bound to " + handler + " is hidden, inactive or not pressable right now";
}

std::string DragUnit(HeadlessDriver& driver, int from, int to, bool hold) {
    game::BattleManager& bm = game::BattleManager::Get();
    game::BattleObj* unit = bm.liAllyPosObj[from];
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return "the scene has no camera";

    engine::Input& input = engine::Engine::Get().input();
    Vector2 start = ToScreen(*cam, unit->transform().position());
    input.SetPointer(true, start);
    driver.RunFrames(1);
    // The frame just run has let the game handle the press. If it picked up nothing or another
    // unit, the finger is lifted and one more frame lets the game see that.
    if (game::BattleEvent::Get().currBObj.get() != unit) {
        input.SetPointer(false, start);
        driver.RunFrames(1);
        return "the press did not pick the unit on ally slot " + std::to_string(from);
    }

    // Carry the lifted unit until the camera sees it over slot TO's centre, which is where
    // the drop looks: the finger moves by as much as the unit has to.
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(Vector3(start, 0)), hit,
                                  std::numeric_limits<float>::infinity(),
                                  game::BattleEvent::kBoardLayerMask))
        return "the press met no board";
    Vector3 eye = cam->transform().position();
    Vector3 target = bm.liAllyPos[to]->position();
    Vector3 lifted = unit->transform().position();
    // The point on the line from the eye to the slot at the lifted unit's height. With the eye at
    // height 10, the unit at 2 and the slot at 0, the factor is 8/10, so the unit has to hang 80%
    // of the way down that line. The eye must not be level with the slot, or the divisor is zero.
    Vector3 wanted = eye + (target - eye) * ((eye.y - lifted.y) / (eye.y - target.y));
    Vector3 fingerEnd = hit.point + (wanted - lifted);
    // Keeps the finger's end point at the height where the press met the board, so only the
    // sideways movement counts.
    fingerEnd.y = hit.point.y;
    Vector2 end = ToScreen(*cam, fingerEnd);
    // Counting from 1 makes the last step 8/8, which puts the finger exactly on the end point
    // before the release.
    for (int i = 1; i <= kDragFrames; ++i) {
        input.MovePointer(start + (end - start) * (static_cast<float>(i) / kDragFrames));
        driver.RunFrames(1);
    }
    if (hold) return "";
    input.SetPointer(false, end);
    driver.RunFrames(1);
    return "";
}

}  // namespace app
