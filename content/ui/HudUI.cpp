// Layout of the HUD for a 1080x1920 portrait canvas: level, coins and the progress strip on top,
// the icon column on the left, the buy buttons and Fight at the bottom, the notice in the middle.
#include "content/ui/HudUI.h"

#include <cmath>

#include "content/ui/CoinFlight.h"
#include "content/ui/ResultUI.h"
#include "content/ui/SafeArea.h"
#include "engine/anim/Animation.h"
#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/ProgressItem.h"
#include "game/ui/UIController.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vector2;
using game::UIController;
using namespace ui;

const Vector2 kTopLeft{0, 1};
const Vector2 kTop{0.5f, 1};
const Vector2 kTopRight{1, 1};
const Vector2 kCentre{0.5f, 0.5f};
const Vector2 kBottom{0.5f, 0};
const Vector2 kLeft{0, 0.5f};
const Vector2 kRight{1, 0.5f};

// Calls a HUD method if the HUD is there (a button may outlive it during teardown).
std::function<void()> Hud(void (UIController::*method)()) {
    return [method] {
        if (UIController::instance) (UIController::instance->*method)();
    };
}

// The bottom row, clear of the banner band: a buy button each side of Fight.
constexpr float kRowY = 322;
constexpr float kRowHeight = 170;
constexpr float kFightWidth = 380;
constexpr float kBuyWidth = 320;
constexpr float kBuyX = (kFightWidth + kBuyWidth) / 2 + 16;

// A buy button: the family's icon on the left, the price (or "FREE" for an ad) on the right.
GameObject* BuyButton(const std::string& name, GameObject* parent, float x, bool ads, bool dino,
                      void (UIController::*method)(), engine::Text** price) {
    GameObject* b =
        ButtonNode(name, parent, kBottom, {x, kRowY}, {kBuyWidth, kRowHeight},
                   ads ? "button_purple" : "button_green",
                   std::string("UIController.") +
                       (ads ? (dino ? "OnClickSpawnDinoAds" : "OnClickSpawnCharacterAds")
                            : (dino ? "OnClickSpawnDinoCoin" : "OnClickSpawnCharacterCoin")),
                   Hud(method));
    ImageNode("icon", b, kLeft, {10, 4}, {112, 112}, dino ? "icon_dino" : "icon_warrior");
    TextNode("family", b, kTop, {58, -14}, {196, 50}, 36, dino ? "DINO" : "WARRIOR");
    if (ads) {
        ImageNode("iconAd", b, kBottom, {14, 22}, {54, 54}, "icon_ad");
        TextNode("free", b, kBottom, {94, 16}, {110, 68}, 48, "FREE");
    } else {
        ImageNode("iconCoin", b, kBottom, {4, 24}, {50, 50}, "icon_coin");
        *price = TextNode(name == "btnSpawnDinoCoin" ? "textDinoPrice" : "textCharPrice", b,
                          kBottom, {92, 16}, {130, 68}, 48, "");
    }
    return b;
}

void BuildProgressStrip(GameObject* hud, UIController* ui) {
    GameObject* strip = Node("progressStrip", hud, kTop, {0, -380}, {940, 90});
    for (int i = 0; i < 10; ++i) {
        GameObject* slot = Node("progressItem_" + std::to_string(i), strip, kLeft,
                                {22.f + 92.f * static_cast<float>(i), 0}, {80, 80});
        ImageNode("bg", slot, kCentre, {0, 0}, {80, 80}, "dot");
        auto* item = slot->AddComponent<game::ProgressItem>();
        item->image = ImageNode("fill", slot, kCentre, {0, 0}, {80, 80}, "dot_filled");
        item->battleIcon =
            &ImageNode("battle", slot, kCentre, {0, 0}, {56, 56}, "icon_battle")->gameObject();
        item->bossIcon =
            &ImageNode("boss", slot, kCentre, {0, 0}, {64, 64}, "icon_boss")->gameObject();
        ui->liProgressItem.push_back(item);
    }
}

void BuildIcons(GameObject* hud, UIController* ui) {
    GameObject* settings =
        ButtonNode("settingIcon", hud, kTopLeft, {30, -190}, {130, 130}, "icon_settings",
                   "UIController.ShowSettingUI", Hud(&UIController::ShowSettingUI));
    ui->settingIcon = &settings->transform();

    GameObject* card = ButtonNode("cardIcon", hud, kTopLeft, {24, -480}, {130, 130}, "icon_card",
                                  "UIController.ShowUICard", Hud(&UIController::ShowUICard));
    ui->cardIcon = &card->transform();
    // The attention pop of the card icon after a card dialog closes.
    auto* pop = card->AddComponent<engine::Animation>();
    pop->clips.push_back({.name = "Pop", .length = 0.5f, .sample = [](GameObject& o, float t) {
                              float s = 1 + 0.2f * engine::Mathf::Sin(3.14159265f * t / 0.5f);
                              o.transform().localScale = {s, s, 1};
                          }});
    ui->btnCardAnim = pop;

    GameObject* gift =
        ButtonNode("dailyGiftIcon", hud, kTopLeft, {24, -640}, {130, 130}, "icon_gift",
                   "UIController.ShowDailyGiftUI", Hud(&UIController::ShowDailyGiftUI));
    ui->dailyGiftIcon = &gift->transform();
    engine::Image* tag = ImageNode("tagDailyGift", gift, kTopRight, {6, 6}, {54, 54}, "dot");
    tag->color = {0.95f, 0.2f, 0.2f, 1};
    TextNode("mark", &tag->gameObject(), kCentre, {0, 0}, {54, 54}, 40, "!");
    ui->tagDailyGift = &tag->gameObject();
    ui->countDownDailyGift =
        TextNode("countDownDailyGift", hud, kTopLeft, {4, -800}, {160, 56}, 40, "");
}

// A banner in the middle that fades in and out when no advertisement can be shown; it never
// takes taps.
void BuildNotice(GameObject* hud, UIController* ui) {
    GameObject* notice = Node("animAdsNotAvailable", hud, kCentre, {0, 150}, {780, 130});
    notice->AddComponent<engine::Image>()->sprite = "panel_dark";
    auto* group = notice->AddComponent<engine::CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    group->interactable = false;
    TextNode("text", notice, kCentre, {0, 0}, {740, 100}, 50, "No advertisement available");
    auto* anim = notice->AddComponent<engine::Animation>();
    anim->clips.push_back({.name = "Show", .length = 2, .sample = [](GameObject& o, float t) {
                               auto* g = o.GetComponent<engine::CanvasGroup>();
                               if (!g) return;
                               g->alpha = t < 0.2f ? t / 0.2f : t > 1.6f ? (2 - t) / 0.4f : 1;
                           }});
    ui->animAdsNotAvailable = anim;
}

}  // namespace

bool IsHudNode(const std::string& name) {
    for (const char* own :
         {"textLevel", "coinBox", "progressStrip", "settingIcon", "cardIcon", "dailyGiftIcon",
          "countDownDailyGift", "uiPrepare", "uiResult", "animAdsNotAvailable", "coinFlight"})
        if (name == own) return true;
    return false;
}

GameObject* BuildHudUI(GameObject* parent) {
    GameObject* hud = ui::StretchedNode("HUD", parent);
    ui::UseExpandingCanvas(hud->AddComponent<engine::Canvas>());
    auto* ui = hud->AddComponent<UIController>();

    // Level in the middle, coins on the right: narrow enough to leave room for each other.
    ui->lv = TextNode("textLevel", hud, kTop, {0, -210}, {380, 100}, 76, "LEVEL 1", "title");
    GameObject* coinBox = Node("coinBox", hud, kTopRight, {-24, -200}, {300, 100});
    coinBox->AddComponent<engine::Image>()->sprite = "panel_dark";
    ImageNode("iconCoin", coinBox, kLeft, {12, 0}, {76, 76}, "icon_coin");
    ui->textCoin = TextNode("textCoin", coinBox, kRight, {-16, 0}, {190, 84}, 56, "0");

    BuildProgressStrip(hud, ui);
    BuildIcons(hud, ui);

    GameObject* prepare = ui::StretchedNode("uiPrepare", hud);
    ui->uiPrepare = prepare;
    GameObject* fight =
        ButtonNode("btnFight", prepare, kBottom, {0, kRowY}, {kFightWidth, kRowHeight},
                   "button_orange", "UIController.OnClickFight", Hud(&UIController::OnClickFight));
    ImageNode("icon", fight, kLeft, {18, 0}, {84, 84}, "icon_battle");
    TextNode("textFight", fight, kCentre, {42, 0}, {270, 120}, 76, "FIGHT", "title");
    ui->btnSpawnDinoCoin = BuyButton("btnSpawnDinoCoin", prepare, -kBuyX, false, true,
                                     &UIController::OnClickSpawnDinoCoin, &ui->textDinoPrice);
    ui->btnSpawnDinoAds = BuyButton("btnSpawnDinoAds", prepare, -kBuyX, true, true,
                                    &UIController::OnClickSpawnDinoAds, nullptr);
    ui->btnSpawnCharCoin = BuyButton("btnSpawnCharCoin", prepare, kBuyX, false, false,
                                     &UIController::OnClickSpawnCharacterCoin, &ui->textCharPrice);
    ui->btnSpawnCharAds = BuyButton("btnSpawnCharAds", prepare, kBuyX, true, false,
                                    &UIController::OnClickSpawnCharacterAds, nullptr);
    // Until the first refresh only the coin buttons would show; start with none.
    for (GameObject* b : {ui->btnSpawnDinoAds, ui->btnSpawnCharAds}) b->SetActive(false);

    ui->uiResult = BuildResultUI(hud);
    AddCoinFlight(hud);  // over the result screen, which the coins leave
    // Last, so it draws above the result screen and above the daily gift, which takes its place.
    BuildNotice(hud, ui);
    return hud;
}

}  // namespace content
