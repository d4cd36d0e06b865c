// The scene is stretched over every pixel that no opaque screen paints over afterwards, and over
// each only once: the rects left after the cut-outs tile the rest of the screen.
#include "render/StretchRegion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using render::PixelRect;
using render::Shape;
using render::StretchRegion;
using render::UiBatch;

constexpr int kW = 120, kH = 200;

// How many of the region's rects hold each pixel.
std::vector<int> Coverage(const StretchRegion& region) {
    std::vector<int> count(kW * kH, 0);
    for (const PixelRect& r : region.rects())
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) ++count[static_cast<size_t>(y * kW + x)];
    return count;
}

// Every pixel is stretched once, but those inside `covered` (screen pixels), which are not.
void ExpectTiled(const StretchRegion& region, const std::vector<PixelRect>& covered) {
    std::vector<int> count = Coverage(region);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            bool under = false;
            for (const PixelRect& c : covered)
                under = under || (x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1);
            ASSERT_EQ(count[static_cast<size_t>(y * kW + x)], under ? 0 : 1)
                << "pixel " << x << "," << y;
        }
}

StretchRegion Cut(const UiBatch& batch, int from = 0) {
    StretchRegion region;
    region.Reset(kW, kH);
    region.Cover(batch.vertices, from);
    return region;
}

TEST(StretchRegionTest, OpaqueStripsAndPanelsAreCutOutLessTheirEdgesAndCorners) {
    UiBatch batch;
    batch.Quad({0, 0, kW, 20}, Shape::Solid, {0.2f, 0.2f, 0.3f, 1});    // bottom strip
    batch.Quad({0, 180, kW, 20}, Shape::Solid, {0.2f, 0.2f, 0.3f, 1});  // top strip
    batch.Quad({0, 0, kW, kH}, Shape::Solid, {0, 0, 0, 0.6f});          // a dimmer shows through
    batch.Quad({10, 40, 100, 120}, Shape::Panel, {1, 1, 1, 1}, 10);     // a panel, radius 10
    batch.TextQuads({20, 60, 80, 40}, "OK", render::FontFace::Title, 30,
                    engine::TextAnchor::MiddleCenter, {1, 1, 1, 1}, true, {0, 0, 0, 1});
    // A pixel in from each side; the panel's rounded corners are not covered.
    ExpectTiled(Cut(batch), {{1, 1, kW - 1, 19}, {1, 181, kW - 1, 199}, {21, 51, 99, 149}});
}

TEST(StretchRegionTest, APanelDrawnAsItsRimAndMiddleCoversWhatItDoesWhole) {
    UiBatch whole, parts;
    parts.splitPanels = true;
    for (UiBatch* batch : {&whole, &parts}) {
        batch->frame.pixelScale = 5;  // a big panel in pixels
        batch->Quad({10, 30, 100, 150}, Shape::Panel, {1, 1, 1, 1}, 12, 8);
    }
    ASSERT_EQ(parts.quadCount(), 5);
    // Less a pixel on each side of each part: the seams between them are still stretched.
    std::vector<int> a = Coverage(Cut(whole)), b = Coverage(Cut(parts));
    int wholeCovered = 0, partsCovered = 0, partsOnly = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        wholeCovered += a[i] == 0;
        partsCovered += b[i] == 0;
        partsOnly += b[i] == 0 && a[i] != 0;
        ASSERT_LE(b[i], 1);
    }
    EXPECT_EQ(partsOnly, 0);
    EXPECT_GT(partsCovered, wholeCovered * 9 / 10);
}

TEST(StretchRegionTest, WhatShowsWhatLiesUnderItCoversNothing) {
    struct Case {
        const char* what;
        void (*add)(UiBatch&);
    } cases[] = {
        {"translucent",
         [](UiBatch& b) {
             b.Quad({0, 0, kW, kH}, Shape::Solid, {1, 1, 1, 0.99f});
         }},
        {"a shape not known to be opaque",
         [](UiBatch& b) {
             b.Quad({0, 0, kW, kH}, Shape::Ellipse, {1, 1, 1, 1});
         }},
        {"turned",
         [](UiBatch& b) {
             b.spin = render::UiSpin{}.Turned(20, {60, 100});
             b.Quad({10, 10, 100, 180}, Shape::Solid, {1, 1, 1, 1});
         }},
        {"filled in part",
         [](UiBatch& b) {
             b.Quad({0, 0, kW, kH}, Shape::Solid, {1, 1, 1, 1});
             for (render::UiVertex& v : b.vertices) {
                 v.fill[0] = 0.5f;
                 v.fill[1] = 1;  // horizontal
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiBatch batch;
        c.add(batch);
        StretchRegion region = Cut(batch);
        ASSERT_EQ(region.rects().size(), 1u);
        EXPECT_EQ(region.rects()[0], (PixelRect{0, 0, kW, kH}));
    }
}

TEST(StretchRegionTest, OnlyQuadsDrawnOverTheSceneCutAndAClipCutsTheirCover) {
    UiBatch batch;
    batch.Quad({0, 0, kW, kH}, Shape::Solid, {1, 1, 1, 1});  // under the dimmer: in the scene
    batch.clip = {0, 0, 60, kH};
    batch.Quad({0, 0, kW, 50}, Shape::Solid, {1, 1, 1, 1});  // shown only on the left half
    ExpectTiled(Cut(batch, 1), {{1, 1, 59, 49}});
}

TEST(StretchRegionTest, ManyCoversCutOnlyTheLargestFewAndStillTile) {
    UiBatch batch;
    std::vector<PixelRect> largest;
    for (int i = 0; i < 10; ++i) {
        // Rows of squares, growing: the last kMostCovers are the ones cut.
        int side = 6 + i;
        float x = static_cast<float>((i % 5) * 24), y = static_cast<float>((i / 5) * 100 + 10);
        batch.Quad({x, y, static_cast<float>(side), static_cast<float>(side)}, Shape::Solid,
                   {1, 1, 1, 1});
        if (i >= 10 - StretchRegion::kMostCovers)
            largest.push_back({static_cast<int>(x) + 1, static_cast<int>(y) + 1,
                               static_cast<int>(x) + side - 1, static_cast<int>(y) + side - 1});
    }
    ExpectTiled(Cut(batch), largest);
}

}  // namespace
