/*
 * Reports where things lie on the screen, so that a script can find and tap them, and watches for
 * buttons covered by a banner. Buttons and Banners both give Placed rects in screen pixels with y
 * down, which feed the dump as well as the overlap check. AddLayoutDump registers an after-frame
 * hook, the `layoutcheck` command and a dump field, which share one Watch: the command switches
 * it, the hook collects faults in it and the dump prints them. UntilBanner stands apart and runs
 * frames until the local banner strip is in the wanted state.
 */
#include "app/LayoutDump.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/KitSetup.h"
#include "content/BoardLayout.h"
#include "content/ui/HudUI.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/battle/BattleEvent.h"
#include "game/battle/BattleManager.h"
#include "game/ui/UIController.h"
#include "game/units/BattleObj.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/ads/LocalBannerAds.h"
#include "platform/web/ads/WebBannerAds.h"

namespace app {

namespace {

using Json = nlohmann::ordered_json;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

// The limit is tested before a frame's search, not inside it, so the list can end up longer: with
// 19 faults stored, a frame that finds 3 more leaves 22.
constexpr size_t kMaxFaults = 20;

// A canvas rect in screen pixels, y down from the top.
Rect ToScreen(const Rect& r, const engine::Canvas& canvas) {
    // The rect's upper edge, y + height, becomes its top once y is flipped. With scale 2 and a
    // screen 1920 high, the canvas rect (10, 100, 50, 40) becomes (20, 1640, 100, 80).
    float s = canvas.scaleFactor();
    float h = static_cast<float>(engine::Screen::height());
    return {r.x * s, h - (r.y + r.height) * s, r.width * s, r.height * s};
}

// Callers may pass an object that already holds a name. ordered_json keeps insertion order, so
// that key stays ahead of the numbers.
Json RectJson(const Rect& r, Json j = Json::object()) {
    j["x"] = r.x;
    j["y"] = r.y;
    j["w"] = r.width;
    j["h"] = r.height;
    return j;
}

// The part of the button's rect that shows: cut to every clipping viewport above it.
Rect VisibleRect(const engine::RectTransform& rect) {
    // The walk starts at the parent, so the button's own clipChildren does not matter. The result
    // can be empty, which Buttons treats as not showing.
    Rect r = rect.WorldRect();
    for (const engine::Transform* t = rect.transform().parent(); t; t = t->parent())
        if (auto* clip = t->gameObject().GetComponent<engine::RectTransform>())
            if (clip->clipChildren) r = r.Intersect(clip->WorldRect());
    return r;
}

// Callers compare the result by address to tell whether two objects belong to the same hierarchy.
// An object without a parent is its own root.
const engine::GameObject& Root(const engine::GameObject& o) {
    const engine::Transform* t = &o.transform();
    while (t->parent()) t = t->parent();
    return t->gameObject();
}

bool IsBannerRoot(const engine::GameObject& root) {
    platform::LocalBannerAds* banner = InstalledBannerAds();
    platform::LocalAdNetwork* net = InstalledAdNetwork();
    // Either service may be absent, and a service may have no strip at the moment; both cases
    // leave a null that the loop skips.
    engine::RectTransform* strips[] = {banner ? banner->stripRect() : nullptr,
                                       net ? net->bannerStripRect() : nullptr};
    for (engine::RectTransform* s : strips)
        if (s && &Root(s->gameObject()) == &root) return true;
    return false;
}

// The search starts at the object itself and takes the nearest match, so a hit on a label inside a
// button leads to that button.
template <class T>
T* InParents(engine::GameObject& obj) {
    for (engine::Transform* t = &obj.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

// Buttons and banners share this type: `name` is a button's first click handler or a banner's
// kind, `expanded` is set only for banners and `ofBanner` only for buttons.
struct Placed {
    std::string name;
    Rect rect;  // screen pixels, y down
    bool expanded = false;
    bool ofBanner = false;  // a banner's own button
};

// Lists the buttons a player could press now, plus those that only a banner keeps from being
// pressed. Each candidate must be alive, active, pressable and at least partly visible, and then
// pass a raycast at the centre of its visible part.
std::vector<Placed> Buttons() {
    std::vector<Placed> out;
    engine::Engine& e = engine::Engine::Get();
    for (const auto& obj : e.objects()) {
        if (!obj->IsAlive() || obj->IsDestroyPending() || !obj->activeInHierarchy()) continue;
        auto* button = obj->GetComponent<engine::Button>();
        auto* rect = obj->GetComponent<engine::RectTransform>();
        if (!button || !rect || !button->IsPressable()) continue;
        engine::Canvas* canvas = rect->canvas();
        // ToScreen maps by scale factor and a flip alone, which fits overlay canvases but not ones
        // seen through a camera.
        if (!canvas || canvas->renderMode != engine::RenderMode::ScreenSpaceOverlay) continue;
        Rect shown = VisibleRect(*rect);
        if (shown.width <= 0 || shown.height <= 0) continue;
        // What a tap at its centre meets: this button, or a banner lying over it.
        engine::Graphic* hit = e.ui().Raycast(canvas->CanvasToScreen(shown.center()));
        bool reachable = hit && InParents<engine::Button>(hit->gameObject()) == button;
        // A button behind a dialog is dropped, as the tap would hit the dialog. One behind a
        // banner is kept, because FindButtonsUnderBanners could not report it otherwise.
        if (!reachable && !(hit && IsBannerRoot(Root(hit->gameObject())))) continue;
        std::vector<std::string> names = button->onClick.handlerNames();
        out.push_back({names.empty() ? "" : names.front(), ToScreen(shown, *canvas), false,
                       IsBannerRoot(Root(*obj))});
    }
    return out;
}

// Adds nothing when there is no strip or the strip is not on a canvas, so callers can pass a null
// strip.
void AddBanner(std::vector<Placed>& out, const char* name, engine::RectTransform* strip,
               bool expanded) {
    if (engine::Canvas* canvas = strip ? strip->canvas() : nullptr)
        out.push_back({name, ToScreen(strip->WorldRect(), *canvas), expanded});
}

// The local and the web banner ads use the same name, so a script reads one entry wherever it
// runs. They fill the same service slot, so at most one of them adds it.
std::vector<Placed> Banners() {
    std::vector<Placed> out;
    if (platform::LocalAdNetwork* net = InstalledAdNetwork())
        AddBanner(out, "mediation", net->bannerStripRect(), false);
    if (platform::LocalBannerAds* ads = InstalledBannerAds())
        AddBanner(out, "collapsible", ads->stripRect(), !ads->stripCollapsed());
    // The page's display slot lies over this strip.
    if (platform::webads::WebBannerAds* web = InstalledWebBannerAds())
        AddBanner(out, "collapsible", web->stripRect(), web->expanded());
    return out;
}

// The comparisons are strict, so rects that only share an edge do not meet: a button spanning y
// 1700 to 1780 is clear of a banner that starts at 1780.
bool Meet(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Every button lying under a banner now, as "TIME HANDLER under BANNER".
void FindButtonsUnderBanners(std::vector<std::string>& faults) {
    std::vector<Placed> banners = Banners();
    // Leaving here spares the raycast for each button on frames without a banner.
    if (banners.empty()) return;
    // The stamp is the engine clock's time. An overlap that lasts adds a new entry every frame,
    // since entries are not compared with earlier ones.
    double now = engine::Engine::Get().clock().time;
    for (const Placed& b : Buttons())
        for (const Placed& banner : banners)
            if (!b.ofBanner && Meet(b.rect, banner.rect))
                faults.push_back(std::to_string(now) + " " + b.name + " under " + banner.name +
                                 (banner.expanded ? " (expanded)" : ""));
}

// An object without a RectTransform or a canvas gives a JSON null, so its key still appears in the
// dump.
Json ScreenRect(const engine::GameObject& o) {
    auto* rect = o.GetComponent<engine::RectTransform>();
    engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
    return canvas ? RectJson(ToScreen(rect->WorldRect(), *canvas)) : Json();
}

// A node scaled to zero is active yet draws nothing, so it counts as hidden. The lossy scale
// includes the parents, so a parent at zero hides its children too.
bool Shows(const engine::GameObject& o) {
    return o.activeInHierarchy() && !o.IsDestroyPending() && o.transform().lossyScale().x != 0;
}

// The first showing node of the subtree with that name, depth first.
const engine::GameObject* FindShowing(const engine::GameObject& o, const std::string& name) {
    // A hidden node ends the search of its whole subtree, even if a child has the wanted name.
    if (!Shows(o)) return nullptr;
    if (o.name == name) return &o;
    for (const engine::Transform* child : o.transform().children())
        if (const engine::GameObject* hit = FindShowing(child->gameObject(), name)) return hit;
    return nullptr;
}

// The first showing text in the title face: the dialog's title.
const engine::GameObject* FindTitle(const engine::GameObject& o) {
    if (!Shows(o)) return nullptr;
    // A title text that is still empty does not match, but its children are searched all the same.
    if (auto* t = o.GetComponent<engine::Text>(); t && t->font == "title" && !t->text.empty())
        return &o;
    for (const engine::Transform* child : o.transform().children())
        if (const engine::GameObject* hit = FindTitle(child->gameObject())) return hit;
    return nullptr;
}

// While a unit is carried: the slot the drop would land on, whether it merges, whether the unit
// there glows, and where the marker over it shows on screen.
Json Drop() {
    game::BattleEvent* input = game::BattleEvent::instance;
    game::BattleManager* bm = game::BattleManager::instance;
    engine::Camera* cam = engine::Camera::main();
    Json j;
    bool merge = false;
    // The game is asked for a target only while the button is down, as after `drag FROM TO hold`.
    // Otherwise the slot is -1 and `merge` stays false. A slot of 0 or more therefore implies that
    // `bm` is set, which the glow test below relies on.
    int slot = input && bm && engine::Input::GetMouseButton(0) ? input->DropTarget(merge) : -1;
    j["slot"] = slot;
    j["merge"] = merge;
    // The glow is read from the colour of the unit's first mesh: a red value above 1 counts, so
    // 1.3 glows and 1 does not.
    bool glow = false;
    if (slot >= 0 && slot < static_cast<int>(bm->liAllyPosObj.size()) && bm->liAllyPosObj[slot])
        if (auto* body =
                bm->liAllyPosObj[slot]->gameObject().GetComponentInChildren<engine::MeshRenderer>())
            glow = body->color.r > 1;
    j["glow"] = glow;
    // Stays null unless a marker is found below.
    j["marker"] = Json();
    if (cam && bm)
        for (const engine::Transform* child : bm->transform().parent()->children()) {
            const engine::GameObject& o = child->gameObject();
            // The markers are siblings of the battle manager. One at x above 100 is taken as not
            // in use, and if several remain, the last one is reported.
            if (o.name != "dropMarker" || o.transform().position().x > 100) continue;
            Vector3 at = cam->WorldToScreenPoint(o.transform().position());
            Json m;
            m["x"] = at.x;
            m["y"] = static_cast<float>(engine::Screen::height()) - at.y;
            j["marker"] = std::move(m);
        }
    return j;
}

// The HUD's own elements by name, and each open screen's panel and title.
Json Layout() {
    Json hud = Json::object(), panels = Json::array();
    game::UIController* ui = game::UIController::instance;
    if (ui) {
        for (const engine::Transform* child : ui->transform().children()) {
            const engine::GameObject& o = child->gameObject();
            if (!Shows(o)) continue;
            // This node is only a container, so its showing children are listed under their own
            // names instead. Names are the keys of `hud`: two nodes with the same name would leave
            // only the later one.
            if (o.name == "uiPrepare") {
                for (const engine::Transform* b : o.transform().children())
                    if (Shows(b->gameObject()))
                        hud[b->gameObject().name] = ScreenRect(b->gameObject());
            } else if (o.name == "uiResult" || !content::IsHudNode(o.name)) {
                // uiResult is tested by name, so it is listed as a screen whatever IsHudNode says
                // of it. A screen without a showing panel or title still gets an entry, with null
                // in that place.
                const engine::GameObject* panel = FindShowing(o, "panel");
                const engine::GameObject* title = FindTitle(o);
                Json p;
                p["name"] = o.name;
                p["panel"] = panel ? ScreenRect(*panel) : Json();
                p["title"] = title ? ScreenRect(*title) : Json();
                panels.push_back(std::move(p));
            } else if (o.name != "animAdsNotAvailable" && o.name != "coinFlight") {
                // (the notice and the flying coins are overlays, not places of their own)
                hud[o.name] = ScreenRect(o);
            }
        }
    }
    Json j;
    j["hud"] = std::move(hud);
    j["screens"] = std::move(panels);
    return j;
}

// One board row's tiles, world z of its centre, as a screen rect around its projected corners.
Json Row(const engine::Camera& cam, float z) {
    // Both are half sizes, measured from x = 0 and from the row's centre z.
    const float x = content::kBoardWidth / 2, d = content::kCellHalf;
    float h = static_cast<float>(engine::Screen::height());
    // The bounds start inside out, so the first corner sets both. All four corners are needed,
    // because perspective can make the near edge wider on screen than the far one.
    Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (float cx : {-x, x})
        for (float cz : {z - d, z + d}) {
            Vector3 s = cam.WorldToScreenPoint({cx, 0, cz});
            Vector2 p{s.x, h - s.y};
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    return RectJson(Rect::MinMax(lo, hi));
}

// Gives six rects in a fixed order: enemy rows 2, 1, 0, then ally rows 0, 1, 2, so entry 3 is ally
// row 0. Multiplying by kSlotsPerRow picks each row's first slot, whose z stands for the whole
// row. Without a camera or a battle manager the array is empty.
Json Board() {
    Json rows = Json::array();
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !game::BattleManager::instance) return rows;
    for (int row = 2; row >= 0; --row)
        rows.push_back(Row(*cam, content::EnemySlotPosition(row * content::kSlotsPerRow).z));
    for (int row = 0; row < 3; ++row)
        rows.push_back(Row(*cam, content::AllySlotPosition(row * content::kSlotsPerRow).z));
    return rows;
}

}  // namespace

std::string UntilBanner(HeadlessDriver& driver, const std::vector<std::string>& a) {
    const std::string usage = "until expects banner=expanded|collapsed SECONDS";
    double seconds = 0;
    if (a.size() != 2 || (a[0] != "banner=expanded" && a[0] != "banner=collapsed") ||
        !ParseNumber(a[1], seconds) || seconds < 0)
        return usage;
    bool expanded = a[0] == "banner=expanded";
    bool reached = driver.RunUntil(
        [expanded] {
            // Without a strip neither state is reached, so waiting for "collapsed" does not
            // succeed just because no banner is there.
            platform::LocalBannerAds* ads = InstalledBannerAds();
            return ads && ads->stripRect() && ads->stripCollapsed() != expanded;
        },
        seconds);
    // "banner=" has 7 characters, so substr(7) leaves the state's name for the message.
    return reached ? ""
                   : "until: the banner is not " + a[0].substr(7) + " within " + a[1] + " seconds";
}

void AddLayoutDump(HeadlessDriver& driver, App& app) {
    struct Watch {
        bool on = false;
        std::vector<std::string> faults;
    };
    // Shared ownership, because the three lambdas below outlive this function and must see the
    // same state.
    auto watch = std::make_shared<Watch>();
    app.afterFrame.push_back([watch] {
        // A few are enough to see what went wrong; the rest would only fill the dump.
        if (watch->on && watch->faults.size() < kMaxFaults) FindButtonsUnderBanners(watch->faults);
    });
    driver.AddCommand("layoutcheck", [watch](const std::vector<std::string>& a) -> std::string {
        if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) return "layoutcheck expects on|off";
        // Switching off only stops the search. The faults found so far stay, and switching on
        // again adds to them.
        watch->on = a[0] == "on";
        return "";
    });
    driver.AddDumpField([watch](Json& d) {
        Json buttons = Json::array();
        for (const Placed& b : Buttons()) {
            Json j;
            j["handler"] = b.name;
            buttons.push_back(RectJson(b.rect, std::move(j)));
        }
        Json banners = Json::array();
        for (const Placed& b : Banners()) {
            Json j;
            j["name"] = b.name;
            j = RectJson(b.rect, std::move(j));
            j["expanded"] = b.expanded;
            banners.push_back(std::move(j));
        }
        d["buttons"] = std::move(buttons);
        d["banners"] = std::move(banners);
        d["board"] = Board();
        d["layout"] = Layout();
        d["drop"] = Drop();
        // The list is copied and not cleared, so later dumps repeat earlier faults.
        d["layoutFaults"] = watch->faults;
    });
}

}  // namespace app
