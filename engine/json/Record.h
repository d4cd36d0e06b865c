// JSON records: plain structs whose field names are their JSON keys, read and written with
// the same rules everywhere. A missing key keeps the field's default, an unknown key is
// ignored, a value of the wrong type keeps the default (and logs the key), output is compact
// and in field order, floats print as their shortest round-trip decimal (NaN and the
// infinities as the strings "NaN", "Infinity" and "-Infinity", which read back as themselves).
// A number outside its field's range is a wrong type: the field keeps its default.
//
//   struct BObjData { std::string type; int lv = 1; int posIndex = 0; };
//   MB_JSON_RECORD(BObjData, type, lv, posIndex)   // after the struct, same namespace
//
//   std::string text = engine::ToJson(data);        // {"type":"DINOSAUR","lv":3,"posIndex":13}
//   BObjData back;
//   if (!engine::FromJson(text, back)) { /* logged; back keeps its defaults */ }
//
// Field types: bool, integers, float, double, std::string, enums marked with
// MB_JSON_ENUM_AS_INT(Enum) (written as their integer value), other records, and
// std::vector of any of these. A wrongly typed array element is logged and skipped.
#pragma once

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/json/OutsideJson.h"
#include "engine/text/Format.h"

namespace engine {

namespace json {

// Where a value sits in the document, for error messages ("AllyData.liAOData[2].lv").
// Built on the stack while reading; turned into text only when something is wrong.
struct Where {
    const Where* parent = nullptr;
    const char* key = nullptr;  // member name, or null for an array element
    size_t index = 0;
};

// "AllyData.liAOData[2].lv"; without the root record's name: "liAOData[2].lv".
std::string PathText(const Where* where, bool withRoot = true);
void ReportWrongType(const Where* where, const char* expected, const Json& got);
// A text that did not parse; `what` says where and why.
void ReportUnparsed(const char* recordName, const std::string& what);

// While one of these lives, the problems met in reading records on this thread are collected
// in it instead of logged, for a checker to report as findings of its own.
class RecordIssues {
public:
    struct Issue {
        std::string place;  // below the root record: "liLvData[2].lv"; "" for the text itself
        std::string message;
    };
    RecordIssues();
    ~RecordIssues();
    RecordIssues(const RecordIssues&) = delete;
    RecordIssues& operator=(const RecordIssues&) = delete;

    const std::vector<Issue>& issues() const { return issues_; }
    void Add(Issue issue) { issues_.push_back(std::move(issue)); }

private:
    RecordIssues* outer_;
    std::vector<Issue> issues_;
};

template <class T>
concept Record = requires(const Json& j, Json& out, T& v, const T& cv) {
    MbJsonReadFields(j, v, static_cast<const Where*>(nullptr));
    MbJsonWriteFields(out, cv);
    MbJsonRecordName(static_cast<const T*>(nullptr));
};

template <class T>
concept IntEnum = std::is_enum_v<T> && requires {
    MbJsonEnumAsInt(static_cast<const T*>(nullptr));
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
inline constexpr bool kUnsupported = false;

// Integral JSON numbers, or whole floating ones, that fit in T.
template <class T>
bool ReadInteger(const Json& j, T& out) {
    using Limits = std::numeric_limits<T>;
    if (j.is_number_unsigned()) {
        auto v = j.get<uint64_t>();
        if (v > static_cast<uint64_t>(Limits::max())) return false;
        out = static_cast<T>(v);
        return true;
    }
    if (j.is_number_integer()) {
        auto v = j.get<int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (v < static_cast<int64_t>(Limits::min()) || v > static_cast<int64_t>(Limits::max()))
                return false;
        } else {
            if (v < 0 || static_cast<uint64_t>(v) > static_cast<uint64_t>(Limits::max()))
                return false;
        }
        out = static_cast<T>(v);
        return true;
    }
    if (j.is_number_float()) {
        // Limits::max() rounds up to 2^digits as a double; compare with that power itself, so
        // 9223372036854775808.0 does not pass for an int64.
        double v = j.get<double>();
        const double top = std::ldexp(1.0, Limits::digits);
        const double bottom = std::is_signed_v<T> ? -top : 0.0;
        if (!(v == std::floor(v)) || v < bottom || v >= top) return false;
        out = static_cast<T>(v);
        return true;
    }
    return false;
}

// Floats that have no JSON number are written as these strings and read back from them, so
// a record keeps what it held instead of turning it into null.
inline const char* NonFiniteText(double v) {
    if (std::isnan(v)) return "NaN";
    return v > 0 ? "Infinity" : "-Infinity";
}

template <class T>
bool ReadFloat(const Json& j, T& out) {
    if (j.is_number()) {
        double v = j.get<double>();
        // A finite value beyond T's range has no T; converting it would be undefined.
        if (std::isfinite(v) && std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max()))
            return false;
        out = static_cast<T>(v);
        return true;
    }
    if (!j.is_string()) return false;
    const std::string& text = j.get_ref<const std::string&>();
    if (text == "NaN")
        out = std::numeric_limits<T>::quiet_NaN();
    else if (text == "Infinity")
        out = std::numeric_limits<T>::infinity();
    else if (text == "-Infinity")
        out = -std::numeric_limits<T>::infinity();
    else
        return false;
    return true;
}

// Reads j into out by the record rules; out is left as it was when j has the wrong type.
template <class T>
bool ReadValue(const Json& j, T& out, const Where* where) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return ReportWrongType(where, "a boolean", j), false;
        out = j.get<bool>();
    } else if constexpr (IntEnum<T>) {
        std::underlying_type_t<T> v{};
        if (!ReadInteger(j, v)) return ReportWrongType(where, "an integer (enum)", j), false;
        out = static_cast<T>(v);
    } else if constexpr (std::is_integral_v<T>) {
        if (!ReadInteger(j, out)) return ReportWrongType(where, "an integer in range", j), false;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!ReadFloat(j, out)) return ReportWrongType(where, "a number in range", j), false;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return ReportWrongType(where, "a string", j), false;
        out = j.get_ref<const std::string&>();
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return ReportWrongType(where, "an array", j), false;
        T items;
        items.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            Where element{where, nullptr, i};
            typename T::value_type item{};
            if (ReadValue(j[i], item, &element)) items.push_back(std::move(item));
        }
        out = std::move(items);
    } else if constexpr (Record<T>) {
        if (!j.is_object()) return ReportWrongType(where, "an object", j), false;
        MbJsonReadFields(j, out, where);
    } else {
        static_assert(kUnsupported<T>, "field type not supported by MB_JSON_RECORD");
    }
    return true;
}

template <class T>
void WriteValue(Json& j, const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        j = v;
    } else if constexpr (IntEnum<T>) {
        j = static_cast<std::underlying_type_t<T>>(v);
    } else if constexpr (std::is_integral_v<T>) {
        j = v;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(v))
            j = NonFiniteText(static_cast<double>(v));
        else if constexpr (std::is_same_v<T, float>)
            j = ShortestDouble(v);  // 0.1f prints as 0.1, not 0.10000000149011612
        else
            j = static_cast<double>(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        j = v;
    } else if constexpr (IsVector<T>::value) {
        j = Json::array();
        for (const typename T::value_type& item : v) WriteValue(j.emplace_back(), item);
    } else if constexpr (Record<T>) {
        j = Json::object();
        MbJsonWriteFields(j, v);
    } else {
        static_assert(kUnsupported<T>, "field type not supported by MB_JSON_RECORD");
    }
}

template <class T>
void ReadField(const Json& j, const char* key, T& field, const Where* parent) {
    auto it = j.find(key);
    if (it == j.end()) return;  // missing key: keep the default
    Where where{parent, key, 0};
    ReadValue(*it, field, &where);
}

template <class T>
void WriteField(Json& j, const char* key, const T& field) {
    WriteValue(j[key], field);
}

template <class T>
const char* TypeName() {
    if constexpr (Record<T>) {
        return MbJsonRecordName(static_cast<const T*>(nullptr));
    } else {
        return "value";
    }
}

}  // namespace json

// Parses text within the outside-data limits (see OutsideJson.h); false (j null, no exception)
// when it is not JSON or goes past them.
bool ParseJson(std::string_view text, json::Json& j);
// Compact text; invalid UTF-8 in strings is replaced rather than thrown on.
std::string DumpJson(const json::Json& j);

template <class T>
json::Json ToJsonValue(const T& value) {
    json::Json j;
    json::WriteValue(j, value);
    return j;
}

template <class T>
std::string ToJson(const T& value) {
    return DumpJson(ToJsonValue(value));
}

// Reads an already parsed value by the record rules. False (logged, out untouched) when j is
// not of T's kind at all; wrongly typed fields inside keep their defaults and still count as
// read.
template <class T>
bool FromJsonValue(const json::Json& j, T& out) {
    json::Where root{nullptr, json::TypeName<T>(), 0};
    return json::ReadValue(j, out, &root);
}

// Parses text into a record. False with a logged error when the text is not JSON or not an
// object; out then keeps what it held.
template <json::Record T>
bool FromJson(std::string_view text, T& out) {
    json::Json j;
    JsonError error;
    if (!ParseOutsideJson(text, j, error)) {
        json::ReportUnparsed(json::TypeName<T>(), error.Text());
        return false;
    }
    return FromJsonValue(j, out);
}

}  // namespace engine

// ---- record and enum declarations ----------------------------------------------------------

// One expansion of macro per argument (C++20 __VA_OPT__ recursion, up to 256 fields).
#define MB_JSON_PARENS ()
#define MB_JSON_EXPAND(...) \
    MB_JSON_EXPAND4(MB_JSON_EXPAND4(MB_JSON_EXPAND4(MB_JSON_EXPAND4(__VA_ARGS__))))
#define MB_JSON_EXPAND4(...) \
    MB_JSON_EXPAND3(MB_JSON_EXPAND3(MB_JSON_EXPAND3(MB_JSON_EXPAND3(__VA_ARGS__))))
#define MB_JSON_EXPAND3(...) \
    MB_JSON_EXPAND2(MB_JSON_EXPAND2(MB_JSON_EXPAND2(MB_JSON_EXPAND2(__VA_ARGS__))))
#define MB_JSON_EXPAND2(...) \
    MB_JSON_EXPAND1(MB_JSON_EXPAND1(MB_JSON_EXPAND1(MB_JSON_EXPAND1(__VA_ARGS__))))
#define MB_JSON_EXPAND1(...) __VA_ARGS__
#define MB_JSON_FOR_EACH(macro, ...) \
    __VA_OPT__(MB_JSON_EXPAND(MB_JSON_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define MB_JSON_FOR_EACH_HELPER(macro, a1, ...) \
    macro(a1) __VA_OPT__(MB_JSON_FOR_EACH_AGAIN MB_JSON_PARENS(macro, __VA_ARGS__))
#define MB_JSON_FOR_EACH_AGAIN() MB_JSON_FOR_EACH_HELPER

#define MB_JSON_WRITE_FIELD(field) ::engine::json::WriteField(j, #field, v.field);
#define MB_JSON_READ_FIELD(field) ::engine::json::ReadField(j, #field, v.field, where);

// Lists a record's fields, in output order. Place after the struct, in its namespace. Also
// makes nlohmann's own conversions (j.get<T>(), json j = v) follow the record rules.
#define MB_JSON_RECORD(Type, ...)                                                                \
    [[maybe_unused]] inline constexpr const char* MbJsonRecordName(const Type*) {                \
        return #Type;                                                                            \
    }                                                                                            \
    [[maybe_unused]] inline void MbJsonWriteFields(::nlohmann::ordered_json& j, const Type& v) { \
        MB_JSON_FOR_EACH(MB_JSON_WRITE_FIELD, __VA_ARGS__)                                       \
    }                                                                                            \
    [[maybe_unused]] inline void MbJsonReadFields(const ::nlohmann::ordered_json& j, Type& v,    \
                                                  const ::engine::json::Where* where) {          \
        MB_JSON_FOR_EACH(MB_JSON_READ_FIELD, __VA_ARGS__)                                        \
    }                                                                                            \
    [[maybe_unused]] inline void to_json(::nlohmann::ordered_json& j, const Type& v) {           \
        ::engine::json::WriteValue(j, v);                                                        \
    }                                                                                            \
    [[maybe_unused]] inline void from_json(const ::nlohmann::ordered_json& j, Type& v) {         \
        ::engine::FromJsonValue(j, v);                                                           \
    }

// Marks an enum to be stored as its integer value. Place after the enum, in its namespace.
#define MB_JSON_ENUM_AS_INT(Enum)                                         \
    [[maybe_unused]] inline constexpr bool MbJsonEnumAsInt(const Enum*) { \
        return true;                                                      \
    }
