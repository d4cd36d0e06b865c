// The 2D side of drawing: UI panels, icons, bars, glyphs, badges and particles as quads in one
// vertex list, each quad carrying the shape the fragment shader cuts out of it. One batch is one
// draw call. Quads are laid out in 2D "layout units" and placed by a frame: world position =
// origin + x * axisX + y * axisY (screen pixels for overlay canvases, a camera-facing plane for
// world canvases and particles).
//
// Sprite styles: Image::sprite names a built-in look drawn in code:
//   panel, panel_dark, panel_light          rounded panels with a darker bottom edge
//   button (green), button_green, button_blue, button_orange, button_yellow, button_red,
//   button_purple, button_gray              chunky buttons
//   bar_bg, bar_fill                        pill-shaped progress bars
//   circle, coin, star, heart, ring, gear, arrow, plus, lock, card, gift, sword, skull
// An unknown name is logged once and drawn as a panel.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "render/Font.h"

namespace render {

enum class Shape {
    Solid = 0,
    Glyph = 1,
    GlyphOutline = 2,
    Panel = 3,
    Circle = 4,
    Soft = 5,
    Star = 6,
    Heart = 7,
    Ring = 8,
    Triangle = 9,
    Plus = 10,
    Coin = 11,
    Gear = 12,
    Lock = 13,
    Card = 14,
    Gift = 15,
    Sword = 16,
    Skull = 17,
    Wedge = 18,  // a 45-degree slice of a disc, pointing up (dial sectors)
    Close = 19,  // a round button with a cross
    Play = 20,   // a ring around a play triangle (watch a video)
};

struct SpriteStyle {
    Shape shape = Shape::Panel;
    engine::Color color;  // multiplied by the Image's colour
    float radius = 0;     // corner radius, layout units; < 0: a pill (half the short side)
    float edge = 0;       // height of the darker bottom edge, layout units
};

// The style of a sprite name; an unknown name logs once and reads as a panel.
SpriteStyle StyleForSprite(std::string_view sprite);

struct UiVertex {
    float pos[3];
    float uv[2];
    float color[4];
    float shape[4];  // kind, radius / outline reach, edge, unused
    float size[2];   // the quad's size in layout units
    float clip[4];   // screen-pixel rect the quad is cut to (min x, min y, max x, max y)
    float fill[4];   // amount, method (0 none, 1 horizontal, 2 vertical, 3..5 radial 90/180/360),
                     // origin, clockwise
    float screen[2];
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

class UiBatch {
public:
    UiFrame frame;
    UiSpin spin;
    engine::Rect clip{-1e9f, -1e9f, 2e9f, 2e9f};  // screen pixels

    void Clear() { vertices.clear(); }
    int quadCount() const { return static_cast<int>(vertices.size() / 4); }

    // A shape filling `r`; `fill` cuts it like a filled Image.
    void Quad(const engine::Rect& r, Shape shape, engine::Color color, float radius = 0,
              float edge = 0, const engine::Image* fill = nullptr);
    // An Image of a sprite style, or a plain rectangle when it has no sprite.
    void ImageQuad(const engine::Rect& r, const engine::Image& image, engine::Color color);
    // Text laid out in `box`; an outline is drawn under the glyphs when asked for.
    void TextQuads(const engine::Rect& box, std::string_view text, FontFace face, float size,
                   engine::TextAnchor anchor, engine::Color color, bool outline,
                   engine::Color outlineColor);

    std::vector<UiVertex> vertices;

private:
    void Emit(const engine::Rect& r, float u0, float v0, float u1, float v1, Shape shape,
              engine::Color color, float a, float b, const engine::Image* fill);
};

}  // namespace render
