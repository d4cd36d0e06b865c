#include "render/StretchRegion.h"

#include <algorithm>
#include <cmath>

namespace render {

void StretchRegion::Reset(int width, int height) {
    width_ = width;
    height_ = height;
    rects_.assign(1, {0, 0, width, height});
}

PixelRect StretchRegion::OpaqueCore(const UiVertex* q) {
    int kind = static_cast<int>(q[0].shape[0] + 0.5f);
    bool solid = kind == static_cast<int>(Shape::Solid);
    bool panel = kind == static_cast<int>(Shape::Panel);
    // A filled Image shown in part, or any colour short of opaque, shows what lies under it.
    bool whole = q[0].fill[1] < 0.5f || q[0].fill[0] >= 1;
    if (!(solid || panel) || !whole || q[0].color[3] < 1) return {};
    // Corners 0 and 2 are opposite; a turned quad covers nothing here.
    bool square = q[0].pos[0] == q[3].pos[0] && q[0].pos[1] == q[1].pos[1];
    if (!square) return {};
    float x0 = std::min(q[0].pos[0], q[2].pos[0]), x1 = std::max(q[0].pos[0], q[2].pos[0]);
    float y0 = std::min(q[0].pos[1], q[2].pos[1]), y1 = std::max(q[0].pos[1], q[2].pos[1]);
    if (panel && q[0].size[0] > 0 && q[0].size[1] > 0) {
        // The rounded corners are cut in both directions; the face and its darker edge are both
        // opaque. The radius is in layout units: the shader takes it as at most the half short
        // side. A part of a panel (its rim about a flat middle) spans a share of the panel's uv
        // square: the whole panel's rect is found from it.
        float u0 = q[0].uv[0], u1 = q[2].uv[0], v0 = q[0].uv[1], v1 = q[2].uv[1];
        if (u1 - u0 <= 0 || v1 - v0 <= 0) return {};
        float wholeW = (x1 - x0) / (u1 - u0), wholeH = (y1 - y0) / (v1 - v0);
        float half = std::min(q[0].size[0], q[0].size[1]) * 0.5f;
        float radius = std::min(q[0].shape[1], half);
        float inX = radius * wholeW / q[0].size[0], inY = radius * wholeH / q[0].size[1];
        float left = x0 - u0 * wholeW, bottom = y0 - v0 * wholeH;
        x0 = std::max(x0, left + inX);
        x1 = std::min(x1, left + wholeW - inX);
        y0 = std::max(y0, bottom + inY);
        y1 = std::min(y1, bottom + wholeH - inY);
    }
    // The clip cuts what is drawn; then a pixel in from each side for the shapes' soft edges.
    x0 = std::max(x0, q[0].clip[0]) + 1;
    y0 = std::max(y0, q[0].clip[1]) + 1;
    x1 = std::min(x1, q[0].clip[2]) - 1;
    y1 = std::min(y1, q[0].clip[3]) - 1;
    PixelRect r{static_cast<int>(std::ceil(x0)), static_cast<int>(std::ceil(y0)),
                static_cast<int>(std::floor(x1)), static_cast<int>(std::floor(y1))};
    return r.empty() ? PixelRect{} : r;
}

void StretchRegion::Cover(const std::vector<UiVertex>& vertices, int from) {
    covers_.clear();
    int quads = static_cast<int>(vertices.size() / 4);
    for (int q = std::max(from, 0); q < quads; ++q) {
        PixelRect core = OpaqueCore(&vertices[static_cast<size_t>(q) * 4]);
        if (core.area() > 0) covers_.push_back(core);
    }
    std::sort(covers_.begin(), covers_.end(),
              [](const PixelRect& a, const PixelRect& b) { return a.area() > b.area(); });
    if (covers_.size() > kMostCovers) covers_.resize(kMostCovers);
    for (const PixelRect& c : covers_) Subtract(c);
}

void StretchRegion::Subtract(const PixelRect& c) {
    scratch_.clear();
    for (const PixelRect& r : rects_) {
        PixelRect in{std::max(r.x0, c.x0), std::max(r.y0, c.y0), std::min(r.x1, c.x1),
                     std::min(r.y1, c.y1)};
        if (in.empty()) {
            scratch_.push_back(r);
            continue;
        }
        // Full-width bands below and above the cover, then the pieces left and right of it.
        const PixelRect pieces[] = {{r.x0, r.y0, r.x1, in.y0},
                                    {r.x0, in.y1, r.x1, r.y1},
                                    {r.x0, in.y0, in.x0, in.y1},
                                    {in.x1, in.y0, r.x1, in.y1}};
        for (const PixelRect& p : pieces)
            if (!p.empty()) scratch_.push_back(p);
    }
    rects_.swap(scratch_);
}

}  // namespace render
