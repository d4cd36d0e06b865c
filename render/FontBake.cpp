// Rasterising the faces into the signed-distance atlas (build time).
#include "render/FontBake.h"

#include <algorithm>
#include <cmath>
#include <string>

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
    // 127 to 159 are control codes with nothing to draw, so the range starts at 160.
    for (uint32_t c = 160; c < 256; ++c) cps.push_back(c);
    for (uint32_t c : {0x2022u, 0x2026u, 0x2013u, 0x2014u, 0x2019u, 0x201Cu, 0x201Du, 0x20ACu})
        cps.push_back(c);
    // The symbols above are not listed in order, and BakeAtlas stores code points in the order it
    // gets them; the atlas keeps them sorted.
    std::sort(cps.begin(), cps.end());
    return cps;
}

// One-dimensional squared distance transform (Felzenszwalb and Huttenlocher) of f into d.
void Edt1d(const float* f, float* d, int n, std::vector<int>& v, std::vector<float>& z) {
    // n must be at least 1, since v[0] is written at once. v and z are only working space, passed
    // in so that their storage is reused from row to row. f and d must not overlap: the last loop
    // still reads f after writing d.
    v.resize(static_cast<size_t>(n));
    z.resize(static_cast<size_t>(n) + 1);
    int k = 0;
    v[0] = 0;
    z[0] = -1e20f;
    z[1] = 1e20f;
    for (int q = 1; q < n; ++q) {
        float s;
        for (;;) {
            // Each position q carries a parabola of height f[q]. v lists those that form the lower
            // envelope and z where each one starts to be lowest. s is where the new parabola
            // crosses the last listed one; if that lies before the last one's start, the last one
            // is hidden and dropped. For f = {0, 1e20, 1e20, 0} positions 0 and 3 remain, crossing
            // at 9 / 6 = 1.5.
            int r = v[static_cast<size_t>(k)];
            // v holds only positions before q, so the divisor is at least 2.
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
    // Second pass: k only moves forward, so the whole transform takes linear time. In the example
    // above, 1 is measured from position 0 and 2 from position 3, giving d = {0, 1, 1, 0}.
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
    // 1e20 stands for "no source here". If no pixel matches at all, the results stay that large
    // and GlyphSdf's clamp absorbs them.
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = (mask[i] != 0) == inside ? 0.f : 1e20f;
    int n = std::max(w, h);
    std::vector<float> f(static_cast<size_t>(n)), d(static_cast<size_t>(n));
    std::vector<int> v;
    std::vector<float> z;
    // Squared distances separate by axis: the columns first, then the rows over the columns'
    // results. Taking roots in between would break this.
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
    // A glyph without an outline, such as the space, gives an empty field and leaves w and h as
    // the caller set them.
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
    // Half coverage or more counts as inside; Edt needs a plain yes or no per pixel.
    for (auto& b : big) b = b >= 128 ? 1 : 0;
    std::vector<float> toInside = Edt(big, bw, bh, true);
    std::vector<float> toOutside = Edt(big, bw, bh, false);
    std::vector<uint8_t> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // One sample near the middle of each 4x4 block: output x 5 reads column 22 of columns
            // 20 to 23.
            size_t i = static_cast<size_t>(y * kSuper + kSuper / 2) * bw + x * kSuper + kSuper / 2;
            // One of the two roots is 0, as a pixel is either inside or outside. Dividing by
            // kSuper turns the result into output pixels.
            float dist = (std::sqrt(toInside[i]) - std::sqrt(toOutside[i])) / kSuper;  // > 0 out
            // The range runs out at `padding` pixels from the edge: half the padding outside gives
            // 64, the full padding 0. The full padding inside gives 256, so the clamp to 255 must
            // come before the cast.
            float v = 128.f - dist * (128.f / static_cast<float>(padding));
            out[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(std::clamp(v, 0.f, 255.f));
        }
    return out;
}

// Drops the empty rows below the last glyph (the height kept a power of two): the start
// decodes and uploads only the rows in use. Coordinates are fractions of powers of two, so
// rescaling them is exact.
void TrimHeight(BakedAtlas& a, int usedRows) {
    // 300 used rows give 512. With more than 512 used, height reaches the atlas's 1024 and nothing
    // is trimmed.
    int height = 64;
    while (height < usedRows && height < a.height) height *= 2;
    if (height >= a.height) return;
    // Rows are stored top to bottom, so the cut leaves the kept texels in place and only v
    // changes: cutting 1024 to 512 makes k 2, and row 256 goes from 0.25 to 0.5.
    float k = static_cast<float>(a.height) / static_cast<float>(height);
    a.pixels.resize(static_cast<size_t>(a.width) * height);
    a.solidV *= k;
    for (BakedFace& face : a.faces)
        for (Glyph& g : face.glyphs) {
            g.v0 *= k;
            g.v1 *= k;
        }
    a.height = height;
}

}  // namespace

BakedAtlas BakeAtlas(const EmbeddedFont& body, const EmbeddedFont& title) {
    BakedAtlas a;
    a.width = 1024;
    a.height = 1024;
    a.pixels.assign(static_cast<size_t>(a.width) * a.height, 0);
    // A solid block in the corner for untextured quads.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) a.pixels[static_cast<size_t>(y) * a.width + x] = 255;
    // The middle of the 4x4 block, so that filtering between neighbouring texels still reads only
    // 255.
    a.solidU = 2.f / static_cast<float>(a.width);
    a.solidV = 2.f / static_cast<float>(a.height);

    // Starts to the right of the solid block, and a first row height of 6 keeps the second row
    // below it as well.
    int penX = 6, penY = 0, rowH = 6;
    // The order matches FontFace: Body is 0 and Title is 1. Both faces share the pen and so the
    // same rows.
    const EmbeddedFont* sources[2] = {&body, &title};
    a.loaded = true;
    for (int f = 0; f < 2; ++f) {
        stbtt_fontinfo info;
        const EmbeddedFont& src = *sources[f];
        if (!src.data || src.size == 0 ||
            !stbtt_InitFont(&info, src.data, stbtt_GetFontOffsetForIndex(src.data, 0))) {
            a.errors.push_back(std::string("font: cannot read the embedded face from ") +
                               src.source + "; text is not drawn");
            // The other face is still baked, but one unreadable face marks the whole atlas as not
            // loaded.
            a.loaded = false;
            continue;
        }
        float scale = stbtt_ScaleForPixelHeight(&info, BakedAtlas::kBakeSize);
        int asc, desc, gap;
        stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
        BakedFace& face = a.faces[f];
        face.ascent = static_cast<float>(asc) * scale;
        face.descent = static_cast<float>(desc) * scale;
        // stb_truetype gives desc as a negative number, so subtracting it adds the depth below the
        // baseline.
        face.lineHeight = static_cast<float>(asc - desc + gap) * scale;
        for (uint32_t cp : Charset(f == 0)) {
            int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
            // Index 0 means the font lacks the character, so it gets no entry. The space is kept
            // even then, because its advance is needed.
            if (index == 0 && cp != ' ') continue;
            int adv, lsb;
            stbtt_GetGlyphHMetrics(&info, index, &adv, &lsb);
            Glyph g;
            g.advance = static_cast<float>(adv) * scale;
            int w = 0, h = 0, xoff = 0, yoff = 0;
            std::vector<uint8_t> sdf =
                GlyphSdf(info, index, scale, BakedAtlas::kPadding, w, h, xoff, yoff);
            if (!sdf.empty()) {
                // Glyphs fill rows from left to right with one free texel between them. At penX
                // 1000 a glyph 40 wide needs 1041 > 1024 and opens a new row below the tallest
                // glyph of this one.
                if (penX + w + 1 > a.width) {
                    penX = 0;
                    penY += rowH + 1;
                    rowH = 0;
                }
                if (penY + h > a.height) {
                    a.errors.push_back("font: the atlas is full; some glyphs are missing");
                    // Ends this face only, before the glyph is recorded; what was placed so far
                    // stays usable and `loaded` stays true.
                    break;
                }
                for (int y = 0; y < h; ++y)
                    std::copy_n(sdf.begin() + static_cast<long>(y) * w, w,
                                a.pixels.begin() + static_cast<long>(penY + y) * a.width + penX);
                g.x0 = static_cast<float>(xoff);
                g.x1 = static_cast<float>(xoff + w);
                // yoff counts downwards from the baseline, the glyph box upwards: yoff -40 with h
                // 50 gives y1 = 40 and y0 = -10. The top edge y1 therefore belongs to v0.
                g.y0 = static_cast<float>(-yoff - h);
                g.y1 = static_cast<float>(-yoff);
                g.u0 = static_cast<float>(penX) / static_cast<float>(a.width);
                g.u1 = static_cast<float>(penX + w) / static_cast<float>(a.width);
                g.v0 = static_cast<float>(penY) / static_cast<float>(a.height);
                g.v1 = static_cast<float>(penY + h) / static_cast<float>(a.height);
                penX += w + 1;
                rowH = std::max(rowH, h);
            }
            // Added in pairs, so that a code point and its glyph share an index.
            face.codepoints.push_back(cp);
            face.glyphs.push_back(g);
        }
    }
    // rowH covers the row still being filled, which penY alone would cut off.
    TrimHeight(a, penY + rowH);
    return a;
}

}  // namespace render
