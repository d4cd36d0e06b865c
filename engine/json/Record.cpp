// Parsing, dumping and error reporting behind the JSON record helpers; see Record.h.
#include "engine/json/Record.h"

#include "engine/log/Log.h"

namespace engine {

namespace json {

std::string PathText(const Where* where) {
    if (where == nullptr) return "";
    std::string prefix = PathText(where->parent);
    if (where->key != nullptr) {
        if (!prefix.empty()) prefix += '.';
        return prefix + where->key;
    }
    return prefix + '[' + std::to_string(where->index) + ']';
}

void ReportWrongType(const Where* where, const char* expected, const Json& got) {
    ReportError("JSON: '" + PathText(where) + "' should be " + expected + ", not " +
                got.type_name() + "; keeping the default");
}

void ReportError(std::string_view message) {
    Log::Error(message);
}

}  // namespace json

bool ParseJson(std::string_view text, json::Json& j) {
    JsonError error;
    return ParseOutsideJson(text, j, error);
}

std::string DumpJson(const json::Json& j) {
    return j.dump(-1, ' ', false, json::Json::error_handler_t::replace);
}

}  // namespace engine
