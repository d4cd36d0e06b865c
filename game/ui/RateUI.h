// The rating dialog: five stars and a submit button. Five stars lead to the store's review flow;
// any other choice, or none, only closes it. Showing it marks it as shown, so it comes once.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SingleInstance.h"

namespace engine {
class GameObject;
}

namespace game {

class RateUI : public engine::SingleInstance<RateUI> {
public:
    // The dialog last created; kept after it is destroyed.

    std::vector<engine::GameObject*> liStar;  // the lit stars, in order

    void Show();
    // Lights the first `star` stars and remembers the choice.
    void OnClickStar(int star);
    void Submit();
    void Close();
    void Hide();

    int selectedStars() const { return starSelect; }

    void Awake() override;
    void Start() override;

private:
    int starSelect = 0;
};

}  // namespace game
