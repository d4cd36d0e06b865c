// A named scene object: an active flag, a layer, a Transform and components.
// Created with GameObject::Create; removed with Destroy (takes effect at the end of the frame).
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
public:
    std::string name;
    std::string tag;
    int layer = 0;

    // A new object in the active scene (or under `parent`, in the parent's scene).
    static GameObject* Create(const std::string& name, Transform* parent = nullptr);

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        // The last few answers are kept until the components change: the game and the
        // renderer ask the same objects for the same parts every frame.
        const void* type = &typeid(T);
        for (const Lookup& l : lookups_)
            if (l.type == type && l.version == componentsVersion_) return static_cast<T*>(l.found);
        T* found = nullptr;
        for (const auto& c : components_)
            if (!c->IsDestroyPending())
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    found = t;
                    break;
                }
        lookups_[nextLookup_++ % kLookups] = {type, componentsVersion_, found};
        return found;
    }

    // Searches this object, then its children depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (!c->IsDestroyPending())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : transform_->children())
            child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Changes whenever a component is added or marked for destruction, so a component that
    // caches a sibling it looked up knows when to look again.
    unsigned componentsVersion() const { return componentsVersion_; }

    ~GameObject() override;

private:
    friend class Engine;
    friend class Transform;
    friend class SceneManager;
    friend void DontDestroyOnLoad(GameObject*);
    explicit GameObject(std::string objectName);
    void Attach(std::unique_ptr<Component> component);
    void RefreshActive(bool parentActive);
    void SetSceneRecursive(Scene* scene);

    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    unsigned componentsVersion_ = 0;
    struct Lookup {
        const void* type = nullptr;
        unsigned version = 0;
        Component* found = nullptr;
    };
    static constexpr unsigned kLookups = 4;
    mutable Lookup lookups_[kLookups];
    mutable unsigned nextLookup_ = 0;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

// Destruction takes effect at the end of the frame; children go with their parent.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Moves a root object (and its children) to the scene that survives scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
