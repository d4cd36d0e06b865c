// The data-consent dialog: a yes/no question. The answer is stored when its closing tween ends;
// a dialog destroyed before then stores nothing. Whoever instantiates it decides when it asks.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class RequestDataUI : public engine::Component {
public:
    void Show();
    void OnClickYes();
    void OnClickNo();
    // For a button bound with an answer (1 yes, 0 no).
    void Close(int consent);
    void Hide(int consent);

    void Start() override;
};

}  // namespace game
