// Draws the engine's current frame with OpenGL ES 3.0 into the bound framebuffer: a sky
// gradient, every enabled MeshRenderer (the mesh registered under its name in
// engine::MeshLibrary, toon-lit, instanced per mesh, with an inverted-hull outline and a blob
// shadow), particles as camera-facing quads, badges and world-space canvases as billboards,
// then the screen-space canvases bottom to top, images drawn from engine::SpriteLibrary.
// The 3D scene (sky, meshes, shadows, particles) can be drawn at a share of the target's
// resolution and stretched over it (SetRenderScale); badges, bars, labels and the screens keep
// the full resolution. With SetSkipUnchanged a frame that would show the same picture as the
// last one drawn is not drawn at all (Render returns false: keep showing the last one).
//
//   Renderer renderer;              // a GLES 3 context must be current
//   engine.onDraw = [&] { renderer.Render(fbWidth, fbHeight); };
//
// Draw calls per frame: sky 1, two per distinct mesh (lit and outline), shadows 1, and one per UI
// layer (particles, world UI, screen UI), whatever the number of objects.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <GLES3/gl3.h>

#include "engine/math/Math.h"
#include "engine/render/RenderStats.h"
#include "render/FrameCompare.h"
#include "render/PictureAtlas.h"
#include "render/SceneTarget.h"
#include "render/Shaders.h"
#include "render/StretchRegion.h"
#include "render/UiBatch.h"
#include "render/UiTreePainter.h"

namespace engine {
class Canvas;
class MeshRenderer;
class Transform;
struct MeshLook;
}  // namespace engine

namespace render {

struct RendererConfig {
    engine::Color skyTop{0.36f, 0.68f, 1.0f, 1};
    engine::Color skyBottom{0.82f, 0.94f, 1.0f, 1};
    engine::Vector3 lightDir{-0.45f, 0.85f, -0.35f};  // towards the sun
    engine::Color outlineColor{0.17f, 0.13f, 0.24f, 1};
    float outlineWidth = 0.0032f;  // hull width per unit of distance to the camera
    float groundHeight = 0.006f;   // blob shadows lie just above the board's top (y = 0)
    float badgeSize = 0.36f;       // world units
    // Poses read a clock that steps this many times a second (0: every frame): an idle
    // board's breathing moves by under a pixel or so a step, and frames between steps show the
    // same picture, so they are not drawn.
    float ambientRate = 12;
    // Ways to draw the screens for less that show the same picture: a big panel's flat middle
    // by the plain program, and glyphs or small quads of different shapes in one draw. Off
    // draws each quad as it comes (to check that they show the same picture).
    bool fillShortcuts = true;
};

class Renderer {
public:
    explicit Renderer(const RendererConfig& config = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False when a shader failed to build (logged); Render then only clears.
    bool ok() const { return ok_; }
    // Draws the current frame at width x height pixels into the bound framebuffer; the screen
    // size reads as that size while drawing, so the UI lays out for the target. False when
    // nothing was drawn: an empty size, or an unchanged frame while skipping those.
    bool Render(int width, int height);
    const engine::RenderStats& stats() const { return stats_; }

    // The share of the target's width and height the 3D scene is drawn at (0.1 to 1; 1 draws
    // it straight into the target).
    void SetRenderScale(float scale);
    float renderScale() const { return renderScale_; }
    // Leaves out frames that would show the last drawn frame's picture (a window or a page,
    // whose screen keeps it); off by default, so a capture always draws.
    void SetSkipUnchanged(bool skip) { skipUnchanged_ = skip; }
    // The next frame is drawn whatever it holds (the window's contents were lost).
    void Invalidate() {
        compare_.Forget();
        sceneCompare_.Forget();
    }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        engine::Vector3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
    };
    struct Instance {
        float model[16];
        float color[4];
        float color2[4];
        float extra[4];  // flash, unused x3
    };
    struct Group {
        GpuMesh* mesh = nullptr;
        bool outline = false;
        std::vector<Instance> instances;
    };
    struct Blob {
        float x, z, radius, strength;
    };
    struct Badge {
        engine::Vector3 position;
        int number;
        engine::Color color;
    };

    // `lod` 0 is the full model, 1 the coarser cut for models seen small; `kept` gets the name
    // as the cache keeps it.
    GpuMesh& Mesh(const std::string& name, int variant, const engine::MeshLook* look, int lod,
                  const std::string** kept = nullptr);
    static constexpr int kLods = 2;
    // What a MeshRenderer draws, found once and kept while its mesh, variant and the library
    // stay the same (by its place in MeshRenderer::all(), checked against the renderer).
    struct DrawSlot {
        const engine::MeshRenderer* renderer = nullptr;
        const std::string* mesh = nullptr;  // the name as meshes_ keeps it
        int variant = 0;
        unsigned library = 0;
        const engine::MeshLook* look = nullptr;
        GpuMesh* lods[kLods] = {};
        // The transform chain up to its root as last seen, and what was worked out from it.
        struct Link {
            const engine::Transform* transform;
            engine::Vector3 position, scale;
            engine::Quaternion rotation;
        };
        std::vector<Link> chain;
        engine::Matrix4 model{1};
        engine::Vector3 position{0, 0, 0}, scale{1, 1, 1};
    };
    DrawSlot& Slot(size_t index, const engine::MeshRenderer& mr);
    static void SetColor(float* out, const engine::Color& c);
    // Points the instance attributes (4..10) of the bound vertex array at `buffer` from its
    // `first` instance on.
    static void BindInstances(GLuint buffer, size_t first);
    // Brings the slot's world matrix, position and scale up to date with `t`: worked out again
    // only when a transform on the way up to the root has changed.
    static void Place(DrawSlot& slot, const engine::Transform& t);
    static constexpr float kLowDetail = 0.55f;     // of the segments and rings
    static constexpr float kLowDetailPixels = 75;  // a model shorter than this in the scene
    void CollectMeshes(float time, engine::Vector3 camPos, float pixelsPerUnit);
    void CollectParticles(engine::Vector3 right, engine::Vector3 up);
    void CollectWorldCanvases(engine::Vector3 camPos, engine::Vector3 right, engine::Vector3 up);
    void CollectScreenCanvases(int width, int height);
    // What one frame draws, gathered before anything is drawn.
    struct FrameView {
        bool camera = false;
        engine::Matrix4 viewProj{1}, screenProj{1};
        engine::Vector3 camPos{0, 0, 0};
        int width = 0, height = 0, sceneWidth = 0, sceneHeight = 0;
    };
    FrameView Collect(int width, int height);
    void AddSceneInputs(FrameCompare& compare, const FrameView& view) const;
    bool SameAsLastFrame(const FrameView& view);
    // Whether what lies under the screen quad `backdrop` is what the scene's target holds.
    bool SceneAsLastDrawn(const FrameView& view, int backdrop);
    // The sky, the meshes and particles, and under a backdrop (>= 0) the world UI and the
    // screen quads below it, into the bound target.
    void DrawScene(const FrameView& view, int backdrop);
    void DrawFrame(const FrameView& view);
    void DrawSky();
    void DrawMeshes(const engine::Matrix4& viewProj, engine::Vector3 camPos);
    void UploadUi();
    // Quads [from, to) of the batch (to -1: all).
    void DrawUiBatch(const UiBatch& batch, const engine::Matrix4& viewProj, bool depthTest,
                     int from = 0, int to = -1);
    // The first quad of a screen batch's quads [at, n) that the run of one program from `at`
    // stops before: a new shape, unless the run and the quad are both glyphs or both small
    // (a draw call costs a software GPU about what filling a tenth of a megapixel does, more
    // than a small quad pays for a program of a few more shapes).
    int ScreenRunEnd(const UiBatch& batch, int at, int n) const;
    static const UiVertex& Corners(const UiBatch& batch, int q) {
        return batch.vertices[static_cast<size_t>(q) * 4];
    }
    // A quad of at most this share of the target is small.
    static constexpr float kSmallQuadShare = 256;
    float smallQuadPixels_ = 0;
    // The topmost screen quad that is a plain colour over the whole target (a dialog's dimmer),
    // -1 when none.
    int Backdrop(int width, int height) const;
    void Draw(GLenum mode, GLsizei count, GLenum type, const void* offset, int instances);
    // The picture of a mesh for the screens, drawn into the atlas the first time it is asked for.
    bool Picture(const std::string& mesh, int variant, engine::Rect& uv);
    void DrawPicture(const std::string& mesh, int variant);
    // Gives every picture the registered sprites name its cell, in their order. The first frame
    // draws only the pictures it shows (each one is a multisampled draw and resolve that waits for
    // the GPU); the frames after it draw the rest a few at a time, before a screen asks for them.
    void ReservePictures();
    void DrawPendingPictures(int most);
    static constexpr int kPicturesPerFrame = 3;

    RendererConfig config_;
    bool ok_ = false;
    GLuint meshProgram_ = 0, skyProgram_ = 0, shadowProgram_ = 0;
    // A UI fragment program for a set of shapes (bit k: Shape k), with or without fill cuts,
    // built when first needed.
    struct UiProgramSlot {
        unsigned kinds = 0;
        bool cut = false;
        GLuint program = 0;
        GLint viewProj = -1;
    };
    std::vector<UiProgramSlot> uiPrograms_;
    const UiProgramSlot& UiProgramFor(unsigned kinds, bool cut);
    GLuint emptyVao_ = 0, instanceVbo_ = 0;
    GLuint shadowVao_ = 0, shadowQuadVbo_ = 0, shadowVbo_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0, atlasTexture_ = 0;
    size_t uiIndexQuads_ = 0;
    std::map<std::pair<std::string, int>, GpuMesh> meshes_;
    std::unique_ptr<PictureAtlas> pictures_;
    GLuint pictureInstanceVbo_ = 0;
    bool picturesReserved_ = false;
    std::vector<PictureAtlas::Key> pendingPictures_;  // reserved, not yet drawn, in that order

    // Reused every frame so a steady scene allocates nothing.
    std::vector<DrawSlot> slots_;
    std::vector<Group> groups_;
    std::vector<Instance> instanceData_;
    std::vector<Blob> blobs_;
    std::vector<Badge> badges_;
    UiBatch particles_, worldUi_, screenUi_;
    UiTreePainter painter_;
    struct FarCanvas {
        float distance;
        size_t order;
        engine::Canvas* canvas;
    };
    std::vector<FarCanvas> worldCanvases_;
    std::vector<engine::Canvas*> screenCanvases_;
    size_t uiFirstQuad_[3] = {0, 0, 0};  // particles, world UI, screen UI in the uploaded buffer
    std::unique_ptr<SceneTarget> sceneTarget_;
    StretchRegion stretch_;
    float renderScale_ = 1;
    bool skipUnchanged_ = false;
    FrameCompare compare_;
    FrameCompare sceneCompare_;  // what the scene's target holds under a backdrop
    engine::RenderStats stats_;
};

}  // namespace render
