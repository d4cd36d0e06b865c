// The renderer end to end, off screen: small scenes rendered through surfaceless EGL and checked
// by their pixels. Every case skips when this machine cannot make an EGL context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "bench/support/SampleScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderStats.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/FrameCapture.h"
#include "render/OffscreenRenderer.h"
#include "render/PictureAtlas.h"
#include "render/Renderer.h"

using namespace engine;

namespace {

struct Rgb {
    int r, g, b;
};

class RendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        offscreen_ = render::OffscreenRenderer::Create(error).release();
        if (!offscreen_) skipReason_ = "no EGL context: " + error;
    }
    static void TearDownTestSuite() {
        delete offscreen_;
        offscreen_ = nullptr;
    }
    void SetUp() override {
        if (!offscreen_) GTEST_SKIP() << skipReason_;
    }
    render::Pixels Shot(int w, int h) { return offscreen_->RenderFrame(w, h); }
    static Rgb At(const render::Pixels& p, int x, int y) {
        const uint8_t* c = p.At(x, y);
        return {c[0], c[1], c[2]};
    }
    // Pixels inside the rect (screen pixels, origin bottom left) matching `pred`.
    template <class Pred>
    static int Count(const render::Pixels& p, Rect r, Pred pred) {
        int n = 0;
        for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x)
                if (x >= 0 && y >= 0 && x < p.width && y < p.height &&
                    pred(At(p, x, p.height - 1 - y)))
                    ++n;
        return n;
    }

    // A camera over one big tile with a level-1 dino on it, and a HUD panel with a label.
    void BuildScene() {
        sample::RegisterGameLooks();
        GameObject* cam = GameObject::Create("Camera");
        cam->AddComponent<Camera>()->fieldOfView = 50;
        cam->transform().SetPosition({0, 6, -6});
        cam->transform().LookAt({0, 0, 0});
        GameObject* tile = GameObject::Create("Tile");
        tile->transform().localScale = {4, 1, 4};
        tile->AddComponent<MeshRenderer>()->mesh = "board_tile";
        tile->GetComponent<MeshRenderer>()->variant = 0;
        dino_ = GameObject::Create("Dino");
        dino_->transform().SetPosition({1.2f, 0, 0.6f});
        dino_->AddComponent<MeshRenderer>()->mesh = "dino";

        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        GameObject* panel = GameObject::Create("Panel", &canvas->transform());
        panel_ = panel->AddComponent<RectTransform>();
        panel_->SetAnchorsAndPivot({0.5f, 1});
        panel_->anchoredPosition = {0, -100};
        panel_->sizeDelta = {800, 200};
        auto* image = panel->AddComponent<Image>();
        image->sprite = "panel";
        image->color = {1, 0, 1, 1};  // magenta, found nowhere else in the scene
        GameObject* label = GameObject::Create("Label", &panel->transform());
        label_ = label->AddComponent<RectTransform>();
        label_->anchorMin = {0, 0};
        label_->anchorMax = {0.5f, 1};
        label_->sizeDelta = {0, 0};
        auto* text = label->AddComponent<Text>();
        text->text = "LEVEL 7";
        text->fontSize = 90;
        text->outline = true;
    }
    // A node's rect in screen pixels when the screen is w x h.
    static Rect PixelRect(RectTransform* rt, int w, int h) {
        int sw = Screen::width(), sh = Screen::height();
        Screen::SetSize(w, h);
        Rect r = rt->WorldRect();
        float s = rt->canvas()->scaleFactor();
        Screen::SetSize(sw, sh);
        return {r.x * s, r.y * s, r.width * s, r.height * s};
    }

    Engine engine;
    GameObject* dino_ = nullptr;
    RectTransform* panel_ = nullptr;
    RectTransform* label_ = nullptr;
    static inline render::OffscreenRenderer* offscreen_ = nullptr;
    static inline std::string skipReason_;
};

auto IsMagenta = [](Rgb c) { return c.r > 200 && c.b > 200 && c.g < 80; };
auto IsWhite = [](Rgb c) { return c.r > 235 && c.g > 235 && c.b > 235; };
auto IsDark = [](Rgb c) { return c.r < 90 && c.g < 90 && c.b < 110; };

TEST_F(RendererTest, SkyBoardDinoPanelAndTextLandWhereTheSceneSays) {
    BuildScene();
    engine.Tick(1.f / 60);
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 2340}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        render::Pixels p = Shot(w, h);
        ASSERT_EQ(p.width, w);
        // Sky blue at the very top, above the panel.
        Rgb sky = At(p, 4, 2);
        EXPECT_GT(sky.b, 220);
        EXPECT_GT(sky.b, sky.r + 80);
        // The warm tile at the centre: red over green over blue.
        Rgb board = At(p, w / 2, h / 2 + h / 20);
        EXPECT_GT(board.r, 170);
        EXPECT_GT(board.r, board.b + 50);
        EXPECT_GE(board.g, board.b);
        // The level-1 dino is green where the camera sees it.
        Screen::SetSize(w, h);
        Vector3 s = Camera::main()->WorldToScreenPoint(dino_->transform().position() +
                                                       Vector3(0, 0.45f, 0));
        Screen::SetSize(1080, 1920);
        auto green = [](Rgb c) { return c.g > c.r + 30 && c.g > c.b + 30; };
        float k = static_cast<float>(w) / 540;
        EXPECT_GT(Count(p, {s.x - 20 * k, s.y - 20 * k, 40 * k, 40 * k}, green), 200 * k * k);

        // The panel fills its rect (the right half is free of text) and stops at its edges.
        Rect panel = PixelRect(panel_, w, h);
        Rect right{panel.center().x + panel.width * 0.1f, panel.y + panel.height * 0.3f,
                   panel.width * 0.3f, panel.height * 0.4f};
        EXPECT_EQ(Count(p, right, IsMagenta), Count(p, right, [](Rgb) { return true; }));
        Rect above{panel.x, panel.yMax() + 3, panel.width, 4};
        EXPECT_EQ(Count(p, above, IsMagenta), 0);
        Rect left{panel.x - 8, panel.y + 20, 4, panel.height - 40};
        EXPECT_EQ(Count(p, left, IsMagenta), 0);
        // White glyphs with a dark outline inside the label's rect, none in the free half.
        Rect label = PixelRect(label_, w, h);
        EXPECT_GT(Count(p, label, IsWhite), static_cast<int>(label.width * label.height * 0.04f));
        EXPECT_GT(Count(p, label, IsDark), static_cast<int>(label.width * label.height * 0.02f));
        EXPECT_EQ(Count(p, right, IsWhite), 0);
    }
}

TEST_F(RendererTest, OutlineRingsTheUnitWithoutCoveringIt) {
    BuildScene();
    Camera::main()->transform().SetPosition({1.2f, 1.2f, -3});
    Camera::main()->transform().LookAt({1.2f, 0.5f, 0.6f});
    engine.Tick(1.f / 60);
    auto* mr = dino_->GetComponent<MeshRenderer>();
    Rect all{0, 0, 540, 960};
    mr->outline = false;
    int darkWithout = Count(Shot(540, 960), all, IsDark);
    mr->outline = true;
    render::Pixels p = Shot(540, 960);
    int darkWith = Count(p, all, IsDark);
    int green = Count(p, all, [](Rgb c) { return c.g > c.r + 30 && c.g > c.b + 30; });
    EXPECT_GT(darkWith, darkWithout + 500);
    // A hull drawn the wrong way round would hide the dino under a dark blot.
    EXPECT_GT(green, 4 * (darkWith - darkWithout));
}

TEST_F(RendererTest, WhatADrawKeepsBetweenFramesFollowsItsMeshVariantAndTransformsAbove) {
    BuildScene();
    GameObject* holder = GameObject::Create("Holder");
    dino_->transform().SetParent(&holder->transform());
    auto* mr = dino_->GetComponent<MeshRenderer>();
    auto green = [](Rgb c) { return c.g > c.r + 30 && c.g > c.b + 30; };
    // Where the green pixels lie across the frame, on average, and how many there are.
    auto greenAt = [&](const render::Pixels& p, int& count) {
        double sum = 0;
        count = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (green(At(p, x, y))) {
                    sum += x;
                    ++count;
                }
        return count ? sum / count : -1;
    };
    engine.Tick(1.f / 60);
    int count = 0;
    double before = greenAt(Shot(540, 960), count);
    ASSERT_GT(count, 500);
    double again = greenAt(Shot(540, 960), count);
    EXPECT_EQ(again, before);

    // A move of the parent alone carries the model with it.
    holder->transform().localPosition.x -= 2;
    double moved = greenAt(Shot(540, 960), count);
    ASSERT_GT(count, 500);
    EXPECT_GT(std::abs(moved - before), 60);

    // Another variant (a red level) and another mesh are drawn as soon as they are set, also
    // after an earlier renderer has gone and the list has shifted.
    for (MeshRenderer* other : MeshRenderer::all())
        if (other->mesh == "board_tile") Destroy(&other->gameObject());
    engine.Tick(1.f / 60);
    mr->variant = 6;
    greenAt(Shot(540, 960), count);
    EXPECT_LT(count, 50);
    int dinoTriangles = RenderStats::last().triangles;
    mr->mesh = "cube";
    Shot(540, 960);
    EXPECT_EQ(RenderStats::last().meshInstances, 1);
    EXPECT_LT(RenderStats::last().triangles, dinoTriangles / 4);
}

TEST_F(RendererTest, ThirtyUnitsWithBarsAndHudStayWellUnderOneHundredDrawCalls) {
    sample::BuildSampleScene({.units = 30});
    engine.Tick(1.f / 60);
    Shot(540, 960);
    const RenderStats& stats = RenderStats::last();
    EXPECT_EQ(stats.meshInstances, 60);  // 30 tiles and 30 units
    EXPECT_LT(stats.drawCalls, 100);
    EXPECT_GT(stats.uiQuads, 30 * 3);  // every unit has a badge and a bar at least
    if (const char* dir = std::getenv("MERGEBOARD_SHOTS")) {
        std::string error;
        offscreen_->WritePng(std::string(dir) + "/board_540x960.png", 540, 960, error);
        offscreen_->WritePng(std::string(dir) + "/board_1080x2340.png", 1080, 2340, error);
    }
}

TEST_F(RendererTest, UnitsSeenSmallAreDrawnFromACoarserCutOfTheSameModel) {
    // The same board on a large screen and on a small one: the units' triangles fall by about
    // half when they are small on screen, while the same objects are drawn.
    sample::BuildSampleScene({.units = 30});
    engine.Tick(1.f / 60);
    Shot(1440, 2560);
    RenderStats large = RenderStats::last();
    Shot(360, 640);
    RenderStats small = RenderStats::last();
    EXPECT_EQ(small.meshInstances, large.meshInstances);
    EXPECT_LT(small.triangles, large.triangles * 0.6);
    EXPECT_GT(small.triangles, large.triangles * 0.3);
    // The large screen with its scene drawn at a quarter of its resolution: what decides is the
    // pixels a model is drawn with.
    offscreen_->renderer().SetRenderScale(0.25f);
    Shot(1440, 2560);
    offscreen_->renderer().SetRenderScale(1);
    EXPECT_EQ(RenderStats::last().triangles, small.triangles);
}

TEST_F(RendererTest, AMeshLayerDrawsTheUnitsModelIntoItsPicture) {
    sample::RegisterGameLooks();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    struct Case {
        int level;
        bool (*body)(Rgb);
    };
    const Case cases[] = {
        {1, [](Rgb c) { return c.g > c.r + 30 && c.g > c.b + 30; }},  // green
        {6, [](Rgb c) { return c.r > c.g + 60 && c.r > c.b + 60; }},  // red
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        std::string name = "test_dino_picture_" + std::to_string(c.level);
        SpriteLayer layer;
        layer.shape = SpriteShape::Mesh;
        layer.square = true;
        layer.mesh = "dino";
        layer.variant = c.level;
        SpriteLibrary::Register(name, {.layers = {layer}});
        GameObject* node = GameObject::Create(name, &canvas->transform());
        auto* rect = node->AddComponent<RectTransform>();
        rect->sizeDelta = {600, 600};
        node->AddComponent<Image>()->sprite = name;
        engine.Tick(1.f / 60);
        render::Pixels p = Shot(540, 960);
        Rect box = PixelRect(rect, 540, 960);
        // The unit's body colour fills much of the picture; its corners stay see-through.
        EXPECT_GT(Count(p, box, c.body), static_cast<int>(box.width * box.height * 0.1f));
        Rect corner{box.x + 2, box.y + 2, 12, 12};
        EXPECT_EQ(Count(p, corner, c.body), 0);
        EXPECT_GT(Count(p, corner, [](Rgb k) { return k.b > 220 && k.b > k.r + 40; }), 100)
            << "the sky behind";
        Destroy(node);
        engine.Tick(1.f / 60);
    }
}

TEST_F(RendererTest, APictureKeepsTheCellItReservedWhateverTheOrderOfDrawing) {
    using Atlas = render::PictureAtlas;
    Atlas atlas;
    const Atlas::Key first{"dino", 1}, second{"dino", 2};
    ASSERT_TRUE(atlas.Reserve(first));
    ASSERT_TRUE(atlas.Reserve(second));
    Rect uv;
    EXPECT_FALSE(atlas.Find(first, uv)) << "reserved is not drawn";
    ASSERT_TRUE(atlas.Begin(second));
    Rect secondUv = atlas.End(second);
    ASSERT_TRUE(atlas.Begin(first));
    Rect firstUv = atlas.End(first);
    const float cell = 1.f / Atlas::kColumns;
    EXPECT_NEAR(firstUv.x * Atlas::kColumns, 0, 0.01f);
    EXPECT_NEAR(secondUv.x - firstUv.x, cell, 1e-5f);
    EXPECT_TRUE(atlas.Find(first, uv));
    EXPECT_EQ(uv.x, firstUv.x);
    // The atlas holds kColumns x kRows pictures; one more has no cell.
    for (int i = 2; i < Atlas::kColumns * Atlas::kRows; ++i)
        EXPECT_TRUE(atlas.Reserve({"warrior", i}));
    EXPECT_FALSE(atlas.Reserve({"warrior", 99}));
    EXPECT_FALSE(atlas.Begin({"warrior", 99}));
    EXPECT_TRUE(atlas.Reserve(first)) << "a key with a cell keeps it";
}

TEST_F(RendererTest, PicturesDrawnOverTheFirstFramesLookAsWhenAScreenDrawsThemItself) {
    sample::RegisterGameLooks();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    canvas->SetActive(false);
    const char* sprites[] = {"unit_dino_9", "card_char_4"};
    RectTransform* boxes[2] = {};
    for (int i = 0; i < 2; ++i) {
        GameObject* node = GameObject::Create(sprites[i], &canvas->transform());
        auto* rect = node->AddComponent<RectTransform>();
        rect->anchoredPosition = {0, i == 0 ? 300.f : -300.f};
        rect->sizeDelta = {500, 500};
        node->AddComponent<Image>()->sprite = sprites[i];
        boxes[i] = rect;
    }
    engine.Tick(1.f / 60);
    render::FrameCapture capture;
    // `early` draws its pictures a few a frame after its first; `late` only when a screen asks.
    render::Renderer early, late;
    render::Pixels hidden;
    for (int frame = 0; frame < 12; ++frame) hidden = capture.Capture(early, 540, 960);
    canvas->SetActive(true);
    engine.Tick(1.f / 60);
    render::Pixels a = capture.Capture(early, 540, 960), b = capture.Capture(late, 540, 960);
    ASSERT_FALSE(a.rgba.empty());
    EXPECT_TRUE(a.rgba == b.rgba) << "the same screen, pixel for pixel";
    // Each picture covers much of its box (the sky shows through the rest of the unit's).
    for (RectTransform* box : boxes) {
        Rect r = PixelRect(box, 540, 960);
        int changed = 0;
        for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x)
                changed += std::memcmp(a.At(x, 959 - y), hidden.At(x, 959 - y), 3) != 0;
        EXPECT_GT(changed, static_cast<int>(r.width * r.height * 0.15f)) << box->gameObject().name;
    }
}

TEST_F(RendererTest, AFrameThatWouldShowTheLastPictureIsNotDrawn) {
    BuildScene();
    engine.Tick(1.f / 60);
    render::FrameCapture capture;
    render::Renderer renderer;
    renderer.SetSkipUnchanged(true);
    auto drawn = [&](int w = 540, int h = 960) {
        capture.Capture(renderer, w, h);
        return RenderStats::last().drawCalls > 0;
    };
    EXPECT_TRUE(drawn());
    struct Step {
        const char* what;
        std::function<void()> change;
        bool drawn;
    } steps[] = {
        {"nothing changed", [] {}, false},
        {"still nothing", [] {}, false},
        {"a unit moved", [&] { dino_->transform().localPosition.x += 0.01f; }, true},
        {"the text changed", [&] { label_->GetComponent<Text>()->text = "LEVEL 8"; }, true},
        {"the panel's colour", [&] { panel_->GetComponent<Image>()->color.a = 0.5f; }, true},
        {"the camera turned",
         [] {
             Camera::main()->transform().LookAt({0, 0, 0.1f});
         },
         true},
        {"time passed: the idle unit breathes", [&] { engine.Tick(0.2f); }, true},
        {"the window lost its picture", [&] { renderer.Invalidate(); }, true},
        {"settled again", [] {}, false},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(drawn(), step.drawn) << step.what;
    }
    EXPECT_TRUE(drawn(600, 960)) << "another size";
    // A renderer that does not skip (a capture, a shot) draws every frame.
    renderer.SetSkipUnchanged(false);
    EXPECT_TRUE(drawn(600, 960));
}

TEST_F(RendererTest, TheSceneAtAShareOfTheResolutionLeavesTheScreensAsSharp) {
    BuildScene();
    engine.Tick(1.f / 60);
    render::FrameCapture capture;
    render::Renderer renderer;
    for (int i = 0; i < 3; ++i) capture.Capture(renderer, 540, 960);
    render::Pixels full = capture.Capture(renderer, 540, 960);
    renderer.SetRenderScale(0.5f);
    render::Pixels half = capture.Capture(renderer, 540, 960);
    ASSERT_EQ(half.width, 540);
    // The scene is where it was: sky at the top, the warm board in the middle, the green dino.
    EXPECT_GT(At(half, 4, 2).b, 220);
    Rgb board = At(half, 270, 480 + 48);
    EXPECT_GT(board.r, 170);
    EXPECT_GT(board.r, board.b + 50);
    auto green = [](Rgb c) { return c.g > c.r + 30 && c.g > c.b + 30; };
    Rect all{0, 0, 540, 960};
    int greenFull = Count(full, all, green), greenHalf = Count(half, all, green);
    EXPECT_NEAR(greenHalf, greenFull, greenFull * 0.1);
    // ... drawn coarser: the dino's edge pixels differ.
    EXPECT_FALSE(full.rgba == half.rgba);
    // The panel and its text, pixel for pixel, away from its round corners (the panel is
    // opaque: nothing of the scene shows through it).
    Rect panel = PixelRect(panel_, 540, 960);
    int differ = 0, pixels = 0;
    for (int y = static_cast<int>(panel.yMin()) + 24; y < static_cast<int>(panel.yMax()) - 24; ++y)
        for (int x = static_cast<int>(panel.xMin()) + 24; x < static_cast<int>(panel.xMax()) - 24;
             ++x, ++pixels)
            differ += std::memcmp(full.At(x, 959 - y), half.At(x, 959 - y), 3) != 0;
    EXPECT_GT(pixels, 10000);
    EXPECT_EQ(differ, 0);
}

// A dialog over the scene: a dimmer over the whole screen, a magenta panel above it.
RectTransform* AddDialog() {
    GameObject* dialog = GameObject::Create("Dialog");
    dialog->AddComponent<Canvas>()->sortingOrder = 5;
    dialog->AddComponent<RectTransform>();
    GameObject* dimmer = GameObject::Create("Dimmer", &dialog->transform());
    dimmer->AddComponent<RectTransform>()->Stretch();
    dimmer->AddComponent<Image>()->sprite = "blocker";
    GameObject* box = GameObject::Create("Box", &dialog->transform());
    auto* boxRect = box->AddComponent<RectTransform>();
    boxRect->sizeDelta = {600, 400};
    auto* boxImage = box->AddComponent<Image>();
    boxImage->sprite = "panel";
    boxImage->color = {1, 0, 1, 1};
    return boxRect;
}

TEST_F(RendererTest, UnderADimmerTheSceneAndScreensBelowItLookAsAtFullScale) {
    BuildScene();
    RectTransform* boxRect = AddDialog();
    engine.Tick(1.f / 60);
    render::FrameCapture capture;
    render::Renderer renderer;
    for (int i = 0; i < 3; ++i) capture.Capture(renderer, 540, 960);
    render::Pixels full = capture.Capture(renderer, 540, 960);
    int callsFull = RenderStats::last().drawCalls;
    renderer.SetRenderScale(0.5f);
    render::Pixels half = capture.Capture(renderer, 540, 960);
    // The dimmed sky, the dimmed HUD panel below the dimmer: the same colours.
    auto near = [](Rgb a, Rgb b) {
        return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
    };
    Rect hud = PixelRect(panel_, 540, 960);
    for (auto [x, y] :
         {std::pair{4, 2}, std::pair{536, 2}, std::pair{270, 950},
          std::pair{static_cast<int>(hud.xMax()) - 30, 959 - static_cast<int>(hud.center().y)}}) {
        EXPECT_TRUE(near(At(full, x, y), At(half, x, y))) << x << "," << y;
        EXPECT_LT(At(half, x, y).b, 200) << "dimmed";
    }
    // The panel above the dimmer, pixel for pixel away from its corners.
    Rect r = PixelRect(boxRect, 540, 960);
    int differ = 0;
    for (int y = static_cast<int>(r.yMin()) + 24; y < static_cast<int>(r.yMax()) - 24; ++y)
        for (int x = static_cast<int>(r.xMin()) + 24; x < static_cast<int>(r.xMax()) - 24; ++x)
            differ += std::memcmp(full.At(x, 959 - y), half.At(x, 959 - y), 3) != 0;
    EXPECT_EQ(differ, 0);
    EXPECT_TRUE(IsMagenta(At(half, 270, 480)));
    // The dimmer is laid on in the pass that stretches the scene: one draw fewer, not one more.
    EXPECT_LE(RenderStats::last().drawCalls, callsFull);
}

TEST_F(RendererTest, UnderADimmerAnUnchangedSceneIsNotDrawnAgain) {
    BuildScene();
    RectTransform* box = AddDialog();
    engine.Tick(1.f / 60);
    render::FrameCapture capture;
    render::Renderer renderer;
    renderer.SetRenderScale(0.5f);
    capture.Capture(renderer, 540, 960);
    int whole = RenderStats::last().drawCalls;  // everything drawn
    // What a renderer drawing everything afresh shows.
    auto fresh = [&] {
        render::Renderer other;
        other.SetRenderScale(0.5f);
        for (int i = 0; i < 3; ++i) capture.Capture(other, 540, 960);
        return capture.Capture(other, 540, 960);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        bool sceneDrawn;
    } steps[] = {
        {"the panel above the dimmer moved", [&] { box->anchoredPosition.y += 40; }, false},
        {"a unit under it moved", [&] { dino_->transform().localPosition.x -= 0.4f; }, true},
        {"the HUD under it changed", [&] { label_->GetComponent<Text>()->text = "LEVEL 9"; }, true},
        {"nothing", [] {}, false},
        {"the window lost its picture", [&] { renderer.Invalidate(); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        render::Pixels shown = capture.Capture(renderer, 540, 960);
        int calls = RenderStats::last().drawCalls;
        if (step.sceneDrawn)
            EXPECT_EQ(calls, whole);
        else
            EXPECT_LT(calls, whole);
        EXPECT_TRUE(shown.rgba == fresh().rgba);
    }
}

}  // namespace

TEST_F(RendererTest, DrawingShortcutsShowTheSamePictureInFewerDraws) {
    BuildScene();
    RectTransform* box = AddDialog();
    box->sizeDelta = {900, 1100};  // a panel whose flat middle is drawn apart
    // A row of coins with outlined counts: glyphs and small shapes one after another.
    for (int i = 0; i < 6; ++i) {
        GameObject* coin = GameObject::Create("Coin", &box->transform());
        auto* rect = coin->AddComponent<RectTransform>();
        rect->sizeDelta = {60, 60};
        rect->anchoredPosition = {-360.f + 140 * static_cast<float>(i), -400};
        coin->AddComponent<Image>()->sprite = "coin";
        GameObject* count = GameObject::Create("Count", &coin->transform());
        count->AddComponent<RectTransform>()->sizeDelta = {120, 60};
        auto* text = count->AddComponent<Text>();
        text->text = "x" + std::to_string(i + 3);
        text->fontSize = 40;
        text->outline = true;
    }
    engine.Tick(1.f / 60);
    render::FrameCapture capture;
    for (float scale : {1.f, 0.5f}) {
        SCOPED_TRACE(scale);
        render::Renderer plain({.fillShortcuts = false}), quick;
        plain.SetRenderScale(scale);
        quick.SetRenderScale(scale);
        for (int i = 0; i < 3; ++i) capture.Capture(plain, 1080, 2340);
        render::Pixels expected = capture.Capture(plain, 1080, 2340);
        int plainCalls = RenderStats::last().drawCalls;
        for (int i = 0; i < 3; ++i) capture.Capture(quick, 1080, 2340);
        render::Pixels shown = capture.Capture(quick, 1080, 2340);
        // The panel's parts take its uv from triangles of their own: a few soft corner pixels
        // may round the other way, nothing more.
        int differ = 0, most = 0;
        for (size_t i = 0; i < shown.rgba.size(); ++i) {
            int d = std::abs(shown.rgba[i] - expected.rgba[i]);
            differ += d != 0;
            most = std::max(most, d);
        }
        EXPECT_LE(most, 1);
        EXPECT_LE(differ, 16);
        EXPECT_LE(RenderStats::last().drawCalls, plainCalls - 6);
    }
}
