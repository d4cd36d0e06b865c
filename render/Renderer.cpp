// The frame: gather what to draw from the engine, upload it in a few buffers, draw in passes.
#include "render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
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
    // Holds a reference to the caller's total, which must outlive the stopwatch; several
    // stopwatches on one total add up.
    explicit Stopwatch(double& micros) : micros_(micros), start_(Now()) {}
    ~Stopwatch() { micros_ += Now() - start_; }

private:
    // Seconds and nanoseconds joined as microseconds: 2 s and 500,000 ns give 2,000,500.
    static double Now() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
    }
    double& micros_;
    double start_;
};

void SetColor(float* out, const Color& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

}  // namespace

// Needs a current GL context. Buffers, textures and vertex arrays are made even when a shader
// fails to build; ok_ then keeps Render to a plain clear and Picture to false.
Renderer::Renderer(const RendererConfig& config) : config_(config) {
    meshProgram_ = BuildProgram(kMeshShader, "mesh");
    skyProgram_ = BuildProgram(kSkyShader, "sky");
    shadowProgram_ = BuildProgram(kShadowShader, "shadow");
    uiProgram_ = BuildProgram(kUiShader, "ui");
    ok_ = meshProgram_ && skyProgram_ && shadowProgram_ && uiProgram_;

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
    glBindBuffer(GL_ARRAY_BUFFER, shadowVbo_);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Blob), nullptr);
    // The blob attribute advances once per instance while the corner attribute advances per
    // vertex, so six corners share one blob.
    glVertexAttribDivisor(1, 1);

    // UI: one vertex layout for every quad.
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // The element buffer binding is stored in the bound vertex array, so DrawUi gets uiIbo_ back
    // just by binding uiVao_.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    struct Attr {
        int size;
        size_t offset;
    };
    // The position in this table is the attribute location, so its order must match the UI
    // shader's inputs, and the loop's 9 must match its length.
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
    // Unbound so that a later element buffer binding cannot land in uiVao_.
    glBindVertexArray(0);

    const FontAtlas& atlas = FontAtlas::Get();
    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // The font atlas has one byte per pixel with rows packed tightly. Under GL's default alignment
    // of 4, a row of 510 bytes would be read as 512 and the glyphs would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    pictures_ = std::make_unique<PictureAtlas>();
    glGenBuffers(1, &pictureInstanceVbo_);
    // The batches ask for model pictures through this callback. It holds `this`, so the renderer
    // must stay at the same address while its batches are in use.
    auto picture = [this](const std::string& mesh, int variant, Rect& uv) {
        return Picture(mesh, variant, uv);
    };
    screenUi_.picture = picture;
    worldUi_.picture = picture;
}

// The GL context must still be current here, since each delete acts on it.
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
    for (GLuint p : {meshProgram_, skyProgram_, shadowProgram_, uiProgram_})
        if (p) glDeleteProgram(p);
}

// Returns the uploaded mesh, building it on first use. `lod` 0 is the full model and 1 the coarser
// cut. Callers keep pointers to the result, in groups and across a second call, so meshes_ has to
// be a container whose entries stay put as it grows.
Renderer::GpuMesh& Renderer::Mesh(const std::string& name, int variant,
                                  const engine::MeshLook* look, int lod) {
    // Meshes that ignore the variant share one upload.
    if (!look || !look->variants) variant = 0;
    // Packs variant and lod into one number. If kLods is 2, variant 3 gives 6 for the full model
    // and 7 for the coarse one; a lod of kLods or more would collide with the next variant.
    auto key = std::make_pair(name, variant * kLods + lod);
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second;
    // Reached only on a cache miss, so an unknown name is logged when it is first built and not on
    // each frame.
    if (!look) engine::Log::Error("render: no mesh called '" + name + "'; drawing a cube");
    // Detail is a setting shared by all mesh building, so it goes back to 1 straight after;
    // otherwise the next full model would come out coarse.
    engine::MeshBuilder::SetDetail(lod == 0 ? 1.f : kLowDetail);
    engine::MeshData data = engine::MeshLibrary::Build(name, variant);
    engine::MeshBuilder::SetDetail(1);
    GpuMesh m;
    m.indexCount = static_cast<int>(data.indices.size());
    m.boundsMin = data.boundsMin;
    m.boundsMax = data.boundsMax;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // Bound while m.vao is bound, so the vertex array remembers it and drawing needs no further
    // index buffer binding.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const size_t offsets[] = {offsetof(MeshVertex, position), offsetof(MeshVertex, normal),
                              offsetof(MeshVertex, edge), offsetof(MeshVertex, paint)};
    // Locations 0 to 3 come from the mesh itself; paint, the last, has four floats and the others
    // three.
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, i == 3 ? 4 : 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsets[i]));
    }
    // Locations 4 to 10 advance once per instance: four matrix columns, two colours and the extra
    // vector. Their pointers are left unset here because DrawMeshes and DrawPicture aim them at
    // their own buffers before each draw.
    for (GLuint i = 4; i < 11; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    return meshes_.emplace(key, m).first->second;
}

// Turns the active MeshRenderers into instances grouped by mesh, plus shadow blobs and badges. It
// only appends to badges_, which Render clears beforehand, and it has to run before DrawMeshes and
// CollectWorldCanvases, which use what it gathers.
void Renderer::CollectMeshes(float time, Vector3 camPos, float pixelsPerUnit) {
    // Groups outlive the frame and only their instances go, so the vectors keep their memory; a
    // group that stays empty is skipped when drawing.
    for (Group& g : groups_) g.instances.clear();
    blobs_.clear();
    for (engine::MeshRenderer* mr : engine::MeshRenderer::all()) {
        if (!mr->isActiveAndEnabled()) continue;
        const engine::MeshLook* look = engine::MeshLibrary::Find(mr->mesh);
        // The full model is fetched even when the coarse one is drawn, because sizes below are
        // taken from its bounds.
        GpuMesh& mesh = Mesh(mr->mesh, mr->variant, look, 0);
        engine::Transform& t = mr->transform();
        Matrix4 model = t.localToWorldMatrix();
        // Models seen small are drawn from the coarser cut; bounds, pose and badge stay the
        // full model's.
        GpuMesh* drawn = &mesh;
        if (look && look->pose) {
            // Height on screen is world height times pixels per unit at distance 1, over distance.
            // A model 1.5 units high, with 1,800 pixels per unit, is 135 pixels high at distance
            // 20. Only looks with a pose are switched, and a distance of 0 keeps the full model
            // rather than dividing by it.
            float height = (mesh.boundsMax.y - mesh.boundsMin.y) * std::fabs(t.lossyScale().y);
            float distance = glm::distance(t.position(), camPos);
            if (distance > 0 && height * pixelsPerUnit / distance < kLowDetailPixels)
                drawn = &Mesh(mr->mesh, mr->variant, look, 1);
        }
        // The search through children is made only for looks that use an animator. It may find
        // none, so pose and badge functions must accept null.
        const engine::Animator* anim = nullptr;
        if (look && (look->pose || look->badge))
            anim = mr->gameObject().GetComponentInChildren<engine::Animator>();
        if (look && look->pose) {
            // The phase comes from the ground position and stays within 0 to 1.3: x = 10, z = 0
            // gives 3.7, its fraction 0.7, and so 0.91 added to the time.
            Vector3 p = t.position();
            // Posed models bob out of step with each other.
            float phase = std::fmod(std::fabs(p.x * 0.37f + p.z * 0.61f), 1.f) * 1.3f;
            // Multiplied on the right, the pose acts in the model's own space before its scale,
            // turn and place in the world.
            model = model * look->pose(anim, mesh.boundsMax.y, time + phase);
        }
        // The mesh cache returns one entry per mesh and lod, so comparing pointers is enough.
        // Outlined and plain copies are kept apart because the outline pass takes or leaves a
        // whole group.
        auto group = std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) {
            return g.mesh == drawn && g.outline == mr->outline;
        });
        if (group == groups_.end()) {
            groups_.push_back({drawn, mr->outline, {}});
            group = groups_.end() - 1;
        }
        Instance inst;
        std::copy_n(glm::value_ptr(model), 16, inst.model);
        SetColor(inst.color, mr->color);
        SetColor(inst.color2, mr->color2);
        // Only the first of the four floats carries the flash; the others are zeroed so that no
        // stray memory is uploaded.
        inst.extra[0] = std::clamp(mr->flash, 0.f, 1.f);
        inst.extra[1] = inst.extra[2] = inst.extra[3] = 0;
        group->instances.push_back(inst);

        Vector3 scale = t.lossyScale();
        // The blob uses the transform's position, not the posed matrix, so bobbing does not move
        // the shadow.
        if (mr->castShadow && !(look && look->flat)) {
            Vector3 p = t.position();
            float size =
                std::max(mesh.boundsMax.x - mesh.boundsMin.x, mesh.boundsMax.z - mesh.boundsMin.z);
            float radius = 0.42f * size * std::max(std::fabs(scale.x), std::fabs(scale.z));
            // Higher models get a wider, fainter blob. With size 1 and scale 2 the radius is 0.84;
            // lifted by 1 it grows to 0.924 and the strength falls from 0.45 to about 0.34. From a
            // lift of 4 the strength is 0 and no blob is added. Below ground counts as no lift.
            float lift = std::max(0.f, p.y - config_.groundHeight);
            float strength = 0.45f * std::clamp(1 - lift / 4, 0.f, 1.f);
            if (strength > 0) blobs_.push_back({p.x, p.z, radius * (1 + lift * 0.1f), strength});
        }
        if (look && look->badge && mr->badge)
            if (std::optional<Color> color = look->badge(mr->variant, anim)) {
                // The point goes through the posed matrix, so the badge rides along with the pose,
                // and its gap of 0.3 scales with the model.
                Vector3 top = Vector3(model * engine::Vector4(0, mesh.boundsMax.y + 0.3f, 0, 1));
                badges_.push_back({top, mr->variant, *color});
            }
    }
}

// Paints a node's graphics and then its children, depth first, so children cover their parent and
// later siblings cover earlier ones. `pixelScale` turns canvas units into pixels for clipping. An
// inactive node hides its whole subtree.
void Renderer::PaintTree(UiBatch& batch, engine::Transform& node, bool screen, float pixelScale) {
    engine::GameObject& obj = node.gameObject();
    if (!obj.activeInHierarchy()) return;
    // Clip and spin are inherited through the batch, so they are saved here and put back after the
    // children; without that, a node's clip or turn would leak into its siblings.
    Rect savedClip = batch.clip;
    UiSpin savedSpin = batch.spin;
    // A node without a RectTransform paints nothing itself, but its children are still visited.
    if (auto* rt = obj.GetComponent<engine::RectTransform>()) {
        Rect r = rt->WorldRect();
        // A node turned about z turns itself and its children about its pivot; a root canvas's
        // own turn is its frame's business.
        auto* canvas = obj.GetComponent<engine::Canvas>();
        float turn = node.localEulerAngles().z;
        // Starts from the spin the ancestors left in the batch, so nested turns build on each
        // other; turns of a hundredth of a degree or less are ignored.
        if (!(canvas && canvas->isRootCanvas()) && std::abs(turn) > 0.01f)
            batch.spin = batch.spin.Turned(turn, rt->WorldPivot());
        for (const auto& c : obj.components()) {
            auto* g = dynamic_cast<engine::Graphic*>(c.get());
            if (!g || !g->enabled() || g->IsDestroyPending()) continue;
            Color color = g->EffectiveColor();
            if (auto* image = dynamic_cast<engine::Image*>(g)) {
                batch.ImageQuad(r, *image, color);
            } else if (auto* text = dynamic_cast<engine::Text*>(g)) {
                // The node's scale (a pressed button) scales its text too.
                Rect local = rt->rect();
                // The ratio of the scaled rectangle to the local one. A button 100 high drawn at
                // 90 gives 0.9, so a font size of 40 becomes 36. Width stands in when the height
                // is 0, and with neither the size is unchanged.
                float k = local.height > 0  ? r.height / local.height
                          : local.width > 0 ? r.width / local.width
                                            : 1.f;
                batch.TextQuads(r, text->text, FaceFor(*text), text->fontSize * k, text->alignment,
                                color, text->outline, text->outlineColor);
            }
        }
        // Set after the node's own graphics, so only its children are cut to its rectangle.
        // Intersecting means a nested clip can narrow its parent's but not widen it. World
        // canvases pass `screen` as false and are not clipped.
        if (screen && rt->clipChildren)
            batch.clip = batch.clip.Intersect(
                {r.x * pixelScale, r.y * pixelScale, r.width * pixelScale, r.height * pixelScale});
    }
    for (engine::Transform* child : node.children()) PaintTree(batch, *child, screen, pixelScale);
    batch.clip = savedClip;
    batch.spin = savedSpin;
}

// Makes one camera-facing soft quad per live particle, using the camera's right and up axes as the
// quad's own.
void Renderer::CollectParticles(Vector3 right, Vector3 up) {
    particles_.Clear();
    for (const engine::ParticleSystem* ps : engine::ParticleSystem::all()) {
        if (ps->particleCount() == 0 || !ps->isActiveAndEnabled() ||
            ps->gameObject().IsDestroyPending())
            continue;
        for (int i = 0; i < ps->particleCount(); ++i) {
            const engine::ParticleSystem::Particle p = ps->particle(i);
            // Age as a share of the lifetime, 0 to 1. A lifetime of 0 or less counts as finished,
            // which makes the particle fully transparent and avoids the division.
            float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f;
            // Fade and shrink over the last part of the life.
            float fade = std::clamp((1 - life) / 0.35f, 0.f, 1.f);
            // `fade` stays 1 until 65% of the life has passed. At 82.5% it is 0.5, so the alpha is
            // halved and the size is 0.8 of the full one; at the end the size is still 0.6.
            Color col = p.color;
            col.a *= fade;
            float size = p.size * (0.6f + 0.4f * fade);
            particles_.frame = {p.position, right, up, 1};
            particles_.Quad({-size * 0.5f, -size * 0.5f, size, size}, Shape::Soft, col);
        }
    }
}

// Badges go in before the canvases, and DrawUi draws this batch without a depth test, so the order
// of adding decides what covers what. Both kinds face the camera.
void Renderer::CollectWorldCanvases(Vector3 camPos, Vector3 right, Vector3 up) {
    worldUi_.Clear();
    // World quads have no screen rectangle to keep to, so the clip is made too large to cut
    // anything.
    worldUi_.clip = {-1e9f, -1e9f, 2e9f, 2e9f};
    // Badges: a ringed disc in the look's colour with the variant's number on it.
    float s = config_.badgeSize / 100;
    for (const Badge& b : badges_) {
        // Badges are laid out in units of a hundredth of badgeSize. With a badgeSize of 0.5 the
        // outer disc, 108 units across, is 0.54 world units wide, and the smaller disc over it
        // leaves a ring 8 units thick.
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
    // Only root canvases are listed, because PaintTree reaches nested ones through their parents
    // and would otherwise paint them twice.
    for (engine::Canvas* c : engine::Engine::Get().ui().canvases())
        if (c->renderMode == engine::RenderMode::WorldSpace && c->isActiveAndEnabled() &&
            c->isRootCanvas())
            worldCanvases_.push_back(
                {glm::distance(c->transform().position(), camPos), worldCanvases_.size(), c});
    // std::sort does not keep equal elements in order, so the saved position breaks ties; without
    // it, canvases at the same distance could swap places between frames.
    std::sort(worldCanvases_.begin(), worldCanvases_.end(),
              [](const FarCanvas& a, const FarCanvas& b) {
                  return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
              });
    for (const FarCanvas& far : worldCanvases_) {
        engine::Canvas* c = far.canvas;
        Vector3 scale = c->transform().lossyScale();
        // The axes are the camera's, so the canvas's own rotation is ignored; only its position
        // and scale count.
        worldUi_.frame = {c->transform().position(), right * scale.x, up * scale.y, 1};
        PaintTree(worldUi_, c->transform(), false, 1);
    }
}

// The list comes with the top canvas first and is walked backwards, so the top one is painted last
// and covers the rest.
void Renderer::CollectScreenCanvases(int width, int height) {
    screenUi_.Clear();
    engine::Engine::Get().ui().ScreenCanvasesTopFirst(screenCanvases_);
    for (auto it = screenCanvases_.rbegin(); it != screenCanvases_.rend(); ++it) {
        float sf = (*it)->scaleFactor();
        // Canvas units are scaled to pixels by the frame: at a scale factor of 1.5 the point (100,
        // 40) lands on pixel (150, 60). The clip is in pixels already and starts again from the
        // whole target for each canvas.
        screenUi_.frame = {{0, 0, 0}, {sf, 0, 0}, {0, sf, 0}, sf};
        screenUi_.clip = {0, 0, static_cast<float>(width), static_cast<float>(height)};
        PaintTree(screenUi_, (*it)->transform(), true, sf);
    }
}

// Issues a draw and counts it. A `type` of 0 means there are no indices. The caller has bound the
// program and vertex array; empty draws are neither sent nor counted.
void Renderer::Draw(GLenum mode, GLsizei count, GLenum type, const void* offset, int instances) {
    if (count <= 0 || instances <= 0) return;
    if (instances == 1 && type != 0)
        glDrawElements(mode, count, type, offset);
    else if (type != 0)
        glDrawElementsInstanced(mode, count, type, offset, instances);
    else
        glDrawArraysInstanced(mode, 0, count, instances);
    ++stats_.drawCalls;
    // Triangles are counted over all instances: 36 indices drawn 10 times add 120.
    stats_.triangles += (mode == GL_TRIANGLES ? count / 3 : 0) * instances;
}

// Draws the gathered groups in two passes, models and then outlines, followed by the shadow blobs.
// It relies on Render having turned blending off for the sky.
void Renderer::DrawMeshes(const Matrix4& viewProj, Vector3 camPos) {
    // All instances of the frame in one buffer; each group draws from its slice.
    instanceData_.clear();
    // The slices lie in the order of groups_, and the draw loop below steps through that same
    // order to find them.
    for (const Group& g : groups_)
        instanceData_.insert(instanceData_.end(), g.instances.begin(), g.instances.end());
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // No data pointer for an empty frame: WebGL's binding reads a size of 0 as "to the end".
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(Instance)),
                 instanceData_.empty() ? nullptr : instanceData_.data(), GL_STREAM_DRAW);

    glUseProgram(meshProgram_);
    glUniformMatrix4fv(glGetUniformLocation(meshProgram_, "uViewProj"), 1, GL_FALSE,
                       glm::value_ptr(viewProj));
    glUniform3fv(glGetUniformLocation(meshProgram_, "uCamPos"), 1, glm::value_ptr(camPos));
    // lightDir must not be zero, or normalising it gives no usable direction.
    Vector3 light = glm::normalize(config_.lightDir);
    glUniform3fv(glGetUniformLocation(meshProgram_, "uLightDir"), 1, glm::value_ptr(light));
    const Color& oc = config_.outlineColor;
    glUniform3f(glGetUniformLocation(meshProgram_, "uOutlineColor"), oc.r, oc.g, oc.b);
    GLint outlineLoc = glGetUniformLocation(meshProgram_, "uOutline");

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    // The meshes wind their front faces clockwise on screen (the engine's left-handed view).
    glFrontFace(GL_CW);
    // Pass 0 draws the front faces. Pass 1 draws only the back faces, with the outline width set;
    // the models already in the depth buffer hide most of that shell, and what sticks out past
    // their edges is the outline.
    for (int pass = 0; pass < 2; ++pass) {
        glCullFace(pass == 0 ? GL_BACK : GL_FRONT);
        glUniform1f(outlineLoc, pass == 0 ? 0.f : config_.outlineWidth);
        size_t first = 0;
        for (const Group& g : groups_) {
            size_t n = g.instances.size();
            if (n && (pass == 0 || g.outline)) {
                glBindVertexArray(g.mesh->vao);
                glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
                // ES 3.0 has no draw call that starts at a later instance, so the pointers are
                // moved to the group's slice instead. Locations 4 to 7 read the matrix columns, 16
                // bytes apart; 8 to 10 read color and the two vectors after it, so those fields
                // must stay adjacent in Instance.
                for (GLuint i = 0; i < 7; ++i) {
                    size_t offset =
                        (first * sizeof(Instance)) +
                        (i < 4 ? i * 4 * sizeof(float)
                               : offsetof(Instance, color) + (i - 4) * 4 * sizeof(float));
                    glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                          reinterpret_cast<const void*>(offset));
                }
                Draw(GL_TRIANGLES, g.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                     static_cast<int>(n));
                // Counted in the first pass alone, so an outlined model is one instance although
                // it is drawn twice.
                stats_.meshInstances += pass == 0 ? static_cast<int>(n) : 0;
            }
            // Moves on even when the group was skipped: groups of 3, 0 and 5 instances start at 0,
            // 3 and 3.
            first += n;
        }
    }
    // The quads drawn later are not wound for culling, so it must not stay on.
    glDisable(GL_CULL_FACE);

    // Blob shadows over the board, under everything else.
    if (!blobs_.empty()) {
        glUseProgram(shadowProgram_);
        glUniformMatrix4fv(glGetUniformLocation(shadowProgram_, "uViewProj"), 1, GL_FALSE,
                           glm::value_ptr(viewProj));
        glUniform1f(glGetUniformLocation(shadowProgram_, "uGround"), config_.groundHeight);
        glBindVertexArray(shadowVao_);
        glBindBuffer(GL_ARRAY_BUFFER, shadowVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(blobs_.size() * sizeof(Blob)),
                     blobs_.data(), GL_STREAM_DRAW);
        // The depth test stays on, so models hide the shadows behind them, but blobs write no
        // depth and can overlap freely.
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: a source alpha of 0.5
        // over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.75. This matters when
        // the frame is read back with its alpha.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        Draw(GL_TRIANGLES, 6, 0, nullptr, static_cast<int>(blobs_.size()));
    }
}

// Gives the texture coordinates of a model's picture, drawing it on first request. On false `uv`
// is not set. It can be called in the middle of a frame, so it puts back the framebuffer and
// viewport; other state, such as the program and depth mask, is left changed, and Render and
// DrawUi set what they need afterwards.
bool Renderer::Picture(const std::string& mesh, int variant, Rect& uv) {
    PictureAtlas::Key key{mesh, variant};
    if (pictures_->Find(key, uv)) return true;
    if (!ok_) return false;
    GLint framebuffer = 0, viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    bool drawn = pictures_->Begin(key);
    if (drawn) {
        DrawPicture(mesh, variant);
        uv = pictures_->End(key);
    }
    // Done whether or not the picture was drawn, since End leaves the atlas framebuffers bound.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return drawn;
}

// Draws one model into the target that PictureAtlas::Begin has bound and cleared, with the mesh
// shader and the same two passes as DrawMeshes.
void Renderer::DrawPicture(const std::string& mesh, int variant) {
    const engine::MeshLook* look = engine::MeshLibrary::Find(mesh);
    GpuMesh& m = Mesh(mesh, variant, look, 0);  // pictures are drawn large: the full model
    // Seen from the front, a little from the right and above, framed to its bounds.
    Vector3 centre = (m.boundsMin + m.boundsMax) * 0.5f;
    // The lower limit keeps the distance and the near plane above 0 for a mesh with empty bounds.
    float radius = std::max(0.01f, glm::length(m.boundsMax - m.boundsMin) * 0.5f);
    const float fov = glm::radians(30.f);
    // A sphere of radius 1 fits a 30 degree view from 1 / sin(15°), about 3.86; times 0.78 the eye
    // stands at about 3.01, so the model fills more of the cell. The near and far planes follow at
    // about 0.30 and 9.04.
    float distance = radius / engine::Mathf::Sin(fov * 0.5f) * 0.78f;
    Vector3 eye = centre + glm::normalize(Vector3(0.55f, 0.32f, 1)) * distance;
    Matrix4 viewProj = engine::PerspectiveLH(fov, 1.f, distance * 0.1f, distance * 3) *
                       glm::lookAtLH(eye, centre, Vector3(0, 1, 0));
    Instance inst;
    std::copy_n(glm::value_ptr(Matrix4(1)), 16, inst.model);
    // White leaves the model's own paint as it is where the shader multiplies by these colours.
    SetColor(inst.color, {1, 1, 1, 1});
    SetColor(inst.color2, {1, 1, 1, 1});
    std::fill(std::begin(inst.extra), std::end(inst.extra), 0.f);
    glBindBuffer(GL_ARRAY_BUFFER, pictureInstanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof inst, &inst, GL_STREAM_DRAW);

    glUseProgram(meshProgram_);
    glUniformMatrix4fv(glGetUniformLocation(meshProgram_, "uViewProj"), 1, GL_FALSE,
                       glm::value_ptr(viewProj));
    glUniform3fv(glGetUniformLocation(meshProgram_, "uCamPos"), 1, glm::value_ptr(eye));
    Vector3 light = glm::normalize(config_.lightDir + Vector3(0, 0, 1.2f));  // lit from the front
    glUniform3fv(glGetUniformLocation(meshProgram_, "uLightDir"), 1, glm::value_ptr(light));
    const Color& oc = config_.outlineColor;
    glUniform3f(glGetUniformLocation(meshProgram_, "uOutlineColor"), oc.r, oc.g, oc.b);
    GLint outlineLoc = glGetUniformLocation(meshProgram_, "uOutline");
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, pictureInstanceVbo_);
    // These pointers belong to the vertex array that DrawMeshes also uses. Overwriting them is
    // harmless because it sets them again before each of its draws.
    for (GLuint i = 0; i < 7; ++i) {
        size_t offset =
            i < 4 ? i * 4 * sizeof(float) : offsetof(Instance, color) + (i - 4) * 4 * sizeof(float);
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(offset));
    }
    // A previous frame's UI leaves blending on, and the model has to replace the transparent
    // background rather than mix with it.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    for (int pass = 0; pass < 2; ++pass) {
        glCullFace(pass == 0 ? GL_BACK : GL_FRONT);
        // A thicker line than on the board: the picture is seen small.
        glUniform1f(outlineLoc, pass == 0 ? 0.f : config_.outlineWidth * 4);
        // Not a draw of the frame: left out of its counts.
        glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

// Runs once, on the first good frame. It gives each mesh layer in the sprite library a cell and
// queues its drawing, which DrawPendingPictures spreads over later frames.
void Renderer::ReservePictures() {
    picturesReserved_ = true;
    engine::SpriteLibrary::ForEach([this](const std::string&, const engine::Sprite& sprite) {
        for (const engine::SpriteLayer& layer : sprite.layers) {
            PictureAtlas::Key key{layer.mesh, layer.variant};
            // Reserve is also true for a key that already has a cell, so a model used by two
            // layers is queued twice; the second entry is skipped once the first is drawn.
            if (layer.shape == engine::SpriteShape::Mesh && pictures_->Reserve(key))
                pendingPictures_.push_back(key);
        }
    });
    // Drawn last first, so each draw pops the back.
    std::reverse(pendingPictures_.begin(), pendingPictures_.end());
}

// Draws at most `most` pictures from the back of the queue. Keys already drawn are dropped without
// counting: with a limit of 1 and a drawn key ahead of a new one, both leave the queue in one
// call.
void Renderer::DrawPendingPictures(int most) {
    Rect uv;
    for (int drawn = 0; drawn < most && !pendingPictures_.empty();) {
        PictureAtlas::Key key = pendingPictures_.back();
        pendingPictures_.pop_back();
        if (pictures_->Find(key, uv)) continue;  // a screen asked for it already
        Picture(key.first, key.second, uv);
        // Counted even if Picture fails, so a broken atlas cannot make one frame run through the
        // whole queue.
        ++drawn;
    }
}

// Uploads the three batches into one vertex buffer and draws them in the order particles, world,
// screen. That order sets both what covers what and where each batch starts, so upload and drawing
// share the one array.
void Renderer::DrawUi(const Matrix4& worldViewProj, const Matrix4& screenProj) {
    UiBatch* batches[] = {&particles_, &worldUi_, &screenUi_};
    size_t quads = 0;
    for (UiBatch* b : batches) quads += static_cast<size_t>(b->quadCount());
    stats_.uiQuads = static_cast<int>(quads);
    if (quads == 0) return;
    // Bound before the index buffer is filled, because GL_ELEMENT_ARRAY_BUFFER then refers to
    // uiIbo_.
    glBindVertexArray(uiVao_);
    if (quads > uiIndexQuads_) {
        // Every quad uses the same index pattern, so the buffer is rebuilt only to grow and also
        // serves smaller frames. It at least doubles: from 100 quads, a need for 130 gives 200.
        // Quad 2 gets the indices 8, 9, 10, 8, 10, 11.
        uiIndexQuads_ = std::max(quads, uiIndexQuads_ * 2);
        std::vector<uint32_t> indices;
        indices.reserve(uiIndexQuads_ * 6);
        for (uint32_t q = 0; q < uiIndexQuads_; ++q)
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + k);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // Fresh storage each frame lets the driver keep the old one for draws still under way instead
    // of waiting for them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads * 4 * sizeof(UiVertex)), nullptr,
                 GL_STREAM_DRAW);
    size_t at = 0;
    for (UiBatch* b : batches) {
        // A size of 0 is not a no-op under WebGL's emscripten binding: it means "to the end".
        if (b->vertices.empty()) continue;
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at * sizeof(UiVertex)),
                        static_cast<GLsizeiptr>(b->vertices.size() * sizeof(UiVertex)),
                        b->vertices.data());
        // Counts vertices, while firstQuad below counts quads; the two agree as long as a batch
        // holds four vertices per quad.
        at += b->vertices.size();
    }
    glUseProgram(uiProgram_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, pictures_->texture());
    glUniform1i(glGetUniformLocation(uiProgram_, "uPictures"), 1);
    // Unit 0 is chosen last, so it is the active unit for later texture calls that do not pick
    // one.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glUniform1i(glGetUniformLocation(uiProgram_, "uAtlas"), 0);
    GLint vp = glGetUniformLocation(uiProgram_, "uViewProj");
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Quads are see-through at their edges, so they must not write depth and block the ones behind
    // them.
    glDepthMask(GL_FALSE);
    size_t firstQuad = 0;
    for (UiBatch* b : batches) {
        int n = b->quadCount();
        if (n > 0) {
            // Particles sit in the scene; badges, bars and labels float over it.
            if (b == &particles_)
                glEnable(GL_DEPTH_TEST);
            else
                glDisable(GL_DEPTH_TEST);
            // Particles and world quads hold world positions and take the camera's matrix; screen
            // quads hold pixels and take the orthographic one.
            glUniformMatrix4fv(vp, 1, GL_FALSE,
                               glm::value_ptr(b == &screenUi_ ? screenProj : worldViewProj));
            // The offset is in bytes: after 10 particle quads the world batch starts at 10 * 6 * 4
            // = 240.
            Draw(GL_TRIANGLES, n * 6, GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(firstQuad * 6 * sizeof(uint32_t)), 1);
        }
        firstQuad += static_cast<size_t>(n);
    }
}

// Draws one frame into the framebuffer bound on entry: pending pictures, sky, models and shadows,
// then particles and UI. An empty size returns before any GL call and leaves the last published
// statistics as they were.
void Renderer::Render(int width, int height) {
    stats_ = {};
    if (width <= 0 || height <= 0) return;
    int savedW = engine::Screen::width(), savedH = engine::Screen::height();
    bool resized = savedW != width || savedH != height;
    // Engine code that reads the screen size during collection has to see the size of this target;
    // the old one is put back at the end.
    if (resized) engine::Screen::SetSize(width, height);

    // Pictures come first because drawing one changes the clear colour, depth mask and scissor
    // test, which are set for the frame just below. The first frame only reserves cells.
    if (ok_ && !picturesReserved_)
        ReservePictures();
    else if (ok_)
        DrawPendingPictures(kPicturesPerFrame);
    glViewport(0, 0, width, height);
    // The scissor test and the depth mask both limit glClear, so they are reset first; with the
    // mask off, the old depth would survive into this frame.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(config_.skyBottom.r, config_.skyBottom.g, config_.skyBottom.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without working shaders the frame ends as a plain fill of the lower sky colour.
    if (ok_) {
        // With the depth test off nothing is written to depth either, so the sky stays behind
        // everything drawn later.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glUseProgram(skyProgram_);
        glUniform3f(glGetUniformLocation(skyProgram_, "uTop"), config_.skyTop.r, config_.skyTop.g,
                    config_.skyTop.b);
        glUniform3f(glGetUniformLocation(skyProgram_, "uBottom"), config_.skyBottom.r,
                    config_.skyBottom.g, config_.skyBottom.b);
        // The sky's three vertices have no attributes, so a vertex array with none enabled is
        // bound for them.
        glBindVertexArray(emptyVao_);
        Draw(GL_TRIANGLES, 3, 0, nullptr, 1);

        float aspect = static_cast<float>(width) / static_cast<float>(height);
        // Cleared before the camera is looked up, because without one the collectors for these do
        // not run and last frame's badges, bars and particles would be drawn again.
        badges_.clear();
        worldUi_.Clear();
        particles_.Clear();
        if (engine::Camera* cam = engine::Camera::main()) {
            Matrix4 view = cam->ViewMatrix();
            Matrix4 viewProj = cam->ProjectionMatrix(aspect) * view;
            Vector3 camPos = cam->transform().position();
            Vector3 right = cam->transform().right(), up = cam->transform().up();
            {
                // The braces end the timing before DrawMeshes, so its GL calls stay out of the
                // figure; the second block adds to the same total.
                Stopwatch ours(stats_.oursMicros);
                // Screen pixels per world unit at distance 1, for the level of detail.
                float pixelsPerUnit =
                    std::fabs(cam->ProjectionMatrix(aspect)[1][1]) * static_cast<float>(height) / 2;
                CollectMeshes(static_cast<float>(engine::Engine::Get().clock().time), camPos,
                              pixelsPerUnit);
            }
            DrawMeshes(viewProj, camPos);
            {
                Stopwatch ours(stats_.oursMicros);
                CollectParticles(right, up);
                // Comes after CollectMeshes, whose badges it paints.
                CollectWorldCanvases(camPos, right, up);
                CollectScreenCanvases(width, height);
            }
            DrawUi(viewProj, glm::ortho(0.f, static_cast<float>(width), 0.f,
                                        static_cast<float>(height), -1.f, 1.f));
        } else {
            {
                Stopwatch ours(stats_.oursMicros);
                CollectScreenCanvases(width, height);
            }
            // With no camera only screen canvases are drawn; the identity matrix goes unused
            // because the two world batches are empty.
            DrawUi(Matrix4(1), glm::ortho(0.f, static_cast<float>(width), 0.f,
                                          static_cast<float>(height), -1.f, 1.f));
        }
        glBindVertexArray(0);
        // DrawUi leaves depth writes off, which would make a later depth clear by other code do
        // nothing.
        glDepthMask(GL_TRUE);
    }
    if (resized) engine::Screen::SetSize(savedW, savedH);
    // Published last, once all draws and timings are in.
    engine::RenderStats::last() = stats_;
}

}  // namespace render
