// Layout of the daily-gift dialog and its tiles.
#include "content/ui/DailyGiftUI.h"

#include <string>

#include "content/ui/CardDialogs.h"
#include "content/ui/SafeArea.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/GameDefine.h"
#include "game/ui/DailyGift.h"
#include "game/ui/DailyGiftItem.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using namespace ui;

// What each day's tile pictures: the units the gift places.
struct TileReward {
    const char* icon;
    int lv;
    // BuildTile tests only for 2, which pictures a dino and a warrior side by side; any other
    // value draws the single unit named by icon.
    int count;
};
// Indexed by zero-based day, so the entries must stay in day order and number seven. The last has
// count 2, so its icon goes unread and both pictures use level 7.
constexpr TileReward kRewards[7] = {
    {"icon_dino", 1, 1}, {"icon_warrior", 2, 1}, {"icon_dino", 4, 1}, {"icon_warrior", 5, 1},
    {"icon_dino", 5, 1}, {"icon_warrior", 6, 1}, {"icon_dino", 7, 2},
};

// The unit itself, drawn from its model, with its level under it.
GameObject* RewardPicture(GameObject* tile, const char* icon, int lv, Vector2 at) {
    // Compares the text, not the pointers. Anything other than "icon_dino" counts as a warrior:
    // "icon_warrior" at level 2 gives the sprite "unit_char_2".
    bool dino = std::string(icon) == "icon_dino";
    GameObject* pic = Node(std::string("reward_") + icon, tile, {0.5f, 0.5f}, at, {170, 170});
    AddImage(pic, (dino ? "unit_dino_" : "unit_char_") + std::to_string(lv));
    AddText(Node("lv", pic, {0.5f, 0}, {0, -66}, {160, 56}), "Lv " + std::to_string(lv), 42);
    return pic;
}

// Children are added from back to front: the two backgrounds, the reward, the claimed veil, then
// the tick and labels. Moving the veil later would dim the tick and text along with the reward.
// The day is zero-based and must be 0 to 6, since it indexes kRewards; day 0 is labelled "DAY 1".
game::DailyGiftItem* BuildTile(GameObject* panel, int day, Vector2 at, Vector2 size) {
    GameObject* tile = Node("day" + std::to_string(day + 1), panel, {0.5f, 0.5f}, at, size);
    auto* item = tile->AddComponent<game::DailyGiftItem>();
    item->bgDisable = StretchedNode("bgDisable", tile);
    AddImage(item->bgDisable, "panel_dark");
    item->bgActive = StretchedNode("bgActive", tile);
    AddImage(item->bgActive, "button_orange");

    const TileReward& r = kRewards[day];
    // The pair needs the wide tile: centres 220 apart and pictures 170 wide span 390, more than a
    // small tile's 280.
    if (r.count == 2) {
        RewardPicture(tile, "icon_dino", r.lv, {-110, -10});
        RewardPicture(tile, "icon_warrior", r.lv, {110, -10});
    } else {
        RewardPicture(tile, r.icon, r.lv, {0, -10});
    }

    item->bgClaimed = StretchedNode("bgClaimed", tile);
    // Rounded as the tile is, so no square corner shows past it.
    AddImage(item->bgClaimed, "panel_dark")->color = {0.1f, 0.1f, 0.15f, 0.5f};
    item->tick = Node("tick", tile, {0.5f, 0.5f}, {0, -10}, {130, 130});
    AddImage(item->tick, "icon_check");
    item->textDay = Node("textDay", tile, {0.5f, 1}, {0, -15}, {size.x - 20, 64});
    AddText(item->textDay, "DAY " + std::to_string(day + 1), 48);
    // Shares its box with textDay, so the two would overprint each other if both were active.
    item->textToday = Node("textToday", tile, {0.5f, 1}, {0, -15}, {size.x - 20, 64});
    AddText(item->textToday, "TODAY", 48);
    // Comes after the item's nodes are assigned, so that the item has them when its state is first
    // set.
    item->Disable();
    return item;
}

GameObject* BuildDailyGift(Transform* parent) {
    GameObject* root = DialogRoot("DailyGift", parent ? &parent->gameObject() : nullptr);
    // Where the fly-in starts: below its resting place.
    root->GetComponent<engine::RectTransform>()->anchoredPosition = {0, -500};
    auto* gift = root->AddComponent<game::DailyGift>();
    // The button handlers capture this reference and test it before each call, so a tap does
    // nothing once it no longer holds the dialog.
    engine::Ref<game::DailyGift> self(gift);
    AddImage(BackdropNode("blocker", root), "blocker", true);

    GameObject* panel = Node("panel", root, {0.5f, 0.5f}, {0, 0}, {980, 1500});
    AddImage(panel, "panel", true);
    panel->AddComponent<FitBetweenBands>();
    GameObject* header = Node("header", panel, {0.5f, 1}, {0, 0}, {980, 160});
    AddImage(header, "panel_header");
    AddText(Node("title", header, {0.5f, 0.5f}, {0, 0}, {660, 120}), "DAILY GIFT", 84, "title");
    AddButton(Node("btnClose", panel, {1, 1}, {-20, -20}, {120, 120}), "close",
              "DailyGift.OnClickClose", [self] {
                  if (self) self->OnClickClose();
              });

    for (int day = 0; day < 6; ++day) {
        // The remainder picks the column and the first three days take the upper row: day 4 gives
        // 4 % 3 - 1 = 0, so it sits at (0, 40). Tiles 280 wide at a step of 300 leave gaps of 20.
        float x = static_cast<float>(day % 3 - 1) * 300;
        float y = day < 3 ? 400.f : 40.f;
        gift->liItem.push_back(BuildTile(panel, day, {x, y}, {280, 330}));
    }
    // Pushed last so that an index in liItem equals the zero-based day. Its width of 880 spans the
    // three columns above: 3 * 280 plus two gaps of 20.
    gift->liItem.push_back(BuildTile(panel, 6, {0, -310}, {880, 310}));

    gift->btnClaim = Node("btnClaim", panel, {0.5f, 0}, {-230, 60}, {420, 150});
    AddButton(gift->btnClaim, "button_green", "DailyGift.OnClickClaim", [self] {
        if (self) self->OnClickClaim();
    });
    AddText(Node("text", gift->btnClaim, {0.5f, 0.5f}, {0, 0}, {380, 110}), "CLAIM", 60);

    gift->btnClaimX2 = Node("btnClaimX2", panel, {0.5f, 0}, {230, 60}, {420, 150});
    AddButton(gift->btnClaimX2, "button_purple", "DailyGift.OnClickClaimX2", [self] {
        if (self) self->OnClickClaimX2();
    });
    AddImage(Node("iconAd", gift->btnClaimX2, {0, 0.5f}, {20, 0}, {90, 90}), "icon_ad");
    // Shifted right by 55, so the 300-wide box starts 115 from the button's left edge and leaves
    // that side to the ad icon.
    AddText(Node("text", gift->btnClaimX2, {0.5f, 0.5f}, {55, 0}, {300, 110}), "CLAIM X2", 54);
    return root;
}

}  // namespace

void RegisterDailyGiftUI(engine::ResourceStore& store) {
    store.RegisterTemplate(game::GameDefine::prefabPath + game::GameDefine::dailyGiftUI,
                           BuildDailyGift);
}

}  // namespace content
