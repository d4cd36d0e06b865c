// Baking the font atlas: the embedded faces rasterised (stb_truetype) into one signed-distance
// atlas with a table of glyphs per face. Runs at build time (render/bake/), so the game starts
// with the atlas ready; the game itself only reads the baked tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render {

struct EmbeddedFont;

struct Glyph {
    // Quad corners relative to the pen on the baseline, in baked pixels, y up.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates, v0 at the quad's top
    float advance = 0;
};

struct BakedFace {
    std::vector<uint32_t> codepoints;  // sorted
    std::vector<Glyph> glyphs;
    float ascent = 0, descent = 0, lineHeight = 0;
};

struct BakedAtlas {
    // Pixel height the glyphs are baked at. The field is magnified smoothly, so text larger on
    // screen than this stays sharp; each baked pixel less shrinks the download by about 3 KB.
    static constexpr float kBakeSize = 32;
    static constexpr int kPadding = 4;  // distance field reach in baked pixels
    // The glyph outline's width in baked pixels: 8% of the text's height.
    static constexpr float kOutlineWidth = kBakeSize * 0.08f;

    int width = 0, height = 0;
    std::vector<uint8_t> pixels;   // one byte per texel: 128 on the glyph edge, more inside
    float solidU = 0, solidV = 0;  // a texel that is fully inside, for solid quads
    BakedFace faces[2];            // body, title
    bool loaded = false;           // false: a face could not be read (see errors)
    std::vector<std::string> errors;
};

BakedAtlas BakeAtlas(const EmbeddedFont& body, const EmbeddedFont& title);

// The atlas as the build baked it (generated source); pixels run-length coded: a 0 byte and a
// count n stand for n + 1 zero texels, any other byte for itself.
struct BakedAtlasData {
    int width, height;
    const uint8_t* pixels;
    size_t pixelBytes;
    float solidU, solidV;
    bool loaded;
    struct Face {
        const uint32_t* codepoints;
        const Glyph* glyphs;
        size_t count;
        float ascent, descent, lineHeight;
    } faces[2];
};
const BakedAtlasData& BakedFontAtlas();

}  // namespace render
