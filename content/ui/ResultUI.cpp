// Layout of the result screen: a blocker over the board, a panel with the title, the payout and
// the dial, the claim button on the panel and the no-thanks button below it.
#include "content/ui/ResultUI.h"

#include <cmath>
#include <string>

#include "content/ui/HudUI.h"
#include "content/ui/SafeArea.h"
#include "content/ui/UiBuild.h"
#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/UIResult.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vector2;
using namespace ui;

// Node uses each of these as both anchor and pivot, so an offset runs from the matching edge: kTop
// with y -40 hangs a node 40 units below its parent's top.
const Vector2 kTop{0.5f, 1};
const Vector2 kCentre{0.5f, 0.5f};
const Vector2 kBottom{0.5f, 0};
const Vector2 kLeft{0, 0.5f};
const Vector2 kRight{1, 0.5f};

// Canvas units. The dial's box is twice this, 560 square, and the labels and the arrow take their
// distance from the centre from it.
constexpr float kDialRadius = 280;

// Wraps a UIResult method as a button handler. The lambda keeps a Ref instead of the bare pointer
// and looks it up at each tap, so a tap does nothing once the Ref gives null.
std::function<void()> Screen(void (game::UIResult::*method)(), game::UIResult* screen) {
    engine::Ref<game::UIResult> ref(screen);
    return [method, ref] {
        if (game::UIResult* s = ref.get()) (s->*method)();
    };
}

// Returns the header node, so switching that one object shows or hides the icon and the text with
// it. The text box is moved 50 to the right for the icon: in the 760 wide header the icon spans 30
// to 150 and the text 160 to 700.
GameObject* Title(const std::string& name, GameObject* panel, const std::string& text,
                  engine::Color tint, const std::string& icon) {
    engine::Image* header = ImageNode(name, panel, kTop, {0, -40}, {760, 170}, "panel_header");
    header->color = tint;
    ImageNode("icon", &header->gameObject(), kLeft, {30, 0}, {120, 120}, icon);
    TextNode("text", &header->gameObject(), kCentre, {50, 0}, {540, 130}, 90, text, "title");
    return &header->gameObject();
}

// The dial: one tinted sector per entry, turned to its centre, with its multiplier.
void BuildDial(GameObject* dial) {
    // Two tints taken in turn need an even number of sectors; with an odd number the last and the
    // first, which are neighbours on the dial, would share a colour.
    const engine::Color tints[] = {{0.98f, 0.75f, 0.2f, 1}, {0.35f, 0.7f, 0.95f, 1}};
    int i = 0;
    for (const game::XBonus& sector : ResultDialSectors()) {
        engine::Image* part = ImageNode("sector_" + std::to_string(i), dial, kCentre, {0, 0},
                                        {2 * kDialRadius, 2 * kDialRadius}, "dial_sector");
        part->color = tints[i % 2];
        part->transform().SetLocalEulerAngles({0, 0, static_cast<float>(sector.degree)});
        // Degrees become radians for Sin and Cos. The first sector's -23 puts its label at about
        // (74, 175), right of the top, so falling degrees run clockwise. The label hangs on the
        // dial and not on the turned sector, which keeps its digits upright.
        float a = static_cast<float>(sector.degree) * 3.14159265f / 180;
        // A z turn of `a` carries "up" to (-sin a, cos a).
        Vector2 at{-engine::Mathf::Sin(a) * kDialRadius * 0.68f,
                   engine::Mathf::Cos(a) * kDialRadius * 0.68f};
        TextNode("x_" + std::to_string(i), dial, kCentre, at, {130, 80}, 56,
                 "x" + std::to_string(sector.x));
        ++i;
    }
}

}  // namespace

// Each entry is the centre angle, then the multiplier. The drawn dial and the list given to
// UIResult both come from here, so what the arrow points at and what is paid agree as long as
// neither gets a list of its own. The static is built on the first call, and the reference stays
// valid afterwards.
const std::vector<game::XBonus>& ResultDialSectors() {
    static const std::vector<game::XBonus> sectors = {{-23, 2},  {-68, 3},  {-113, 5}, {-158, 3},
                                                      {-203, 2}, {-248, 4}, {-293, 3}, {-338, 2}};
    return sectors;
}

game::UIResult* BuildResultUI(GameObject* hud) {
    GameObject* root = ui::StretchedNode("uiResult", hud);
    ui::MakeInertWhileShrinking(root);
    // Full screen and a raycast target: taps stop here instead of reaching the HUD below.
    GameObject* blocker = ui::BackdropNode("blocker", root);
    blocker->AddComponent<engine::Image>()->sprite = "blocker";
    // From here on `ui` is also this pointer. `ui::` below still finds the namespace, because C++
    // ignores variables when it looks up a name before `::`.
    auto* ui = root->AddComponent<game::UIResult>();

    // The panel and the no-thanks button below it, fitted together between the banner bands.
    GameObject* frame = Node("frame", root, kCentre, {0, 0}, {940, 1460});
    // The 1460 height is the 1320 panel, a gap of 20 and the 120 button. With a safe area of
    // 1080x1920 the space between the bands is 1438 high, so the frame is scaled by 1438 / 1460,
    // about 0.98. The fit works on the frame and leaves the root's scale to whatever animates the
    // screen.
    frame->AddComponent<ui::FitBetweenBands>();
    GameObject* panel = Node("panel", frame, kTop, {0, 0}, {940, 1320});
    panel->AddComponent<engine::Image>()->sprite = "panel";
    // Both titles get the same rectangle and would cover each other if shown together.
    ui->victoryTitle = Title("victoryTitle", panel, "VICTORY", {1, 1, 1, 1}, "icon_trophy");
    ui->defeatTitle = Title("defeatTitle", panel, "DEFEAT", {0.9f, 0.45f, 0.45f, 1}, "icon_boss");

    GameObject* earn = Node("earn", panel, kTop, {0, -250}, {560, 110});
    ImageNode("iconCoin", earn, kLeft, {0, 0}, {96, 96}, "icon_coin");
    ui->textCoinEarn = TextNode("textCoinEarn", earn, kRight, {0, 0}, {440, 110}, 90, "0");
    auto* burst = Node("efxCollectCoin", earn, kCentre, {0, 0}, {10, 10})
                      ->AddComponent<engine::ParticleSystem>();
    // A single burst with no steady emission, which waits until it is played through
    // efxCollectCoin. maxParticles equals the burst's count, so a larger burst needs both numbers
    // raised.
    burst->loop = false;
    burst->playOnAwake = false;
    burst->duration = 1;
    burst->rateOverTime = 0;
    burst->bursts = {{.time = 0, .count = 40}};
    burst->startLifetime = {0.6f, 1.0f};
    burst->startSpeed = {300, 600};
    burst->startSize = {30, 50};
    burst->startColor = {1, 0.85f, 0.2f, 1};
    burst->maxParticles = 40;
    ui->efxCollectCoin = burst;
    ui->textLvComplete = TextNode("textLvComplete", panel, kTop, {0, -370}, {800, 70}, 48,
                                  "Level Completed Bonus x");

    GameObject* dial = Node("dial", panel, kTop, {0, -470}, {2 * kDialRadius, 2 * kDialRadius});
    dial->AddComponent<engine::Image>()->sprite = "dial";
    BuildDial(dial);
    // A node without size at the dial's centre: turning it swings the arrow round the rim. The
    // arrow's centre lies 240 up and it is 130 high, so it reaches from 175 to 305, a little past
    // the radius of 280.
    GameObject* hook = Node("arrowHook", dial, kCentre, {0, 0}, {0, 0});
    ImageNode("arrow", hook, kCentre, {0, kDialRadius - 40}, {90, 130}, "arrow");
    ui->arrowHook = &hook->transform();
    ui->liXBonus = ResultDialSectors();

    GameObject* claim =
        ButtonNode("btnClaim", panel, kBottom, {0, 60}, {620, 180}, "button_green",
                   "UIResult.OnClickClaim", Screen(&game::UIResult::OnClickClaim, ui));
    ImageNode("iconAd", claim, kLeft, {24, 0}, {96, 96}, "icon_ad");
    TextNode("text", claim, kTop, {40, -16}, {420, 70}, 56, "CLAIM", "title");
    ImageNode("iconCoin", claim, kBottom, {-40, 20}, {60, 60}, "icon_coin");
    ui->textCoinClaim = TextNode("textCoinClaim", claim, kBottom, {90, 14}, {200, 72}, 56, "0");
    ui->btnClaim = claim;

    // One object serves as both the popping no-thanks button and the one hidden at a claim.
    GameObject* noThanks =
        ButtonNode("btnNoThank", frame, kBottom, {0, 0}, {460, 120}, "button_gray",
                   "UIResult.OnClickNoThank", Screen(&game::UIResult::OnClickNoThank, ui));
    TextNode("text", noThanks, kCentre, {0, 0}, {420, 90}, 50, "NO, THANKS");
    ui->btnNoThank = &noThanks->transform();
    ui->btnNoThanks = noThanks;

    root->SetActive(false);
    return ui;
}

}  // namespace content
