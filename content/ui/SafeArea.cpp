#include "content/ui/SafeArea.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace content {

namespace ui {

void UseExpandingCanvas(engine::Canvas* canvas) {
    if (canvas) canvas->screenMatchMode = engine::ScreenMatchMode::Expand;
}

void FitBetweenBands::LateUpdate() {
    if (!FitStillHolds()) Fit();
}

bool FitBetweenBands::FitStillHolds() const {
    engine::RectTransform* rect = rect_.get();
    return rect && canvas_ && parent_ == transform().parent() &&
           screenWidth_ == engine::Screen::width() && screenHeight_ == engine::Screen::height() &&
           rect->sizeDelta == size_ && rect->anchoredPosition == position_ &&
           transform().localScale == scale_;
}

void FitBetweenBands::Fit() {
    canvas_ = nullptr;
    auto* rect = GetComponent<engine::RectTransform>();
    engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas || rect->sizeDelta.x <= 0 || rect->sizeDelta.y <= 0) return;
    // The bands lie inside the safe area, clear of a notch and the home indicator.
    engine::Rect safe = canvas->safeRect();
    float high = safe.height - kTopBand - kBottomBand - 2 * kFitMargin;
    float wide = safe.width - 2 * kFitMargin;
    float scale =
        std::clamp(std::min(high / rect->sizeDelta.y, wide / rect->sizeDelta.x), 0.1f, 1.f);
    transform().localScale = {scale, scale, 1};
    // The node is pinned to its parent's centre, which is the safe area's unless the parent is
    // a backdrop covering the whole screen.
    float shift = 0;
    engine::Transform* up = transform().parent();
    auto* parentRect = up ? up->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (parentRect && parentRect->coverScreen)
        shift = (safe.y - (canvas->size().y - safe.yMax())) / 2;
    rect->anchoredPosition = {0, (kBottomBand - kTopBand) / 2 + shift};
    canvas_ = canvas;
    rect_ = rect;
    parent_ = transform().parent();
    screenWidth_ = engine::Screen::width();
    screenHeight_ = engine::Screen::height();
    size_ = rect->sizeDelta;
    position_ = rect->anchoredPosition;
    scale_ = transform().localScale;
}

}  // namespace ui

}  // namespace content
