// A scripted player for the headless driver, shared by the `autoplay` command and the designer
// tools' simulator. Each level: close the dialogs the level start opened, answer the tutorial's
// presses, buy and merge units the way its model does, fight, then take the result screen's
// bonus when a rewarded video is there or decline it. It presses the same buttons as `click`
// and moves units through the same board input as `drag`.
//
//   app::Autoplayer player(driver, app, app::PlayerModel::Sensible, 3);  // 3: the style's seed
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

// How one player of a model goes about it. Players of one kind still differ: in the family
// they favour, in which pair they merge first, in whether they line their dinosaurs up at the
// front. None of it changes what the model is.
struct PlayerStyle {
    bool favoursDino = true;        // buys this family when the two prices are close
    float closePrices = 0;          // close: the favoured price is at most this share above
    bool highestPairFirst = false;  // merges its strongest equal pair first, else its weakest
    bool dinosForward = false;      // moves dinosaurs into the front row before a fight
};

// A style drawn from a seed, the same for the same seed; seeds near each other differ.
// `losses` draws the style a player turns to after losing that many battles: one who lost
// tries another way.
PlayerStyle StyleForSeed(unsigned seed, int losses = 0);

// One try of one level: the saved level index it was played at, the outcome, how long the
// battle took in game seconds, and the saved coin balance once the result screen was left;
// the coins the result screen paid, and the two buy prices when the level started.
struct LevelPlay {
    int level = 0;
    bool won = false;
    double battleSeconds = 0;
    double coins = 0;
    double earned = 0;
    double dinoPrice = 0, charPrice = 0;
};

class Autoplayer {
public:
    // `styleSeed` picks the player's style (StyleForSeed); a lost battle changes it. `losses`
    // are the battles this player lost before (a game carried on from a saved one).
    Autoplayer(HeadlessDriver& driver, App& app, PlayerModel model, unsigned styleSeed = 1,
               int losses = 0);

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
    std::string WatchForUnit(bool& got);
    bool PicksDino(float dinoPrice, float charPrice) const;
    std::string Merge(bool& merged);
    std::string BringDinosForward();
    std::string Prepare();
    std::string Fight(LevelPlay& out);
    std::string LeaveResult();

    HeadlessDriver& driver_;
    App& app_;
    PlayerModel model_;
    unsigned styleSeed_;
    int losses_ = 0;
    int videosLeft_ = 0;  // videos for a unit the player will still watch this level
    PlayerStyle style_;
    float reserve_ = 0;  // coins the cautious player keeps this level
};

}  // namespace app
