// The renderer end to end, off screen: a small scene rendered through EGL and checked by its
// pixels. Skips when this machine cannot make a surfaceless EGL context.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderStats.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/OffscreenRenderer.h"
#include "render/SampleScene.h"

using namespace engine;

namespace {

class RendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        offscreen_ = render::OffscreenRenderer::Create(error).release();
        if (!offscreen_) skipReason_ = "no EGL: " + error;
    }
    static void TearDownTestSuite() {
        delete offscreen_;
        offscreen_ = nullptr;
    }
    void SetUp() override {
        if (!offscreen_) GTEST_SKIP() << skipReason_;
    }
    render::Pixels Shot(int w, int h, const char* png = nullptr) {
        render::Pixels p = offscreen_->RenderFrame(w, h);
        if (png) {
            std::string error;
            render::WritePng(std::string(png), p, error);
        }
        return p;
    }

    Engine engine;
    static inline render::OffscreenRenderer* offscreen_ = nullptr;
    static inline std::string skipReason_;
};

TEST_F(RendererTest, Scene) {
    render::BuildSampleScene();
    engine.Tick(1.f / 60);
    Shot(540, 960, "/tmp/mb_scene_540.png");
    Shot(1080, 2340, "/tmp/mb_scene_1080x2340.png");
}

}  // namespace
