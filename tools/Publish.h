// The document `publish` writes: the remote configuration the game reads (every key as the
// game's field name, the design as the text of LvDesign, the A/B experiments under
// Experiments), stamped with a version and the date in ConfigVersion, which the game logs when
// it loads. Nothing is published that the checker finds errors in.
//
//   tools::PublishInput in;  in.base = text;  in.version = "7";  in.date = "2027-01-05 10:00:00";
//   std::string doc, error;
//   if (tools::BuildPublished(in, doc, error)) { auto findings = tools::CheckPublished(doc); ... }
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/json/OutsideJson.h"
#include "tools/Check.h"

namespace tools {

// An experiment to add beside the current configuration: the control variant plays the
// document's own values, the other one plays `values` over them (remote keys, LvDesign
// included), in the live loop's format.
struct NewExperiment {
    std::string id;                // [A-Za-z0-9_]+
    std::string audience = "all";  // or "new": installs first started after `start`
    std::string start;             // "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss"; needed for "new"
    int weight = 50;               // the variant's share in percent; control has the rest
    std::string variantName = "variant";
    engine::json::Json values = engine::json::Json::object();
};

struct PublishInput {
    std::string base;                   // a level design, or a whole remote-configuration document
    std::optional<std::string> design;  // replaces the base's design
    engine::json::Json tuning = engine::json::Json::object();  // key to value, over the base's
    std::string version, date;                                 // date: "yyyy-MM-dd HH:mm:ss", UTC
    std::optional<NewExperiment> experiment;
};

// False with `error` when an input is not what it should be (not JSON, a bad experiment).
bool BuildPublished(const PublishInput& in, std::string& out, std::string& error);

// The checker's findings on the document and on each experiment variant's values, the
// variants' named "Experiments: ID/VARIANT: ...".
std::vector<CheckFinding> CheckPublished(const std::string& document);

// The values a variant file holds: a design becomes {"LvDesign": its text}; a whole document
// gives its keys (but not its version or experiments).
bool VariantValues(const std::string& text, engine::json::Json& out, std::string& error);

// The version after the one in a published document (its leading number + 1); "1" when it
// has none.
std::string NextVersion(const std::string& previousDocument);

bool ValidExperimentId(const std::string& id);

// "2027-01-05 10:00:00" for now, UTC.
std::string UtcNow();

}  // namespace tools
