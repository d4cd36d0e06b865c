// Text for the UI: the faces in a signed-distance atlas baked at build time (render/FontBake.h),
// and the layout of a Text node's string into glyph quads. The distance field lets one atlas
// draw every size crisply and gives the dark outline for free in the shader.
//
//   const FontAtlas& atlas = FontAtlas::Get();
//   auto quads = LayoutText(atlas, FontFace::Body, "12.5K", 64, rect, TextAnchor::MiddleCenter);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "render/FontBake.h"

namespace render {

enum class FontFace { Body = 0, Title = 1 };

struct GlyphQuad {
    engine::Rect rect;  // where it lands, in the same units as the layout box
    float u0, v0, u1, v1;
};

class FontAtlas {
public:
    static constexpr float kBakeSize = BakedAtlas::kBakeSize;
    static constexpr int kPadding = BakedAtlas::kPadding;

    // Read from the baked tables on first use and kept for the process (the CPU side; each
    // renderer uploads it).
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
    void Load(const BakedAtlasData& baked);
};

// The face a Text asks for: "title" (or bold) is the heavy face, anything else the body face.
FontFace FaceFor(const engine::Text& text);

// Lays `text` (UTF-8, '\n' breaks lines, long lines wrap at spaces) at `size` units per line
// height inside `box`, aligned by `anchor`. Overlong words run past the box.
std::vector<GlyphQuad> LayoutText(const FontAtlas& atlas, FontFace face, std::string_view text,
                                  float size, const engine::Rect& box, engine::TextAnchor anchor);

// What a layout works in, kept by a caller that lays out every frame so that it allocates only
// until its buffers have grown to the longest text.
struct TextScratch {
    struct Line {
        size_t begin = 0, end = 0;  // code points [begin, end)
        float width = 0;
    };
    std::vector<uint32_t> codepoints;
    std::vector<Line> lines;
};

// The same layout into `quads` (cleared first), reusing its storage and the scratch's.
void LayoutText(const FontAtlas& atlas, FontFace face, std::string_view text, float size,
                const engine::Rect& box, engine::TextAnchor anchor, std::vector<GlyphQuad>& quads,
                TextScratch& scratch);

}  // namespace render
