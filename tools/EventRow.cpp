#include "tools/EventRow.h"

#include <nlohmann/json.hpp>

namespace tools {

namespace {

using Json = nlohmann::json;

RowValue Of(RowValue::Kind kind) {
    RowValue v;
    v.kind = kind;
    return v;
}

// Collects scalars at depth 1 (the row) and depth 2 (inside the row's `params` and
// `experiments` objects, or inside a flat object when `flat`); deeper values only mark their
// member as Compound.
class RowSax : public nlohmann::json_sax<Json> {
public:
    RowSax(EventRow* row, RowMembers* flat) : row_(row), flat_(flat) {}

    bool null() override { return Put({}); }
    bool boolean(bool) override { return Put(Of(RowValue::Bool)); }
    bool number_integer(number_integer_t v) override {
        RowValue r = Of(RowValue::Integer);
        r.integer = v;
        return Put(std::move(r));
    }
    bool number_unsigned(number_unsigned_t v) override {
        RowValue r = Of(RowValue::Unsigned);
        r.unsignedValue = v;
        return Put(std::move(r));
    }
    bool number_float(number_float_t v, const string_t&) override {
        RowValue r = Of(RowValue::Float);
        r.number = v;
        return Put(std::move(r));
    }
    bool string(string_t& v) override {
        RowValue r = Of(RowValue::String);
        r.text = std::move(v);
        return Put(std::move(r));
    }
    bool binary(binary_t&) override { return Put(Of(RowValue::Compound)); }
    bool start_object(std::size_t) override { return Open(true); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(string_t& k) override {
        if (depth_ == 1) topKey_ = k;
        if (depth_ == 1 || depth_ == 2) key_ = std::move(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }
    bool rootWasObject = false;

private:
    // Where a depth-2 member goes: the flat object's, or the row's params or experiments.
    RowMembers* Inner() {
        if (flat_) return nullptr;
        if (inner_ == 1) return &row_->params;
        if (inner_ == 2) return &row_->experiments;
        return nullptr;
    }
    bool Put(RowValue v) {
        if (depth_ == 0) return true;  // a scalar root: not an object, told by rootWasObject
        if (depth_ == 1) {
            (flat_ ? *flat_ : row_->top).emplace_back(key_, std::move(v));
        } else if (depth_ == 2) {
            if (RowMembers* inner = Inner()) inner->emplace_back(key_, std::move(v));
        }
        return true;
    }
    bool Open(bool object) {
        if (depth_ == 0) {
            rootWasObject = object;
        } else if (depth_ == 1) {
            // A compound member of the row: params and experiments objects are looked into.
            bool params = !flat_ && object && topKey_ == "params";
            bool experiments = !flat_ && object && topKey_ == "experiments";
            inner_ = params ? 1 : experiments ? 2 : 0;
            if (params) row_->paramsObject = true;
            if (experiments) row_->experimentsObject = true;
            (flat_ ? *flat_ : row_->top).emplace_back(key_, Of(RowValue::Compound));
        } else if (depth_ == 2) {
            if (RowMembers* inner = Inner()) inner->emplace_back(key_, Of(RowValue::Compound));
        }
        ++depth_;
        return true;
    }
    bool Close() {
        --depth_;
        if (depth_ == 1) inner_ = 0;
        return true;
    }

    EventRow* row_;
    RowMembers* flat_;
    int depth_ = 0;
    int inner_ = 0;  // 1: inside params, 2: inside experiments
    std::string topKey_, key_;
};

}  // namespace

const RowValue* FindMember(const RowMembers& members, std::string_view key) {
    // A key written twice keeps its last value, as a parsed document would.
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if (it->first == key) return &it->second;
    return nullptr;
}

const RowValue* EventRow::Top(std::string_view key) const {
    return FindMember(top, key);
}

bool ReadEventRow(std::string_view text, EventRow& out) {
    out.top.clear();
    out.params.clear();
    out.experiments.clear();
    out.paramsObject = out.experimentsObject = false;
    RowSax sax(&out, nullptr);
    return Json::sax_parse(text.begin(), text.end(), &sax) && sax.rootWasObject;
}

bool ReadFlatObject(std::string_view text, RowMembers& out) {
    out.clear();
    EventRow unused;
    RowSax sax(&unused, &out);
    return Json::sax_parse(text.begin(), text.end(), &sax) && sax.rootWasObject;
}

}  // namespace tools
