// The document a designer hands the tools: a level design, or a whole remote-configuration
// document (key to value) whose LvDesign value is the design. The simulator serves either to
// the games as their remote configuration.
#pragma once

#include <string>

#include "game/data/ConfigLvDesign.h"

namespace tools {

struct DesignDoc {
    bool remoteConfig = false;  // a key-to-value document rather than a bare design
    std::string text;           // the file as read
    std::string designText;     // the design: the file itself, or its LvDesign value
    game::ConfigLvDesign design;
};

// Reads `path` (empty: the built-in design). False with `error` when it is not a usable design.
bool LoadDesignDoc(const std::string& path, DesignDoc& out, std::string& error);

// The remote-configuration document that makes a game play this design.
std::string RemoteConfigFor(const DesignDoc& doc);

// The same document with its design replaced by `design`.
std::string RemoteConfigWith(const DesignDoc& doc, const game::ConfigLvDesign& design);

// The design as the game's records write it, one level a line.
std::string DesignText(const game::ConfigLvDesign& design);

std::string BuiltInDesignPath();
std::string ReadFile(const std::string& path, bool& ok);

}  // namespace tools
