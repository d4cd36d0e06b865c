// The game's looks: every mesh name builds, levels differ in shape and size, faces point out;
// every sprite the screens and cards name is registered, and bad rows are logged and dropped.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "ContentTestSupport.h"
#include "content/ContentData.h"
#include "content/looks/Looks.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/SpriteLibrary.h"

using engine::MeshData;

namespace {

// Builds the named mesh for a level or other variant. The static initialiser runs once per
// process, so the looks document is registered by whichever test gets here first. Tests that ask
// SpriteLibrary or LevelColor directly call this beforehand and ignore the mesh; otherwise their
// result would depend on which tests ran earlier.
MeshData BuildMesh(const std::string& name, int variant) {
    static bool registered = [] {
        content::RegisterLooks(content::test::ReadResource("Data/looks.json"));
        return true;
    }();
    (void)registered;
    return engine::MeshLibrary::Build(name, variant);
}

// A signature of the silhouette: the bounding box and the amount of geometry.
std::string Signature(const MeshData& m) {
    // Scaling by 100 and truncating keeps two decimals: 1.237 becomes "123". Tiny rounding
    // differences therefore seldom change a signature, while a visible change in size does. The
    // lower y bound is left out, as the feet are expected near zero anyway.
    auto r = [](float v) { return std::to_string(static_cast<int>(v * 100)); };
    return r(m.boundsMin.x) + r(m.boundsMax.x) + r(m.boundsMax.y) + r(m.boundsMin.z) +
           r(m.boundsMax.z) + "/" + std::to_string(m.triangleCount());
}

TEST(Looks, EveryLevelOfBothFamiliesHasItsOwnShapeAndHigherLevelsStandTaller) {
    for (std::string family : {"dino", "warrior"}) {
        SCOPED_TRACE(family);
        std::set<std::string> shapes;
        for (int level = 1; level <= 10; ++level) {
            MeshData m = BuildMesh(family, level);
            // A missing or trivial mesh ends the test here, before its bounds and signature are
            // used.
            ASSERT_GT(m.triangleCount(), 50);
            EXPECT_NEAR(m.boundsMin.y, 0, 0.05f) << "feet on the ground at level " << level;
            shapes.insert(Signature(m));
        }
        // The set drops duplicates, so ten entries mean that no two levels share a signature.
        EXPECT_EQ(shapes.size(), 10u);
        // Only the two ends are compared: if level 1 is 1.0 tall, level 10 must pass 1.15, but a
        // level in between may be lower than its neighbour.
        EXPECT_GT(BuildMesh(family, 10).boundsMax.y, BuildMesh(family, 1).boundsMax.y * 1.15f);
        // Out-of-range levels clamp rather than fail.
        EXPECT_EQ(Signature(BuildMesh(family, 0)), Signature(BuildMesh(family, 1)));
        EXPECT_EQ(Signature(BuildMesh(family, 99)), Signature(BuildMesh(family, 10)));
    }
}

// Colour tells the levels apart as well as shape: no two levels are close in colour.
TEST(Looks, NoTwoLevelsShareABodyColour) {
    BuildMesh("cube", 0);  // registers the looks
    // Starting b above a compares each of the 45 pairs once and never a level with itself.
    for (int a = 1; a <= 10; ++a)
        for (int b = a + 1; b <= 10; ++b) {
            engine::Color ca = content::LevelColor(a), cb = content::LevelColor(b);
            // Straight-line distance in RGB, with alpha ignored. Colours that differ by 0.2 in
            // both red and green are about 0.28 apart and pass; 0.2 in a single channel fails.
            float d = std::sqrt((ca.r - cb.r) * (ca.r - cb.r) + (ca.g - cb.g) * (ca.g - cb.g) +
                                (ca.b - cb.b) * (ca.b - cb.b));
            EXPECT_GT(d, 0.25f) << "levels " << a << " and " << b;
        }
}

TEST(Looks, FacesAreWoundOutwardAndEdgeNormalsAreUnitLength) {
    // On convex meshes every face's winding normal points away from the centre.
    for (std::string name : {"cube", "sphere", "bullet", "coin"}) {
        SCOPED_TRACE(name);
        MeshData m = BuildMesh(name, 1);
        // The outward check needs this point to lie inside the mesh with every face turned away
        // from it. A concave or very lopsided shape added to the list could fail even with correct
        // winding.
        engine::Vector3 centre = (m.boundsMin + m.boundsMax) * 0.5f;
        // Without this, an empty mesh would skip the loop and pass unchecked.
        ASSERT_FALSE(m.indices.empty());
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            auto& a = m.vertices[m.indices[i]];
            auto& b = m.vertices[m.indices[i + 1]];
            auto& c = m.vertices[m.indices[i + 2]];
            // The cross product follows the vertex order, so swapping two indices flips it. For
            // (0,0,0), (1,0,0), (0,1,0) it gives (0,0,1): counter-clockwise seen from outside
            // counts as outward.
            engine::Vector3 n = glm::cross(b.position - a.position, c.position - a.position);
            // The triangle's centroid minus the mesh centre gives the outward direction. A
            // degenerate triangle has a zero normal and fails here too.
            ASSERT_GT(glm::dot(n, (a.position + b.position + c.position) / 3.f - centre), 0)
                << "triangle " << i / 3;
            // The stored normal may tilt away from the flat face, so only its side is compared
            // with the winding.
            ASSERT_GT(glm::dot(n, a.normal), 0);
        }
    }
    for (const auto& v : BuildMesh("dino", 6).vertices) ASSERT_NEAR(glm::length(v.edge), 1, 1e-3f);
}

TEST(Looks, TilesAreWarmOnTheAllySideAndCoolOnTheEnemySide) {
    // Returns the paint of the highest vertex as the colour of the tile's top. The strict
    // comparison keeps the first vertex among equally high ones, so vertex order decides if their
    // paints differ.
    auto top = [](int variant) {
        MeshData m = BuildMesh("board_tile", variant);
        engine::Vector4 best{0, 0, 0, 0};
        float y = -1e9f;
        for (const auto& v : m.vertices)
            if (v.position.y > y) y = v.position.y, best = v.paint;
        return best;
    };
    for (int v : {0, 1}) EXPECT_GT(top(v).x, top(v).z + 0.2f);  // red over blue
    // Variants 2 and 3 are the enemy side, where blue must lead red by more than 0.2: a red of 0.3
    // needs a blue above 0.5.
    for (int v : {2, 3}) EXPECT_GT(top(v).z, top(v).x + 0.2f);
    EXPECT_NE(top(0), top(1));  // the checker's two tones
    EXPECT_NE(engine::MeshLibrary::Find("slot_highlight"), nullptr);
    // Find reports an unknown name as null while Build still returns geometry, so code that must
    // know whether a mesh exists has to ask Find.
    EXPECT_EQ(engine::MeshLibrary::Find("dragon"), nullptr);
    EXPECT_GT(BuildMesh("dragon", 1).triangleCount(), 0);  // falls back to a cube
}

TEST(Looks, EverySpriteTheScreensAndCardsNameIsRegistered) {
    BuildMesh("cube", 0);  // registers the looks
    std::vector<std::string> names = {
        "panel",         "panel_dark",    "panel_header", "button_green", "button_gray",
        "button_purple", "button_orange", "icon_coin",    "icon_ad",      "icon_dino",
        "icon_warrior",  "icon_boss",     "icon_battle",  "dial",         "dial_sector",
        "dot",           "dot_filled",    "blocker",      "close",        "bar_bg",
        "bar_fill"};
    content::CardTables cards =
        content::LoadCardTables(content::test::ReadResource("Data/cards.json"));
    // These names come from the card data, so a card added there is covered without an edit here,
    // unlike the fixed names above.
    names.push_back(cards.spHpAlly);
    names.push_back(cards.spHpEnemy);
    for (const auto* family : {&cards.liDinoCard, &cards.liCharCard})
        for (const game::Card& card : *family) {
            names.push_back(card.lockSprite);
            names.push_back(card.activeSprite);
        }
    for (const std::string& name : names) {
        const engine::Sprite* sprite = engine::SpriteLibrary::Find(name);
        // The next check dereferences the sprite, so the first missing name ends the test.
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_FALSE(sprite->layers.empty()) << name;
    }
    // A series brightens its pictures with the level; locked pictures stay grey.
    auto first = [](const char* name) {
        // Only the first layer is sampled, so that is where the colour that follows the level has
        // to sit.
        return engine::SpriteLibrary::Find(name)->layers.front().color;
    };
    EXPECT_GT(first("card_dino_10").g, first("card_dino_1").g);
    EXPECT_EQ(first("card_dino_lock_1").g, first("card_dino_lock_9").g);
}

// Cards, locked cards, gift tiles and buy buttons picture the unit itself, from its model at
// its level.
TEST(Looks, UnitPicturesShowTheirUnitsModelAtItsLevel) {
    BuildMesh("cube", 0);  // registers the looks
    struct Case {
        std::string sprite, mesh;
        int level;
    };
    std::vector<Case> cases = {{"icon_dino", "dino", 1}, {"icon_warrior", "warrior", 1}};
    content::CardTables cards =
        content::LoadCardTables(content::test::ReadResource("Data/cards.json"));
    for (const game::Card& card : cards.liDinoCard) {
        // Card ids count from 0 and levels from 1: id 0 shows level 1 and id 9 shows level 10. A
        // locked card must show the same model as its active one.
        cases.push_back({card.activeSprite, "dino", card.id + 1});
        cases.push_back({card.lockSprite, "dino", card.id + 1});
    }
    for (const game::Card& card : cards.liCharCard) {
        cases.push_back({card.activeSprite, "warrior", card.id + 1});
        cases.push_back({card.lockSprite, "warrior", card.id + 1});
    }
    for (int lv = 1; lv <= 10; ++lv) {
        cases.push_back({"unit_dino_" + std::to_string(lv), "dino", lv});
        cases.push_back({"unit_char_" + std::to_string(lv), "warrior", lv});
    }
    for (const Case& c : cases) {
        const engine::Sprite* sprite = engine::SpriteLibrary::Find(c.sprite);
        ASSERT_NE(sprite, nullptr) << c.sprite;
        int pictures = 0;
        for (const engine::SpriteLayer& layer : sprite->layers)
            if (layer.shape == engine::SpriteShape::Mesh) {
                ++pictures;
                EXPECT_EQ(layer.mesh, c.mesh) << c.sprite;
                EXPECT_EQ(layer.variant, c.level) << c.sprite;
            } else {
                EXPECT_NE(layer.shape, engine::SpriteShape::Star) << c.sprite << ": a placeholder";
            }
        // The checks in the loop run only for mesh layers, so a sprite without one would pass them
        // all; the count catches that, and a second model as well.
        EXPECT_EQ(pictures, 1) << c.sprite;
    }
}

TEST(Looks, BadLayersAreLoggedAndLeftOutAndAMissingDocumentKeepsTheMeshes) {
    // The log has to exist before the bad document is registered, or the errors would not be
    // collected.
    content::test::ErrorLog log;
    // The first three layers are each wrong in one way: an unknown shape, a colour with two
    // components, and an area without width. Only the last may remain.
    content::RegisterLooks(R"({"sprites": [{"name": "test_odd", "layers": [
        {"shape": "blob"}, {"shape": "star", "color": [1, 1]}, {"shape": "ring", "area": [0, 0, 0, 1]},
        {"shape": "star", "square": true, "area": [0.25, 0.25, 0.5, 0.5], "turn": 30}]}]})");
    const engine::Sprite* odd = engine::SpriteLibrary::Find("test_odd");
    ASSERT_NE(odd, nullptr);
    ASSERT_EQ(odd->layers.size(), 1u);
    EXPECT_EQ(odd->layers[0].shape, engine::SpriteShape::Star);
    EXPECT_TRUE(odd->layers[0].square);
    EXPECT_EQ(odd->layers[0].turn, 30);
    EXPECT_EQ(log.errors.size(), 4u);  // three layers and the missing level colours

    content::RegisterLooks(std::nullopt);
    EXPECT_NE(engine::MeshLibrary::Find("dino"), nullptr);
    // Registration changes libraries shared by the whole process, and BuildMesh loads the real
    // document only once, so it is put back here for tests that run later.
    content::RegisterLooks(content::test::ReadResource("Data/looks.json"));
}

}  // namespace
