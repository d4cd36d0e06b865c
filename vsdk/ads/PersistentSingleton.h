// A component of which one instance lives for the whole app: the first one created registers
// itself and moves to the scene that survives loads; a later one destroys its own object.
// Instance() finds or creates one on demand, on an object named "[PersistentSingleton-<Type>]".
//
//   class AdsManager : public PersistentSingleton<AdsManager> { ... };
//   AdsManager::Instance()->ShowBanner();
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

namespace vsdk {

template <class T>
class PersistentSingleton : public engine::Component {
public:
    static T* Instance() {
        if (_instance) return _instance.get();
        for (const auto& obj : engine::Engine::Get().objects()) {
            if (!obj->IsAlive() || obj->IsDestroyPending()) continue;
            if (T* found = obj->GetComponent<T>()) {
                _instance = found;
                return found;
            }
        }
        auto* obj = engine::GameObject::Create("[PersistentSingleton-" + TypeName() + "]");
        T* made = obj->AddComponent<T>();
        // While Awake is deferred (a scene being built) the hook has not registered it yet.
        if (!_instance) {
            _instance = made;
            engine::DontDestroyOnLoad(obj);
        }
        return _instance.get();
    }

    static bool HasInstance() { return static_cast<bool>(_instance); }

    // The type's name without its namespace ("AdsManager").
    static std::string TypeName() {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        std::string name = (status == 0 && demangled) ? demangled.get() : typeid(T).name();
        size_t colon = name.rfind("::");
        return colon == std::string::npos ? name : name.substr(colon + 2);
    }

protected:
    // The creation hook; a derived Awake does its own set-up and then calls this one.
    void Awake() override {
        // Instance() may have registered this one already while its Awake was deferred.
        if (!_instance || _instance.get() == this) {
            _instance = static_cast<T*>(this);
            engine::DontDestroyOnLoad(&gameObject());
        } else {
            engine::Destroy(&gameObject());
        }
    }

    void OnDestroy() override {
        if (_instance.get() == this) _instance.reset();
    }

    static engine::Ref<T> _instance;
};

template <class T>
engine::Ref<T> PersistentSingleton<T>::_instance;

}  // namespace vsdk
