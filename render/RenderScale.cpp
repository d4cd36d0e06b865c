#include "render/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace render {

RenderScale::RenderScale(const RenderScaleConfig& config) : config_(config) {}

void RenderScale::Resize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    double pixels = static_cast<double>(std::max(width, 1)) * std::max(height, 1);
    floor_ = std::min(1.f, static_cast<float>(config_.floorHeight) / std::max(height, 1));
    float budget = static_cast<float>(std::sqrt(config_.budgetPixels / pixels));
    scale_ = std::clamp(budget, floor_, 1.f);
    windowSum_ = 0;
    windowFrames_ = 0;
    onTimeFor_ = 0;
    shortest_ = 0;
}

double RenderScale::TargetInterval() const {
    // A machine too slow for 30 frames a second still tells nothing about its display.
    return std::clamp(shortest_ > 0 ? shortest_ : 1.0 / 60, 1.0 / 60, 1.0 / 30);
}

void RenderScale::Step(float factor) {
    scale_ = std::clamp(scale_ * factor, floor_, 1.f);
    windowSum_ = 0;
    windowFrames_ = 0;
    onTimeFor_ = 0;
}

void RenderScale::Frame(double seconds) {
    if (!(seconds > 0) || seconds > config_.pause) return;
    shortest_ = shortest_ > 0 ? std::min(shortest_, seconds) : seconds;
    sinceStepUp_ += seconds;
    upHold_ = std::max(0.0, upHold_ - seconds);
    windowSum_ += seconds;
    if (++windowFrames_ < config_.window) return;

    double mean = windowSum_ / windowFrames_;
    double display = TargetInterval();
    windowSum_ = 0;
    windowFrames_ = 0;
    if (mean > display * config_.late) {
        // A step up that made frames late soon after is not tried again for a while longer
        // each time, so the scale settles instead of swinging.
        if (sinceStepUp_ < config_.upAfter) upHold_ = std::max(upHold_ * 2, config_.upAfter * 4);
        Step(config_.step);
        return;
    }
    if (mean <= display * config_.onTime) {
        onTimeFor_ += mean * config_.window;
    } else {
        onTimeFor_ = 0;
    }
    if (onTimeFor_ >= config_.upAfter && upHold_ <= 0 && scale_ < 1) {
        Step(1 / config_.step);
        sinceStepUp_ = 0;
    }
}

}  // namespace render
