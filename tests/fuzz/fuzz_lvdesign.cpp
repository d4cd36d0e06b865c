// The level-design document: parse, load rules, and the cleaned design they promise.
#include "game/data/LvDesignRules.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    return 0;
}

// Loads the input, checks the slots of both sides of each level, then runs the rules a second time
// on the cleaned design.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    game::LvDesignBoard board;
    // The answer depends on the name alone, so both passes over the design get the same one.
    board.hasTemplate = [](const std::string& name) { return name.size() <= 12; };
    game::LvDesignCheck check = game::LoadLvDesign(fuzz::Text(data, size), board);
    for (const game::LvData& level : check.design.liLvData) {
        for (const auto* list : {&level.liAOData, &level.liEOData}) {
            fuzz::Require(list->size() <= 15, "at most one unit per slot");
            // Fresh for each list: an ally and an enemy may both hold slot 3, two allies may not.
            bool taken[15] = {};
            for (const game::BObjData& unit : *list) {
                // Must come before the lines below, which index taken with posIndex.
                fuzz::Require(unit.posIndex >= 0 && unit.posIndex < 15, "slots on the board");
                fuzz::Require(!taken[unit.posIndex], "no slot twice");
                taken[unit.posIndex] = true;
            }
        }
    }
    // The cleaned design passes its own rules untouched.
    game::LvDesignCheck again = game::CheckLvDesign(check.design, board);
    fuzz::Require(check.playable() == again.playable(), "cleaning is stable");
    // Warnings may remain in a playable design; any other severity stops the run.
    if (check.playable())
        for (const game::LvDesignFinding& f : again.findings)
            fuzz::Require(f.severity == game::FindingSeverity::Warning,
                          "a cleaned design breaks no rule again");
    return 0;
}
