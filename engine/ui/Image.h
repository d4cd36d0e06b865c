// A sprite (by name) or a flat colour filling its rect. A filled image draws only a fraction of
// itself, for progress bars and radial timers.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // Where a fill starts: Horizontal 0 left / 1 right; Vertical 0 bottom / 1 top;
    // Radial: 0 bottom, 1 right, 2 top, 3 left (as the renderer reads it).
    std::string sprite;  // empty: a plain rectangle in `color`
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1; a NaN reads as empty.
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1;
};

}  // namespace engine
