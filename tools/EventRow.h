// One row of events read without building a document (nlohmann's SAX reader): the top-level
// members of the object and the members of its `params` and `experiments` objects, scalars
// only; deeper values are only marked. About 40 % faster than a full parse on a million rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tools {

struct RowValue {
    enum Kind { Null, Bool, Integer, Unsigned, Float, String, Compound } kind = Null;
    int64_t integer = 0;
    uint64_t unsignedValue = 0;
    double number = 0;  // Float
    std::string text;
};

using RowMembers = std::vector<std::pair<std::string, RowValue>>;

struct EventRow {
    RowMembers top;                  // params and experiments given as objects read as Compound
    RowMembers params, experiments;  // their members when they were objects
    bool paramsObject = false, experimentsObject = false;

    const RowValue* Top(std::string_view key) const;
};

// False when `text` is not one JSON object.
bool ReadEventRow(std::string_view text, EventRow& out);
// The members of a text holding a JSON object (params or experiments sent as text); false when
// it holds anything else.
bool ReadFlatObject(std::string_view text, RowMembers& out);

const RowValue* FindMember(const RowMembers& members, std::string_view key);

}  // namespace tools
