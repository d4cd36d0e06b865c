// The UI's part of the frame: its quads uploaded in one buffer, and drawn in runs that one
// program each draws, by the cheapest program for the shapes of the run.
#include <algorithm>
#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "render/Renderer.h"
#include "render/Shaders.h"

namespace render {

using engine::Matrix4;

void Renderer::UploadUi() {
    const UiBatch* batches[] = {&particles_, &worldUi_, &screenUi_};
    size_t quads = 0;
    for (int i = 0; i < 3; ++i) {
        uiFirstQuad_[i] = quads;
        quads += static_cast<size_t>(batches[i]->quadCount());
    }
    stats_.uiQuads = static_cast<int>(quads);
    if (quads == 0) return;
    glBindVertexArray(uiVao_);
    if (quads > uiIndexQuads_) {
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
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads * 4 * sizeof(UiVertex)), nullptr,
                 GL_STREAM_DRAW);
    for (int i = 0; i < 3; ++i) {
        const UiBatch* b = batches[i];
        // A size of 0 is not a no-op under WebGL's emscripten binding: it means "to the end".
        if (b->vertices.empty()) continue;
        glBufferSubData(
            GL_ARRAY_BUFFER, static_cast<GLintptr>(uiFirstQuad_[i] * 4 * sizeof(UiVertex)),
            static_cast<GLsizeiptr>(b->vertices.size() * sizeof(UiVertex)), b->vertices.data());
    }
}

namespace {

// The slot of the cheapest program that draws a quad as the full one would.
// The shape of a quad as a bit of a program's set, and whether a fill cuts it.
unsigned ShapeBit(const UiVertex& v, bool& cut) {
    int kind = std::clamp(static_cast<int>(v.shape[0] + 0.5f), 0, 13);
    bool glyph =
        kind == static_cast<int>(Shape::Glyph) || kind == static_cast<int>(Shape::GlyphOutline);
    cut = !glyph && v.fill[1] > 0.5f && v.fill[0] < 1;  // a filled Image shown in part
    return 1u << kind;
}

// Glyphs and their outlines run the same few lines of a program: a text's outline and letters,
// and texts one after another, go in one draw.
constexpr unsigned kGlyphBits =
    1u << static_cast<int>(Shape::Glyph) | 1u << static_cast<int>(Shape::GlyphOutline);

// The pixels of the box around a quad's corners.
float QuadPixels(const UiVertex* c) {
    float x0 = c[0].pos[0], x1 = x0, y0 = c[0].pos[1], y1 = y0;
    for (int k = 1; k < 4; ++k) {
        x0 = std::min(x0, c[k].pos[0]);
        x1 = std::max(x1, c[k].pos[0]);
        y0 = std::min(y0, c[k].pos[1]);
        y1 = std::max(y1, c[k].pos[1]);
    }
    return (x1 - x0) * (y1 - y0);
}

}  // namespace

const Renderer::UiProgramSlot& Renderer::UiProgramFor(unsigned kinds, bool cut) {
    for (const UiProgramSlot& slot : uiPrograms_)
        if (slot.kinds == kinds && slot.cut == cut) return slot;
    UiProgramSlot slot{kinds, cut};
    std::string fragment = UiFragment(kinds, cut);
    std::string name = "ui " + std::to_string(kinds) + (cut ? " cut" : "");
    slot.program = BuildProgram({kUiVertexShader, fragment.c_str()}, name.c_str());
    if (slot.program) {
        glUseProgram(slot.program);
        glUniform1i(glGetUniformLocation(slot.program, "uAtlas"), 0);
        glUniform1i(glGetUniformLocation(slot.program, "uPictures"), 1);
        slot.viewProj = glGetUniformLocation(slot.program, "uViewProj");
    }
    uiPrograms_.push_back(slot);
    // One that does not build is drawn by the program for every quad.
    if (!slot.program && !(kinds == kAllUiShapes && cut)) return UiProgramFor(kAllUiShapes, true);
    return uiPrograms_.back();
}

int Renderer::Backdrop(int width, int height) const {
    const std::vector<UiVertex>& v = screenUi_.vertices;
    for (int q = screenUi_.quadCount() - 1; q >= 0; --q) {
        const UiVertex* c = &v[static_cast<size_t>(q) * 4];
        bool cut = false;
        if (ShapeBit(*c, cut) != 1u << static_cast<int>(Shape::Solid) || cut) continue;
        // Corners 0 and 2 are opposite; a turned quad is not a backdrop.
        bool square = c[0].pos[0] == c[3].pos[0] && c[0].pos[1] == c[1].pos[1];
        bool covers = c[0].pos[0] <= 0.5f && c[0].pos[1] <= 0.5f && c[2].pos[0] >= width - 0.5f &&
                      c[2].pos[1] >= height - 0.5f && c[0].clip[0] <= 0.5f &&
                      c[0].clip[1] <= 0.5f && c[0].clip[2] >= width - 0.5f &&
                      c[0].clip[3] >= height - 0.5f;
        if (square && covers) return q;
    }
    return -1;
}

void Renderer::DrawUiBatch(const UiBatch& batch, const Matrix4& viewProj, bool depthTest, int from,
                           int to) {
    int n = to < 0 ? batch.quadCount() : to;
    if (n <= from) return;
    size_t first = uiFirstQuad_[&batch == &particles_ ? 0 : &batch == &worldUi_ ? 1 : 2];
    glBindVertexArray(uiVao_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, pictures_->texture());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    // The screens in runs of quads that one program draws, in the batch's order, so layers
    // still cover the ones under them: their quads are big (a dimmer covers the screen). The
    // small quads of particles, bars and badges go in one draw, by the program of the few
    // shapes among them.
    bool split = &batch == &screenUi_;
    for (int at = from; at < n;) {
        bool cut = false;
        unsigned kinds = ShapeBit(Corners(batch, at), cut);
        int end = split ? ScreenRunEnd(batch, at, n) : n;
        for (int q = at + 1; q < end; ++q) {
            bool more = false;
            kinds |= ShapeBit(Corners(batch, q), more);
            cut = cut || more;
        }
        const UiProgramSlot& slot = UiProgramFor(kinds, cut);
        glUseProgram(slot.program);
        glUniformMatrix4fv(slot.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        size_t offset = (first + static_cast<size_t>(at)) * 6 * sizeof(uint32_t);
        Draw(GL_TRIANGLES, (end - at) * 6, GL_UNSIGNED_INT, reinterpret_cast<const void*>(offset),
             1);
        at = end;
    }
}

int Renderer::ScreenRunEnd(const UiBatch& batch, int at, int n) const {
    bool cut = false;
    unsigned kinds = ShapeBit(Corners(batch, at), cut);
    bool small = QuadPixels(&Corners(batch, at)) <= smallQuadPixels_;
    int end = at + 1;
    for (bool more = false; end < n; ++end) {
        const UiVertex* c = &Corners(batch, end);
        unsigned bit = ShapeBit(*c, more);
        bool same = bit == kinds && more == cut;
        bool glyphs = ((kinds | bit) & ~kGlyphBits) == 0;
        bool bothSmall = small && QuadPixels(c) <= smallQuadPixels_;
        if (!same && !(config_.fillShortcuts && (glyphs || bothSmall))) break;
        small = bothSmall;
        kinds |= bit;
        cut = cut || more;
    }
    return end;
}

}  // namespace render
