// Details of the dialogs' looks that a player notices: the sound switch's knob sits at the end
// its state names, and the new-card popup's backdrop covers the screen before the popup grows.
#include <gtest/gtest.h>

#include "content/ui/CardDialogs.h"
#include "content/ui/SmallDialogs.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace content {
namespace {

using engine::GameObject;

// Follows a path such as "soundOnState/knob" one name at a time through direct children, and gives
// null as soon as a step is missing. Whether an object is active plays no part, so hidden states
// can be found too. Of several children with one name, the last is taken.
const GameObject* Find(const GameObject& o, const std::string& path) {
    const GameObject* at = &o;
    size_t start = 0;
    while (at && start <= path.size()) {
        size_t end = path.find('/', start);
        // When no slash is left, end is npos and the length is far too large; substr then simply
        // takes the rest of the path.
        std::string part = path.substr(start, end - start);
        const GameObject* next = nullptr;
        for (const engine::Transform* c : at->transform().children())
            if (c->gameObject().name == part) next = &c->gameObject();
        at = next;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return at;
}

// A missing object or one without a RectTransform gives a default rectangle, so the caller needs
// no null check of its own.
engine::Rect RectOf(const GameObject* o) {
    auto* r = o ? o->GetComponent<engine::RectTransform>() : nullptr;
    return r ? r->WorldRect() : engine::Rect{};
}

class DialogLooks : public ::testing::Test {
protected:
    engine::Engine engine;
    GameObject* canvas = nullptr;

    void SetUp() override {
        // Set before the canvas is made; the backdrop test expects exactly this size.
        engine::Screen::SetSize(1080, 1920);
        RegisterSmallDialogs(engine.resources());
        RegisterCardDialogs(engine.resources());
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
    }
    // Builds the registered prefab below the canvas. No frame is run afterwards, so the tests see
    // a dialog as it is at the moment it opens.
    GameObject* Open(const std::string& name) {
        return engine::Resources::Instantiate("Prefabs/" + name, &canvas->transform());
    }
};

TEST_F(DialogLooks, TheSoundKnobSitsRightWhenOnAndLeftWhenOff) {
    GameObject* dialog = Open("SettingUI");
    ASSERT_TRUE(dialog);
    dialog->transform().localScale = {1, 1, 1};  // as it is once it has grown
    const GameObject* sw = Find(*dialog, "panel/soundRow/btnSound");
    ASSERT_TRUE(sw);
    // The knobs are compared with the switch's own centre, so moving the row or the panel does not
    // matter. The margin of 50 rules out a knob that is merely a little off the middle.
    float middle = RectOf(sw).center().x;
    const GameObject* on = Find(*sw, "soundOnState/knob");
    const GameObject* off = Find(*sw, "soundOffState/knob");
    ASSERT_TRUE(on && off);
    EXPECT_GT(RectOf(on).center().x, middle + 50);
    EXPECT_LT(RectOf(off).center().x, middle - 50);
}

TEST_F(DialogLooks, TheNewCardBackdropCoversTheScreenWhileThePopupIsStillNothing) {
    GameObject* holder = Open("NewCardUI");
    ASSERT_TRUE(holder);
    const GameObject* bg = Find(*holder, "bg");
    const GameObject* popup = Find(*holder, "popup");
    ASSERT_TRUE(bg && popup);
    EXPECT_EQ(popup->transform().localScale.x, 0) << "the popup grows from nothing";
    // The popup has no size yet at this moment. A backdrop placed inside it would be scaled to
    // nothing as well, so it has to be the popup's sibling to cover the screen.
    engine::Rect cover = RectOf(bg);
    EXPECT_EQ(cover.width, 1080);
    EXPECT_EQ(cover.height, 1920);
}

}  // namespace
}  // namespace content
