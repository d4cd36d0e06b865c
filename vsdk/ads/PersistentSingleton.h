// A component of which one instance lives for the whole app: the first one created registers
// itself and moves to the scene that survives loads; a later one destroys its own object.
// Instance() finds or creates one on demand, on an object named "[PersistentSingleton-<Type>]".
//
//   class AdsManager : public PersistentSingleton<AdsManager> { ... };
//   AdsManager::Instance()->ShowBanner();
#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

namespace vsdk {

// The last name of a class's mangled name, "N4vsdk10AdsManagerE" -> "AdsManager", read here
// rather than through the C++ library's demangler, which would add 43 KB to the web page for
// this one use. A name it cannot read (a template, say) comes back as it is.
inline std::string LastNameOf(std::string_view mangled) {
    std::string_view rest = mangled, last;
    const bool nested = !mangled.empty() && mangled.front() == 'N';
    if (nested) rest.remove_prefix(1);
    while (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest.front()))) {
        size_t length = 0, digits = 0;
        while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits])))
            length = length * 10 + static_cast<size_t>(rest[digits++] - '0');
        if (length == 0 || digits + length > rest.size()) return std::string(mangled);
        last = rest.substr(digits, length);
        rest.remove_prefix(digits + length);
    }
    bool whole = rest == (nested ? "E" : "");
    return whole && !last.empty() ? std::string(last) : std::string(mangled);
}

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
    static std::string TypeName() { return LastNameOf(typeid(T).name()); }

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
