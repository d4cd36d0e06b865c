// A dialog that shrinks away takes no taps; the group it switches is found again if replaced.
#include "content/ui/UiBuild.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"

namespace content {
namespace {

TEST(InertWhileShrinking, TakesNoTapsWhileShrinkingEvenAfterItsGroupIsReplaced) {
    engine::Engine engine;
    engine::GameObject* parent = engine::GameObject::Create("canvas");
    engine::GameObject* root = ui::DialogRoot("dialog", parent);
    auto scaleTo = [&](float s) {
        root->transform().localScale = {s, s, 1};
        engine.Tick(1.f / 60);
        return root->GetComponent<engine::CanvasGroup>()->interactable;
    };
    EXPECT_TRUE(scaleTo(1));  // grown
    EXPECT_FALSE(scaleTo(0.5f));
    EXPECT_TRUE(scaleTo(0.5f));  // still: not shrinking

    engine::Destroy(root->GetComponent<engine::CanvasGroup>());
    engine.Tick(1.f / 60);
    root->AddComponent<engine::CanvasGroup>();
    EXPECT_FALSE(scaleTo(0.25f)) << "the new group is the one switched";
    EXPECT_TRUE(scaleTo(1));
}

}  // namespace
}  // namespace content
