// The pictures of unit models for the screens: each drawn once, lit from the front, into its
// cell of the picture atlas; the first frame draws those it shows, later frames the rest.
#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/math/Mathf.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/SpriteLibrary.h"
#include "render/Renderer.h"

namespace render {

using engine::Color;
using engine::Matrix4;
using engine::Rect;
using engine::Vector3;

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
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return drawn;
}

void Renderer::DrawPicture(const std::string& mesh, int variant) {
    const engine::MeshLook* look = engine::MeshLibrary::Find(mesh);
    GpuMesh& m = Mesh(mesh, variant, look, 0);  // pictures are drawn large: the full model
    // Seen from the front, a little from the right and above, framed to its bounds.
    Vector3 centre = (m.boundsMin + m.boundsMax) * 0.5f;
    float radius = std::max(0.01f, glm::length(m.boundsMax - m.boundsMin) * 0.5f);
    const float fov = glm::radians(30.f);
    float distance = radius / engine::Mathf::Sin(fov * 0.5f) * 0.78f;
    Vector3 eye = centre + glm::normalize(Vector3(0.55f, 0.32f, 1)) * distance;
    Matrix4 viewProj = engine::PerspectiveLH(fov, 1.f, distance * 0.1f, distance * 3) *
                       glm::lookAtLH(eye, centre, Vector3(0, 1, 0));
    Instance inst;
    std::copy_n(glm::value_ptr(Matrix4(1)), 16, inst.model);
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
    BindInstances(pictureInstanceVbo_, 0);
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

void Renderer::ReservePictures() {
    picturesReserved_ = true;
    engine::SpriteLibrary::ForEach([this](const std::string&, const engine::Sprite& sprite) {
        for (const engine::SpriteLayer& layer : sprite.layers) {
            PictureAtlas::Key key{layer.mesh, layer.variant};
            if (layer.shape == engine::SpriteShape::Mesh && pictures_->Reserve(key))
                pendingPictures_.push_back(key);
        }
    });
    // Drawn last first, so each draw pops the back.
    std::reverse(pendingPictures_.begin(), pendingPictures_.end());
}

void Renderer::DrawPendingPictures(int most) {
    Rect uv;
    for (int drawn = 0; drawn < most && !pendingPictures_.empty();) {
        PictureAtlas::Key key = pendingPictures_.back();
        pendingPictures_.pop_back();
        if (pictures_->Find(key, uv)) continue;  // a screen asked for it already
        Picture(key.first, key.second, uv);
        ++drawn;
    }
}

}  // namespace render
