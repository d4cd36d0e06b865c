// The settings dialog: one sound switch. It flies in from the HUD's settings icon when it starts
// and back into it when closed, then destroys itself.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/SingleInstance.h"

namespace engine {
class GameObject;
}

namespace game {

class SettingUI : public engine::SingleInstance<SettingUI> {
public:
    // The dialog last created; kept after it is destroyed.

    engine::GameObject* soundOnState = nullptr;
    engine::GameObject* soundOffState = nullptr;

    void Show();
    void UpdateSoundUI();
    void OnClickSwitchSound();
    void Close();
    void Hide();

    void Awake() override;
    void Start() override;
};

}  // namespace game
