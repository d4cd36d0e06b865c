// The engine: owns every scene object and subsystem and runs one frame at a time.
//
// Frame order of Tick(frameSeconds):
//   1. input sampled
//   2. fixed steps of 0.02 s from an accumulator (frame capped at 1/3 s): FixedUpdate of every
//      active component, then physics separation
//   3. Start of components not started yet, UI pointer events, then Update
//   4. routines
//   5. animators and legacy animations (animation events fire here)
//   6. tweens (completion callbacks after the final value)
//   7. LateUpdate, destroyed objects go, a pending scene load runs, the preference store
//      commits the frame's changes (one transaction, none when nothing changed), then onDraw
//
// One Engine exists at a time; Engine::Get() reaches it. Tests make a fresh one per case.
#pragma once

#include "engine/core/Screen.h"

#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/time/Time.h"

namespace engine {

class GameObject;
class Component;
class Transform;
class Scene;
class SceneManager;
class RoutineScheduler;
class Input;
class PhysicsWorld;
class AnimationSystem;
class TweenSystem;
class UISystem;
class ObjectPool;
class ResourceStore;
class Preferences;
class AudioSystem;
class PlatformServices;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Inline: routines, components and the game reach the engine many times a frame.
    static Engine& Get() {
        assert(current_ && "no Engine: create an engine::Engine before using scene objects");
        return *current_;
    }
    static bool HasInstance() { return current_ != nullptr; }

    // Runs one frame of `frameSeconds` real time (scaled by the time scale).
    void Tick(float frameSeconds);

    GameClock& clock() { return clock_; }
    SceneManager& scenes() { return *scenes_; }
    RoutineScheduler& routines() { return *routines_; }
    Input& input() { return *input_; }
    PhysicsWorld& physics() { return *physics_; }
    AnimationSystem& animation() { return *animation_; }
    TweenSystem& tweens() { return *tweens_; }
    UISystem& ui() { return *ui_; }
    ObjectPool& pool() { return *pool_; }
    ResourceStore& resources() { return *resources_; }
    Preferences& prefs() { return *prefs_; }
    AudioSystem& audio() { return *audio_; }
    // Outside services (notifications, analytics, remote config, app identity).
    // The one registry of outside services (process-wide; see PlatformServices.h).
    PlatformServices& platform();

    // Drawing happens last in the frame; headless runs leave it empty.
    std::function<void()> onDraw;

    // --- object registry, used by GameObject and Destroy ---
    GameObject* CreateObject(const std::string& name, Transform* parent);
    void RegisterComponent(Component* c);
    void RequestDestroy(GameObject* object);
    void RequestDestroy(Component* component);
    // Destroys at once every object of `scene` (a scene being unloaded).
    void DestroySceneObjects(const Scene* scene);
    size_t objectCount() const { return objects_.size(); }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // While deferred (building a scene or a template), Awake and OnEnable wait until the
    // outermost EndDeferAwake, so a component's Awake sees the fields its builder set.
    void BeginDeferAwake() { ++deferAwake_; }
    void EndDeferAwake();
    bool awakeDeferred() const { return deferAwake_ > 0; }
    void AwakeIfReady(Component* c);
    // A component runs (gets Start, Update, FixedUpdate, LateUpdate) between OnEnable and
    // OnDisable.
    void MarkRunning(Component* c);
    void MarkStopped(Component* c);
    // Hooks of a component that slept or were found defaults (`hooks` in the bits of
    // Component::kSkip*): their lists are compacted at the end of the frame. A hook that wakes
    // is listed again.
    void HooksLeft(unsigned char hooks) { hooksDirty_ |= hooks; }
    void RelistHooks(Component* c);

    int screenWidth = 1080;
    int screenHeight = 1920;
    SafeInsets safeInsets;

private:
    void RunFixedSteps(float frameSeconds);
    void RunStarts();
    void ProcessDestroys();
    bool DestroysPending() const {
        return !pendingObjects_.empty() || !pendingComponents_.empty() || componentsDirty_;
    }
    void CompactHooks();
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* c);
    template <class Fn>
    void ForEachHook(int hook, Fn&& fn);

    inline static Engine* current_ = nullptr;
    GameClock clock_;
    double fixedAccumulator_ = 0;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<AnimationSystem> animation_;
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<UISystem> ui_;
    std::unique_ptr<ObjectPool> pool_;
    std::unique_ptr<ResourceStore> resources_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<AudioSystem> audio_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    // Per-frame hooks, in the order of Component::kSkip* bits.
    static constexpr int kUpdateHook = 0, kFixedUpdateHook = 1, kLateUpdateHook = 2, kHookCount = 3;
    std::vector<Component*> hookLists_[kHookCount];
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startBatch_;
    unsigned char hooksDirty_ = 0;  // the hook lists (bit per hook) that have entries to drop
    std::vector<GameObject*> pendingObjects_;
    std::vector<Component*> pendingComponents_;
    std::vector<Component*> deferredAwake_;
    int deferAwake_ = 0;
    bool componentsDirty_ = false;
};

}  // namespace engine
