// A scripted player for the headless driver, shared by the `autoplay` command and the designer
// tools' simulator. Each level: close the dialogs the level start opened, answer the tutorial's
// presses, buy and merge units the way its model does, fight, then take the result screen's
// bonus when a rewarded video is there or decline it. It presses the same buttons as `click`
// and moves units through the same board input as `drag`.
//
//   app::Autoplayer player(driver, app, app::PlayerModel::Sensible);
//   app::LevelPlay play;
//   if (std::string err = player.PlayLevel(play); !err.empty()) ...
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/HeadlessDriver.h"

namespace app {

// How the player spends coins and uses the board.
enum class PlayerModel {
    Sensible,    // buys the cheaper family while coins and free slots allow, merges every pair
    NeverMerge,  // buys like the sensible player but never merges
    Cautious,    // merges, but buys only while half the coins it started the level with remain
};

std::optional<PlayerModel> ParsePlayerModel(const std::string& name);
const char* PlayerModelName(PlayerModel model);  // "sensible", "nomerge", "cautious"
std::vector<PlayerModel> AllPlayerModels();

// One try of one level: the saved level index it was played at, the outcome, how long the
// battle took in game seconds, and the saved coin balance once the result screen was left.
struct LevelPlay {
    int level = 0;
    bool won = false;
    double battleSeconds = 0;
    double coins = 0;
};

class Autoplayer {
public:
    Autoplayer(HeadlessDriver& driver, App& app, PlayerModel model);

    // Plays the level being prepared once, through to the next level's preparation. Returns an
    // error message (naming the level), empty on success.
    std::string PlayLevel(LevelPlay& out);

private:
    double Now() const;
    std::string CloseAds();
    void Tap();
    void AnswerTutorial();
    std::string CloseDialogs();
    std::string Buy(bool& bought);
    std::string Merge(bool& merged);
    std::string Prepare();
    std::string Fight(LevelPlay& out);
    std::string LeaveResult();

    HeadlessDriver& driver_;
    App& app_;
    PlayerModel model_;
    float reserve_ = 0;  // coins the cautious player keeps this level
};

}  // namespace app
