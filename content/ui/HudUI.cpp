// Layout of the HUD for a 1080x1920 portrait canvas: level, coins and the progress strip on top,
// the icon column on the left, the buy buttons and Fight at the bottom, the notice in the middle.
#include "content/ui/HudUI.h"

#include <cmath>

#include "content/ui/ResultUI.h"
#include "engine/anim/Animation.h"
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

// A buy button: the family's icon on the left, the price (or "FREE" for an ad) on the right.
GameObject* BuyButton(const std::string& name, GameObject* parent, float x, bool ads, bool dino,
                      void (UIController::*method)(), engine::Text** price) {
    GameObject* b = ButtonNode(
        name, parent, kBottom, {x, 180}, {440, 170}, ads ? "button_purple" : "button_green",
        std::string("UIController.") +
            (ads ? (dino ? "OnClickSpawnDinoAds" : "OnClickSpawnCharacterAds")
                 : (dino ? "OnClickSpawnDinoCoin" : "OnClickSpawnCharacterCoin")),
        Hud(method));
    ImageNode("icon", b, kLeft, {20, 0}, {130, 130}, dino ? "icon_dino" : "icon_warrior");
    TextNode("family", b, kTop, {70, -12}, {270, 56}, 40, dino ? "DINO" : "WARRIOR");
    if (ads) {
        ImageNode("iconAd", b, kBottom, {10, 18}, {64, 64}, "icon_ad");
        TextNode("free", b, kBottom, {110, 14}, {150, 72}, 52, "FREE");
    } else {
        ImageNode("iconCoin", b, kBottom, {0, 20}, {60, 60}, "icon_coin");
        *price = TextNode(name == "btnSpawnDinoCoin" ? "textDinoPrice" : "textCharPrice", b,
                          kBottom, {120, 14}, {190, 72}, 56, "");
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

    GameObject* card = ButtonNode("cardIcon", hud, kTopLeft, {30, -480}, {150, 150}, "icon_card",
                                  "UIController.ShowUICard", Hud(&UIController::ShowUICard));
    ui->cardIcon = &card->transform();
    // The attention pop of the card icon after a card dialog closes.
    auto* pop = card->AddComponent<engine::Animation>();
    pop->clips.push_back({.name = "Pop", .length = 0.5f, .sample = [](GameObject& o, float t) {
                              float s = 1 + 0.2f * std::sin(3.14159265f * t / 0.5f);
                              o.transform().localScale = {s, s, 1};
                          }});
    ui->btnCardAnim = pop;

    GameObject* gift =
        ButtonNode("dailyGiftIcon", hud, kTopLeft, {30, -660}, {150, 150}, "icon_gift",
                   "UIController.ShowDailyGiftUI", Hud(&UIController::ShowDailyGiftUI));
    ui->dailyGiftIcon = &gift->transform();
    engine::Image* tag = ImageNode("tagDailyGift", gift, kTopRight, {6, 6}, {54, 54}, "dot");
    tag->color = {0.95f, 0.2f, 0.2f, 1};
    TextNode("mark", &tag->gameObject(), kCentre, {0, 0}, {54, 54}, 40, "!");
    ui->tagDailyGift = &tag->gameObject();
    ui->countDownDailyGift =
        TextNode("countDownDailyGift", hud, kTopLeft, {10, -815}, {250, 56}, 40, "");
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
          "countDownDailyGift", "uiPrepare", "uiResult", "animAdsNotAvailable"})
        if (name == own) return true;
    return false;
}

GameObject* BuildHudUI(GameObject* parent) {
    GameObject* hud = GameObject::Create("HUD", parent ? &parent->transform() : nullptr);
    hud->AddComponent<engine::RectTransform>()->Stretch();
    hud->AddComponent<engine::Canvas>();
    auto* ui = hud->AddComponent<UIController>();

    ui->lv = TextNode("textLevel", hud, kTop, {0, -210}, {520, 100}, 76, "LEVEL 1", "title");
    GameObject* coinBox = Node("coinBox", hud, kTopRight, {-30, -200}, {330, 100});
    coinBox->AddComponent<engine::Image>()->sprite = "panel_dark";
    ImageNode("iconCoin", coinBox, kLeft, {12, 0}, {76, 76}, "icon_coin");
    ui->textCoin = TextNode("textCoin", coinBox, kRight, {-16, 0}, {220, 84}, 56, "0");

    BuildProgressStrip(hud, ui);
    BuildIcons(hud, ui);

    GameObject* prepare = GameObject::Create("uiPrepare", &hud->transform());
    prepare->AddComponent<engine::RectTransform>()->Stretch();
    ui->uiPrepare = prepare;
    GameObject* fight =
        ButtonNode("btnFight", prepare, kBottom, {0, 390}, {480, 170}, "button_orange",
                   "UIController.OnClickFight", Hud(&UIController::OnClickFight));
    ImageNode("icon", fight, kLeft, {30, 0}, {100, 100}, "icon_battle");
    TextNode("textFight", fight, kCentre, {40, 0}, {320, 120}, 80, "FIGHT", "title");
    ui->btnSpawnDinoCoin = BuyButton("btnSpawnDinoCoin", prepare, -260, false, true,
                                     &UIController::OnClickSpawnDinoCoin, &ui->textDinoPrice);
    ui->btnSpawnDinoAds = BuyButton("btnSpawnDinoAds", prepare, -260, true, true,
                                    &UIController::OnClickSpawnDinoAds, nullptr);
    ui->btnSpawnCharCoin = BuyButton("btnSpawnCharCoin", prepare, 260, false, false,
                                     &UIController::OnClickSpawnCharacterCoin, &ui->textCharPrice);
    ui->btnSpawnCharAds = BuyButton("btnSpawnCharAds", prepare, 260, true, false,
                                    &UIController::OnClickSpawnCharacterAds, nullptr);
    // Until the first refresh only the coin buttons would show; start with none.
    for (GameObject* b : {ui->btnSpawnDinoAds, ui->btnSpawnCharAds}) b->SetActive(false);

    ui->uiResult = BuildResultUI(hud);
    // Last, so it draws above the result screen and above the daily gift, which takes its place.
    BuildNotice(hud, ui);
    return hud;
}

}  // namespace content
