// The procedural meshes: every name builds, levels differ in shape and size, faces point out.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "render/MeshLibrary.h"

using render::BuildMesh;
using render::MeshData;

namespace {

// A signature of the silhouette: the bounding box and the amount of geometry.
std::string Signature(const MeshData& m) {
    auto r = [](float v) { return std::to_string(static_cast<int>(v * 100)); };
    return r(m.boundsMin.x) + r(m.boundsMax.x) + r(m.boundsMax.y) + r(m.boundsMin.z) +
           r(m.boundsMax.z) + "/" + std::to_string(m.triangleCount());
}

TEST(MeshLibrary, EveryLevelOfBothFamiliesHasItsOwnShapeAndHigherLevelsStandTaller) {
    for (std::string family : {"dino", "warrior"}) {
        SCOPED_TRACE(family);
        std::set<std::string> shapes;
        for (int level = 1; level <= 10; ++level) {
            MeshData m = BuildMesh(family, level);
            ASSERT_GT(m.triangleCount(), 50);
            EXPECT_NEAR(m.boundsMin.y, 0, 0.05f) << "feet on the ground at level " << level;
            shapes.insert(Signature(m));
        }
        EXPECT_EQ(shapes.size(), 10u);
        EXPECT_GT(BuildMesh(family, 10).boundsMax.y, BuildMesh(family, 1).boundsMax.y * 1.15f);
        // Out-of-range levels clamp rather than fail.
        EXPECT_EQ(Signature(BuildMesh(family, 0)), Signature(BuildMesh(family, 1)));
        EXPECT_EQ(Signature(BuildMesh(family, 99)), Signature(BuildMesh(family, 10)));
    }
}

TEST(MeshLibrary, FacesAreWoundOutwardAndEdgeNormalsAreUnitLength) {
    // On convex meshes every face's winding normal points away from the centre.
    for (std::string name : {"cube", "sphere", "bullet", "coin"}) {
        SCOPED_TRACE(name);
        MeshData m = BuildMesh(name, 1);
        engine::Vector3 centre = (m.boundsMin + m.boundsMax) * 0.5f;
        ASSERT_FALSE(m.indices.empty());
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            auto& a = m.vertices[m.indices[i]];
            auto& b = m.vertices[m.indices[i + 1]];
            auto& c = m.vertices[m.indices[i + 2]];
            engine::Vector3 n = glm::cross(b.position - a.position, c.position - a.position);
            ASSERT_GT(glm::dot(n, (a.position + b.position + c.position) / 3.f - centre), 0)
                << "triangle " << i / 3;
            ASSERT_GT(glm::dot(n, a.normal), 0);
        }
    }
    for (const auto& v : BuildMesh("dino", 6).vertices) ASSERT_NEAR(glm::length(v.edge), 1, 1e-3f);
}

TEST(MeshLibrary, TilesAreWarmOnTheAllySideAndCoolOnTheEnemySide) {
    auto top = [](int variant) {
        MeshData m = BuildMesh("board_tile", variant);
        engine::Vector4 best{0, 0, 0, 0};
        float y = -1e9f;
        for (const auto& v : m.vertices)
            if (v.position.y > y) y = v.position.y, best = v.paint;
        return best;
    };
    for (int v : {0, 1}) EXPECT_GT(top(v).x, top(v).z + 0.2f);  // red over blue
    for (int v : {2, 3}) EXPECT_GT(top(v).z, top(v).x + 0.2f);
    EXPECT_NE(top(0), top(1));  // the checker's two tones
    EXPECT_TRUE(render::IsKnownMesh("slot_highlight"));
    EXPECT_FALSE(render::IsKnownMesh("dragon"));
    EXPECT_GT(BuildMesh("dragon", 1).triangleCount(), 0);  // falls back to a cube
}

}  // namespace
