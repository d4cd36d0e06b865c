// The font atlas, read from the tables the build baked, and the text layout.
#include "render/Font.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Log.h"

namespace render {

namespace {

// Decodes one UTF-8 sequence starting at `i`, which must be below the size, and moves `i` past
// what it used. E2 82 AC has two trailing bytes: the lead keeps 0x2, then 0x82, then 0x20AC. A
// stray continuation byte comes back as '?'.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t c = byte(i++);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return '?';
    // The lead byte's payload shrinks as the sequence grows: 5 bits with one trailing byte, 4 with
    // two, 3 with three.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so decoding resumes on it: C3 41 gives '?' and then
        // 'A'.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

}  // namespace

const FontAtlas& FontAtlas::Get() {
    // A function-local static is initialised once even when threads race here, so later calls just
    // return the loaded atlas.
    static FontAtlas atlas = [] {
        FontAtlas a;
        a.Load(BakedFontAtlas());
        return a;
    }();
    return atlas;
}

void FontAtlas::Load(const BakedAtlasData& baked) {
    width = baked.width;
    height = baked.height;
    solidU = baked.solidU;
    solidV = baked.solidV;
    loaded = baked.loaded;
    // Everything starts at zero, which lets the zero runs below merely move `at` forward.
    pixels.assign(static_cast<size_t>(width) * height, 0);
    size_t at = 0;
    // Both bounds matter: a run can carry `at` past the end, and the loop then stops before
    // writing. The bytes 0, 4, 255 skip five texels and write 255 into the sixth.
    for (size_t i = 0; i < baked.pixelBytes && at < pixels.size(); ++i) {
        uint8_t b = baked.pixels[i];
        if (b != 0) {
            pixels[at++] = b;
        } else if (i + 1 < baked.pixelBytes) {
            at += static_cast<size_t>(baked.pixels[++i]) + 1;  // zeros: already there
        }
    }
    for (int f = 0; f < 2; ++f) {
        const BakedAtlasData::Face& from = baked.faces[f];
        Face& face = faces_[f];
        // Code points and glyphs are parallel arrays, and Find's binary search needs the code
        // points ascending, as the bake leaves them.
        face.codepoints.assign(from.codepoints, from.codepoints + from.count);
        face.glyphs.assign(from.glyphs, from.glyphs + from.count);
        face.ascent = from.ascent;
        face.descent = from.descent;
        face.lineHeight = from.lineHeight;
    }
    if (!loaded)
        engine::Log::Error("font: the atlas was baked without its faces; text is not drawn");
}

const Glyph* FontAtlas::Find(FontFace face, uint32_t codepoint) const {
    const Face& f = faces_[static_cast<int>(face)];
    // The second round looks for '?' when the first misses; null comes back when the face has
    // neither, as with an empty table.
    for (uint32_t cp : {codepoint, static_cast<uint32_t>('?')}) {
        auto it = std::lower_bound(f.codepoints.begin(), f.codepoints.end(), cp);
        if (it != f.codepoints.end() && *it == cp) return &f.glyphs[it - f.codepoints.begin()];
    }
    return nullptr;
}

// Bold wins whatever the font's name; otherwise the name is lowercased in a copy and searched for
// the two substrings, so case and surrounding text do not matter.
FontFace FaceFor(const engine::Text& text) {
    std::string name = text.font;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (text.bold || name.find("title") != std::string::npos ||
        name.find("spartan") != std::string::npos)
        return FontFace::Title;
    return FontFace::Body;
}

// Convenience form for one-off layouts: the quads and the scratch are allocated afresh on each
// call.
std::vector<GlyphQuad> LayoutText(const FontAtlas& atlas, FontFace face, std::string_view text,
                                  float size, const engine::Rect& box, engine::TextAnchor anchor) {
    std::vector<GlyphQuad> quads;
    TextScratch scratch;
    LayoutText(atlas, face, text, size, box, anchor, quads, scratch);
    return quads;
}

void LayoutText(const FontAtlas& atlas, FontFace face, std::string_view text, float size,
                const engine::Rect& box, engine::TextAnchor anchor, std::vector<GlyphQuad>& quads,
                TextScratch& scratch) {
    quads.clear();
    // Written as !(size > 0) so that a NaN size is turned away along with zero and negatives.
    if (!atlas.loaded || text.empty() || !(size > 0)) return;
    // Converts baked pixels to box units: at a bake size of 44, size 22 gives k = 0.5.
    float k = size / FontAtlas::kBakeSize;
    float maxWidth = box.width;

    // Break into lines of code points: explicit breaks, then wrapping at spaces. The code points
    // go in one buffer, each line a span of it, so a warm scratch lays out without allocating.
    std::vector<uint32_t>& cps = scratch.codepoints;
    std::vector<TextScratch::Line>& lines = scratch.lines;
    cps.clear();
    // One empty line exists from the start, so lines.back() is valid for the first code point.
    lines.assign(1, {});
    auto advance = [&](uint32_t cp) {
        const Glyph* g = atlas.Find(face, cp);
        return g ? g->advance * k : 0.f;
    };
    auto widthOf = [&](size_t begin, size_t end) {
        float w = 0;
        for (size_t i = begin; i < end; ++i) w += advance(cps[i]);
        return w;
    };
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = NextCodepoint(text, i);
        if (cp == '\r') continue;
        if (cp == '\n') {
            // The break itself is not stored; the new line is an empty span at the current end,
            // and it still takes up height when nothing follows.
            lines.push_back({cps.size(), cps.size(), 0});
            continue;
        }
        cps.push_back(cp);
        TextScratch::Line& line = lines.back();
        line.end = cps.size();
        line.width += advance(cp);
        // A space may overhang the edge without wrapping; the next visible code point triggers the
        // break.
        if (line.width > maxWidth && cp != ' ') {
            // Move the last word to a new line if there is an earlier space to break at.
            size_t space = line.end;
            while (space > line.begin && cps[space - 1] != ' ') --space;
            // `space` is the index just after the last space. In "ab cd" overflowing at 'd', it is
            // 3: the old line becomes [0, 2), the new one [3, 5), and the space belongs to
            // neither. With no space in the line the word stays whole.
            if (space > line.begin) {
                TextScratch::Line next{space, line.end, 0};
                line.end = space - 1;
                line.width = widthOf(line.begin, line.end);
                next.width = widthOf(next.begin, next.end);
                // Must come last, since growing the vector can invalidate the `line` reference.
                lines.push_back(next);
            }
        }
    }

    float lineH = atlas.lineHeight(face) * k;
    float blockH = lineH * static_cast<float>(lines.size());
    int a = static_cast<int>(anchor);
    // Relies on the anchors running left, centre, right within upper, middle, lower: value 5 is
    // column 2, row 1.
    int column = a % 3, row = a / 3;  // row 0 upper, 1 middle, 2 lower
    // Y points up, so this is the block's upper edge. A block of 40 centred in a box of height 100
    // at y 0 has its top at 70 and its bottom at 30.
    float top = row == 0   ? box.yMax()
                : row == 1 ? box.y + (box.height + blockH) * 0.5f
                           : box.y + blockH;
    // Centre the visible glyphs (ascent to descent) in the line rather than the line gap.
    float extra = lineH - (atlas.ascent(face) - atlas.descent(face)) * k;
    float baseline = top - extra * 0.5f - atlas.ascent(face) * k;
    for (const TextScratch::Line& line : lines) {
        float x = column == 0   ? box.x
                  : column == 1 ? box.x + (box.width - line.width) * 0.5f
                                : box.xMax() - line.width;
        for (size_t i = line.begin; i < line.end; ++i) {
            const Glyph* g = atlas.Find(face, cps[i]);
            if (!g) continue;
            // Glyphs without ink, such as the space, add no quad but still move the pen.
            if (g->x1 > g->x0)
                quads.push_back({{x + g->x0 * k, baseline + g->y0 * k, (g->x1 - g->x0) * k,
                                  (g->y1 - g->y0) * k},
                                 g->u0,
                                 g->v0,
                                 g->u1,
                                 g->v1});
            x += g->advance * k;
        }
        baseline -= lineH;
    }
}

}  // namespace render
