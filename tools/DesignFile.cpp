/*
 * Turns a file into a DesignDoc and turns designs back into JSON text. LoadDesignDoc tells a bare
 * design from a key-to-value document, and the functions that build remote configurations trust
 * the flag and texts it stored. They therefore expect a DesignDoc that loaded successfully.
 */
#include "tools/DesignFile.h"

#include <fstream>
#include <sstream>

#include "engine/json/Record.h"

#ifndef MERGEBOARD_RESOURCES
#define MERGEBOARD_RESOURCES "resources"
#endif

namespace tools {

using Json = nlohmann::ordered_json;

std::string BuiltInDesignPath() {
    return std::string(MERGEBOARD_RESOURCES) + "/Configs/LvDesign.json";
}

std::string ReadFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    // Tells only whether the file opened: an empty file gives true and an empty string.
    ok = static_cast<bool>(in);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool LoadDesignDoc(const std::string& path, DesignDoc& out, std::string& error) {
    std::string file = path.empty() ? BuiltInDesignPath() : path;
    bool ok = false;
    out = DesignDoc{};
    out.text = ReadFile(file, ok);
    if (!ok) {
        error = "cannot read " + file;
        return false;
    }
    // With exceptions turned off, malformed text yields a discarded value, which is no object
    // either, so one test catches both cases.
    Json j = Json::parse(out.text, nullptr, false);
    if (!j.is_object()) {
        error = file + " is not a JSON object (run check on it)";
        return false;
    }
    out.remoteConfig = !j.contains("liLvData");
    out.designText = out.text;
    if (out.remoteConfig) {
        // The keys may sit at the top level or inside an "entries" object.
        const Json& value = j.contains("entries") && j["entries"].is_object() ? j["entries"] : j;
        if (value.contains("LvDesign") && value["LvDesign"].is_string())
            out.designText = value["LvDesign"].get<std::string>();
        else
            out.designText.clear();
        // A document with no LvDesign text falls back to the built-in design. If that cannot be
        // read the text stays empty, and the test below rejects it.
        if (out.designText.empty()) out.designText = ReadFile(BuiltInDesignPath(), ok);
    }
    if (!engine::FromJson(out.designText, out.design) || out.design.liLvData.empty()) {
        error = file + " holds no level design with at least one level (run check on it)";
        return false;
    }
    return true;
}

std::string RemoteConfigFor(const DesignDoc& doc) {
    if (doc.remoteConfig) return doc.text;
    // The design is stored as a JSON string, not a nested object, which is the form LoadDesignDoc
    // looks for.
    return Json{{"LvDesign", doc.designText}}.dump();
}

std::string RemoteConfigWith(const DesignDoc& doc, const game::ConfigLvDesign& design) {
    Json j = doc.remoteConfig ? Json::parse(doc.text, nullptr, false) : Json::object();
    // A reference into j, so the assignment changes the document itself and its other keys
    // survive.
    Json& values = j.contains("entries") && j["entries"].is_object() ? j["entries"] : j;
    values["LvDesign"] = DesignText(design);
    return j.dump();
}

std::string DesignText(const game::ConfigLvDesign& design) {
    std::string text = "{\"liLvData\":[\n";
    for (size_t i = 0; i < design.liLvData.size(); ++i)
        text +=
            engine::ToJson(design.liLvData[i]) + (i + 1 < design.liLvData.size() ? ",\n" : "\n");
    return text + "]}\n";
}

}  // namespace tools
