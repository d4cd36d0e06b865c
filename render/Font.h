// Text for the UI: the embedded faces baked once into a signed-distance atlas (stb_truetype), and
// the layout of a Text node's string into glyph quads. The distance field lets one atlas draw
// every size crisply and gives the dark outline for free in the shader.
//
//   const FontAtlas& atlas = FontAtlas::Get();
//   auto quads = LayoutText(atlas, FontFace::Body, "12.5K", 64, rect, TextAnchor::MiddleCenter);
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace render {

enum class FontFace { Body = 0, Title = 1 };

struct Glyph {
    // Quad corners relative to the pen on the baseline, in baked pixels, y up.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates, v0 at the quad's top
    float advance = 0;
};

struct GlyphQuad {
    engine::Rect rect;  // where it lands, in the same units as the layout box
    float u0, v0, u1, v1;
};

class FontAtlas {
public:
    static constexpr float kBakeSize = 44;  // pixel height the glyphs are baked at
    static constexpr int kPadding = 6;      // distance field reach in baked pixels

    // Built on first use and kept for the process (the CPU side; each renderer uploads it).
    static const FontAtlas& Get();

    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // one byte per texel: 128 on the glyph edge, more inside
    bool loaded = false;          // false: the fonts could not be read; text draws nothing

    // The glyph for a code point, or '?' for one the atlas lacks.
    const Glyph* Find(FontFace face, uint32_t codepoint) const;
    // Ascent and line height of a face at the baked size.
    float ascent(FontFace face) const { return faces_[static_cast<int>(face)].ascent; }
    float descent(FontFace face) const { return faces_[static_cast<int>(face)].descent; }
    float lineHeight(FontFace face) const { return faces_[static_cast<int>(face)].lineHeight; }
    // A texel that is fully inside, for solid quads drawn from the same texture.
    float solidU = 0, solidV = 0;

private:
    struct Face {
        std::vector<uint32_t> codepoints;  // sorted
        std::vector<Glyph> glyphs;
        float ascent = 0, descent = 0, lineHeight = 0;
    };
    Face faces_[2];
    void Build();
};

// The face a Text asks for: "title" (or bold) is the heavy face, anything else the body face.
FontFace FaceFor(const engine::Text& text);

// Lays `text` (UTF-8, '\n' breaks lines, long lines wrap at spaces) at `size` units per line
// height inside `box`, aligned by `anchor`. Overlong words run past the box.
std::vector<GlyphQuad> LayoutText(const FontAtlas& atlas, FontFace face, std::string_view text,
                                  float size, const engine::Rect& box, engine::TextAnchor anchor);

}  // namespace render
