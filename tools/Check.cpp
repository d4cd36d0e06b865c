#include "tools/Check.h"

#include <memory>

#include "app/App.h"
#include "content/DesignBoard.h"
#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/json/OutsideJson.h"
#include "engine/resources/ResourceStore.h"

namespace tools {

namespace {

using Json = engine::json::Json;

void AddDesignFindings(const std::string& design, std::vector<CheckFinding>& out) {
    game::LvDesignCheck check = game::LoadLvDesign(design);
    for (const game::LvDesignFinding& f : check.findings)
        out.push_back(
            {f.severity, "LvDesign: " + (f.place.empty() ? "" : f.place + ": ") + f.message});
    if (!check.playable() && !check.HasErrors())
        out.push_back({game::FindingSeverity::Error, "LvDesign: there is no level to play"});
}

}  // namespace

void PrepareGameRules() {
    static std::unique_ptr<engine::Engine> engine;
    if (engine) return;
    engine = std::make_unique<engine::Engine>();
    engine->resources().SetRoot(app::ResourcesRoot());
    content::RegisterContent();
    content::WireLevelDesignBoard();
}

std::vector<CheckFinding> CheckDocument(const std::string& text) {
    std::vector<CheckFinding> out;
    Json doc;
    engine::JsonError error;
    if (!engine::ParseOutsideJson(text, doc, error)) {
        out.push_back({game::FindingSeverity::Error, error.Text()});
        return out;
    }
    if (!doc.is_object()) {
        out.push_back({game::FindingSeverity::Error,
                       "the document is neither a level design nor a remote configuration (a "
                       "JSON object)"});
        return out;
    }
    if (doc.contains("liLvData")) {
        AddDesignFindings(text, out);
        return out;
    }
    // A remote configuration: key to value, as the file service serves it.
    const Json& values =
        doc.contains("entries") && doc["entries"].is_object() ? doc["entries"] : doc;
    if (values.contains("LvDesign")) {
        const Json& design = values["LvDesign"];
        if (!design.is_string())
            out.push_back({game::FindingSeverity::Error,
                           "LvDesign: the value should be the design's JSON text, a string"});
        else if (!design.get<std::string>().empty())
            AddDesignFindings(design.get<std::string>(), out);
    }
    return out;
}

}  // namespace tools
