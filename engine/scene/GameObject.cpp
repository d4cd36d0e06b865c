/*
 * Binds components to scene objects and runs their enable and disable hooks when the active state
 * changes. A switch of the flag recomputes the cached state here, then passes the result down
 * through the children. Destruction is only requested from the engine, so an object stays in place
 * after the call.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Scene.h"

namespace engine {

GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    return Engine::Get().CreateObject(name, parent);
}

// The back pointers are set before the engine sees the component, because its Awake may already
// use them. The new version voids cached lookups, including those that found nothing.
void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    c->transform_ = transform_;
    components_.push_back(std::move(component));
    ++componentsVersion_;
    Engine& engine = Engine::Get();
    engine.RegisterComponent(c);
    engine.AwakeIfReady(c);
}

// Under an inactive parent only the flag changes; the hooks wait until the parent comes on.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_->parent();
    RefreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

// Propagates a change of the active state down the hierarchy, calling the hooks of every
// object whose activeInHierarchy changes.
void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // An unchanged result ends the walk, since the children depend on this value alone.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Engine& engine = Engine::Get();
    if (now) {
        // Indexed, because a hook may add a component and move the vector's storage.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->IsDestroyPending()) continue;
            if (!c->awoken_) {
                engine.AwakeIfReady(c);
            } else if (c->enabled_ && !c->enableCalled_) {
                engine.MarkRunning(c);
                c->OnEnable();
            }
            if (!activeInHierarchy_) return;  // a hook switched us off again
        }
    } else {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            // Routines outlive a disabled component, so they are stopped even when no OnDisable is
            // due.
            if (c->ownsRoutines_) engine.routines().StopAllOf(c);
            if (c->enableCalled_) {
                engine.MarkStopped(c);
                c->OnDisable();
            }
        }
    }
    // By index, not a copy: this runs on every pool lend and return and must not allocate.
    const auto& children = transform_->children();
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->gameObject().RefreshActive(activeInHierarchy_);
}

void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (Transform* child : transform_->children()) child->gameObject().SetSceneRecursive(scene);
}

void Destroy(GameObject* object) {
    if (object) Engine::Get().RequestDestroy(object);
}

void Destroy(Component* component) {
    if (component) Engine::Get().RequestDestroy(component);
}

// Called on a child, this moves its whole tree, starting from the root.
void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Transform* root = object->transform().root();
    root->gameObject().SetSceneRecursive(&Engine::Get().scenes().persistentScene());
}

}  // namespace engine
