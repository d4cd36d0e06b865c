/*
 * Runs the frame and carries scene objects from creation to destruction. Tick advances the clock,
 * calls component hooks from per-hook lists and steps the subsystems in between. MarkRunning
 * enters a component in those lists and queues its Start; MarkStopped shuts its gate at once but
 * leaves the entries for CompactHooks. Destruction has two halves: RequestDestroy only flags and
 * queues, while ProcessDestroys runs the callbacks, marks the life records dead and then frees the
 * memory. The lists hold raw pointers, so they must be purged before that last step.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PlatformServices.h"
#include "engine/pool/ObjectPool.h"
#include "engine/prefs/Preferences.h"
#include "engine/resources/ResourceStore.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UISystem.h"

namespace engine {

Engine::Engine()
    : scenes_(std::make_unique<SceneManager>()),
      routines_(std::make_unique<RoutineScheduler>()),
      input_(std::make_unique<Input>()),
      physics_(std::make_unique<PhysicsWorld>()),
      animation_(std::make_unique<AnimationSystem>()),
      tweens_(std::make_unique<TweenSystem>()),
      ui_(std::make_unique<UISystem>()),
      pool_(std::make_unique<ObjectPool>()),
      resources_(std::make_unique<ResourceStore>()),
      prefs_(std::make_unique<Preferences>()),
      audio_(std::make_unique<AudioSystem>()) {
    assert(!current_ && "only one Engine may exist at a time; destroy the previous one first");
    // Set once the subsystems are built, so their constructors cannot reach the engine through
    // Get().
    current_ = this;
    PlatformServices::Get().ResetEngineServices();
}

Engine::~Engine() {
    // Shutting down destroys every object as Destroy would, so OnDisable and OnDestroy run and
    // managers clear their static instances. By index: a hook may create or destroy objects.
    for (size_t i = 0; i < objects_.size(); ++i) {
        // Fetched anew each round: a hook that creates an object can reallocate objects_, though
        // the objects themselves stay where they are.
        GameObject* obj = objects_[i].get();
        // Only roots are picked, since DestroyNow takes the children along.
        if (obj->IsAlive() && !obj->transform_->parent_) DestroyNow(obj);
    }
    // These queues hold raw pointers into the objects, so they are emptied before the objects are
    // freed.
    pendingObjects_.clear();
    pendingComponents_.clear();
    routines_->Clear();
    for (auto& obj : objects_)
        for (auto& c : obj->components_) c->life()->alive = false;
    components_.clear();
    objects_.clear();
    // The game's services go with the engine, after every object that used them.
    PlatformServices::Get().ResetEngineServices();
    // Cleared last, so the hooks above could still use Get(). The subsystems themselves are
    // destroyed after this body, when it no longer works.
    current_ = nullptr;
}

PlatformServices& Engine::platform() {
    return PlatformServices::Get();
}

// The engine keeps ownership and the returned pointer is a plain view. A child takes its parent's
// scene; without a parent the object goes to the active scene.
GameObject* Engine::CreateObject(const std::string& name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(name));
    GameObject* obj = owned.get();
    objects_.push_back(std::move(owned));
    obj->scene_ = parent ? parent->gameObject().scene() : &scenes_->GetActiveScene();
    auto t = std::unique_ptr<Transform>(new Transform());
    obj->transform_ = t.get();
    obj->Attach(std::move(t));
    if (parent) obj->transform_->SetParent(parent, false);
    return obj;
}

void Engine::RegisterComponent(Component* c) {
    components_.push_back(c);
}

// May be called repeatedly: awoken_ lets Awake run once. An inactive object's component is not
// queued here, so it needs another call when the object becomes active.
void Engine::AwakeIfReady(Component* c) {
    if (c->awoken_ || c->IsDestroyPending()) return;
    if (!c->gameObject().activeInHierarchy()) return;
    if (deferAwake_ > 0) {
        deferredAwake_.push_back(c);
        return;
    }
    // Set before the call, so an Awake that leads back here does not run twice.
    c->awoken_ = true;
    c->Awake();
    // Tested after Awake, which may have disabled the component, deactivated its object or already
    // got it running.
    if (c->enabled_ && c->gameObject().activeInHierarchy() && !c->enableCalled_) {
        MarkRunning(c);
        c->OnEnable();
    }
}

void Engine::EndDeferAwake() {
    assert(deferAwake_ > 0 && "EndDeferAwake without BeginDeferAwake");
    // At zero AwakeIfReady runs components instead of queueing them. If an Awake below builds
    // something with its own Begin and End pair, that inner call drains and clears the list, and
    // this loop then ends.
    if (--deferAwake_ > 0) return;
    // Awake may create more components; they are appended and handled in the same loop.
    for (size_t i = 0; i < deferredAwake_.size(); ++i) {
        Component* c = deferredAwake_[i];
        if (!c->IsAlive()) continue;
        AwakeIfReady(c);
    }
    deferredAwake_.clear();
}

void Engine::MarkRunning(Component* c) {
    c->enableCalled_ = true;
    c->sleepHooks_ = 0;
    c->RefreshGate();
    RelistHooks(c);
    // A component stopped and run again before its Start is queued twice; RunStarts skips the
    // second entry through started_.
    if (!c->started_) pendingStart_.push_back(c);
}

void Engine::RelistHooks(Component* c) {
    // Listed once per hook it overrides (as far as known); a stop leaves the entry for the
    // end-of-frame compaction, which also drops hooks found to be defaults.
    unsigned char add = Component::kAllHooks & ~(c->skipHooks_ | c->sleepHooks_ | c->inHookLists_);
    // Nothing to add when, for example, a component stops and runs again before compaction: its
    // entries are still listed and their bits still set.
    if (!add) return;
    c->inHookLists_ |= add;
    for (int h = 0; h < kHookCount; ++h)
        if (add & (1u << h)) hookLists_[h].push_back(c);
}

// The refreshed gate makes ForEachHook pass over the component even in the middle of a pass.
void Engine::MarkStopped(Component* c) {
    c->enableCalled_ = false;
    c->RefreshGate();
    hooksDirty_ |= c->inHookLists_;
}

void Engine::CompactHooks() {
    // Only the lists that something left since the last compaction.
    if (!hooksDirty_) return;
    unsigned char dirty = std::exchange(hooksDirty_, 0);
    for (int h = 0; h < kHookCount; ++h) {
        unsigned char bit = static_cast<unsigned char>(1u << h);
        if (!(dirty & bit)) continue;
        // The decision uses the state at this moment, so a component that ran again meanwhile
        // keeps its entry. Clearing the bit on a drop is what lets RelistHooks list it later.
        std::erase_if(hookLists_[h], [bit](Component* c) {
            bool drop = !c->enableCalled_ || ((c->skipHooks_ | c->sleepHooks_) & bit);
            if (drop) c->inHookLists_ &= static_cast<unsigned char>(~bit);
            return drop;
        });
    }
}

template <class Fn>
void Engine::ForEachHook(int hook, Fn&& fn) {
    // Only running components that override the hook are listed, so a pool full of inactive
    // units and a screen full of UI nodes cost nothing. Components that start running during
    // the pass wait for the next one.
    auto& list = hookLists_[hook];
    unsigned char bit = static_cast<unsigned char>(1u << hook);
    size_t n = list.size();
    // By index, because fn may list more components and make the vector grow.
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        assert(c->hookGate_ == c->CurrentGate() && "a hook field changed without RefreshGate");
        if (c->hookGate_ & bit) fn(c);
    }
}

// Time short of a whole step carries over: at time scale 1, a 0.05 s frame runs two steps and
// leaves 0.01, and a following 0.03 s frame makes 0.04 and runs two more.
void Engine::RunFixedSteps(float frameSeconds) {
    double scaled = std::min<double>(frameSeconds, GameClock::kMaxFrame) * clock_.timeScale;
    fixedAccumulator_ += scaled;
    clock_.inFixedStep = true;
    // The tolerance absorbs float frame times (0.02f is a little under 0.02).
    while (fixedAccumulator_ + 1e-6 >= GameClock::kFixedStep) {
        // The tolerance can leave this a hair below zero; the next frame makes it up.
        fixedAccumulator_ -= GameClock::kFixedStep;
        clock_.fixedTime += GameClock::kFixedStep;
        ForEachHook(kFixedUpdateHook, [](Component* c) { c->FixedUpdate(); });
        physics_->Step();
    }
    clock_.inFixedStep = false;
}

void Engine::RunStarts() {
    // Components that start running during a Start wait for the next frame.
    startBatch_.swap(pendingStart_);
    for (Component* c : startBatch_) {
        // Skips second entries, components stopped before their Start (MarkRunning queues those
        // again) and ones about to go.
        if (c->started_ || !c->enableCalled_ || c->IsDestroyPending()) continue;
        c->started_ = true;
        c->RefreshGate();
        c->Start();
    }
    startBatch_.clear();
}

void Engine::Tick(float frameSeconds) {
    if (frameSeconds < 0) frameSeconds = 0;
    // The cap holds for scaled time only: a 1 s frame at time scale 0.5 gives an unscaledDeltaTime
    // of 1 and a deltaTime of about 0.167.
    float capped = std::min<float>(frameSeconds, static_cast<float>(GameClock::kMaxFrame));
    clock_.frameCount++;
    clock_.unscaledDeltaTime = frameSeconds;
    clock_.unscaledTime += frameSeconds;
    clock_.deltaTime = capped * clock_.timeScale;
    clock_.time += static_cast<double>(capped) * clock_.timeScale;

    input_->BeginFrame();         // 1
    RunFixedSteps(frameSeconds);  // 2
    RunStarts();                  // 3
    ui_->ProcessPointer();
    ForEachHook(kUpdateHook, [](Component* c) { c->Update(); });
    routines_->Resume(clock_.frameCount, clock_.time);                    // 4
    animation_->Advance(clock_.deltaTime);                                // 5
    tweens_->Advance(clock_.deltaTime);                                   // 6
    ForEachHook(kLateUpdateHook, [](Component* c) { c->LateUpdate(); });  // 7
    if (DestroysPending()) ProcessDestroys();
    scenes_->ProcessPendingLoad();
    // Again, for destroys that the scene load asked for.
    if (DestroysPending()) ProcessDestroys();
    if (hooksDirty_) CompactHooks();
    // Before drawing, the slow part: a kill from here on loses nothing of this frame.
    prefs_->EndFrame();
    if (onDraw) onDraw();
}

void Engine::RequestDestroy(GameObject* object) {
    if (!object || object->IsDestroyPending()) return;
    object->destroyPending_ = true;
    pendingObjects_.push_back(object);
}

// OnDisable and OnDestroy wait for ProcessDestroys; until then the component stays in memory.
void Engine::RequestDestroy(Component* component) {
    if (!component || component->IsDestroyPending()) return;
    assert(dynamic_cast<Transform*>(component) == nullptr &&
           "a Transform cannot be destroyed on its own; destroy its GameObject");
    component->destroyPending_ = true;
    component->RefreshGate();
    ++component->gameObject().componentsVersion_;
    pendingComponents_.push_back(component);
}

// Callbacks are paired: OnDisable only after OnEnable, OnDestroy only after Awake. Marking the
// life record dead is left to the caller.
void Engine::DestroyComponentNow(Component* c) {
    if (c->enableCalled_) {
        MarkStopped(c);
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    if (c->ownsRoutines_) routines_->StopAllOf(c);
    c->destroyPending_ = true;
    c->RefreshGate();
    ++c->gameObject().componentsVersion_;
    componentsDirty_ = true;
}

void Engine::DestroyNow(GameObject* object) {
    // Flagged first, so a RequestDestroy made by a callback below is ignored.
    object->destroyPending_ = true;
    // Children first, as they were created under the parent.
    auto children = object->transform_->children_;
    // Walks a copy, as each child erases itself from children_ on its way out.
    for (Transform* child : children) DestroyNow(&child->gameObject());
    for (auto& c : object->components_)
        if (c->IsAlive()) DestroyComponentNow(c.get());
    if (Transform* p = object->transform_->parent_) std::erase(p->children_, object->transform_);
    object->transform_->parent_ = nullptr;
    // Only after all the callbacks, so components of one object still find each other alive in
    // OnDestroy.
    for (auto& c : object->components_) c->life()->alive = false;
    object->life()->alive = false;
}

void Engine::ProcessDestroys() {
    // Callbacks may request more destroys, so this repeats until both queues stay empty. Memory is
    // kept until then, which keeps the queued pointers valid.
    while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
        auto comps = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (Component* c : comps) {
            if (!c->IsAlive()) continue;
            DestroyComponentNow(c);
            c->life()->alive = false;
        }
        auto objs = std::move(pendingObjects_);
        pendingObjects_.clear();
        // A child queued along with its parent may already be dead here.
        for (GameObject* o : objs)
            if (o->IsAlive()) DestroyNow(o);
    }
    if (!componentsDirty_) return;
    componentsDirty_ = false;
    CompactHooks();  // before any component memory goes
    // The predicates read the components, so these lists are filtered before the owning pointers
    // are erased.
    std::erase_if(components_, [](Component* c) { return !c->IsAlive(); });
    std::erase_if(pendingStart_, [](Component* c) { return !c->IsAlive(); });
    std::erase_if(deferredAwake_, [](Component* c) { return !c->IsAlive(); });
    for (auto& obj : objects_)
        std::erase_if(obj->components_,
                      [](const std::unique_ptr<Component>& c) { return !c->IsAlive(); });
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->IsAlive(); });
}

void Engine::DestroySceneObjects(const Scene* scene) {
    // By index: an OnDestroy may create objects.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* obj = objects_[i].get();
        // The scene is compared for roots only; children go with their root.
        if (obj->scene_ == scene && obj->IsAlive() && !obj->transform_->parent_) DestroyNow(obj);
    }
    // Makes ProcessDestroys sweep even with empty queues, so the memory is released before
    // returning.
    componentsDirty_ = true;
    ProcessDestroys();
}

}  // namespace engine
