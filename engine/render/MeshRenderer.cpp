// The registry of MeshRenderers: each adds itself when made and leaves when destroyed, so the
// renderer never holds a pointer past its object's life.
#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace engine {

static std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> renderers;
    return renderers;
}

MeshRenderer::MeshRenderer() {
    Registry().push_back(this);
}

MeshRenderer::~MeshRenderer() {
    std::erase(Registry(), this);
}

const std::vector<MeshRenderer*>& MeshRenderer::all() {
    return Registry();
}

}  // namespace engine
