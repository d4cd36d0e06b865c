// Text layout over the embedded faces: alignment in the box, line breaks, wrapping, and bytes
// that are not UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "render/EmbeddedFonts.h"
#include "render/Font.h"
#include "render/FontBake.h"
#include "render/UiBatch.h"

using engine::Rect;
using engine::TextAnchor;
using render::FontAtlas;
using render::FontFace;
using render::LayoutText;

namespace {

// Joins the quads' rects, starting from the first. An empty layout makes at(0) throw, so callers
// must pass text that yields at least one glyph. The result includes the glyphs' margins and is a
// little larger than the visible letters.
Rect Bounds(const std::vector<render::GlyphQuad>& q) {
    Rect r = q.at(0).rect;
    for (const auto& g : q)
        r = Rect::MinMax(glm::min(r.min(), g.rect.min()), glm::max(r.max(), g.rect.max()));
    return r;
}

TEST(Font, BothFacesLoadAndCoverTheHudCharacters) {
    const FontAtlas& atlas = FontAtlas::Get();
    ASSERT_TRUE(atlas.loaded);
    // The loop runs over the literal's whole array, closing zero included, so code point 0 must
    // also give a glyph with a positive advance.
    for (FontFace f : {FontFace::Body, FontFace::Title})
        for (char32_t c : U"0123456789KMB.,:/%+!?ABCXYZ") {
            const render::Glyph* g = atlas.Find(f, c);
            ASSERT_NE(g, nullptr) << static_cast<int>(c);
            EXPECT_GT(g->advance, 0);
        }
    // Find's pointers are compared, not the glyphs' contents: 0xE9 must have an entry of its own,
    // while 0x4E00, which the faces lack, must give the very entry of '?'.
    EXPECT_NE(atlas.Find(FontFace::Body, 0xE9), atlas.Find(FontFace::Body, '?'));
    EXPECT_EQ(atlas.Find(FontFace::Body, 0x4E00), atlas.Find(FontFace::Body, '?'));
}

TEST(Font, AnchorsPlaceTheTextInsideTheBox) {
    Rect box{100, 200, 600, 300};
    struct Case {
        TextAnchor anchor;
        int column, row;  // 0 left / bottom, 1 centre, 2 right / top
    } cases[] = {{TextAnchor::UpperLeft, 0, 2},  {TextAnchor::MiddleCenter, 1, 1},
                 {TextAnchor::LowerRight, 2, 0}, {TextAnchor::UpperRight, 2, 2},
                 {TextAnchor::MiddleLeft, 0, 1}, {TextAnchor::LowerCenter, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        Rect r = Bounds(LayoutText(FontAtlas::Get(), FontFace::Body, "12.5K", 80, box, c.anchor));
        float pad = 16;  // the distance field's margin around each glyph
        EXPECT_GT(r.x, box.x - pad);
        EXPECT_LT(r.xMax(), box.xMax() + pad);
        EXPECT_GT(r.y, box.y - pad);
        EXPECT_LT(r.yMax(), box.yMax() + pad);
        float cx = r.center().x - box.center().x, cy = r.center().y - box.center().y;
        // The free width is shared out by column. Text 200 wide in this box of 600 has its centre
        // at -200, 0 or +200 from the box's centre; the tolerance of 20 leaves room for the
        // margin.
        EXPECT_NEAR(cx, (c.column - 1) * (box.width - r.width) / 2, 20);
        // Top and bottom rows are checked by side only. y grows upwards here, so a text at the top
        // has its centre above the box's.
        if (c.row != 1)
            EXPECT_EQ(cy > 0, c.row == 2);
        else
            EXPECT_NEAR(cy, 0, 20);
    }
}

TEST(Font, BreaksAndWrapsLinesAndSurvivesBadBytes) {
    Rect box{0, 0, 400, 600};
    auto height = [&](const char* s) {
        return Bounds(
                   LayoutText(FontAtlas::Get(), FontFace::Body, s, 60, box, TextAnchor::UpperLeft))
            .height;
    };
    // A second line adds one line step to the bounds while the margins count once, so the height
    // need not double; 1.6 times is enough to tell two lines from one.
    float one = height("COINS");
    EXPECT_GT(height("COINS\nCOINS"), one * 1.6f);
    EXPECT_GT(height("MANY COINS FOR YOU TODAY"), one * 1.6f);  // wider than the box
    auto wide = Bounds(LayoutText(FontAtlas::Get(), FontFace::Body, "MANY COINS FOR YOU TODAY", 60,
                                  box, TextAnchor::UpperLeft));
    EXPECT_LT(wide.width, box.width + 20);
    // The literal is split because a hex escape takes in every hex digit that follows: "\xfeB"
    // would be read as one escape. Each bad byte gives its own quad, so A, ?, ?, B make 4.
    EXPECT_EQ(LayoutText(FontAtlas::Get(), FontFace::Body,
                         "A\xff\xfe"
                         "B",
                         60, box, TextAnchor::UpperLeft)
                  .size(),
              4u);  // two '?' in between
    EXPECT_TRUE(
        LayoutText(FontAtlas::Get(), FontFace::Body, "", 60, box, TextAnchor::UpperLeft).empty());
}

}  // namespace

// Bakes both faces afresh and compares the result exactly, floats included, so a change to a face
// or to the baking that the atlas does not follow fails here.
TEST(Font, TheAtlasTheGameReadsIsTheOneTheFacesBakeTo) {
    const FontAtlas& atlas = FontAtlas::Get();
    render::BakedAtlas fresh =
        render::BakeAtlas(render::EmbeddedBodyFont(), render::EmbeddedTitleFont());
    ASSERT_TRUE(fresh.errors.empty());
    EXPECT_EQ(atlas.width, fresh.width);
    EXPECT_EQ(atlas.height, fresh.height);
    EXPECT_TRUE(atlas.pixels == fresh.pixels);
    EXPECT_EQ(atlas.solidU, fresh.solidU);
    EXPECT_EQ(atlas.solidV, fresh.solidV);
    for (FontFace f : {FontFace::Body, FontFace::Title}) {
        // Baked faces are found by the enum's numeric value, so the order of FontFace and the
        // order of the bake's faces must agree.
        const render::BakedFace& face = fresh.faces[static_cast<int>(f)];
        EXPECT_EQ(atlas.ascent(f), face.ascent);
        EXPECT_EQ(atlas.descent(f), face.descent);
        EXPECT_EQ(atlas.lineHeight(f), face.lineHeight);
        // codepoints and glyphs run in parallel: glyph i belongs to code point i. Only baked code
        // points are looked up, so an extra glyph in the atlas would go unnoticed.
        for (size_t i = 0; i < face.codepoints.size(); ++i) {
            const render::Glyph* g = atlas.Find(f, face.codepoints[i]);
            ASSERT_NE(g, nullptr);
            const render::Glyph& want = face.glyphs[i];
            EXPECT_TRUE(g->x0 == want.x0 && g->y0 == want.y0 && g->x1 == want.x1 &&
                        g->y1 == want.y1 && g->u0 == want.u0 && g->v0 == want.v0 &&
                        g->u1 == want.u1 && g->v1 == want.v1 && g->advance == want.advance)
                << "code point " << face.codepoints[i];
        }
    }
}

// The atlas is cut to the rows its glyphs use: every glyph's coordinates still frame its own
// box of texels (as wide and tall as its quad, the glyph inside, the field's edge around it).
TEST(Font, GlyphCoordinatesFrameTheirTexelsInTheTrimmedAtlas) {
    const FontAtlas& atlas = FontAtlas::Get();
    ASSERT_LT(atlas.height, atlas.width);
    // One byte per texel, row after row.
    auto texel = [&](int x, int y) {
        return atlas.pixels[static_cast<size_t>(y) * atlas.width + x];
    };
    EXPECT_EQ(texel(static_cast<int>(atlas.solidU * atlas.width),
                    static_cast<int>(atlas.solidV * atlas.height)),
              255);
    for (FontFace f : {FontFace::Body, FontFace::Title})
        for (uint32_t cp : {'A', 'O', 'g', '7', '?'}) {
            const render::Glyph* g = atlas.Find(f, cp);
            ASSERT_NE(g, nullptr);
            // u and v are shares of the atlas's size, so multiplying gives texels: u0 = 0.25 in an
            // atlas 1024 wide is column 256.
            int x0 = static_cast<int>(g->u0 * atlas.width),
                x1 = static_cast<int>(g->u1 * atlas.width);
            int y0 = static_cast<int>(g->v0 * atlas.height),
                y1 = static_cast<int>(g->v1 * atlas.height);
            // x1 and y1 are one past the last texel and may equal the atlas's size. Stopping here
            // also keeps the loops below within the pixels.
            ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= atlas.width && y1 <= atlas.height) << cp;
            EXPECT_EQ(x1 - x0, static_cast<int>(g->x1 - g->x0)) << cp;
            // Catches v left unscaled after a trim: a glyph 40 rows tall, its v worked out for
            // 1024 rows, would measure 20 in an atlas of 512.
            EXPECT_EQ(y1 - y0, static_cast<int>(g->y1 - g->y0)) << cp;
            int inside = 0, edge = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    // Values above 128 count as inside the letter. The outermost ring must stay
                    // below that, or the box cuts through its glyph or takes in a neighbour.
                    inside += texel(x, y) > 128;
                    bool border = x == x0 || y == y0 || x == x1 - 1 || y == y1 - 1;
                    edge = std::max(edge, border ? int{texel(x, y)} : 0);
                }
            EXPECT_GT(inside, 0) << cp;
            EXPECT_LT(edge, 128) << cp;
        }
}

TEST(Font, LayoutsAreKeptWhileDrawnAndLaidOutAgainWhenTheTextOrBoxChanges) {
    render::TextLayoutCache cache;
    Rect box{10, 20, 300, 80};
    auto layout = [&](std::string_view text, float size, Rect b) {
        return LayoutText(FontAtlas::Get(), FontFace::Body, text, size, b,
                          TextAnchor::MiddleCenter);
    };
    // Returns a reference, not a copy, so that the address of a kept layout can be compared below.
    auto get = [&](std::string_view text, float size, Rect b) -> const auto& {
        return cache.Get(text, FontFace::Body, size, b, TextAnchor::MiddleCenter);
    };
    // Compares place, width and u0 only; a difference in height or v alone would pass.
    auto same = [](const std::vector<render::GlyphQuad>& a,
                   const std::vector<render::GlyphQuad>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].rect.x != b[i].rect.x || a[i].rect.y != b[i].rect.y ||
                a[i].rect.width != b[i].rect.width || a[i].u0 != b[i].u0)
                return false;
        return true;
    };
    const auto* first = &get("00:15", 60, box);
    EXPECT_TRUE(same(*first, layout("00:15", 60, box)));
    EXPECT_EQ(&get("00:15", 60, box), first);  // kept, not laid out again
    EXPECT_EQ(cache.size(), 1u);
    // Each change of what decides the layout is a layout of its own.
    EXPECT_TRUE(same(get("00:14", 60, box), layout("00:14", 60, box)));
    EXPECT_TRUE(same(get("00:15", 61, box), layout("00:15", 61, box)));
    Rect moved{11, 20, 300, 80};
    EXPECT_TRUE(same(get("00:15", 60, moved), layout("00:15", 60, moved)));
    // The first layout plus one each for the new text, size and box.
    EXPECT_EQ(cache.size(), 4u);
    // Text no longer drawn goes after a few seconds of frames; text drawn every frame stays.
    for (int frame = 0; frame < 600; ++frame) {
        // Asking again in each frame is what keeps "00:15"; the other three layouts are not asked
        // for and must be gone by the end.
        cache.NextFrame();
        get("00:15", 60, box);
    }
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_TRUE(same(get("00:15", 60, box), layout("00:15", 60, box)));

    // A counter changing every frame, its length going up and down past the storage an entry
    // starts with: each value is laid out afresh in storage an earlier value left behind.
    for (int frame = 0; frame < 400; ++frame) {
        cache.NextFrame();
        get("00:15", 60, box);
        // Each frame gives a new value, long on every third: frame 3 gives "23757K COINS WON
        // TODAY", frame 4 just "31676".
        std::string value =
            std::to_string(frame * 7919) + (frame % 3 == 0 ? "K COINS WON TODAY" : "");
        // Glyphs left over from a longer earlier value would show up as a different quad count.
        // The string dies with each pass while the cache lives on, so an entry must not depend on
        // the caller's text.
        ASSERT_TRUE(same(get(value, 60, box), layout(value, 60, box))) << value;
    }
    // Of 400 values at most 18 may remain beside "00:15".
    EXPECT_LT(cache.size(), 20u);  // values drawn once are not kept for seconds
    EXPECT_TRUE(same(get("00:15", 60, box), layout("00:15", 60, box)));
}
