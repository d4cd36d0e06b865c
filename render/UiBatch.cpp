// Building UI quads: the sprite style table and the text quads.
#include "render/UiBatch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include "engine/log/Log.h"

namespace render {

using engine::Color;
using engine::Rect;

UiSpin UiSpin::Turned(float degrees, engine::Vector2 centre) const {
    float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    // The turn about `centre` as an affine map, then this spin after it.
    UiSpin r{c,
             s,
             -s,
             c,
             centre.x - c * centre.x + s * centre.y,
             centre.y - s * centre.x - c * centre.y};
    return {xx * r.xx + yx * r.xy, xy * r.xx + yy * r.xy,      xx * r.yx + yx * r.yy,
            xy * r.yx + yy * r.yy, xx * r.ox + yx * r.oy + ox, xy * r.ox + yy * r.oy + oy};
}

SpriteStyle StyleForSprite(std::string_view sprite) {
    struct Entry {
        std::string_view name;
        SpriteStyle style;
    };
    static const Entry kStyles[] = {
        {"panel", {Shape::Panel, {1, 1, 1, 1}, 44, 16}},
        {"panel_dark", {Shape::Panel, {0.22f, 0.26f, 0.38f, 0.9f}, 44, 12}},
        {"panel_light", {Shape::Panel, {1, 0.97f, 0.9f, 1}, 44, 16}},
        {"button", {Shape::Panel, {0.36f, 0.82f, 0.3f, 1}, 40, 18}},
        {"button_green", {Shape::Panel, {0.36f, 0.82f, 0.3f, 1}, 40, 18}},
        {"button_blue", {Shape::Panel, {0.28f, 0.62f, 1, 1}, 40, 18}},
        {"button_orange", {Shape::Panel, {1, 0.6f, 0.18f, 1}, 40, 18}},
        {"button_yellow", {Shape::Panel, {1, 0.8f, 0.2f, 1}, 40, 18}},
        {"button_red", {Shape::Panel, {0.96f, 0.34f, 0.32f, 1}, 40, 18}},
        {"button_purple", {Shape::Panel, {0.66f, 0.45f, 0.98f, 1}, 40, 18}},
        {"button_gray", {Shape::Panel, {0.68f, 0.7f, 0.76f, 1}, 40, 18}},
        {"bar_bg", {Shape::Panel, {0.14f, 0.15f, 0.22f, 0.85f}, -1, 0}},
        {"bar_fill", {Shape::Panel, {1, 1, 1, 1}, -1, 0}},
        {"circle", {Shape::Circle, {1, 1, 1, 1}, 0, 0}},
        {"coin", {Shape::Coin, {1, 0.8f, 0.15f, 1}, 0, 0}},
        {"star", {Shape::Star, {1, 0.84f, 0.2f, 1}, 0, 0}},
        {"heart", {Shape::Heart, {1, 0.3f, 0.38f, 1}, 0, 0}},
        {"ring", {Shape::Ring, {1, 1, 1, 1}, 0, 0}},
        {"gear", {Shape::Gear, {0.95f, 0.95f, 1, 1}, 0, 0}},
        {"arrow", {Shape::Triangle, {1, 1, 1, 1}, 0, 0}},
        {"plus", {Shape::Plus, {1, 1, 1, 1}, 0, 0}},
        {"lock", {Shape::Lock, {1, 0.85f, 0.3f, 1}, 0, 0}},
        {"card", {Shape::Card, {0.35f, 0.6f, 1, 1}, 0, 0}},
        {"gift", {Shape::Gift, {1, 0.35f, 0.45f, 1}, 0, 0}},
        {"sword", {Shape::Sword, {0.85f, 0.9f, 1, 1}, 0, 0}},
        {"skull", {Shape::Skull, {1, 1, 1, 1}, 0, 0}},
        // The names the game's screens use.
        {"panel_header", {Shape::Panel, {1, 0.62f, 0.2f, 1}, 40, 14}},
        {"blocker", {Shape::Solid, {0.05f, 0.06f, 0.12f, 0.6f}, 0, 0}},
        {"white", {Shape::Solid, {1, 1, 1, 1}, 0, 0}},
        {"close", {Shape::Close, {0.96f, 0.34f, 0.32f, 1}, 0, 0}},
        {"icon_coin", {Shape::Coin, {1, 0.8f, 0.15f, 1}, 0, 0}},
        {"icon_ad", {Shape::Play, {1, 1, 1, 1}, 0, 0}},
        {"icon_card", {Shape::Card, {0.35f, 0.6f, 1, 1}, 0, 0}},
        {"icon_settings", {Shape::Gear, {0.95f, 0.95f, 1, 1}, 0, 0}},
        {"icon_gift", {Shape::Gift, {1, 0.35f, 0.45f, 1}, 0, 0}},
        {"icon_battle", {Shape::Sword, {0.85f, 0.9f, 1, 1}, 0, 0}},
        {"icon_boss", {Shape::Skull, {1, 1, 1, 1}, 0, 0}},
        {"icon_lock", {Shape::Lock, {1, 0.85f, 0.3f, 1}, 0, 0}},
        {"icon_star", {Shape::Star, {1, 0.84f, 0.2f, 1}, 0, 0}},
        {"icon_star_empty", {Shape::Star, {0.55f, 0.58f, 0.66f, 1}, 0, 0}},
        {"icon_sound_on", {Shape::Circle, {0.36f, 0.82f, 0.3f, 1}, 0, 0}},
        {"icon_sound_off", {Shape::Circle, {0.68f, 0.7f, 0.76f, 1}, 0, 0}},
        {"icon_hand", {Shape::Triangle, {1, 0.92f, 0.8f, 1}, 0, 0}},
        {"icon_check", {Shape::Plus, {0.36f, 0.82f, 0.3f, 1}, 0, 0}},
        {"icon_dino", {Shape::Circle, {0.45f, 0.85f, 0.35f, 1}, 0, 0}},
        {"icon_warrior", {Shape::Circle, {0.35f, 0.6f, 1, 1}, 0, 0}},
        {"icon_trophy", {Shape::Star, {1, 0.75f, 0.1f, 1}, 0, 0}},
        {"hp_ally", {Shape::Panel, {0.35f, 0.9f, 0.3f, 1}, -1, 0}},
        {"hp_bar_ally", {Shape::Panel, {0.35f, 0.9f, 0.3f, 1}, -1, 0}},
        {"hp_enemy", {Shape::Panel, {0.95f, 0.25f, 0.25f, 1}, -1, 0}},
        {"hp_bar_enemy", {Shape::Panel, {0.95f, 0.25f, 0.25f, 1}, -1, 0}},
        {"dot", {Shape::Circle, {0.55f, 0.58f, 0.66f, 1}, 0, 0}},
        {"dot_filled", {Shape::Circle, {1, 0.8f, 0.2f, 1}, 0, 0}},
        {"dial", {Shape::Circle, {1, 1, 1, 1}, 0, 0}},
        {"dial_sector", {Shape::Wedge, {1, 1, 1, 1}, 0, 0}},
        {"glow", {Shape::Circle, {1, 0.95f, 0.6f, 0.5f}, 0, 0}},
        {"spinner", {Shape::Ring, {1, 1, 1, 1}, 0, 0}},
        {"card_locked", {Shape::Card, {0.45f, 0.48f, 0.56f, 1}, 0, 0}},
    };
    // Card art: one tint per family, brighter with the level.
    auto cardArt = [](std::string_view prefix, std::string_view name, Color base) {
        if (name.substr(0, prefix.size()) != prefix) return std::optional<SpriteStyle>{};
        int lv = std::atoi(std::string(name.substr(prefix.size())).c_str());
        float k = 0.75f + 0.025f * static_cast<float>(std::clamp(lv, 1, 10));
        return std::optional<SpriteStyle>{
            SpriteStyle{Shape::Card, {base.r * k, base.g * k, base.b * k, 1}, 0, 0}};
    };
    // Locked pictures first: "card_dino_lock_3" also starts with "card_dino_".
    if (sprite.starts_with("card_dino_lock_") || sprite.starts_with("card_char_lock_"))
        return {Shape::Card, {0.45f, 0.48f, 0.56f, 1}, 0, 0};
    if (auto warrior = cardArt("card_char_", sprite, {0.4f, 0.65f, 1, 1})) return *warrior;
    if (auto dino = cardArt("card_dino_", sprite, {0.45f, 0.95f, 0.4f, 1})) return *dino;
    if (auto warrior = cardArt("card_warrior_", sprite, {0.4f, 0.65f, 1, 1})) return *warrior;
    for (const Entry& e : kStyles)
        if (e.name == sprite) return e.style;
    static std::set<std::string, std::less<>> warned;
    if (warned.insert(std::string(sprite)).second)
        engine::Log::Warning("ui: no built-in style for the sprite '" + std::string(sprite) +
                             "'; drawn as a panel");
    return {Shape::Panel, {1, 1, 1, 1}, 32, 12};
}

void UiBatch::Emit(const Rect& r, float u0, float v0, float u1, float v1, Shape shape, Color color,
                   float a, float b, const engine::Image* fill) {
    float fillv[4] = {1, 0, 0, 1};
    if (fill && fill->type == engine::Image::Type::Filled) {
        fillv[0] = fill->fillAmount();
        fillv[1] = 1 + static_cast<float>(static_cast<int>(fill->fillMethod));
        fillv[2] = static_cast<float>(fill->fillOrigin);
        fillv[3] = fill->fillClockwise ? 1.f : 0.f;
    }
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (auto& c : corners) {
        engine::Vector2 at = spin.Apply(r.x + r.width * c[0], r.y + r.height * c[1]);
        float x = at.x, y = at.y;
        engine::Vector3 p = frame.origin + frame.axisX * x + frame.axisY * y;
        UiVertex v{};
        v.pos[0] = p.x;
        v.pos[1] = p.y;
        v.pos[2] = p.z;
        // Glyph rows run down the atlas; shapes use 0..1 with y up.
        v.uv[0] = shape == Shape::Glyph || shape == Shape::GlyphOutline ? (c[0] ? u1 : u0) : c[0];
        v.uv[1] = shape == Shape::Glyph || shape == Shape::GlyphOutline ? (c[1] ? v0 : v1) : c[1];
        v.color[0] = color.r;
        v.color[1] = color.g;
        v.color[2] = color.b;
        v.color[3] = color.a;
        v.shape[0] = static_cast<float>(static_cast<int>(shape));
        v.shape[1] = a;
        v.shape[2] = b;
        v.size[0] = r.width;
        v.size[1] = r.height;
        v.clip[0] = clip.x;
        v.clip[1] = clip.y;
        v.clip[2] = clip.xMax();
        v.clip[3] = clip.yMax();
        std::copy_n(fillv, 4, v.fill);
        v.screen[0] = x * frame.pixelScale;
        v.screen[1] = y * frame.pixelScale;
        vertices.push_back(v);
    }
}

void UiBatch::Quad(const Rect& r, Shape shape, Color color, float radius, float edge,
                   const engine::Image* fill) {
    if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
    if (radius < 0) radius = std::min(r.width, r.height) * 0.5f;
    Emit(r, 0, 0, 1, 1, shape, color, radius, edge, fill);
}

void UiBatch::ImageQuad(const Rect& r, const engine::Image& image, Color color) {
    if (image.sprite.empty()) {
        Quad(r, Shape::Solid, color, 0, 0, &image);
        return;
    }
    SpriteStyle s = StyleForSprite(image.sprite);
    Color c{s.color.r * color.r, s.color.g * color.g, s.color.b * color.b, s.color.a * color.a};
    // Styles are sized for a full-size layout; small nodes keep their rounding in proportion.
    float k = std::min(1.f, std::min(r.width, r.height) / 120.f);
    float radius = s.radius < 0 ? -1 : s.radius * k;
    Quad(r, s.shape, c, radius, s.edge * k, &image);
}

void UiBatch::TextQuads(const Rect& box, std::string_view text, FontFace face, float size,
                        engine::TextAnchor anchor, Color color, bool outline, Color outlineColor) {
    if (color.a <= 0) return;
    const FontAtlas& atlas = FontAtlas::Get();
    std::vector<GlyphQuad> quads = LayoutText(atlas, face, text, size, box, anchor);
    // Outline reach in distance-field units: about 3.5 baked pixels of the 6 the field holds.
    constexpr float kOutline = 3.5f / FontAtlas::kPadding * 0.5f;
    if (outline) {
        outlineColor.a *= color.a;
        for (const GlyphQuad& q : quads)
            Emit(q.rect, q.u0, q.v0, q.u1, q.v1, Shape::GlyphOutline, outlineColor, kOutline, 0,
                 nullptr);
    }
    for (const GlyphQuad& q : quads)
        Emit(q.rect, q.u0, q.v0, q.u1, q.v1, Shape::Glyph, color, 0, 0, nullptr);
}

}  // namespace render
