// Draws the engine's current frame with OpenGL ES 3.0 into the bound framebuffer: a sky
// gradient, every enabled MeshRenderer (the mesh registered under its name in
// engine::MeshLibrary, toon-lit, instanced per mesh, with an inverted-hull outline and a blob
// shadow), particles as camera-facing quads, badges and world-space canvases as billboards,
// then the screen-space canvases bottom to top, images drawn from engine::SpriteLibrary.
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
#include "render/PictureAtlas.h"
#include "render/UiBatch.h"

namespace engine {
class Canvas;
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
};

class Renderer {
public:
    explicit Renderer(const RendererConfig& config = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False when a shader failed to build (logged); Render then only clears.
    bool ok() const { return ok_; }
    // Draws the current frame at width x height pixels; the screen size reads as that size
    // while drawing, so the UI lays out for the target.
    void Render(int width, int height);
    const engine::RenderStats& stats() const { return stats_; }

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

    // `lod` 0 is the full model, 1 the coarser cut for models seen small.
    GpuMesh& Mesh(const std::string& name, int variant, const engine::MeshLook* look, int lod);
    static constexpr int kLods = 2;
    static constexpr float kLowDetail = 0.55f;     // of the segments and rings
    static constexpr float kLowDetailPixels = 75;  // a model shorter than this on screen
    void CollectMeshes(float time, engine::Vector3 camPos, float pixelsPerUnit);
    void CollectParticles(engine::Vector3 right, engine::Vector3 up);
    void CollectWorldCanvases(engine::Vector3 camPos, engine::Vector3 right, engine::Vector3 up);
    void CollectScreenCanvases(int width, int height);
    void PaintTree(UiBatch& batch, engine::Transform& node, bool screen, float pixelScale);
    void DrawMeshes(const engine::Matrix4& viewProj, engine::Vector3 camPos);
    void DrawUi(const engine::Matrix4& worldViewProj, const engine::Matrix4& screenProj);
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
    GLuint meshProgram_ = 0, skyProgram_ = 0, shadowProgram_ = 0, uiProgram_ = 0;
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
    std::vector<Group> groups_;
    std::vector<Instance> instanceData_;
    std::vector<Blob> blobs_;
    std::vector<Badge> badges_;
    UiBatch particles_, worldUi_, screenUi_;
    struct FarCanvas {
        float distance;
        size_t order;
        engine::Canvas* canvas;
    };
    std::vector<FarCanvas> worldCanvases_;
    std::vector<engine::Canvas*> screenCanvases_;
    engine::RenderStats stats_;
};

}  // namespace render
