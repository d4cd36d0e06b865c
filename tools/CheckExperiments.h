// The checker's view of the remote configuration's Experiments key: the game's own reading of
// it (vsdk/config/Experiments), then every variant's values judged as the document's own keys.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/json/OutsideJson.h"
#include "tools/Check.h"

namespace tools {

// checkKey(place, key, value) judges one value of a variant as a key of the document.
using CheckKeyFn = std::function<void(const std::string& place, const std::string& key,
                                      const engine::json::Json& value)>;

// `value`: the key's value, the experiments' array inline or a text holding it.
void AddExperimentFindings(const engine::json::Json& value, std::vector<CheckFinding>& out,
                           const CheckKeyFn& checkKey);

}  // namespace tools
