// The board's models and its small props: the two-tone tiles, the slot highlight, the
// projectile and the dropped coin.
#include "content/looks/BoardMeshes.h"

#include <algorithm>
#include <iterator>

#include "engine/render/MeshBuilder.h"

namespace content {

using engine::Matrix4;
using engine::MeshBuilder;
using engine::MeshData;
using engine::PaintAccent;
using engine::PaintFixed;
using engine::PaintMain;
using engine::Place;
using engine::Vector3;
using engine::Vector4;

MeshData BoardTileMesh(int variant) {
    // Ally tiles are warm, enemy tiles cool; odd variants are the darker square of the checker.
    const Vector3 tops[4] = {
        {1.0f, 0.87f, 0.58f}, {0.98f, 0.76f, 0.45f}, {0.66f, 0.84f, 1.0f}, {0.52f, 0.72f, 0.96f}};
    Vector3 top = tops[std::clamp(variant, 0, 3)];
    MeshBuilder b;
    b.Box(Place({0, -0.16f, 0}, {0.98f, 0.26f, 0.98f}), PaintAccent(top * 0.78f));
    // A bevelled top: a square frustum turned 45 degrees.
    b.Frustum(Place({0, -0.03f, 0}, {1, 1, 1}, {0, 45, 0}), 0.49f * 1.4142f, 0.45f * 1.4142f, 0.03f,
              4, PaintMain(top * 0.95f), PaintMain(top));
    return b.Finish();
}

MeshData SlotHighlightMesh() {
    MeshBuilder b;
    Vector4 c = PaintMain({1, 1, 0.55f});
    for (int i = 0; i < 4; ++i) {
        Matrix4 m = Place({0, 0.02f, 0}, {1, 1, 1}, {0, 90.f * static_cast<float>(i), 0});
        b.Box(m * Place({0, 0, 0.42f}, {0.92f, 0.04f, 0.09f}), c);
    }
    b.Disc(Place({0, 0.008f, 0}), 0.3f, 16, PaintMain({1, 1, 0.8f}));
    return b.Finish();
}

MeshData BulletMesh() {
    MeshBuilder b;
    b.Ellipsoid(Place({0, 0, 0}, {0.1f, 0.1f, 0.2f}), PaintMain({1, 0.85f, 0.3f}), 8, 5);
    return b.Finish();
}

MeshData CoinMesh() {
    MeshBuilder b;
    b.Frustum(Place({0, 0, -0.03f}, {1, 1, 1}, {90, 0, 0}), 0.25f, 0.25f, 0.06f, 12,
              PaintMain({0.95f, 0.7f, 0.1f}), PaintMain({1, 0.85f, 0.2f}));
    return b.Finish();
}

MeshData GroundMesh() {
    MeshBuilder b;
    // A unit slab whose top is at 0; the scene spreads it out to the horizon.
    b.Box(Place({0, -0.5f, 0}), PaintFixed(0.56f, 0.8f, 0.42f));
    // Lighter patches of grass so the meadow does not read as one flat colour.
    const Vector3 patches[] = {{0.12f, 0, 0.16f},   {-0.15f, 0, 0.12f}, {0.16f, 0, -0.14f},
                               {-0.11f, 0, -0.17f}, {0.04f, 0, 0.22f},  {-0.22f, 0, -0.02f},
                               {0.23f, 0, 0.01f},   {0.0f, 0, -0.25f}};
    for (size_t i = 0; i < std::size(patches); ++i) {
        float size = 0.02f + 0.006f * static_cast<float>(i % 3);
        b.Frustum(Place(patches[i], {1, 1, 0.7f}, {0, 40.f * static_cast<float>(i), 0}), size, size,
                  0.002f, 9, PaintFixed(0.64f, 0.86f, 0.46f));
    }
    return b.Finish();
}

MeshData BoardBaseMesh() {
    MeshBuilder b;
    b.Box(Place({0, -0.5f, 0}), PaintFixed(0.62f, 0.45f, 0.3f));
    b.Box(Place({0, -0.04f, 0}, {1.02f, 0.12f, 1.02f}), PaintFixed(0.93f, 0.82f, 0.6f));
    return b.Finish();
}

}  // namespace content
