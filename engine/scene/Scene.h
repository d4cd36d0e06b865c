// Scenes by name. A scene is built by a registered function; LoadSceneAsync replaces the
// active scene at the end of the frame and raises sceneLoaded. Objects passed to
// DontDestroyOnLoad live in the persistent scene and survive every load.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class Scene {
public:
    std::string name;
    int handle = 0;
    bool isLoaded = false;
};

struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    void RegisterScene(const std::string& name, Builder builder);
    bool HasScene(const std::string& name) const { return builders_.count(name) != 0; }

    // Replaces the active scene at the end of this frame.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    Scene& GetActiveScene();
    Scene& persistentScene() { return *persistent_; }
    Event<Scene&> sceneLoaded;

    // Static access in the game's words.
    static std::shared_ptr<AsyncOperation> LoadSceneAsyncByName(const std::string& name);
    static Scene& ActiveScene();

    SceneManager();
    // Runs a pending load: called by the engine at the end of the frame.
    void ProcessPendingLoad();
    bool hasPendingLoad() const { return !pendingName_.empty(); }

private:
    std::map<std::string, Builder> builders_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<std::unique_ptr<Scene>> retired_;
    std::string pendingName_;
    std::shared_ptr<AsyncOperation> pendingOp_;
    int nextHandle_ = 1;
};

}  // namespace engine
