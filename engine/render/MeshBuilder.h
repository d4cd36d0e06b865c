// Low-poly shapes from primitives: boxes, ellipsoids, frustums and discs, each placed by a
// matrix, flat shaded and wound outward. Models are put together from these in content/.
//
//   MeshBuilder b;
//   b.Ellipsoid(Place({0, 0.5f, 0}, {0.4f, 0.3f, 0.5f}), PaintMain({0.5f, 0.8f, 0.3f}));
//   b.Frustum(Place({0, 0, 0.3f}), 0.1f, 0.12f, 0.3f, 7, PaintFixed(1, 1, 1));
//   MeshData mesh = b.Finish();
#pragma once

#include "engine/math/Math.h"
#include "engine/render/MeshData.h"

namespace engine {

// Paints (see MeshData.h): a fixed colour, or one tinted by the MeshRenderer's color / color2.
inline Vector4 PaintFixed(float r, float g, float b) {
    return {r, g, b, 0};
}
inline Vector4 PaintMain(Vector3 c) {
    return {c, 1};
}
inline Vector4 PaintAccent(Vector3 c) {
    return {c, 2};
}

// Translate, then turn (degrees: y, then x, then z), then scale.
Matrix4 Place(Vector3 pos, Vector3 scale = {1, 1, 1}, Vector3 eulerDeg = {0, 0, 0});

class MeshBuilder {
public:
    // How finely round shapes are cut, for every mesh built while it is set: 1 in full, less
    // for a model that is seen small (the renderer's lower level of detail). Segment and ring
    // counts scale with it, keeping a few; boxes and triangles are what they are.
    static void SetDetail(float detail);
    static float detail();

    // A flat triangle turned so that its face looks away from `inside`.
    void Tri(Vector3 a, Vector3 b, Vector3 c, Vector3 inside, Vector4 paint);
    // A flat triangle facing along `facing`.
    void TriFacing(Vector3 a, Vector3 b, Vector3 c, Vector3 facing, Vector4 paint);
    // A unit cube centred on the origin, through `m`.
    void Box(const Matrix4& m, Vector4 paint);
    // A unit sphere through `m`: `seg` around, `rings` from pole to pole.
    void Ellipsoid(const Matrix4& m, Vector4 paint, int seg = 10, int rings = 6);
    // A frustum along +Y from radius r0 at 0 to r1 at h, through `m`; the caps take `capPaint`.
    void Frustum(const Matrix4& m, float r0, float r1, float h, int seg, Vector4 paint,
                 Vector4 capPaint);
    void Frustum(const Matrix4& m, float r0, float r1, float h, int seg, Vector4 paint) {
        Frustum(m, r0, r1, h, seg, paint, paint);
    }
    // A flat disc of radius r facing +Y through `m` (one-sided).
    void Disc(const Matrix4& m, float r, int seg, Vector4 paint);

    // Edge normals and bounds, once every part is in; the builder is empty afterwards.
    MeshData Finish();

private:
    MeshData data_;
};

}  // namespace engine
