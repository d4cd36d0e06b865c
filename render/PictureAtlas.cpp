#include "render/PictureAtlas.h"

#include "engine/log/Log.h"

namespace render {

PictureAtlas::PictureAtlas() {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kCell * kColumns, kCell * kRows, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &atlasFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, atlasFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    // Start every cell transparent.
    glViewport(0, 0, kCell * kColumns, kCell * kRows);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    // One pixel more than a cell, so the driver resolves it with the same code as a frame (whose
    // sides are seldom powers of two) instead of building a second resolve for it.
    ok_ = ok_ && draw_.Create(kCell + 1, kCell + 1);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!ok_) engine::Log::Error("render: cannot make the picture atlas; units show no pictures");
}

PictureAtlas::~PictureAtlas() {
    glDeleteFramebuffers(1, &atlasFbo_);
    draw_.Release();
    glDeleteTextures(1, &texture_);
}

bool PictureAtlas::Find(const Key& key, engine::Rect& uv) const {
    auto it = cells_.find(key);
    if (it == cells_.end() || !it->second.drawn) return false;
    uv = it->second.uv;
    return true;
}

bool PictureAtlas::Reserve(const Key& key) {
    if (cells_.count(key)) return true;
    if (cells_.size() >= static_cast<size_t>(kColumns * kRows)) {
        if (!warnedFull_) engine::Log::Warning("render: the picture atlas is full");
        warnedFull_ = true;
        return false;
    }
    int index = static_cast<int>(cells_.size());
    cells_[key].index = index;
    return true;
}

bool PictureAtlas::Begin(const Key& key) {
    if (!ok_ || !Reserve(key)) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, draw_.msFbo);
    glViewport(0, 0, kCell, kCell);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

engine::Rect PictureAtlas::End(const Key& key) {
    Cell& cell = cells_.at(key);
    int index = cell.index;
    int x = (index % kColumns) * kCell, y = (index / kColumns) * kCell;
    draw_.Resolve(kCell, kCell);  // a multisampled drawing resolves only to its own size
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, atlasFbo_);
    glBlitFramebuffer(0, 0, kCell, kCell, x, y, x + kCell, y + kCell, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    float w = static_cast<float>(kCell * kColumns), h = static_cast<float>(kCell * kRows);
    // Half a texel in from each side, so filtering never reaches the next cell.
    engine::Rect uv{(x + 0.5f) / w, (y + 0.5f) / h, (kCell - 1.f) / w, (kCell - 1.f) / h};
    cell.uv = uv;
    cell.drawn = true;
    return uv;
}

}  // namespace render
