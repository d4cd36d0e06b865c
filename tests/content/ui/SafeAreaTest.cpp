// The fit between the banner bands holds from frame to frame without being worked out again,
// and follows whatever it depends on: the screen, the node's size, another hand on its scale.
#include "content/ui/SafeArea.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace content {
namespace {

TEST(FitBetweenBands, FitsAgainWhenTheScreenTheSizeOrTheScaleChanges) {
    engine::Engine engine;
    engine::Screen::SetSize(1080, 1920);
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    ui::UseExpandingCanvas(canvas->AddComponent<engine::Canvas>());
    engine::GameObject* panel = engine::GameObject::Create("panel");
    panel->transform().SetParent(&canvas->transform(), false);
    auto* rect = panel->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {940, 1460};
    panel->AddComponent<ui::FitBetweenBands>();
    engine::Vector3& scale = panel->transform().localScale;
    auto tick = [&] { engine.Tick(1.f / 60); };

    tick();
    const float room = 1920.f - ui::kTopBand - ui::kBottomBand - 2 * ui::kFitMargin;
    const float tall = room / 1460.f;
    EXPECT_FLOAT_EQ(scale.x, tall);
    EXPECT_EQ(rect->anchoredPosition, engine::Vector2(0, (ui::kBottomBand - ui::kTopBand) / 2));

    struct Step {
        const char* what;
        std::function<void()> change;
        float scale;
    };
    const Step steps[] = {
        // A narrower screen: the expanding canvas grows taller, so the panel fits unscaled.
        {"narrower screen", [] { engine::Screen::SetSize(720, 1920); }, 1.f},
        {"scaled elsewhere",
         [&] {
             scale = {0.5f, 0.5f, 1};
         },
         1.f},
        {"moved elsewhere",
         [&] {
             rect->anchoredPosition = {7, 7};
         },
         1.f},
        {"screen back", [] { engine::Screen::SetSize(1080, 1920); }, tall},
        {"taller panel", [&] { rect->sizeDelta.y = 2876; }, room / 2876.f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        tick();
        EXPECT_FLOAT_EQ(scale.x, s.scale);
        EXPECT_FLOAT_EQ(scale.y, s.scale);
        EXPECT_EQ(rect->anchoredPosition.x, 0);
    }
}

}  // namespace
}  // namespace content
