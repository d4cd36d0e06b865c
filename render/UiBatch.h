// The 2D side of drawing: UI panels, pictures, bars, glyphs, badges and particles as quads in one
// vertex list, each quad carrying the shape the fragment shader cuts out of it. One batch is one
// draw call. Quads are laid out in 2D "layout units" and placed by a frame: world position =
// origin + x * axisX + y * axisY (screen pixels for overlay canvases, a camera-facing plane for
// world canvases and particles).
//
// Images are drawn from the pictures registered in engine::SpriteLibrary, one quad per layer;
// an unregistered name is logged once and drawn as a plain panel.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "render/Font.h"

namespace render {

// What the fragment shader cuts out of a quad: the sprite primitives and the text's glyphs.
enum class Shape {
    Solid = 0,
    Glyph = 1,
    GlyphOutline = 2,
    Panel = 3,
    Ellipse = 4,
    Soft = 5,
    Star = 6,
    Heart = 7,
    Ring = 8,
    Arrow = 9,
    Plus = 10,
    Cog = 11,
    Wedge = 12,
    Picture = 13,  // a cell of the renderer's picture atlas (a mesh drawn into a picture)
};

// The shader's shape for a sprite primitive.
Shape ShapeOf(engine::SpriteShape shape);

struct UiVertex {
    float pos[3];
    float uv[2];
    float color[4];
    float shape[4];  // kind, radius / thickness / outline reach, edge, unused
    float size[2];   // the quad's size in layout units
    float clip[4];   // screen-pixel rect the quad is cut to (min x, min y, max x, max y)
    float fill[4];   // amount, method (0 none, 1 horizontal, 2 vertical, 3..5 radial 90/180/360),
                     // origin, clockwise
    float screen[2];
    float whole[2];  // where the vertex lies in the whole Image (0..1), for the fill cut
};

struct UiFrame {
    engine::Vector3 origin{0, 0, 0};
    engine::Vector3 axisX{1, 0, 0};
    engine::Vector3 axisY{0, 1, 0};
    float pixelScale = 1;  // screen pixels per layout unit (for the clip test)
};

// A turn of UI nodes in layout units: p' = (xx*x + yx*y + ox, xy*x + yy*y + oy). Nodes turned
// about z (a dial, its pointer) carry their children with them.
struct UiSpin {
    float xx = 1, xy = 0, yx = 0, yy = 1, ox = 0, oy = 0;

    engine::Vector2 Apply(float x, float y) const {
        return {xx * x + yx * y + ox, xy * x + yy * y + oy};
    }
    // This spin after a turn of `degrees` counter-clockwise about `centre`.
    UiSpin Turned(float degrees, engine::Vector2 centre) const;
    bool identity() const { return xx == 1 && xy == 0 && yx == 0 && yy == 1 && ox == 0 && oy == 0; }
};

// Text laid out once and kept while it is drawn each frame: the same string, face, size, box
// and anchor give the same quads, so only text that changes is laid out again. Entries not
// drawn for a few seconds go (text drawn on a single frame sooner), and their storage serves
// the next new text: a counter rolling every frame allocates nothing once the cache is warm.
class TextLayoutCache {
public:
    const std::vector<GlyphQuad>& Get(std::string_view text, FontFace face, float size,
                                      const engine::Rect& box, engine::TextAnchor anchor);
    // Once a frame: ages the entries and drops those long unused.
    void NextFrame();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string text;
        FontFace face;
        float size;
        engine::Rect box;
        engine::TextAnchor anchor;
        std::vector<GlyphQuad> quads;
        uint32_t firstUsed = 0, lastUsed = 0;
    };
    using Entries = std::unordered_multimap<uint64_t, Entry>;
    Entries entries_;
    std::vector<Entries::node_type> spare_;  // dropped entries, storage kept for reuse
    TextScratch scratch_;
    uint32_t frame_ = 0;
};

class UiBatch {
public:
    UiFrame frame;
    UiSpin spin;
    engine::Rect clip{-1e9f, -1e9f, 2e9f, 2e9f};  // screen pixels
    // Where a mesh's picture lies in the picture atlas (u0, v0 to u1, v1 as a rect), drawing it
    // on first use; false leaves the layer out.
    std::function<bool(const std::string& mesh, int variant, engine::Rect& uv)> picture;
    // Big panels drawn as their rim and a flat middle of plain colour (screen canvases: the
    // frame's pixel scale is the screen's).
    bool splitPanels = false;
    // The flat middle's least pixels worth a quad of its own.
    static constexpr float kSplitPanelPixels = 150000;

    // Starts the batch's next frame.
    void Clear() {
        vertices.clear();
        layouts_.NextFrame();
    }
    int quadCount() const { return static_cast<int>(vertices.size() / 4); }

    // A shape filling `r`; `fill` cuts it like a filled Image.
    void Quad(const engine::Rect& r, Shape shape, engine::Color color, float radius = 0,
              float edge = 0, const engine::Image* fill = nullptr);
    // An Image as its registered picture, or a plain rectangle when it has no sprite.
    void ImageQuad(const engine::Rect& r, const engine::Image& image, engine::Color color);
    // Text laid out in `box`; an outline is drawn under the glyphs when asked for.
    void TextQuads(const engine::Rect& box, std::string_view text, FontFace face, float size,
                   engine::TextAnchor anchor, engine::Color color, bool outline,
                   engine::Color outlineColor);

    std::vector<UiVertex> vertices;

private:
    TextLayoutCache layouts_;
    // The sprite each Image was last drawn with, by the Image's address; a hit counts only
    // for the same Image, name and library, so a reused address or a renamed sprite looks
    // again.
    struct SpriteHit {
        const engine::Image* image = nullptr;
        const std::string* name = nullptr;
        const engine::Sprite* sprite = nullptr;
        unsigned version = 0;
    };
    static constexpr size_t kSpriteHits = 256;
    std::array<SpriteHit, kSpriteHits> spriteHits_{};
    const engine::Sprite* SpriteOf(const engine::Image& image);
    // A part of a quad's rect, as shares of it (x0, y0 to x1, y1).
    struct PartBox {
        float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
    };
    // The flat middle of a panel (the rest carries its rounding, gloss and edge); false when
    // it is too small to be worth drawing apart.
    bool PanelCore(const engine::Rect& r, float radius, float edge, PartBox& core) const;
    void EmitPart(const engine::Rect& r, const PartBox& part, float u0, float v0, float u1,
                  float v1, Shape shape, engine::Color color, float a, float b, const float* fillv,
                  const engine::Rect* whole);
    // `whole` is the Image's rect when `r` is one layer of its picture.
    void Emit(const engine::Rect& r, float u0, float v0, float u1, float v1, Shape shape,
              engine::Color color, float a, float b, const engine::Image* fill,
              const engine::Rect* whole = nullptr);
    void Layer(const engine::Rect& box, const engine::SpriteLayer& layer, engine::Color tint,
               const engine::Image& image);
};

}  // namespace render
