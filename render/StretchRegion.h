// What of the screen the stretched scene still has to fill: the whole screen less the opaque UI
// drawn over it at full resolution (the banner strips, a dialog's panel). Filling a phone's
// three megapixels is what a frame waits for at device scale 3; a pixel that an opaque panel
// paints over anyway is not worth filling first.
//
//   StretchRegion region;
//   region.Reset(width, height);
//   region.Cover(ui.vertices, firstQuadAbove);   // the quads drawn over the scene
//   for (const PixelRect& r : region.rects()) ...    // fill these
#pragma once

#include <vector>

#include "render/UiBatch.h"

namespace render {

// Whole pixels from (x0, y0) up to, not including, (x1, y1); y up.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class StretchRegion {
public:
    // Only the largest opaque quads are cut out, so the fill stays a handful of rectangles (a
    // big panel is five: its flat middle and four parts of its rim).
    static constexpr int kMostCovers = 8;

    void Reset(int width, int height);
    // Cuts out what the quads [from, end) of a screen batch cover whole: plain rectangles and
    // panels of full opacity, not turned, not cut by a fill, inside their clip (a panel less its
    // rounded corners; a part of a panel, less what of the whole panel's corners it holds).
    // Anything else (text, translucent or turned shapes) covers nothing.
    void Cover(const std::vector<UiVertex>& vertices, int from);
    const std::vector<PixelRect>& rects() const { return rects_; }

    // The opaque pixels of one quad, empty when it has none for sure.
    static PixelRect OpaqueCore(const UiVertex* quad);

private:
    void Subtract(const PixelRect& cover);
    int width_ = 0, height_ = 0;
    std::vector<PixelRect> rects_, scratch_;
    std::vector<PixelRect> covers_;
};

}  // namespace render
