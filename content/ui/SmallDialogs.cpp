// Layout of the settings, rating and consent dialogs. Each root covers the canvas (a dark
// blocker stops taps reaching the board) and holds a centred panel; the dialog components scale
// and move the root.
#include "content/ui/SmallDialogs.h"
#include "content/ui/SafeArea.h"

#include "content/ui/UiBuild.h"

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/GameDefine.h"
#include "game/ui/CountDownDontTouch.h"
#include "game/ui/InAppReviewManager.h"
#include "game/ui/RateUI.h"
#include "game/ui/RequestDataUI.h"
#include "game/ui/SettingUI.h"
#include "game/ui/UIController.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;

const Vector2 kCentre{0.5f, 0.5f};
const Vector2 kTop{0.5f, 1};
const Vector2 kBottom{0.5f, 0};

using ui::ButtonNode;
using ui::Node;
using ui::TextNode;

// The canvas-wide root with its blocker, and the panel with its header and title.
struct Frame {
    // Carries the dialog component and is what the builders return; it starts at scale zero.
    GameObject* root;
    // Parent of the dialog's own content, so that the fit between the bands scales all of it
    // together.
    GameObject* panel;
};

// Builds what the three dialogs share. The blocker is made before the panel, so it lies behind it.
// A null parent is allowed and gives a root without one.
Frame DialogFrame(const std::string& name, Transform* parent, Vector2 panelSize,
                  const std::string& title) {
    GameObject* root = ui::DialogRoot(name, parent ? &parent->gameObject() : nullptr);
    GameObject* blocker = ui::BackdropNode("blocker", root);
    ui::AddImage(blocker, "blocker", true);
    GameObject* panel = Node("panel", root, kCentre, {0, 0}, panelSize);
    ui::AddImage(panel, "panel", true);
    // The fit sits on the panel because the root's scale belongs to the opening and closing
    // animation. On the root, it would take every animated step for a foreign change and set its
    // own scale again.
    panel->AddComponent<ui::FitBetweenBands>();
    // The centred title leaves 160 units free on each side, and the close button takes 145 from
    // the right edge, its 130 width and the inset of 15. A wider title box would run under the
    // button.
    GameObject* header = Node("header", panel, kTop, {0, 0}, {panelSize.x, 160});
    ui::AddImage(header, "panel_header");
    // Narrow enough to stay clear of the close button in the corner.
    TextNode("textTitle", header, kCentre, {0, 0}, {panelSize.x - 320, 130}, 80, title, "title");
    return {root, panel};
}

// Pinned by its top right corner, over the header's end. It has to be added after DialogFrame has
// made the header, so that it is the later sibling and lies on top.
GameObject* CloseButton(GameObject* panel, const std::string& handlerName,
                        std::function<void()> handler) {
    return ButtonNode("btnClose", panel, {1, 1}, {-15, -15}, {130, 130}, "close", handlerName,
                      std::move(handler));
}

// The handlers capture the bare component pointer. The component sits on the root above the
// buttons, so keep both in one tree if the layout changes.
GameObject* BuildSettingUI(Transform* parent) {
    Frame f = DialogFrame("SettingUI", parent, {860, 700}, "SETTINGS");
    auto* ui = f.root->AddComponent<game::SettingUI>();

    GameObject* row = Node("soundRow", f.panel, kCentre, {0, -20}, {700, 200});
    TextNode("textSound", row, kCentre, {-210, 0}, {280, 100}, 60, "SOUND");
    GameObject* sw = ButtonNode("btnSound", row, kCentre, {150, 0}, {380, 170}, "button_gray",
                                "SettingUI.OnClickSwitchSound", [ui] { ui->OnClickSwitchSound(); });
    // Only the alpha goes to zero. The image itself stays, since it is the raycast target that
    // ButtonNode set up for the switch.
    sw->GetComponent<engine::Image>()->color = {1, 1, 1, 0};  // the states draw the switch

    // A switch: the knob sits at the end of its state, on to the right, off to the left.
    auto state = [sw](const char* name, const char* sprite, float knobX, const char* text) {
        // With knobX 110 the knob spans 45 to 175 of a half width of 190, and the label, centred
        // at -88, spans -188 to 12, so they never touch. A negative knobX mirrors both.
        GameObject* o = Node(name, sw, kCentre, {0, 0}, {380, 170});
        ui::AddImage(o, sprite);
        ui::AddImage(Node("knob", o, kCentre, {knobX, 6}, {130, 130}), "circle");
        TextNode("text", o, kCentre, {-knobX * 0.8f, 0}, {200, 110}, 64, text);
        return o;
    };
    // Both states are left active and lie on top of each other; nothing here reads the saved sound
    // setting. The component gets them through the two fields below.
    GameObject* on = state("soundOnState", "button_green", 110, "ON");
    GameObject* off = state("soundOffState", "button_gray", -110, "OFF");

    ui->soundOnState = on;
    ui->soundOffState = off;
    CloseButton(f.panel, "SettingUI.Close", [ui] { ui->Close(); });
    return f.root;
}

GameObject* BuildRateUI(Transform* parent) {
    Frame f = DialogFrame("rateUI", parent, {940, 860}, "RATE US");
    auto* ui = f.root->AddComponent<game::RateUI>();
    TextNode("textAsk", f.panel, kCentre, {0, 180}, {820, 110}, 52, "Do you enjoy the game?");

    GameObject* stars = Node("stars", f.panel, kCentre, {0, 10}, {850, 170});
    constexpr float kStar = 150, kGap = 25;
    for (int star = 1; star <= 5; ++star) {
        // Star 3 is the middle: stars 1 to 5 land at -350, -175, 0, 175 and 350. Five stars of 150
        // and four gaps of 25 fill the row's 850 exactly, so a change to either constant needs a
        // new row width.
        float x = (static_cast<float>(star) - 3) * (kStar + kGap);
        std::string name = "star_" + std::to_string(star);
        // Each button passes its own count; the driver matches the whole handler text.
        GameObject* b = ButtonNode(name, stars, kCentre, {x, 0}, {kStar, kStar}, "icon_star_empty",
                                   "RateUI.OnClickStar " + std::to_string(star),
                                   [ui, star] { ui->OnClickStar(star); });
        // The lit star covers the empty one and starts hidden, so lighting a star means activating
        // this node while the button beneath stays as it is.
        GameObject* lit = Node("lit", b, kCentre, {0, 0}, {kStar, kStar});
        ui::AddImage(lit, "icon_star");
        lit->SetActive(false);
        // Pushed in star order, so the list counts from 0 while the handler counts from 1: star 1
        // is liStar[0].
        ui->liStar.push_back(lit);
    }

    GameObject* submit = ButtonNode("btnSubmit", f.panel, kBottom, {0, 70}, {460, 150},
                                    "button_green", "RateUI.Submit", [ui] { ui->Submit(); });
    TextNode("text", submit, kCentre, {0, 0}, {420, 120}, 64, "SUBMIT");
    CloseButton(f.panel, "RateUI.Close", [ui] { ui->Close(); });
    return f.root;
}

GameObject* BuildRequestDataUI(Transform* parent) {
    Frame f = DialogFrame("RequestDataUI", parent, {940, 820}, "YOUR DATA");
    auto* ui = f.root->AddComponent<game::RequestDataUI>();
    // The question is broken into lines by hand, one node each. The boxes are 80 high and 80
    // apart, so a longer text needs its own split.
    TextNode("textAsk1", f.panel, kCentre, {0, 150}, {840, 80}, 52, "May we use your data");
    TextNode("textAsk2", f.panel, kCentre, {0, 70}, {840, 80}, 52, "to show you ads that");
    TextNode("textAsk3", f.panel, kCentre, {0, -10}, {840, 80}, 52, "suit you better?");

    // Yes spans -400 to -20 and No 20 to 400, which leaves 40 between them.
    GameObject* yes = ButtonNode("btnYes", f.panel, kBottom, {-210, 80}, {380, 150}, "button_green",
                                 "RequestDataUI.OnClickYes", [ui] { ui->OnClickYes(); });
    TextNode("text", yes, kCentre, {0, 0}, {340, 120}, 64, "YES");
    GameObject* no = ButtonNode("btnNo", f.panel, kBottom, {210, 80}, {380, 150}, "button_gray",
                                "RequestDataUI.OnClickNo", [ui] { ui->OnClickNo(); });
    TextNode("text", no, kCentre, {0, 0}, {340, 120}, 64, "NO");
    // Closing without an answer counts as a no.
    CloseButton(f.panel, "RequestDataUI.Close 0", [ui] { ui->Close(0); });
    return f.root;
}

// The HUD's node when the board holds one; else an overlay canvas of its own, above the HUD.
Transform* ConsentParent(GameObject& board) {
    // Only direct children of the board are looked at; a UIController deeper down is not found and
    // the dialog gets its own canvas.
    for (Transform* child : board.transform().children())
        if (child->gameObject().GetComponent<game::UIController>()) return child;
    GameObject* canvas = ui::StretchedNode("ConsentCanvas", &board);
    auto* c = canvas->AddComponent<engine::Canvas>();
    // Below the tutorial's canvas, which sorts at 20.
    c->sortingOrder = 10;
    ui::UseExpandingCanvas(c);
    return &canvas->transform();
}

}  // namespace

// Stores the builder functions under their prefab paths; no dialog is built here. The keys must be
// the same strings that later calls instantiate by.
void RegisterSmallDialogs(engine::ResourceStore& store) {
    store.RegisterTemplate(game::GameDefine::prefabPath + game::GameDefine::settingUI,
                           BuildSettingUI);
    store.RegisterTemplate(game::GameDefine::prefabPath + game::GameDefine::rateUI, BuildRateUI);
    store.RegisterTemplate(kRequestDataTemplate, BuildRequestDataUI);
}

// Needs the HUD to be under the board already, or the consent dialog opens on a separate canvas.
// The templates are registered first because the dialog below is made from one of them.
void AddSmallDialogs(GameObject& board) {
    RegisterSmallDialogs(engine::Engine::Get().resources());
    GameObject::Create("InAppReviewManager", &board.transform())
        ->AddComponent<game::InAppReviewManager>();
    GameObject::Create("CountDownDontTouch", &board.transform())
        ->AddComponent<game::CountDownDontTouch>();
    // A missing key reads as 0 and counts as not yet shown. The flag is only read here, so each
    // call opens the dialog again until something stores another value.
    if (engine::PlayerPrefs::GetInt(game::GameDefine::is_show_request_data, 0) == 0) {
        GameObject* dialog =
            engine::Resources::Instantiate(kRequestDataTemplate, ConsentParent(board));
        // Moved behind its siblings in order, so that it is drawn over the rest of the HUD.
        if (dialog) dialog->transform().SetAsLastSibling();
    }
}

}  // namespace content
