// Shared helpers of the content tests: the shipped data files and a log that keeps errors.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "game/battle/BattleEvent.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Tutorial.h"
#include "game/data/GlobalConfig.h"
#include "game/data/RemoteConfig.h"
#include "game/ui/UIController.h"
#include "game/units/SoundManager.h"

namespace content::test {

inline std::string ReadResource(const std::string& relative) {
    std::ifstream in(std::string(MERGEBOARD_SOURCE_DIR) + "/resources/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test starts with no manager's static instance set, whatever the previous test left
// (an engine that goes away clears them through OnDestroy; a test may set one by hand).
inline void ResetGameInstances() {
    game::GlobalConfig::instance = nullptr;
    game::RemoteConfig::instance = nullptr;
    game::BattleManager::instance = nullptr;
    game::BattleEvent::instance = nullptr;
    game::Tutorial::instance = nullptr;
    game::UIController::instance = nullptr;
    game::SoundManager::instance = nullptr;
}

// Collects the error lines logged while it lives; standard error stays quiet.
struct ErrorLog {
    std::vector<std::string> errors;
    ErrorLog() {
        engine::Log::SetQuiet(true);
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Error) errors.emplace_back(text);
        });
    }
    ~ErrorLog() {
        engine::Log::SetSink(nullptr);
        engine::Log::SetQuiet(false);
    }
    bool Mentions(const std::string& part) const {
        for (const std::string& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace content::test
