// A named, typed reference to one field, for the tables that read values into structs by key:
// the remote configuration's fields (vsdk::RemoteConfigSDK::Fields) and the deployment
// settings (platform/Settings.cpp). Each table keeps its own rules for what text a field takes;
// the reference and the typed access are the same. (JSON records name their fields at compile
// time instead: engine/json/Record.h.)
//
//   engine::FieldRef f{"StartCoin", engine::FieldType::Int, &StartCoin};
//   auto same = engine::FieldRef::Of("StartCoin", StartCoin);  // the type from the field
//   f.As<int>() = 500;
#pragma once

#include <cassert>
#include <string>

namespace engine {

enum class FieldType { Text, Float, Int, Bool };

template <class T>
constexpr FieldType FieldTypeOf();
template <>
constexpr FieldType FieldTypeOf<std::string>() {
    return FieldType::Text;
}
template <>
constexpr FieldType FieldTypeOf<float>() {
    return FieldType::Float;
}
template <>
constexpr FieldType FieldTypeOf<int>() {
    return FieldType::Int;
}
template <>
constexpr FieldType FieldTypeOf<bool>() {
    return FieldType::Bool;
}

struct FieldRef {
    const char* name;
    FieldType type;
    void* ptr;  // std::string*, float*, int* or bool* by type

    // A reference whose type is the field's own, so the two cannot disagree.
    template <class T>
    static FieldRef Of(const char* name, T& field) {
        return {name, FieldTypeOf<T>(), &field};
    }

    // The field as what it is; asserts the type matches.
    template <class T>
    T& As() const {
        assert(type == FieldTypeOf<T>() && "FieldRef::As with another type than the field's");
        return *static_cast<T*>(ptr);
    }
};

}  // namespace engine
