// Building UI quads: pictures as their layers, and the text quads.
#include "render/UiBatch.h"

#include <cstdint>
#include <cstring>
#include <functional>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>

#include "engine/log/Log.h"
#include "engine/math/Mathf.h"

namespace render {

using engine::Color;
using engine::Rect;

// Builds the turn so that `centre` maps onto itself, then composes it with this spin. About (10,
// 0) by 90 degrees, c is 0 and s is 1, so the offsets come to 10 and -10 and the point (12, 0)
// lands on (10, 2).
UiSpin UiSpin::Turned(float degrees, engine::Vector2 centre) const {
    float a = degrees * 3.14159265f / 180, c = engine::Mathf::Cos(a), s = engine::Mathf::Sin(a);
    // The turn about `centre` as an affine map, then this spin after it.
    UiSpin r{c,
             s,
             -s,
             c,
             centre.x - c * centre.x + s * centre.y,
             centre.y - s * centre.x - c * centre.y};
    // The centre is given in coordinates this spin has not yet turned, so the new turn must act
    // first. With the factors swapped a nested node would swing about the wrong point.
    return {xx * r.xx + yx * r.xy, xy * r.xx + yy * r.xy,      xx * r.yx + yx * r.yy,
            xy * r.yx + yy * r.yy, xx * r.ox + yx * r.oy + ox, xy * r.ox + yy * r.oy + oy};
}

Shape ShapeOf(engine::SpriteShape shape) {
    using engine::SpriteShape;
    switch (shape) {
        case SpriteShape::Solid:
            return Shape::Solid;
        case SpriteShape::Panel:
            return Shape::Panel;
        case SpriteShape::Ellipse:
            return Shape::Ellipse;
        case SpriteShape::Soft:
            return Shape::Soft;
        case SpriteShape::Star:
            return Shape::Star;
        case SpriteShape::Heart:
            return Shape::Heart;
        case SpriteShape::Ring:
            return Shape::Ring;
        case SpriteShape::Arrow:
            return Shape::Arrow;
        case SpriteShape::Plus:
            return Shape::Plus;
        case SpriteShape::Cog:
            return Shape::Cog;
        case SpriteShape::Wedge:
            return Shape::Wedge;
        // The one case whose name changes: Layer looks for Picture and asks the `picture` callback
        // for the atlas cell.
        case SpriteShape::Mesh:
            return Shape::Picture;
    }
    return Shape::Panel;
}

// Decides how many quads a shape becomes: one for most, a cropped one for a square wedge, five for
// a big panel. EmitPart writes each of them from the same rect `r`.
void UiBatch::Emit(const Rect& r, float u0, float v0, float u1, float v1, Shape shape, Color color,
                   float a, float b, const engine::Image* fill, const Rect* whole) {
    // The method is stored one up, so that 0 can mean "not filled": the enum's value 0 at amount
    // 0.25 gives {0.25, 1, ...}.
    float fillv[4] = {1, 0, 0, 1};
    if (fill && fill->type == engine::Image::Type::Filled) {
        fillv[0] = fill->fillAmount();
        fillv[1] = 1 + static_cast<float>(static_cast<int>(fill->fillMethod));
        fillv[2] = static_cast<float>(fill->fillOrigin);
        fillv[3] = fill->fillClockwise ? 1.f : 0.f;
    }
    // A wedge (a dial's sector) fills a slice of its square from the centre up: only the
    // slice's bounding box is drawn, the rest of the square would cost fill and show nothing.
    bool slice = shape == Shape::Wedge && std::fabs(r.width - r.height) <= 0.01f * r.width;
    // On a 100 by 100 square the part is 40 by 50.5 units, about a fifth of the area. The one
    // percent tolerance lets rounding in the layout still count as square.
    if (slice) {
        EmitPart(r, {0.30f, 0.48f, 0.70f, 0.985f}, u0, v0, u1, v1, shape, color, a, b, fillv,
                 whole);
        return;
    }
    // A Filled image at its full amount is not cut and may still be split. The spin must be
    // exactly the identity for a split.
    bool cut = fillv[1] > 0.5f && fillv[0] < 1;
    PartBox core;
    if (shape == Shape::Panel && splitPanels && !cut && spin.identity() &&
        PanelCore(r, a, b, core)) {
        // A big panel's middle is its flat face colour: filled by the plain program, and only
        // the rim (rounded corners, gloss, darker bottom edge) by the panel's own.
        const PartBox rim[] = {{0, 0, 1, core.y0},
                               {0, core.y1, 1, 1},
                               {0, core.y0, core.x0, core.y1},
                               {core.x1, core.y0, 1, core.y1}};
        // The bottom and top bands take the full width and the sides only the height between them,
        // so the five parts tile the panel without overlap. An overlap would blend a translucent
        // panel twice.
        for (const PartBox& part : rim)
            EmitPart(r, part, u0, v0, u1, v1, shape, color, a, b, fillv, whole);
        EmitPart(r, core, u0, v0, u1, v1, Shape::Solid, color, a, b, fillv, whole);
        return;
    }
    EmitPart(r, {0, 0, 1, 1}, u0, v0, u1, v1, shape, color, a, b, fillv, whole);
}

// Gives the core as shares of `r`, and leaves `core` alone when it returns false. An 800 by 600
// panel with radius 32, edge 8 and scale 1 has margins of 34 at the sides, 34 below and 152 above
// (gloss 150 plus 2). That leaves 732 by 414, or 303048 pixels, enough to split.
bool UiBatch::PanelCore(const Rect& r, float radius, float edge, PartBox& core) const {
    // As the panel's program reads them: the rounding at most the half short side, the darker
    // bottom edge at most 0.4 of the height, the gloss over the top quarter of the short side
    // or more; two pixels more for the soft edges' reach.
    float m = std::min(r.width, r.height) * 0.5f;
    float round = std::min(radius, m);
    edge = std::min(edge, r.height * 0.4f);
    float gloss = std::max(edge * 2.5f, m * 0.5f);
    // Two screen pixels in layout units, so 1 unit at scale 2. The floor keeps a zero scale from
    // dividing by zero.
    float soft = 2 / std::max(frame.pixelScale, 1e-3f);
    float left = round + soft, bottom = std::max(edge, round) + soft;
    float top = std::max(gloss, round) + soft;
    // Both sides are tested before they are multiplied, since two negative ones would give a
    // positive area.
    if (r.width - 2 * left <= 0 || r.height - bottom - top <= 0) return false;
    float pixels =
        (r.width - 2 * left) * (r.height - bottom - top) * frame.pixelScale * frame.pixelScale;
    if (pixels < kSplitPanelPixels) return false;
    core = {left / r.width, bottom / r.height, 1 - left / r.width, 1 - top / r.height};
    return true;
}

// Appends one quad covering `part` of `r`. Positions and uv follow the part, while the size
// written stays that of the whole rect, so a rim piece still measures its radius against the full
// panel.
void UiBatch::EmitPart(const Rect& r, const PartBox& part, float u0, float v0, float u1, float v1,
                       Shape shape, Color color, float a, float b, const float* fillv,
                       const Rect* whole) {
    float x0 = part.x0, x1 = part.x1, y0 = part.y0, y1 = part.y1;
    // Counter-clockwise from the lower left in layout space, so corners 0 and 2 are opposite.
    // StretchRegion::OpaqueCore reads the vertices in this order.
    const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // Written where they stay: the four vertices are made in the list, not copied into it.
    size_t first = vertices.size();
    // The resize may move the list's storage, so the pointer into it is taken afterwards.
    vertices.resize(first + 4);
    UiVertex* out = vertices.data() + first;
    for (auto& c : corners) {
        // The spin acts in layout units, before the frame places the point in the world.
        engine::Vector2 at = spin.Apply(r.x + r.width * c[0], r.y + r.height * c[1]);
        float x = at.x, y = at.y;
        engine::Vector3 p = frame.origin + frame.axisX * x + frame.axisY * y;
        UiVertex& v = *out++;
        v.pos[0] = p.x;
        v.pos[1] = p.y;
        v.pos[2] = p.z;
        // Glyph rows run down the atlas; pictures and shapes have y up.
        bool glyph = shape == Shape::Glyph || shape == Shape::GlyphOutline;
        bool atlas = glyph || shape == Shape::Picture;
        // Any share other than 0 picks the far atlas edge, so atlas shapes need the full part {0,
        // 0, 1, 1}. Emit splits only wedges and panels, which take the shares themselves as uv.
        v.uv[0] = atlas ? (c[0] ? u1 : u0) : c[0];
        v.uv[1] = glyph ? (c[1] ? v0 : v1) : atlas ? (c[1] ? v1 : v0) : c[1];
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
        // The turned position in screen pixels, the same units as `clip`.
        v.screen[0] = x * frame.pixelScale;
        v.screen[1] = y * frame.pixelScale;
        // Measured before the turn, so a fill cuts all layers of a picture along one line. A layer
        // from x 50 to 100 in an Image from 0 to 100 gets 0.5 and 1 here, not 0 and 1.
        if (whole && whole->width > 0 && whole->height > 0) {
            v.whole[0] = (r.x + r.width * c[0] - whole->x) / whole->width;
            v.whole[1] = (r.y + r.height * c[1] - whole->y) / whole->height;
        } else {
            v.whole[0] = c[0];
            v.whole[1] = c[1];
        }
    }
}

void UiBatch::Quad(const Rect& r, Shape shape, Color color, float radius, float edge,
                   const engine::Image* fill) {
    if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
    // A negative radius means fully round ends: 25 for a 200 by 50 rect.
    if (radius < 0) radius = std::min(r.width, r.height) * 0.5f;
    Emit(r, 0, 0, 1, 1, shape, color, radius, edge, fill);
}

// A table with one slot per hash: two Images that share a slot replace each other's entry, which
// costs a new lookup but never gives a wrong sprite.
const engine::Sprite* UiBatch::SpriteOf(const engine::Image& image) {
    // Addresses of neighbouring Images differ in few bits. The multiplication spreads these
    // upwards, and the slot is taken from bits 32 and up.
    uint64_t mixed =
        static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&image)) * 0x9E3779B97F4A7C15ull;
    SpriteHit& hit = spriteHits_[(mixed >> 32) % kSpriteHits];
    unsigned version = engine::SpriteLibrary::version();
    // The tests run in this order for a reason: an empty slot fails on the image, and `name` is
    // followed only while the library's version is the one it was found under.
    if (hit.image == &image && hit.version == version && *hit.name == image.sprite)
        return hit.sprite;
    const std::string* name = nullptr;
    const engine::Sprite* sprite = engine::SpriteLibrary::Find(image.sprite, name);
    // A failed lookup is not kept, so an unknown name is searched for again at each draw.
    if (sprite) hit = {&image, name, sprite, version};
    return sprite;
}

void UiBatch::ImageQuad(const Rect& r, const engine::Image& image, Color color) {
    if (image.sprite.empty()) {
        Quad(r, Shape::Solid, color, 0, 0, &image);
        return;
    }
    if (const engine::Sprite* sprite = SpriteOf(image)) {
        for (const engine::SpriteLayer& layer : sprite->layers) Layer(r, layer, color, image);
        return;
    }
    // Shared by all batches for the life of the program. Only the warning is limited to once per
    // name; the fallback panel is drawn each time.
    static std::set<std::string, std::less<>> warned;
    if (warned.insert(image.sprite).second)
        engine::Log::Warning("ui: no sprite called '" + image.sprite + "'; drawn as a panel");
    // The radius is 32 from a short side of 120 up and shrinks below that: 16 for a short side of
    // 60.
    Quad(r, Shape::Panel, color, 32 * std::min(1.f, std::min(r.width, r.height) / 120.f), 0,
         &image);
}

// Places one layer by its shares of the Image's box, tints it and turns it about its own centre.
// An empty or fully transparent layer adds no quad.
void UiBatch::Layer(const Rect& box, const engine::SpriteLayer& layer, Color tint,
                    const engine::Image& image) {
    Rect frameBox = box;
    // A square layer takes the largest centred square: in a 200 by 100 box at the origin it spans
    // x 50 to 150.
    if (layer.square) {
        float side = std::min(box.width, box.height);
        frameBox = {box.center().x - side * 0.5f, box.center().y - side * 0.5f, side, side};
    }
    Rect r{frameBox.x + layer.area.x * frameBox.width, frameBox.y + layer.area.y * frameBox.height,
           layer.area.width * frameBox.width, layer.area.height * frameBox.height};
    if (r.width <= 0 || r.height <= 0) return;
    Color c{layer.color.r * tint.r, layer.color.g * tint.g, layer.color.b * tint.b,
            layer.color.a * tint.a};
    if (c.a <= 0) return;
    float a = 0, b = 0;
    Shape shape = ShapeOf(layer.shape);
    float halfShort = std::min(r.width, r.height) * 0.5f;
    // For a 60 by 60 layer, a plain radius of 20 becomes 10 and a relative one of 0.5 becomes 15.
    // A negative radius gives 30, fully round, but the edge is still scaled by k.
    if (shape == Shape::Panel) {
        // Panels are sized for a full-size layout; small nodes keep their rounding in proportion.
        float k = layer.relative ? halfShort : std::min(1.f, std::min(r.width, r.height) / 120.f);
        a = layer.radius < 0 ? halfShort : layer.radius * k;
        b = layer.edge * k;
    } else if (shape == Shape::Ellipse) {
        b = layer.edge;
    } else if (shape == Shape::Ring) {
        a = layer.thickness;
    }
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (shape == Shape::Picture) {
        Rect uv;
        if (!picture || !picture(layer.mesh, layer.variant, uv)) return;
        u0 = uv.x;
        v0 = uv.y;
        u1 = uv.xMax();
        v1 = uv.yMax();
        float side = std::min(r.width, r.height);  // pictures are square
        r = {r.center().x - side * 0.5f, r.center().y - side * 0.5f, side, side};
    }
    // The turn belongs to this layer alone, so the spin is put back for the next one. Tiny angles
    // are skipped, which keeps an identity spin exact and lets Emit split big panels.
    UiSpin saved = spin;
    if (std::abs(layer.turn) > 0.01f) spin = spin.Turned(layer.turn, r.center());
    // The fill is measured across `box`, not the square frame, so it runs over the whole Image.
    Emit(r, u0, v0, u1, v1, shape, c, a, b, &image, &box);
    spin = saved;
}

namespace {

// Each step depends on the ones before it, so swapping two values, such as x and y, normally
// changes the hash.
uint64_t Mix(uint64_t h, uint64_t v) {
    return (h ^ v) * 0x100000001B3ull;
}

// The raw bits of the float: 0 and -0 count as different, and a NaN matches itself, which == would
// refuse.
uint64_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

constexpr uint32_t kKeepFrames = 300;  // about five seconds unused
// Text drawn on one frame only (a counter rolling up) goes soon after, so a rolling counter keeps
// a handful of entries cycling through the spares rather than hundreds.
constexpr uint32_t kKeepOneFrameText = 8;
// Entries go only on a sweep: text last drawn on frame 3 is 5 frames old at frame 8 and stays,
// then 13 old at frame 16 and goes.
constexpr uint32_t kSweepFrames = 8;
constexpr size_t kSpareEntries = 256;
constexpr size_t kGlyphsReserved = 16;  // most labels and counters fit

}  // namespace

// The reference stays good until NextFrame, which may drop the entry and hand its storage to other
// text. Further calls to Get do not disturb it, as map nodes stay put when the table grows.
const std::vector<GlyphQuad>& TextLayoutCache::Get(std::string_view text, FontFace face, float size,
                                                   const Rect& box, engine::TextAnchor anchor) {
    uint64_t h = std::hash<std::string_view>{}(text);
    for (float f : {size, box.x, box.y, box.width, box.height}) h = Mix(h, Bits(f));
    h = Mix(h, static_cast<uint64_t>(face) * 16 + static_cast<uint64_t>(anchor));
    // Different texts can share a hash, so each candidate is compared in full.
    auto [first, last] = entries_.equal_range(h);
    for (auto it = first; it != last; ++it) {
        Entry& e = it->second;
        // Compared bit for bit, as the hash was made.
        if (e.face == face && e.anchor == anchor && Bits(e.size) == Bits(size) &&
            Bits(e.box.x) == Bits(box.x) && Bits(e.box.y) == Bits(box.y) &&
            Bits(e.box.width) == Bits(box.width) && Bits(e.box.height) == Bits(box.height) &&
            e.text == text) {
            e.lastUsed = frame_;
            return e.quads;
        }
    }
    Entries::iterator it;
    if (spare_.empty()) {
        it = entries_.emplace(h, Entry{});
        it->second.quads.reserve(std::max(text.size(), kGlyphsReserved));
    } else {
        // A spare whose quads already hold this many glyphs (no more than its bytes), if any.
        auto fits = std::find_if(spare_.rbegin(), spare_.rend(), [&](const auto& node) {
            return node.mapped().quads.capacity() >= text.size();
        });
        // base() points one past the element found, hence the step back. With no fit the last
        // spare is taken and its quads may have to grow.
        auto pick = fits == spare_.rend() ? spare_.end() - 1 : std::prev(fits.base());
        Entries::node_type node = std::move(*pick);
        // The last spare fills the gap, so removal shifts nothing. The test avoids moving a node
        // onto itself.
        if (pick != spare_.end() - 1) *pick = std::move(spare_.back());
        spare_.pop_back();
        // A key can be changed only while its node is outside the map.
        node.key() = h;
        it = entries_.insert(std::move(node));
    }
    Entry& e = it->second;
    // A reused node still holds its old text and settings, so every compared field is written
    // again.
    e.text.assign(text);
    e.face = face;
    e.size = size;
    e.box = box;
    e.anchor = anchor;
    e.firstUsed = e.lastUsed = frame_;
    LayoutText(FontAtlas::Get(), face, text, size, box, anchor, e.quads, scratch_);
    return e.quads;
}

void TextLayoutCache::NextFrame() {
    ++frame_;
    if (frame_ % kSweepFrames != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Taken first, because extracting or erasing the entry ends the use of `it` for walking
        // the map.
        auto next = std::next(it);
        const Entry& e = it->second;
        // Unsigned subtraction stays right when the frame counter wraps round to 0.
        uint32_t unused = frame_ - e.lastUsed;
        if (unused > kKeepFrames || (e.firstUsed == e.lastUsed && unused > kKeepOneFrameText)) {
            if (spare_.size() < kSpareEntries)
                spare_.push_back(entries_.extract(it));
            else
                entries_.erase(it);
        }
        it = next;
    }
}

void UiBatch::TextQuads(const Rect& box, std::string_view text, FontFace face, float size,
                        engine::TextAnchor anchor, Color color, bool outline, Color outlineColor) {
    if (color.a <= 0) return;
    // Emit does not touch the layout cache, so this reference holds through both loops.
    const std::vector<GlyphQuad>& quads = layouts_.Get(text, face, size, box, anchor);
    // The outline's width in distance-field units (the field holds kPadding baked pixels).
    constexpr float kOutline = BakedAtlas::kOutlineWidth / FontAtlas::kPadding * 0.5f;
    if (outline) {
        // The outline fades with its text: 0.8 under text at 0.5 gives 0.4.
        outlineColor.a *= color.a;
        // All outlines go in before the first glyph, so no letter's outline covers its neighbour.
        for (const GlyphQuad& q : quads)
            Emit(q.rect, q.u0, q.v0, q.u1, q.v1, Shape::GlyphOutline, outlineColor, kOutline, 0,
                 nullptr);
    }
    for (const GlyphQuad& q : quads)
        Emit(q.rect, q.u0, q.v0, q.u1, q.v1, Shape::Glyph, color, 0, 0, nullptr);
}

}  // namespace render
