// Layout of the card collection, its entries and the new-card popup.
#include "content/ui/CardDialogs.h"

#include <algorithm>

#include "content/ui/SafeArea.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/data/GameDefine.h"
#include "game/ui/CardItem.h"
#include "game/ui/CardUI.h"
#include "game/ui/NewCardUI.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using namespace ui;

// Entries sit two to a row inside a page's list.
constexpr Vector2 kEntrySize{400, 500};
// Used between columns, between rows and above the first row. Two columns take 2 * 400 + 30 = 830
// of the page's 900 units.
constexpr float kEntryGap = 30;

GameObject* ParentObject(Transform* parent) {
    return parent ? &parent->gameObject() : nullptr;
}

// "HP" / "ATK" caption on the left, the value on the right.
engine::Text* StatRow(GameObject* parent, const std::string& caption, float y, Vector2 size,
                      float fontSize) {
    // Caption and value split the row 40 to 60, so 320 becomes 128 and 192. The value starts empty
    // and is returned, so that the caller can store it in the component that will fill it.
    GameObject* row = Node(caption + "Row", parent, {0.5f, 0.5f}, {0, y}, size);
    GameObject* label = Node("caption", row, {0, 0.5f}, {0, 0}, {size.x * 0.4f, size.y});
    AddText(label, caption, fontSize * 0.85f)->alignment = engine::TextAnchor::MiddleLeft;
    GameObject* value = Node("value", row, {1, 0.5f}, {0, 0}, {size.x * 0.6f, size.y});
    engine::Text* text = AddText(value, "", fontSize);
    text->alignment = engine::TextAnchor::MiddleRight;
    return text;
}

GameObject* BuildCardItem(Transform* parent) {
    GameObject* list = ParentObject(parent);
    // Must be read before the entry is created, as the new node would count itself. The cell
    // follows from the number of children already in the list.
    int index = parent ? parent->childCount() : 0;
    // Even indices go left, odd ones right, at x = ±215. Index 0 gets y = -30 - 250 = -280, and
    // index 3, in the second row, gets -280 - 530 = -810.
    float x = (index % 2 == 0 ? -1.f : 1.f) * (kEntrySize.x + kEntryGap) / 2;
    float y =
        -kEntryGap - kEntrySize.y / 2 - static_cast<float>(index / 2) * (kEntrySize.y + kEntryGap);
    GameObject* entry = Node("CardItem", list, {0.5f, 1}, {x, y}, kEntrySize);
    // The position above is that of the entry's centre, so the pivot has to be the centre too.
    entry->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0.5f};
    AddImage(entry, "panel_dark");
    // Grow the list so the new entry lies inside it.
    if (list)
        if (auto* content = list->GetComponent<engine::RectTransform>()) {
            // Index 3 needs 2 * 530 + 30 = 1090, less than the 1150 BuildPage starts with, so the
            // height stays; index 4 opens a third row and raises it to 1620. The max keeps the
            // list from shrinking below the page.
            float rows = static_cast<float>(index / 2 + 1);
            content->sizeDelta.y =
                std::max(content->sizeDelta.y, rows * (kEntrySize.y + kEntryGap) + kEntryGap);
        }

    auto* item = entry->AddComponent<game::CardItem>();
    item->itemName = AddText(Node("itemName", entry, {0.5f, 1}, {0, -20}, {380, 70}), "", 44);

    // The unlocked and locked looks fill the same area, with their icons at the same place and
    // size, so the picture does not jump when one replaces the other. Neither is hidden here.
    GameObject* active = StretchedNode("activeState", entry);
    item->activeState = active;
    item->iconActive = AddImage(Node("iconActive", active, {0.5f, 0.5f}, {0, 15}, {230, 230}), "");
    item->iconActive->preserveAspect = true;
    item->textHp = StatRow(active, "HP", -140, {320, 56}, 44);
    item->textAtk = StatRow(active, "ATK", -200, {320, 56}, 44);

    GameObject* locked = StretchedNode("lockState", entry);
    item->lockState = locked;
    item->iconLock = AddImage(Node("iconLock", locked, {0.5f, 0.5f}, {0, 15}, {230, 230}), "");
    item->iconLock->preserveAspect = true;
    GameObject* unlock = Node("btnUnlock", locked, {0.5f, 0}, {0, 25}, {320, 120});
    // The handler holds a Ref and tests it, so a click that arrives after the item is gone does
    // nothing.
    engine::Ref<game::CardItem> self(item);
    AddButton(unlock, "button_purple", "CardItem.OnClickUnlock", [self] {
        if (self) self->OnClickUnlock();
    });
    AddImage(Node("iconAd", unlock, {0, 0.5f}, {15, 0}, {80, 80}), "icon_ad");
    AddText(Node("text", unlock, {0.5f, 0.5f}, {45, 0}, {220, 100}), "UNLOCK", 44);
    return entry;
}

// A tab button: its idle look, the selected look `tag` over it, then its icon and caption.
GameObject* BuildTab(GameObject* panel, const std::string& name, float x, const std::string& icon,
                     const std::string& caption, const std::string& handlerName,
                     std::function<void()> handler) {
    // Tabs of width 430 at x = ±225 leave a gap of 20 between them.
    GameObject* tab = Node(name, panel, {0.5f, 1}, {x, -185}, {430, 130});
    AddButton(tab, "button_gray", handlerName, std::move(handler));
    GameObject* tag = StretchedNode("tag", tab);
    AddImage(tag, "button_green");
    AddImage(Node("icon", tab, {0, 0.5f}, {20, 0}, {90, 90}), icon);
    AddText(Node("text", tab, {0.5f, 0.5f}, {55, 0}, {300, 100}), caption, 46);
    // Returns the overlay and not the tab, because the overlay is what CardUI keeps to mark the
    // selected page.
    return tag;
}

// One page: a clipped scroll view over the list content, which starts at its top.
GameObject* BuildPage(GameObject* panel, const std::string& name, engine::RectTransform*& content,
                      engine::ScrollRect*& scroll) {
    // Both pages are built at the same spot, one over the other. The content and scroll references
    // are outputs, written straight into the caller's variables.
    GameObject* page = Node(name, panel, {0.5f, 0}, {0, 40}, {900, 1150});
    page->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0};
    // Entries outside the page must be cut off, as the list grows taller than its 1150 units.
    page->GetComponent<engine::RectTransform>()->clipChildren = true;
    AddImage(page, "panel_dark", true)->color = {1, 1, 1, 0.35f};
    // The list's name depends on the page's name: anything but "dinoCards" gets "charContainer",
    // so a third page would need its own case.
    GameObject* list = Node(name == "dinoCards" ? "dinoContainer" : "charContainer", page,
                            {0.5f, 1}, {0, 0}, {0, 0});
    content = list->GetComponent<engine::RectTransform>();
    // Anchored along the page's top edge with a top pivot: the width follows the page, sizeDelta.y
    // is the height, and growth goes downwards without moving the entries already placed.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 1150};
    scroll = page->AddComponent<engine::ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    scroll->vertical = true;
    return page;
}

GameObject* BuildCardUI(Transform* parent) {
    GameObject* root = DialogRoot("CardUI", ParentObject(parent));
    auto* ui = root->AddComponent<game::CardUI>();
    engine::Ref<game::CardUI> self(ui);
    // Entries come from the store by name when the dialog asks for one, so the item template must
    // be registered by then. The list must be the parent, since BuildCardItem derives the cell
    // from its child count.
    ui->cardItemPrefab = [](Transform* list) {
        return engine::Resources::Instantiate(kCardItemTemplate, list);
    };
    AddImage(BackdropNode("blocker", root), "blocker", true);

    GameObject* panel = Node("panel", root, {0.5f, 0.5f}, {0, 0}, {980, 1560});
    AddImage(panel, "panel", true);
    panel->AddComponent<FitBetweenBands>();
    GameObject* header = Node("header", panel, {0.5f, 1}, {0, 0}, {980, 160});
    AddImage(header, "panel_header");
    AddText(Node("title", header, {0.5f, 0.5f}, {0, 0}, {660, 120}), "CARDS", 84, "title");
    AddButton(Node("btnClose", panel, {1, 1}, {-20, -20}, {120, 120}), "close",
              "CardUI.OnClickClose", [self] {
                  if (self) self->OnClickClose();
              });

    ui->tagDino =
        BuildTab(panel, "tabDino", -225, "icon_dino", "DINOSAURS", "CardUI.OnClickDinoTag", [self] {
            if (self) self->OnClickDinoTag();
        });
    ui->tagChar = BuildTab(panel, "tabChar", 225, "icon_warrior", "WARRIORS",
                           "CardUI.OnClickCharTag", [self] {
                               if (self) self->OnClickCharTag();
                           });
    // BuildPage needs somewhere to put the scroll view, but the dialog keeps just the dinosaur
    // page's; the warriors' still works on its own page.
    engine::ScrollRect* charScroll = nullptr;
    ui->dinoCards = BuildPage(panel, "dinoCards", ui->dinoContainer, ui->dinoScroll);
    ui->charCards = BuildPage(panel, "charCards", ui->charContainer, charScroll);
    return root;
}

// Holds the new-card popup's backdrop beside the popup, so the backdrop covers the screen from
// the first frame while the popup grows; goes when the popup has gone.
class PopupHolder : public engine::Component {
public:
    // Has to be set before the first LateUpdate, or the holder would take the popup for gone and
    // destroy itself. BuildNewCardUI sets it as it adds the component.
    engine::Ref<GameObject> popup;
    void LateUpdate() override {
        if (!popup) engine::Destroy(&gameObject());
    }
};

// The returned object is the holder; the NewCardUI component sits on its child "popup", so code
// that looks for it must search the children.
GameObject* BuildNewCardUI(Transform* parent) {
    GameObject* holder = StretchedNode("NewCardUI", ParentObject(parent));
    GameObject* bg = BackdropNode("bg", holder);
    AddImage(bg, "blocker", true);
    GameObject* root = DialogRoot("popup", holder);
    // The popup's end is the signal: destroying it makes this Ref null, and the holder then goes
    // and takes the backdrop with it.
    holder->AddComponent<PopupHolder>()->popup = root;
    auto* ui = root->AddComponent<game::NewCardUI>();
    engine::Ref<game::NewCardUI> self(ui);
    ui->bg = bg;

    GameObject* panel = Node("panel", root, {0.5f, 0.5f}, {0, 0}, {900, 1240});
    AddImage(panel, "panel", true);
    panel->AddComponent<FitBetweenBands>();
    GameObject* header = Node("header", panel, {0.5f, 1}, {0, 0}, {900, 160});
    AddImage(header, "panel_header");
    ui->title = AddText(Node("title", header, {0.5f, 0.5f}, {0, 0}, {600, 120}), "", 66, "title");

    // Centred on the icon but 500 wide against 440, so a rim of light shows around it.
    GameObject* glow = Node("glow", panel, {0.5f, 0.5f}, {0, 190}, {500, 500});
    AddImage(glow, "glow");
    ui->iconActive = AddImage(Node("iconActive", panel, {0.5f, 0.5f}, {0, 190}, {440, 440}), "");
    ui->iconActive->preserveAspect = true;
    ui->cardName = AddText(Node("cardName", panel, {0.5f, 0.5f}, {0, -100}, {760, 90}), "", 64);
    ui->textHp = StatRow(panel, "HP", -180, {460, 70}, 54);
    ui->textAtk = StatRow(panel, "ATK", -250, {460, 70}, 54);

    ui->btnUnlock = Node("btnUnlock", panel, {0.5f, 0}, {0, 110}, {560, 160});
    AddButton(ui->btnUnlock, "button_purple", "NewCardUI.OnClickUnlock", [self] {
        if (self) self->OnClickUnlock();
    });
    AddImage(Node("iconAd", ui->btnUnlock, {0, 0.5f}, {80, 0}, {100, 100}), "icon_ad");
    AddText(Node("text", ui->btnUnlock, {0.5f, 0.5f}, {50, 0}, {380, 110}), "UNLOCK", 60);

    // Occupies the same place as btnUnlock, so the two are meant to be shown in turn.
    ui->btnCloseEnd = Node("btnCloseEnd", panel, {0.5f, 0}, {0, 110}, {460, 160});
    AddButton(ui->btnCloseEnd, "button_green", "NewCardUI.OnClickClose", [self] {
        if (self) self->OnClickClose();
    });
    AddText(Node("text", ui->btnCloseEnd, {0.5f, 0.5f}, {0, 0}, {400, 110}), "OK", 64);
    // Starts hidden, leaving the unlock button and the corner close button as the first choices.
    ui->btnCloseEnd->SetActive(false);

    ui->btnClose = Node("btnClose", panel, {1, 1}, {-20, -20}, {120, 120});
    AddButton(ui->btnClose, "close", "NewCardUI.OnClickClose", [self] {
        if (self) self->OnClickClose();
    });

    GameObject* coins = Node("efxCoin", panel, {0.5f, 0.5f}, {0, 190}, {10, 10});
    auto* efx = coins->AddComponent<engine::ParticleSystem>();
    efx->loop = false;
    // The effect waits until it is played. It then emits one burst of 40 with no steady stream,
    // and the last coin is gone after at most 1 second.
    efx->playOnAwake = false;
    efx->duration = 1;
    efx->rateOverTime = 0;
    efx->bursts = {{.time = 0, .count = 40}};
    efx->startLifetime = {0.6f, 1.0f};
    efx->startSpeed = {3, 6};
    efx->startSize = {0.1f, 0.2f};
    efx->startColor = {1, 0.85f, 0.2f, 1};
    efx->gravity = 0.5f;
    efx->shape = {.type = engine::ParticleSystem::ShapeType::Sphere, .radius = 0.2f, .angle = 25};
    // Must be at least the burst's count, or part of the burst would be lost.
    efx->maxParticles = 40;
    ui->efxCoin = efx;
    return holder;
}

}  // namespace

// The two dialogs are registered under prefabPath plus their name, which must match what the game
// asks for. The item template goes in as well because CardUI's cardItemPrefab instantiates it.
void RegisterCardDialogs(engine::ResourceStore& store) {
    store.RegisterTemplate(kCardItemTemplate, BuildCardItem);
    store.RegisterTemplate(game::GameDefine::prefabPath + game::GameDefine::cardUI, BuildCardUI);
    store.RegisterTemplate(game::GameDefine::prefabPath + game::GameDefine::newCardUI,
                           BuildNewCardUI);
}

}  // namespace content
