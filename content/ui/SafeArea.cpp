#include "content/ui/SafeArea.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace content {

namespace ui {

void UseExpandingCanvas(engine::Canvas* canvas) {
    if (canvas) canvas->screenMatchMode = engine::ScreenMatchMode::Expand;
}

void FitBetweenBands::Fit() {
    auto* rect = GetComponent<engine::RectTransform>();
    engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas || rect->sizeDelta.x <= 0 || rect->sizeDelta.y <= 0) return;
    engine::Vector2 size = canvas->size();
    float high = size.y - kTopBand - kBottomBand - 2 * kFitMargin;
    float wide = size.x - 2 * kFitMargin;
    float scale =
        std::clamp(std::min(high / rect->sizeDelta.y, wide / rect->sizeDelta.x), 0.1f, 1.f);
    transform().localScale = {scale, scale, 1};
    rect->anchoredPosition = {0, (kBottomBand - kTopBand) / 2};
}

}  // namespace ui

}  // namespace content
