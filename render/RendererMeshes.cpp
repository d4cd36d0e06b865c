// The renderer's meshes: uploads by name and level of detail, what each MeshRenderer draws and
// where (kept while its transforms stay put), the frame's instances grouped per mesh, and the
// lit and outline passes with the blob shadows.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include <glm/gtc/type_ptr.hpp>

#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "render/Renderer.h"

namespace render {

using engine::Color;
using engine::Matrix4;
using engine::MeshVertex;
using engine::Vector3;

// `out` must have room for four floats; callers pass the colour arrays of an Instance.
void Renderer::SetColor(float* out, const Color& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// Locations 4 to 7 take the four columns of the model matrix, 8 and 9 the two colours and 10
// `extra`. The vertex array records both the pointers and the buffer bound here, so the right one
// must be bound first. GLES 3.0 has no base-instance draw, so the slice is chosen by byte offset:
// an Instance is 112 bytes, so with `first` = 3 location 9 starts at 336 + 64 + 16 = 416.
void Renderer::BindInstances(GLuint buffer, size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (GLuint i = 0; i < 7; ++i) {
        size_t offset = (first * sizeof(Instance)) +
                        (i < 4 ? i * 4 * sizeof(float)
                               : offsetof(Instance, color) + (i - 4) * 4 * sizeof(float));
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(offset));
    }
}

// Returns the cached upload, or builds and uploads it on the first request. Both the reference and
// `*kept` point into meshes_, a std::map whose nodes stay put as others are added, which is what
// lets a DrawSlot hold them across frames.
Renderer::GpuMesh& Renderer::Mesh(const std::string& name, int variant,
                                  const engine::MeshLook* look, int lod, const std::string** kept) {
    // Meshes that ignore the variant share one upload.
    if (!look || !look->variants) variant = 0;
    // Variant and level share one integer: with two levels, variant 3 gives 6 for the full model
    // and 7 for the coarser one, so no two pairs collide.
    auto key = std::make_pair(name, variant * kLods + lod);
    auto it = meshes_.find(key);
    if (it != meshes_.end()) {
        if (kept) *kept = &it->first.first;
        return it->second;
    }
    // Reached only when the key is not cached yet, so a missing mesh is logged on its first upload
    // and not every frame.
    if (!look) engine::Log::Error("render: no mesh called '" + name + "'; drawing a cube");
    // The detail is a setting of the builder that outlives this call, so it is put back to 1 right
    // after the build; otherwise later meshes would come out coarse too.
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
    // The index buffer binding belongs to the vertex array, so it must be made while m.vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const size_t offsets[] = {offsetof(MeshVertex, position), offsetof(MeshVertex, normal),
                              offsetof(MeshVertex, edge), offsetof(MeshVertex, paint)};
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, i == 3 ? 4 : 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsets[i]));
    }
    // Instance attributes advance once per instance. Their pointers are not set here:
    // BindInstances must run before each draw, as the slice changes from frame to frame.
    for (GLuint i = 4; i < 11; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    it = meshes_.emplace(key, m).first;
    if (kept) *kept = &it->first.first;
    return it->second;
}

// The index alone does not identify a renderer, since its place in the list can pass to another
// one; the address, variant, library version and name are checked too. The returned reference
// holds only until the next call, because growing slots_ can move the slots.
Renderer::DrawSlot& Renderer::Slot(size_t index, const engine::MeshRenderer& mr) {
    if (index >= slots_.size()) slots_.resize(index + 1);
    DrawSlot& slot = slots_[index];
    unsigned library = engine::MeshLibrary::version();
    if (slot.renderer == &mr && slot.variant == mr.variant && slot.library == library &&
        slot.mesh && *slot.mesh == mr.mesh)
        return slot;
    // An empty chain also forces Place to work the matrix out again, as its first step finds no
    // link to compare with.
    slot.chain.clear();  // kept storage: a slot taken over allocates nothing
    slot.renderer = &mr;
    slot.variant = mr.variant;
    slot.library = library;
    slot.look = engine::MeshLibrary::Find(mr.mesh);
    slot.lods[0] = &Mesh(mr.mesh, mr.variant, slot.look, 0, &slot.mesh);
    // The coarser cut is uploaded only once the model is first seen small.
    slot.lods[1] = nullptr;
    return slot;
}

void Renderer::Place(DrawSlot& slot, const engine::Transform& t) {
    // Compared bit for bit: equal bits give the same matrix, where == would let -0 stand for 0.
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // Walks from the transform to its root and compares local values link by link, so a moved
    // ancestor is noticed as well as the object itself.
    size_t depth = 0;
    bool unchanged = true;
    for (const engine::Transform* at = &t; at; at = at->parent(), ++depth) {
        if (depth == slot.chain.size()) {
            unchanged = false;
            break;
        }
        const DrawSlot::Link& link = slot.chain[depth];
        if (link.transform != at || !same(link.position, at->localPosition) ||
            !same(link.rotation, at->localRotation) || !same(link.scale, at->localScale)) {
            unchanged = false;
            break;
        }
    }
    // The depth check catches a chain that became shorter: with three links stored and the object
    // now detached from its parent, the walk ends at depth 1 with every link equal, yet the matrix
    // is out of date.
    if (unchanged && depth == slot.chain.size()) return;
    slot.chain.clear();
    for (const engine::Transform* at = &t; at; at = at->parent())
        slot.chain.push_back({at, at->localPosition, at->localScale, at->localRotation});
    slot.model = t.localToWorldMatrix();
    slot.position = t.position();
    slot.scale = t.lossyScale();
}

void Renderer::CollectMeshes(float time, Vector3 camPos, float pixelsPerUnit) {
    // Groups are emptied but not removed, so their storage is reused; a group may therefore have
    // no instances this frame.
    for (Group& g : groups_) g.instances.clear();
    blobs_.clear();
    const std::vector<engine::MeshRenderer*>& renderers = engine::MeshRenderer::all();
    for (size_t index = 0; index < renderers.size(); ++index) {
        engine::MeshRenderer* mr = renderers[index];
        if (!mr->isActiveAndEnabled()) continue;
        DrawSlot& slot = Slot(index, *mr);
        const engine::MeshLook* look = slot.look;
        GpuMesh& mesh = *slot.lods[0];
        Place(slot, mr->transform());
        Matrix4 model = slot.model;
        Vector3 p = slot.position;
        Vector3 scale = slot.scale;
        // Models seen small are drawn from the coarser cut; bounds, pose and badge stay the
        // full model's.
        GpuMesh* drawn = &mesh;
        // Only posed models switch detail. pixelsPerUnit is the pixels a unit covers at distance
        // 1: a model 1.5 high at 800 pixels per unit covers 60 pixels from 20 away and takes the
        // coarser cut, but 120 from 10 away and stays full. At distance 0 the division is skipped
        // and the full model kept.
        if (look && look->pose) {
            float height = (mesh.boundsMax.y - mesh.boundsMin.y) * std::fabs(scale.y);
            float distance = glm::distance(p, camPos);
            if (distance > 0 && height * pixelsPerUnit / distance < kLowDetailPixels) {
                if (!slot.lods[1]) slot.lods[1] = &Mesh(mr->mesh, mr->variant, look, 1);
                drawn = slot.lods[1];
            }
        }
        const engine::Animator* anim = nullptr;
        if (look && (look->pose || look->badge))
            anim = mr->gameObject().GetComponentInChildren<engine::Animator>();
        if (look && look->pose) {
            // Posed models bob out of step with each other.
            float phase = std::fmod(std::fabs(p.x * 0.37f + p.z * 0.61f), 1.f) * 1.3f;
            // The pose multiplies on the right, so it acts in the model's own space before the
            // world transform. It goes into the local copy, leaving slot.model unposed for the
            // next frame.
            model = model * look->pose(anim, mesh.boundsMax.y, time + phase);
        }
        // A mesh drawn both with and without an outline gets two groups, since the outline pass
        // takes or skips a whole group.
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
        inst.extra[0] = std::clamp(mr->flash, 0.f, 1.f);
        inst.extra[1] = inst.extra[2] = inst.extra[3] = 0;
        group->instances.push_back(inst);

        // The shadow widens and fades with height: lifted by 2, the strength is 0.45 * 0.5 = 0.225
        // and the radius 1.2 times as large; from a lift of 4 on there is none. Below the ground
        // height the lift counts as 0.
        if (mr->castShadow && !(look && look->flat)) {
            float size =
                std::max(mesh.boundsMax.x - mesh.boundsMin.x, mesh.boundsMax.z - mesh.boundsMin.z);
            float radius = 0.42f * size * std::max(std::fabs(scale.x), std::fabs(scale.z));
            float lift = std::max(0.f, p.y - config_.groundHeight);
            float strength = 0.45f * std::clamp(1 - lift / 4, 0.f, 1.f);
            if (strength > 0) blobs_.push_back({p.x, p.z, radius * (1 + lift * 0.1f), strength});
        }
        if (look && look->badge && mr->badge)
            if (std::optional<Color> color = look->badge(mr->variant, anim)) {
                // Uses the posed matrix, so the badge follows the bobbing; the 0.3 gap is in model
                // units and scales with the model.
                Vector3 top = Vector3(model * engine::Vector4(0, mesh.boundsMax.y + 0.3f, 0, 1));
                badges_.push_back({top, mr->variant, *color});
            }
    }
}

void Renderer::DrawMeshes(const Matrix4& viewProj, Vector3 camPos) {
    // All instances of the frame in one buffer; each group draws from its slice.
    instanceData_.clear();
    // The order of groups_ here fixes where each slice starts; both passes below walk it in the
    // same order.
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
    // The first pass draws front faces lit. The second widens the hull and draws only its back
    // faces, so the depth test hides them behind the model except for a rim around the silhouette.
    for (int pass = 0; pass < 2; ++pass) {
        glCullFace(pass == 0 ? GL_BACK : GL_FRONT);
        glUniform1f(outlineLoc, pass == 0 ? 0.f : config_.outlineWidth);
        size_t first = 0;
        for (const Group& g : groups_) {
            size_t n = g.instances.size();
            if (n && (pass == 0 || g.outline)) {
                glBindVertexArray(g.mesh->vao);
                BindInstances(instanceVbo_, first);
                Draw(GL_TRIANGLES, g.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                     static_cast<int>(n));
                // Counted in the lit pass only, so an outlined model is not counted twice.
                stats_.meshInstances += pass == 0 ? static_cast<int>(n) : 0;
            }
            // Advances for skipped groups too: with groups of 5, 3 and 2 instances and no outline
            // on the second, the third must still start at 8.
            first += n;
        }
    }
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
        // Shadows are tested against the meshes' depth but do not write their own, so overlapping
        // blobs blend instead of cutting each other off.
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        // Alpha has its own source factor of 1 so that an opaque target stays opaque: at 0.45 it
        // gives 0.45 + 0.55 = 1, where the colour factors would give about 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        Draw(GL_TRIANGLES, 6, 0, nullptr, static_cast<int>(blobs_.size()));
    }
}

}  // namespace render
