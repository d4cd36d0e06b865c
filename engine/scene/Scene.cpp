/*
 * Holds the active and the persistent scene and swaps the active one on request. A request only
 * stores a name and an operation; ProcessPendingLoad later destroys the old objects, runs the
 * registered builder on a new scene, completes the operation and raises sceneLoaded.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace engine {

SceneManager::SceneManager()
    : active_(std::make_unique<Scene>()), persistent_(std::make_unique<Scene>()) {
    active_->name = "";
    active_->isLoaded = true;
    persistent_->name = "DontDestroyOnLoad";
    // Handles stay distinct: -1 here, 0 for the initial scene, and 1 upwards for loaded ones.
    persistent_->handle = -1;
    persistent_->isLoaded = true;
}

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
    builders_[name] = std::move(builder);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    pendingName_ = name;
    pendingOp_ = std::make_shared<AsyncOperation>();
    return pendingOp_;
}

Scene& SceneManager::GetActiveScene() {
    return *active_;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsyncByName(const std::string& name) {
    return Engine::Get().scenes().LoadSceneAsync(name);
}

Scene& SceneManager::ActiveScene() {
    return Engine::Get().scenes().GetActiveScene();
}

void SceneManager::ProcessPendingLoad() {
    if (pendingName_.empty()) return;
    // The request is taken out first, so a load asked for by the builder or a listener stays
    // pending for the next call.
    std::string name = std::move(pendingName_);
    pendingName_.clear();
    auto op = std::move(pendingOp_);
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Log::Error("Scene '" + name + "' is not registered; staying on the current scene");
        // An unknown name still completes the operation, with progress left at 0, so a waiter does
        // not hang.
        if (op) op->isDone = true;
        return;
    }
    Engine& engine = Engine::Get();
    Scene* old = active_.get();
    old->isLoaded = false;
    engine.DestroySceneObjects(old);
    auto next = std::make_unique<Scene>();
    next->name = name;
    next->handle = nextHandle_++;
    // The old scene object stays alive until every reference to it is gone.
    retired_.push_back(std::move(active_));
    // Swapped before the builder runs, so that objects it creates join the new scene.
    active_ = std::move(next);
    engine.BeginDeferAwake();
    it->second(*active_);
    engine.EndDeferAwake();
    active_->isLoaded = true;
    if (op) {
        op->progress = 1;
        op->isDone = true;
    }
    sceneLoaded.Invoke(*active_);
}

}  // namespace engine
