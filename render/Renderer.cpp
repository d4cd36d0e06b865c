// The frame: gather what to draw from the engine, upload it in a few buffers, draw in passes.
#include "render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <optional>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "render/Font.h"
#include "render/Shaders.h"

namespace render {

using engine::Color;
using engine::Matrix4;
using engine::MeshVertex;
using engine::Rect;
using engine::Vector3;

namespace {

// Adds this thread's CPU time until it goes out of scope to `micros` (CPU time, so that a
// busy machine's preemptions do not count as ours).
class Stopwatch {
public:
    // Keeps a reference to the caller's total, which therefore has to outlive the stopwatch. The
    // destructor adds to the total rather than setting it, so several scopes can share one
    // counter.
    explicit Stopwatch(double& micros) : micros_(micros), start_(Now()) {}
    ~Stopwatch() { micros_ += Now() - start_; }

private:
    static double Now() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        // Seconds and nanoseconds both become microseconds: 2 s and 500 ns give 2000000.5.
        return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
    }
    double& micros_;
    double start_;
};

}  // namespace

// Needs a current GLES 3 context. A program or scene target that fails only clears ok_; the
// remaining objects are still made, and Render then fills the target with a flat colour instead of
// drawing.
Renderer::Renderer(const RendererConfig& config) : config_(config) {
    meshProgram_ = BuildProgram(kMeshShader, "mesh");
    skyProgram_ = BuildProgram(kSkyShader, "sky");
    shadowProgram_ = BuildProgram(kShadowShader, "shadow");
    bool uiOk = UiProgramFor(kAllUiShapes, true).program != 0;
    sceneTarget_ = std::make_unique<SceneTarget>();
    ok_ = meshProgram_ && skyProgram_ && shadowProgram_ && uiOk && sceneTarget_->ok();

    // For DrawSky, whose three vertices read no attributes.
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);

    // Shadows: one unit quad, one instance per blob.
    const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &shadowVao_);
    glGenBuffers(1, &shadowQuadVbo_);
    glGenBuffers(1, &shadowVbo_);
    glBindVertexArray(shadowVao_);
    glBindBuffer(GL_ARRAY_BUFFER, shadowQuadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // glVertexAttribPointer records the buffer bound at that moment, so the instance buffer has to
    // be bound between the two attribute setups. Divisor 1 then advances attribute 1 once per
    // blob, while attribute 0 walks the six corners of the quad.
    glBindBuffer(GL_ARRAY_BUFFER, shadowVbo_);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Blob), nullptr);
    glVertexAttribDivisor(1, 1);

    // UI: one vertex layout for every quad.
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // The index buffer binding is stored in the vertex array, so this has to follow the binding of
    // uiVao_.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    struct Attr {
        int size;
        size_t offset;
    };
    // A row's place in this table is its attribute location: moving a row changes what the UI
    // shaders read, and a new row needs the loop's count of 9 raised.
    const Attr attrs[] = {{3, offsetof(UiVertex, pos)},   {2, offsetof(UiVertex, uv)},
                          {4, offsetof(UiVertex, color)}, {4, offsetof(UiVertex, shape)},
                          {2, offsetof(UiVertex, size)},  {4, offsetof(UiVertex, clip)},
                          {4, offsetof(UiVertex, fill)},  {2, offsetof(UiVertex, screen)},
                          {2, offsetof(UiVertex, whole)}};
    for (GLuint i = 0; i < 9; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, attrs[i].size, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<const void*>(attrs[i].offset));
    }
    glBindVertexArray(0);

    const FontAtlas& atlas = FontAtlas::Get();
    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // Atlas rows are packed one byte per texel. With the default alignment of 4, a row 510 texels
    // wide would be read as 512 bytes and each following row would shift.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.pixels.data());
    // Only level 0 is uploaded, and the default minifying filter expects mipmaps, so without this
    // setting the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    pictures_ = std::make_unique<PictureAtlas>();
    glGenBuffers(1, &pictureInstanceVbo_);
    // Captures this, and both UI batches store the callback, so it is valid only while the
    // renderer stays at the same address.
    auto picture = [this](const std::string& mesh, int variant, Rect& uv) {
        return Picture(mesh, variant, uv);
    };
    screenUi_.picture = picture;
    screenUi_.splitPanels = config_.fillShortcuts;
    worldUi_.picture = picture;
}

// Deletes GL objects, so the context they were made in has to be current.
Renderer::~Renderer() {
    pictures_.reset();
    glDeleteBuffers(1, &pictureInstanceVbo_);
    for (auto& [key, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    GLuint buffers[] = {instanceVbo_, shadowQuadVbo_, shadowVbo_, uiVbo_, uiIbo_};
    glDeleteBuffers(5, buffers);
    GLuint vaos[] = {emptyVao_, shadowVao_, uiVao_};
    glDeleteVertexArrays(3, vaos);
    glDeleteTextures(1, &atlasTexture_);
    for (GLuint p : {meshProgram_, skyProgram_, shadowProgram_})
        if (p) glDeleteProgram(p);
    for (const UiProgramSlot& slot : uiPrograms_)
        if (slot.program) glDeleteProgram(slot.program);
    sceneTarget_.reset();
}

// Rebuilds the particle batch in world space. Each quad is spanned by the camera's right and up
// vectors, so it faces the viewer; DrawScene later draws the batch with the scene's own matrix.
void Renderer::CollectParticles(Vector3 right, Vector3 up) {
    particles_.Clear();
    for (const engine::ParticleSystem* ps : engine::ParticleSystem::all()) {
        if (ps->particleCount() == 0 || !ps->isActiveAndEnabled() ||
            ps->gameObject().IsDestroyPending())
            continue;
        for (int i = 0; i < ps->particleCount(); ++i) {
            const engine::ParticleSystem::Particle p = ps->particle(i);
            // Runs from 0 at birth to 1 at the end. A particle with no lifetime counts as
            // finished, which makes it fully transparent instead of dividing by zero.
            float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f;
            // Fade and shrink over the last part of the life.
            float fade = std::clamp((1 - life) / 0.35f, 0.f, 1.f);
            Color col = p.color;
            col.a *= fade;
            // Full size until 65% of the life, then down to 60%. At life 0.825 the fade is 0.175 /
            // 0.35 = 0.5, so the particle has half its alpha and 0.8 of its size.
            float size = p.size * (0.6f + 0.4f * fade);
            particles_.frame = {p.position, right, up, 1};
            particles_.Quad({-size * 0.5f, -size * 0.5f, size, size}, Shape::Soft, col);
        }
    }
}

// Fills the world batch with badges first and canvases after them. It reads badges_, so the meshes
// have to be collected earlier in the same frame.
void Renderer::CollectWorldCanvases(Vector3 camPos, Vector3 right, Vector3 up) {
    worldUi_.Clear();
    // World labels have no screen rectangle to stay inside, so the clip is made too large to cut
    // anything.
    worldUi_.clip = {-1e9f, -1e9f, 2e9f, 2e9f};
    // Badges: a ringed disc in the look's colour with the variant's number on it.
    float s = config_.badgeSize / 100;
    for (const Badge& b : badges_) {
        // Badge shapes are laid out in units of which 100 make one badgeSize. The dark disc is 108
        // wide and the coloured one over it 92, leaving a ring 8 units thick.
        worldUi_.frame = {b.position, right * s, up * s, 1};
        worldUi_.Quad({-54, -54, 108, 108}, Shape::Ellipse, {0.17f, 0.13f, 0.24f, 1}, 0, 0.08f);
        worldUi_.Quad({-46, -46, 92, 92}, Shape::Ellipse, b.color, 0, 0.08f);
        worldUi_.TextQuads({-50, -44, 100, 92}, std::to_string(b.number), FontFace::Title, 66,
                           engine::TextAnchor::MiddleCenter, {1, 1, 1, 1}, true,
                           {0.17f, 0.13f, 0.24f, 1});
    }
    // World canvases, farthest first so nearer bars cover farther ones; equal distances keep
    // their registration order.
    worldCanvases_.clear();
    for (engine::Canvas* c : engine::Engine::Get().ui().canvases())
        if (c->renderMode == engine::RenderMode::WorldSpace && c->isActiveAndEnabled() &&
            c->isRootCanvas())
            worldCanvases_.push_back(
                {glm::distance(c->transform().position(), camPos), worldCanvases_.size(), c});
    // std::sort does not keep equal items in place, so ties fall to order, which is the list's
    // length just before each canvas was added.
    std::sort(worldCanvases_.begin(), worldCanvases_.end(),
              [](const FarCanvas& a, const FarCanvas& b) {
                  return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
              });
    for (const FarCanvas& far : worldCanvases_) {
        engine::Canvas* c = far.canvas;
        Vector3 scale = c->transform().lossyScale();
        // Only the canvas's position and scale are used. Its own rotation is ignored, since the
        // axes are the camera's.
        worldUi_.frame = {c->transform().position(), right * scale.x, up * scale.y, 1};
        painter_.Paint(worldUi_, *c, false, 1);
    }
}

void Renderer::CollectScreenCanvases(int width, int height) {
    screenUi_.Clear();
    engine::Engine::Get().ui().ScreenCanvasesTopFirst(screenCanvases_);
    // The list comes topmost first and is walked backwards, so lower canvases are painted first
    // and higher ones cover them.
    for (auto it = screenCanvases_.rbegin(); it != screenCanvases_.rend(); ++it) {
        float sf = (*it)->scaleFactor();
        screenUi_.frame = {{0, 0, 0}, {sf, 0, 0}, {0, sf, 0}, sf};
        screenUi_.clip = {0, 0, static_cast<float>(width), static_cast<float>(height)};
        painter_.Paint(screenUi_, **it, true, sf);
    }
}

// A type of 0 means there are no indices: count is then a number of vertices and offset is unused.
// Otherwise offset is a byte position in the bound index buffer. Empty draws are dropped before
// they reach the statistics; 36 indices with 10 instances count as one call and 120 triangles.
void Renderer::Draw(GLenum mode, GLsizei count, GLenum type, const void* offset, int instances) {
    if (count <= 0 || instances <= 0) return;
    if (instances == 1 && type != 0)
        glDrawElements(mode, count, type, offset);
    else if (type != 0)
        glDrawElementsInstanced(mode, count, type, offset, instances);
    else
        glDrawArraysInstanced(mode, 0, count, instances);
    ++stats_.drawCalls;
    stats_.triangles += (mode == GL_TRIANGLES ? count / 3 : 0) * instances;
}

void Renderer::SetRenderScale(float scale) {
    renderScale_ = std::clamp(scale, 0.1f, 1.f);
}

// Gathers the whole frame on the CPU before anything of it is drawn, so that Render can compare it
// with the last one and skip the drawing. Width and height have to be at least 1, which Render
// checks, or the clamps below would have crossed limits.
Renderer::FrameView Renderer::Collect(int width, int height) {
    Stopwatch ours(stats_.oursMicros);
    FrameView view;
    view.width = width;
    view.height = height;
    view.sceneWidth = std::clamp(static_cast<int>(std::lround(width * renderScale_)), 1, width);
    view.sceneHeight = std::clamp(static_cast<int>(std::lround(height * renderScale_)), 1, height);
    smallQuadPixels_ = static_cast<float>(width) * static_cast<float>(height) / kSmallQuadShare;
    view.screenProj =
        glm::ortho(0.f, static_cast<float>(width), 0.f, static_cast<float>(height), -1.f, 1.f);
    // Cleared before the camera is looked up, so a frame without a camera does not draw or compare
    // leftovers from an earlier one.
    badges_.clear();
    worldUi_.Clear();
    particles_.Clear();
    for (Group& g : groups_) g.instances.clear();  // no camera: no meshes
    blobs_.clear();
    if (engine::Camera* cam = engine::Camera::main()) {
        float aspect = static_cast<float>(width) / static_cast<float>(height);
        Matrix4 proj = cam->ProjectionMatrix(aspect);
        view.camera = true;
        view.viewProj = proj * cam->ViewMatrix();
        view.camPos = cam->transform().position();
        Vector3 right = cam->transform().right(), up = cam->transform().up();
        // Scene pixels per world unit at distance 1, for the level of detail: the pixels a model
        // is drawn with, so a scene drawn at a third of a phone's resolution does not pay for
        // detail its pixels cannot show.
        float pixelsPerUnit = std::fabs(proj[1][1]) * static_cast<float>(view.sceneHeight) / 2;
        // With an ambientRate of 10, a time of 1.27 becomes floor(12.7) / 10 = 1.2. The meshes see
        // the same time until the next step, which lets frames in between match and be skipped.
        double time = engine::Engine::Get().clock().time;
        if (config_.ambientRate > 0)
            time = std::floor(time * config_.ambientRate) / config_.ambientRate;
        CollectMeshes(static_cast<float>(time), view.camPos, pixelsPerUnit);
        CollectParticles(right, up);
        CollectWorldCanvases(view.camPos, right, up);
    }
    CollectScreenCanvases(width, height);
    return view;
}

// What the scene's pixels are drawn from: the view and every mesh, blob, particle and world
// label (not the screens' quads).
void Renderer::AddSceneInputs(FrameCompare& compare, const FrameView& view) const {
    // Field by field: the struct's padding holds no set value.
    int sizes[] = {view.camera ? 1 : 0, view.width, view.height, view.sceneWidth, view.sceneHeight};
    compare.Add(sizes, sizeof sizes);
    compare.Add(glm::value_ptr(view.viewProj), 16 * sizeof(float));
    compare.Add(glm::value_ptr(view.camPos), 3 * sizeof(float));
    for (const Group& g : groups_) {
        compare.Add(&g.mesh, sizeof g.mesh);
        compare.Add(&g.outline, sizeof g.outline);
        compare.Add(g.instances);
    }
    compare.Add(blobs_);
    compare.Add(particles_.vertices);
    compare.Add(worldUi_.vertices);
}

// Leaves this frame's bytes gathered in compare_, where Render's Keep takes them once the frame is
// drawn. Nothing may call Begin on compare_ in between.
bool Renderer::SameAsLastFrame(const FrameView& view) {
    compare_.Begin();
    AddSceneInputs(compare_, view);
    compare_.Add(glm::value_ptr(view.screenProj), 16 * sizeof(float));
    compare_.Add(screenUi_.vertices);
    return compare_.Same();
}

// With the depth test off GL writes no depth either, so the sky leaves the cleared depth untouched
// for the meshes.
void Renderer::DrawSky() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(skyProgram_);
    glUniform3f(glGetUniformLocation(skyProgram_, "uTop"), config_.skyTop.r, config_.skyTop.g,
                config_.skyTop.b);
    glUniform3f(glGetUniformLocation(skyProgram_, "uBottom"), config_.skyBottom.r,
                config_.skyBottom.g, config_.skyBottom.b);
    glBindVertexArray(emptyVao_);
    Draw(GL_TRIANGLES, 3, 0, nullptr, 1);
}

// The backdrop is the dimmer's quad index and has to be 0 or more. Each quad has four vertices, so
// for index 12 the first 48 vertices belong to the background. The dimmer itself is left out: a
// change in its colour alone does not force the scene to be redrawn.
bool Renderer::SceneAsLastDrawn(const FrameView& view, int backdrop) {
    sceneCompare_.Begin();
    AddSceneInputs(sceneCompare_, view);
    size_t below = static_cast<size_t>(backdrop) * 4;
    sceneCompare_.Add(&below, sizeof below);
    sceneCompare_.Add(screenUi_.vertices.data(), below * sizeof(UiVertex));
    return sceneCompare_.Same();
}

void Renderer::DrawScene(const FrameView& view, int backdrop) {
    // Both settings affect glClear: a scissor left on would limit it to a rectangle, and a closed
    // depth mask would leave the old depth in place.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(config_.skyBottom.r, config_.skyBottom.g, config_.skyBottom.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawSky();
    if (view.camera) {
        DrawMeshes(view.viewProj, view.camPos);
        DrawUiBatch(particles_, view.viewProj, true);  // particles sit in the scene
    }
    // A backdrop of -1 leaves labels and screens to DrawFrame, which draws them at full
    // resolution.
    if (backdrop >= 0) {
        if (view.camera) DrawUiBatch(worldUi_, view.viewProj, false);
        DrawUiBatch(screenUi_, view.screenProj, false, 0, backdrop);
    }
}

void Renderer::DrawFrame(const FrameView& view) {
    // Read before the scene target binds its own framebuffer, so the picture ends up wherever the
    // caller was drawing, be it the window or a capture.
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    bool scaled = view.sceneWidth != view.width || view.sceneHeight != view.height;
    UploadUi();
    // Under a dialog's dimmer everything is background: drawn with the scene, at its scale, and
    // the dimmer laid over it in the pass that stretches the scene over the target. Only what
    // lies above the dimmer is drawn at the target's full resolution. A background that has not
    // changed since it was last drawn (an idle board under the result screen) is not drawn again.
    int backdrop = scaled ? Backdrop(view.width, view.height) : -1;
    if (scaled) {
        // The bytes are gathered only when there is a backdrop. That is why Keep is called in that
        // case alone, and why a scaled frame without one calls Forget: the target then holds a
        // scene that the stored bytes do not describe.
        bool kept = backdrop >= 0 && SceneAsLastDrawn(view, backdrop);
        sceneTarget_->Begin(view.sceneWidth, view.sceneHeight);
        if (!kept) DrawScene(view, backdrop);
        if (backdrop >= 0 && !kept)
            sceneCompare_.Keep();
        else if (backdrop < 0)
            sceneCompare_.Forget();
    } else {
        sceneCompare_.Forget();
        glViewport(0, 0, view.width, view.height);
        DrawScene(view, -1);
    }
    int above = 0;
    float dim[4] = {0, 0, 0, 0};
    if (backdrop >= 0) {
        // The first vertex's colour stands for the whole dimmer. The quad itself is never drawn in
        // this case: the scene stops just below it, the stretch applies its colour, and the
        // screens resume at the quad after it.
        const float* c = screenUi_.vertices[static_cast<size_t>(backdrop) * 4].color;
        std::copy(c, c + 4, dim);
        above = backdrop + 1;
    }
    if (scaled) {
        // What opaque screens and strips paint over is not stretched first.
        stretch_.Reset(view.width, view.height);
        stretch_.Cover(screenUi_.vertices, above);
        sceneTarget_->End(static_cast<GLuint>(target), view.width, view.height, dim,
                          stretch_.rects());
    }
    // Badges, bars and labels float over the scene; the screens over everything.
    if (view.camera && backdrop < 0) DrawUiBatch(worldUi_, view.viewProj, false);
    // Starts at quad 0 when there is no backdrop, so all the screens are drawn here.
    DrawUiBatch(screenUi_, view.screenProj, false, above);
    glBindVertexArray(0);
    // A depth mask left closed would also block the caller's next depth clear.
    glDepthMask(GL_TRUE);
}

// Returns false both for an empty size and for a frame skipped as unchanged; in either case
// nothing of the frame was drawn. The flat fill used when setup failed counts as drawn.
bool Renderer::Render(int width, int height) {
    stats_ = {};
    if (width <= 0 || height <= 0) return false;
    // The engine's screen size is switched to the requested one while the frame is collected and
    // drawn, then put back, so a capture at another size does not disturb the running game.
    int savedW = engine::Screen::width(), savedH = engine::Screen::height();
    bool resized = savedW != width || savedH != height;
    if (resized) engine::Screen::SetSize(width, height);

    bool drawn = true;
    if (!ok_) {
        glViewport(0, 0, width, height);
        glClearColor(config_.skyBottom.r, config_.skyBottom.g, config_.skyBottom.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        // The first frame only reserves cells. Later frames draw a limited number of waiting
        // pictures each, which spreads the cost.
        if (!picturesReserved_)
            ReservePictures();
        else
            DrawPendingPictures(kPicturesPerFrame);
        FrameView view = Collect(width, height);
        // With skipping off, nothing is compared or kept, so the stored bytes stay those of the
        // last frame drawn with it on.
        drawn = !(skipUnchanged_ && SameAsLastFrame(view));
        if (drawn) {
            DrawFrame(view);
            if (skipUnchanged_) compare_.Keep();
        }
    }
    if (resized) engine::Screen::SetSize(savedW, savedH);
    engine::RenderStats::last() = stats_;
    return drawn;
}

}  // namespace render
