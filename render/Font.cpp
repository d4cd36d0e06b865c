// The signed-distance font atlas and the text layout.
#include "render/Font.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Log.h"
#include "render/EmbeddedFonts.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace render {

namespace {

// The code points a face carries: ASCII, and for the body face Latin-1 and a few symbols the
// HUD uses too (titles are short words in capitals).
std::vector<uint32_t> Charset(bool full) {
    std::vector<uint32_t> cps;
    for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
    if (!full) return cps;
    for (uint32_t c = 160; c < 256; ++c) cps.push_back(c);
    for (uint32_t c : {0x2022u, 0x2026u, 0x2013u, 0x2014u, 0x2019u, 0x201Cu, 0x201Du, 0x20ACu})
        cps.push_back(c);
    std::sort(cps.begin(), cps.end());
    return cps;
}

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

// One-dimensional squared distance transform (Felzenszwalb and Huttenlocher) of f into d.
void Edt1d(const float* f, float* d, int n, std::vector<int>& v, std::vector<float>& z) {
    v.resize(static_cast<size_t>(n));
    z.resize(static_cast<size_t>(n) + 1);
    int k = 0;
    v[0] = 0;
    z[0] = -1e20f;
    z[1] = 1e20f;
    for (int q = 1; q < n; ++q) {
        float s;
        for (;;) {
            int r = v[static_cast<size_t>(k)];
            s = ((f[q] + static_cast<float>(q * q)) - (f[r] + static_cast<float>(r * r))) /
                static_cast<float>(2 * q - 2 * r);
            if (s > z[static_cast<size_t>(k)] || k == 0) break;
            --k;
        }
        if (s <= z[static_cast<size_t>(k)]) s = z[static_cast<size_t>(k)];
        ++k;
        v[static_cast<size_t>(k)] = q;
        z[static_cast<size_t>(k)] = s;
        z[static_cast<size_t>(k) + 1] = 1e20f;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[static_cast<size_t>(k) + 1] < static_cast<float>(q)) ++k;
        int r = v[static_cast<size_t>(k)];
        d[q] = static_cast<float>((q - r) * (q - r)) + f[r];
    }
}

// Squared distance of every pixel to the nearest pixel where `inside` is true.
std::vector<float> Edt(const std::vector<uint8_t>& mask, int w, int h, bool inside) {
    std::vector<float> grid(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = (mask[i] != 0) == inside ? 0.f : 1e20f;
    int n = std::max(w, h);
    std::vector<float> f(static_cast<size_t>(n)), d(static_cast<size_t>(n));
    std::vector<int> v;
    std::vector<float> z;
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            f[static_cast<size_t>(y)] = grid[static_cast<size_t>(y) * w + x];
        Edt1d(f.data(), d.data(), h, v, z);
        for (int y = 0; y < h; ++y)
            grid[static_cast<size_t>(y) * w + x] = d[static_cast<size_t>(y)];
    }
    for (int y = 0; y < h; ++y) {
        float* row = &grid[static_cast<size_t>(y) * w];
        std::copy_n(row, w, f.data());
        Edt1d(f.data(), d.data(), w, v, z);
        std::copy_n(d.data(), w, row);
    }
    return grid;
}

// A distance field of a glyph: rasterised at kSuper times the size (stb_truetype flattens every
// curve, cubic ones included), then a distance transform sampled back down.
constexpr int kSuper = 4;
std::vector<uint8_t> GlyphSdf(const stbtt_fontinfo& info, int glyph, float scale, int padding,
                              int& w, int& h, int& xoff, int& yoff) {
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return {};
    w = x1 - x0 + 2 * padding;
    h = y1 - y0 + 2 * padding;
    xoff = x0 - padding;
    yoff = y0 - padding;
    int bw = w * kSuper, bh = h * kSuper;
    std::vector<uint8_t> big(static_cast<size_t>(bw) * bh, 0);
    float s = scale * kSuper;
    int p = padding * kSuper;
    // Rendered into the padded box at kSuper times: origin shifted by the padding.
    stbtt_MakeGlyphBitmap(&info, big.data() + static_cast<size_t>(p) * bw + p, bw - 2 * p,
                          bh - 2 * p, bw, s, s, glyph);
    for (auto& b : big) b = b >= 128 ? 1 : 0;
    std::vector<float> toInside = Edt(big, bw, bh, true);
    std::vector<float> toOutside = Edt(big, bw, bh, false);
    std::vector<uint8_t> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t i = static_cast<size_t>(y * kSuper + kSuper / 2) * bw + x * kSuper + kSuper / 2;
            float dist = (std::sqrt(toInside[i]) - std::sqrt(toOutside[i])) / kSuper;  // > 0 out
            float v = 128.f - dist * (128.f / static_cast<float>(padding));
            out[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(std::clamp(v, 0.f, 255.f));
        }
    return out;
}

}  // namespace

const FontAtlas& FontAtlas::Get() {
    static FontAtlas atlas = [] {
        FontAtlas a;
        a.Build();
        return a;
    }();
    return atlas;
}

void FontAtlas::Build() {
    width = 1024;
    height = 1024;
    pixels.assign(static_cast<size_t>(width) * height, 0);
    // A solid block in the corner for untextured quads.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) pixels[static_cast<size_t>(y) * width + x] = 255;
    solidU = 2.f / static_cast<float>(width);
    solidV = 2.f / static_cast<float>(height);

    int penX = 6, penY = 0, rowH = 6;
    EmbeddedFont sources[2] = {EmbeddedBodyFont(), EmbeddedTitleFont()};
    loaded = true;
    for (int f = 0; f < 2; ++f) {
        stbtt_fontinfo info;
        const EmbeddedFont& src = sources[f];
        if (!src.data || src.size == 0 ||
            !stbtt_InitFont(&info, src.data, stbtt_GetFontOffsetForIndex(src.data, 0))) {
            engine::Log::Error(std::string("font: cannot read the embedded face from ") +
                               src.source + "; text is not drawn");
            loaded = false;
            continue;
        }
        float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
        int asc, desc, gap;
        stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
        Face& face = faces_[f];
        face.ascent = static_cast<float>(asc) * scale;
        face.descent = static_cast<float>(desc) * scale;
        face.lineHeight = static_cast<float>(asc - desc + gap) * scale;
        for (uint32_t cp : Charset(f == 0)) {
            int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
            if (index == 0 && cp != ' ') continue;
            int adv, lsb;
            stbtt_GetGlyphHMetrics(&info, index, &adv, &lsb);
            Glyph g;
            g.advance = static_cast<float>(adv) * scale;
            int w = 0, h = 0, xoff = 0, yoff = 0;
            std::vector<uint8_t> sdf = GlyphSdf(info, index, scale, kPadding, w, h, xoff, yoff);
            if (!sdf.empty()) {
                if (penX + w + 1 > width) {
                    penX = 0;
                    penY += rowH + 1;
                    rowH = 0;
                }
                if (penY + h > height) {
                    engine::Log::Error("font: the atlas is full; some glyphs are missing");
                    break;
                }
                for (int y = 0; y < h; ++y)
                    std::copy_n(sdf.begin() + static_cast<long>(y) * w, w,
                                pixels.begin() + static_cast<long>(penY + y) * width + penX);
                g.x0 = static_cast<float>(xoff);
                g.x1 = static_cast<float>(xoff + w);
                g.y0 = static_cast<float>(-yoff - h);
                g.y1 = static_cast<float>(-yoff);
                g.u0 = static_cast<float>(penX) / static_cast<float>(width);
                g.u1 = static_cast<float>(penX + w) / static_cast<float>(width);
                g.v0 = static_cast<float>(penY) / static_cast<float>(height);
                g.v1 = static_cast<float>(penY + h) / static_cast<float>(height);
                penX += w + 1;
                rowH = std::max(rowH, h);
            }
            face.codepoints.push_back(cp);
            face.glyphs.push_back(g);
        }
    }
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
