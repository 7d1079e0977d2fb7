// A small ray caster: one ray per pixel through the world's camera, against the object's
// triangles or, when the object has them, its analytic functions.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "Geometry3D.h"
#include "HvRender/HvRender.h"
#include "MeshObject.h"
#include "SceneState.h"

using namespace hvrender;

namespace {

// Corners moved into world space once, before the pixel loop. source points into object->triangles
// and leads back to the material and texture coordinates.
struct WorldTriangle {
    Vec3 a, b, c;
    const lmtriangle* source;
};

// t starts at the largest double, so the first intersection found is taken; a negative part means
// the ray hit nothing.
struct Hit {
    double t = DBL_MAX;
    int part = -1;  // material index
    Vec3 normal;
    double u = 0, v = 0;
};

// Moeller-Trumbore; barycentric (s, t) give the texture coordinates.
bool IntersectTriangle(const Vec3& o, const Vec3& d, const WorldTriangle& tri, double& t, double& s, double& r)
{
    // On success t is the distance in units of d, s the weight of corner b and r that of c,
    // leaving 1 - s - r for a.
    const Vec3 e1 = tri.b - tri.a, e2 = tri.c - tri.a;
    const Vec3 p = d.Cross(e2);
    const double det = e1.Dot(p);
    // Near zero when the ray runs parallel to the triangle or the triangle has no area. Taking the
    // absolute value lets triangles be hit from both sides.
    if (std::fabs(det) < 1e-12)
        return false;
    const double inv = 1 / det;
    const Vec3 q = o - tri.a;
    s = q.Dot(p) * inv;
    if (s < 0 || s > 1)
        return false;
    const Vec3 qe = q.Cross(e1);
    r = d.Dot(qe) * inv;
    // s and r may each lie in 0..1 and still miss: 0.5 and 0.6 add up to more than 1, beyond the
    // edge from b to c.
    if (r < 0 || s + r > 1)
        return false;
    t = e2.Dot(qe) * inv;
    return t > 1e-6;
}

}  // namespace

// Returns 1 even when no ray hits, with the picture all background; 0 is for unusable arguments or
// a transform without an inverse.
int lmRayTraceObj(const lmobjtyp* object, const float transform[16], lmtextyp* const* textures, int32_t textureCount,
                  const lmworldtyp* world, int32_t width, int32_t height, uint32_t* pixels, int32_t* hits)
{
    Camera camera;
    if (!object || !world || !pixels || width < 1 || height < 1 || width > 1 << 14 || height > 1 << 14 ||
        textureCount < 0 || (textureCount > 0 && !textures) || !MakeCamera(*world, camera))
        return 0;
    camera.FitTo(width, height);
    lmraytargettyp target{};
    const Matrix m = FromFloats(transform);
    Matrix inverse;
    if (!Invert(m, inverse))
        return 0;
    for (int i = 0; i < 16; ++i) {
        target.transform[i / 4][i % 4] = static_cast<float>(m[i]);
        target.inverse[i / 4][i % 4] = static_cast<float>(inverse[i]);
    }
    target.object = object;
    target.materials = object->materials.data();
    target.materialCount = static_cast<int32_t>(object->materials.size());
    target.textures = textures;
    target.textureCount = textureCount;
    const bool analytic = object->intersect != nullptr;
    // Called once, after target is filled in and before the first ray.
    if (analytic && object->bounds)
        object->bounds(object->shape, &target);

    std::vector<WorldTriangle> triangles;
    if (!analytic)
        for (const lmtriangle& t : object->triangles) {
            auto at = [&](uint32_t i) {
                const lmvertextyp& v = object->vertices[i];
                return TransformPoint(Vec3{v.x, v.y, v.z}, m);
            };
            triangles.push_back(WorldTriangle{at(t.index[0]), at(t.index[1]), at(t.index[2]), &t});
        }

    // Read once for the whole picture, so that a light or colour changed meanwhile cannot alter it
    // halfway and the scene's lock is not taken for each pixel.
    const uint32_t background = ClearColour();
    const Lighting lighting = CurrentLighting();
    int32_t covered = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Vec3 o, d;
            camera.Ray(x + 0.5, y + 0.5, width, height, o, d);
            Hit hit;
            if (analytic) {
                lmraytyp ray{};
                ray.shape = object->shape;
                ray.origin[0] = static_cast<float>(o.x), ray.origin[1] = static_cast<float>(o.y);
                ray.origin[2] = static_cast<float>(o.z);
                ray.direction[0] = static_cast<float>(d.x), ray.direction[1] = static_cast<float>(d.y);
                ray.direction[2] = static_cast<float>(d.z);
                ray.target = &target;
                // Set anew for each ray: a callback that reports a hit but leaves part negative
                // still counts as a miss. The range test after the call keeps part usable as an
                // index into materials.
                ray.part = -1;
                ray.nearest = FLT_MAX;
                if (object->intersect(&ray) && ray.part >= 0 && ray.part < target.materialCount) {
                    hit.t = ray.nearest;
                    hit.part = ray.part;
                    hit.normal = Vec3{ray.normal[0], ray.normal[1], ray.normal[2]}.Unit();
                    hit.u = ray.uv[0];
                    hit.v = ray.uv[1];
                }
            } else {
                for (const WorldTriangle& tri : triangles) {
                    double t, s, r;
                    // Keeps the nearest hit; of two at the same distance the earlier triangle
                    // stays.
                    if (!IntersectTriangle(o, d, tri, t, s, r) || t >= hit.t)
                        continue;
                    hit.t = t;
                    hit.part = static_cast<int>(tri.source->material);
                    hit.normal = (tri.b - tri.a).Cross(tri.c - tri.a).Unit();
                    const lmvertextyp* v[3] = {&object->vertices[tri.source->index[0]],
                                               &object->vertices[tri.source->index[1]],
                                               &object->vertices[tri.source->index[2]]};
                    // The three corners are blended by weight: s = 0.25 and r = 0.5 with u of 0, 1
                    // and 1 give 0.25 + 0.5 = 0.75.
                    hit.u = (1 - s - r) * v[0]->u + s * v[1]->u + r * v[2]->u;
                    hit.v = (1 - s - r) * v[0]->v + s * v[1]->v + r * v[2]->v;
                }
            }
            uint32_t& pixel = pixels[static_cast<size_t>(y) * width + x];
            if (hit.part < 0) {
                pixel = background;
                continue;
            }
            ++covered;
            const lmmaterialtyp& material = object->materials[static_cast<size_t>(hit.part)];
            float base[3] = {material.diffuse[0], material.diffuse[1], material.diffuse[2]};
            const int texture = material.textureIndex;
            // Texture numbers in materials start at 1, so number 1 is textures[0] and 0 selects
            // none.
            if ((material.flags & kLmMaterialTextured) && texture >= 1 && texture <= textureCount &&
                textures[texture - 1]) {
                // The texel multiplies the diffuse colour: 0.8 with a texel of 128 gives about
                // 0.4. If GetTexCol returns 0, the plain colour stays.
                uint8_t texel[3];
                if (GetTexCol(textures[texture - 1], 0, static_cast<float>(hit.u), static_cast<float>(hit.v), texel))
                    for (int c = 0; c < 3; ++c)
                        base[c] *= texel[c] / 255.0f;
            }
            Vec3 normal = hit.normal;
            // A positive product means the normal points away from the viewer; Shade would then
            // count light falling on the far side.
            if (normal.Dot(d) > 0)
                normal = normal * -1;  // the side the ray sees
            float rgb[3];
            Shade(lighting, material, o + d * hit.t, normal, base, rgb);
            pixel = PackRgb(rgb);
        }
    if (hits)
        *hits = covered;
    return 1;
}
