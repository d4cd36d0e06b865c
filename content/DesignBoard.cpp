/*
 * Fills the level design's shared board with slot and level counts and two callbacks, one asking
 * for templates and one reading card stats. Unwiring clears the callbacks but leaves the counts.
 */
#include "content/DesignBoard.h"

#include <memory>

#include "content/BoardLayout.h"
#include "content/ContentData.h"
#include "engine/resources/ResourceStore.h"
#include "game/data/LvDesignRules.h"
#include "game/data/Util.h"

namespace content {

void WireLevelDesignBoard() {
    game::LvDesignBoard& board = game::GameBoard();
    board.allySlots = board.enemySlots = kSlotsPerSide;
    board.unitLevels = kUnitLevels;
    board.hasTemplate = [](const std::string& name) {
        return engine::Resources::HasTemplate(name);
    };
    // The same card tables the loading scene hands the game.
    auto cards =
        std::make_shared<CardTables>(LoadCardTables(engine::Resources::LoadText("Data/cards")));
    // The lambda shares ownership of the tables, which keeps them alive after this function
    // returns; later changes to the cards file need a new wiring.
    board.unitStats = [cards](const game::BObjData& unit, double& hp, double& atk) {
        bool dino = game::Util::ConvertCharacterType(unit.type) == game::CharacterType::DINOSAUR;
        const std::vector<game::Card>& list = dino ? cards->liDinoCard : cards->liCharCard;
        // Level n sits at index n - 1; a level outside the list returns false and leaves hp and
        // atk untouched.
        if (unit.lv < 1 || unit.lv > static_cast<int>(list.size())) return false;
        hp = list[unit.lv - 1].hp;
        atk = list[unit.lv - 1].atk;
        return true;
    };
}

void UnwireLevelDesignBoard() {
    game::LvDesignBoard& board = game::GameBoard();
    board.hasTemplate = nullptr;
    board.unitStats = nullptr;
}

}  // namespace content
