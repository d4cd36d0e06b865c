// The font atlas, read from the tables the build baked, and the text layout.
#include "render/Font.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Log.h"

namespace render {

namespace {

uint32_t NextCodepoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t c = byte(i++);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return '?';
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

}  // namespace

const FontAtlas& FontAtlas::Get() {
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
    pixels.assign(static_cast<size_t>(width) * height, 0);
    size_t at = 0;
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
    for (uint32_t cp : {codepoint, static_cast<uint32_t>('?')}) {
        auto it = std::lower_bound(f.codepoints.begin(), f.codepoints.end(), cp);
        if (it != f.codepoints.end() && *it == cp) return &f.glyphs[it - f.codepoints.begin()];
    }
    return nullptr;
}

FontFace FaceFor(const engine::Text& text) {
    std::string name = text.font;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (text.bold || name.find("title") != std::string::npos ||
        name.find("spartan") != std::string::npos)
        return FontFace::Title;
    return FontFace::Body;
}

std::vector<GlyphQuad> LayoutText(const FontAtlas& atlas, FontFace face, std::string_view text,
                                  float size, const engine::Rect& box, engine::TextAnchor anchor) {
    std::vector<GlyphQuad> quads;
    if (!atlas.loaded || text.empty() || !(size > 0)) return quads;
    float k = size / FontAtlas::kBakeSize;
    float maxWidth = box.width;

    // Break into lines of code points: explicit breaks, then wrapping at spaces.
    struct Line {
        std::vector<uint32_t> cps;
        float width = 0;
    };
    std::vector<Line> lines(1);
    auto advance = [&](uint32_t cp) {
        const Glyph* g = atlas.Find(face, cp);
        return g ? g->advance * k : 0.f;
    };
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = NextCodepoint(text, i);
        if (cp == '\r') continue;
        if (cp == '\n') {
            lines.emplace_back();
            continue;
        }
        Line& line = lines.back();
        line.cps.push_back(cp);
        line.width += advance(cp);
        if (line.width > maxWidth && cp != ' ') {
            // Move the last word to a new line if there is an earlier space to break at.
            auto space = std::find(line.cps.rbegin(), line.cps.rend(), static_cast<uint32_t>(' '));
            if (space != line.cps.rend()) {
                size_t cut = static_cast<size_t>(line.cps.rend() - space);  // index after space
                Line next;
                next.cps.assign(line.cps.begin() + static_cast<long>(cut), line.cps.end());
                line.cps.resize(cut - 1);
                line.width = 0;
                for (uint32_t c : line.cps) line.width += advance(c);
                for (uint32_t c : next.cps) next.width += advance(c);
                lines.push_back(std::move(next));
            }
        }
    }

    float lineH = atlas.lineHeight(face) * k;
    float blockH = lineH * static_cast<float>(lines.size());
    int a = static_cast<int>(anchor);
    int column = a % 3, row = a / 3;  // row 0 upper, 1 middle, 2 lower
    float top = row == 0   ? box.yMax()
                : row == 1 ? box.y + (box.height + blockH) * 0.5f
                           : box.y + blockH;
    // Centre the visible glyphs (ascent to descent) in the line rather than the line gap.
    float extra = lineH - (atlas.ascent(face) - atlas.descent(face)) * k;
    float baseline = top - extra * 0.5f - atlas.ascent(face) * k;
    for (const Line& line : lines) {
        float x = column == 0   ? box.x
                  : column == 1 ? box.x + (box.width - line.width) * 0.5f
                                : box.xMax() - line.width;
        for (uint32_t cp : line.cps) {
            const Glyph* g = atlas.Find(face, cp);
            if (!g) continue;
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
    return quads;
}

}  // namespace render
