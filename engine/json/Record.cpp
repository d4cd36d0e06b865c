// Parsing, dumping and error reporting behind the JSON record helpers; see Record.h.
#include "engine/json/Record.h"

#include "engine/log/Log.h"

namespace engine {

namespace json {

namespace {
// The innermost live RecordIssues on this thread, not owned; null sends problems to the log
// instead.
thread_local RecordIssues* collecting = nullptr;
}

// Recurses to the root first, so names come out outermost first. Without the root, the chain
// AllyData, liAOData, 2, lv gives "liAOData[2].lv": the root yields "", and an empty prefix gets
// no dot.
std::string PathText(const Where* where, bool withRoot) {
    if (where == nullptr || (!withRoot && where->parent == nullptr)) return "";
    std::string prefix = PathText(where->parent, withRoot);
    if (where->key != nullptr) {
        if (!prefix.empty()) prefix += '.';
        return prefix + where->key;
    }
    return prefix + '[' + std::to_string(where->index) + ']';
}

void ReportWrongType(const Where* where, const char* expected, const Json& got) {
    std::string what = std::string("should be ") + expected + ", not " + got.type_name();
    if (collecting) {
        collecting->Add({PathText(where, false), what + "; the default is kept"});
        return;
    }
    Log::Error("JSON: '" + PathText(where) + "' " + what + "; keeping the default");
}

void ReportUnparsed(const char* recordName, const std::string& what) {
    if (collecting) {
        collecting->Add({"", what});
        return;
    }
    Log::Error(std::string("JSON: ") + recordName + ": " + what + "; keeping defaults");
}

// Remembers the collector it displaces, so nested ones stack and only the innermost receives
// issues. They must end in reverse order, on the thread that made them, or the restored pointer
// would be wrong.
RecordIssues::RecordIssues() : outer_(collecting) {
    collecting = this;
}

RecordIssues::~RecordIssues() {
    collecting = outer_;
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
