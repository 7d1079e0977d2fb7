/*
 * Builds the scene in which a material is previewed and intersects rays with its exact shapes.
 * MaterialPreviewSphere hands a floor quad and then a subdivided octahedron to the rendering
 * library; AttachSphereRaytracer registers SphereBounds and SphereIntersect for the placed object.
 * SphereBounds puts floor plane and sphere centre into the shared g_previewShape, which must be
 * filled before SphereIntersect reads it. SphereIntersect tries the sphere, and FloorIntersect
 * overwrites that hit when the floor is nearer. Mesh and exact shapes use the same texture
 * coordinates, so a change to one needs the same change in the other.
 */
#include "hvexpldb/MaterialPreviewSphere.h"

#include <cmath>

#include "hvexpldb/Vector3d.h"
#include "mfc/AfxModuleState.h"
#include "win/WinFile.h"

namespace {

// The constants the preview has always been traced with; pictures stay as users know them.
constexpr double kPi = 3.14156;
constexpr double kHalfPi = 1.57078;
constexpr double kInversePi = 0.31831318;         // u per radian of azimuth
constexpr double kTwoOverPi = 0.63662636;         // v per radian of elevation
constexpr double kInverseTwoPi = 0.15915659;
constexpr double kSeamPeriod = 6.283185;
constexpr double kSeamThreshold = 3.14;
constexpr double kSelfHitDistance = 0.001;        // roots at or below: the surface a ray leaves
constexpr float kFloorZ = -0.1f;
constexpr float kFloorHalfSide = 10.0f;
constexpr int kSpherePart = 1;
constexpr int kFloorPart = 0;

const Vector3d kCentre(0, 0, 1);

using Triangle = std::array<lmvertextyp, 3>;

// Azimuth (0 to 2 pi) and elevation (0 to pi) of a point seen from the centre.
void SphericalAngles(const Vector3d& p, double& azimuth, double& elevation)
{
    const Vector3d w = (p - kCentre).Normalized();
    // atan2 covers -pi to pi, so after the shift azimuth 0 lies towards -x, which is where the
    // texture seam runs.
    azimuth = std::atan2(w.y, w.x) + kPi;
    elevation = std::atan2(w.z, std::sqrt(w.x * w.x + w.y * w.y)) + kHalfPi;
}

Triangle SphereTriangle(const Vector3d& p1, const Vector3d& p2, const Vector3d& p3)
{
    const Vector3d* p[3] = {&p1, &p2, &p3};
    double a[3], e[3];
    for (int i = 0; i < 3; ++i)
        SphericalAngles(*p[i], a[i], e[i]);
    // A triangle across the seam takes its azimuths from one side of it.
    if (a[0] - a[1] > kSeamThreshold) a[0] -= kSeamPeriod;
    // With azimuths 0.2, 6.1 and 6.0 the second and third corners each lose 6.283185 and become
    // about -0.18 and -0.28, so u spans a short stretch instead of nearly the whole texture. Each
    // test sees what the earlier ones changed.
    if (a[1] - a[0] > kSeamThreshold) a[1] -= kSeamPeriod;
    if (a[0] - a[2] > kSeamThreshold) a[0] -= kSeamPeriod;
    if (a[2] - a[0] > kSeamThreshold) a[2] -= kSeamPeriod;
    if (a[2] - a[1] > kSeamThreshold) a[2] -= kSeamPeriod;
    if (a[1] - a[2] > kSeamThreshold) a[1] -= kSeamPeriod;
    Triangle t;
    for (int i = 0; i < 3; ++i)
        t[i] = lmvertextyp{static_cast<float>(p[i]->x), static_cast<float>(p[i]->y), static_cast<float>(p[i]->z),
                           static_cast<float>(a[i] * kInversePi), static_cast<float>(e[i] * kTwoOverPi)};
    return t;
}

// The midpoint of two corners lies inside the sphere: (0.5, 0.5, 1) is 0.707 from the centre and
// moves out to (0.707, 0.707, 1). It must not be the centre itself, so no edge may join opposite
// points.
Vector3d OntoSphere(const Vector3d& m) { return kCentre + (m - kCentre) / (m - kCentre).Length(); }

// The first call passes level 0, so a depth of 1 or less emits the face itself and depth 4 emits 4
// x 4 x 4 = 64 triangles.
void SubdivideSphereFace(const Vector3d& p1, const Vector3d& p2, const Vector3d& p3, int level, int depth,
                         std::vector<Triangle>& out)
{
    ++level;
    if (level >= depth) {
        out.push_back(SphereTriangle(p1, p2, p3));
        return;
    }
    const Vector3d m12 = OntoSphere((p1 + p2) / 2), m23 = OntoSphere((p2 + p3) / 2), m13 = OntoSphere((p1 + p3) / 2);
    // All four children keep the winding of their parent.
    SubdivideSphereFace(p1, m12, m13, level, depth, out);
    SubdivideSphereFace(p2, m23, m12, level, depth, out);
    SubdivideSphereFace(p3, m13, m23, level, depth, out);
    SubdivideSphereFace(m12, m23, m13, level, depth, out);
}

double Dot3(const float* a, const float* b) { return double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2]; }

// The unit vector of three floats; the null vector gives (0, 0, 1).
void NormalizeFloat3(float v[3])
{
    const double length = std::sqrt(Dot3(v, v));
    if (length == 0) {
        v[0] = 0, v[1] = 0, v[2] = 1;
        return;
    }
    for (int i = 0; i < 3; ++i)
        v[i] = static_cast<float>(v[i] / length);
}

// A part number beyond the list takes the last material, so with a single material floor and
// sphere share it.
const lmmaterialtyp* PartMaterial(const lmraytargettyp* target, int part)
{
    if (!target || !target->materials || target->materialCount <= 0)
        return nullptr;
    return &target->materials[part < target->materialCount ? part : target->materialCount - 1];
}

// The texture of a textured material, or null.
const lmtextyp* MaterialTexture(const lmraytargettyp* target, const lmmaterialtyp* material)
{
    if (!material || !(material->flags & kLmMaterialTextured) || !target->textures)
        return nullptr;
    const int index = material->textureIndex;
    return index >= 1 && index <= target->textureCount ? target->textures[index - 1] : nullptr;
}

// Only exact black is a hole. The colour starts black, so a lookup that writes nothing counts as
// one too.
bool IsHole(const lmtextyp* texture, double u, double v)
{
    uint8_t colour[3] = {0, 0, 0};
    GetTexCol(texture, 0, static_cast<float>(u), static_cast<float>(v), colour);
    return colour[0] == 0 && colour[1] == 0 && colour[2] == 0;
}

// The two roots of t^2 + b t + c = 0 above the self-hit distance, nearer first.
bool SolveRayQuadratic(double b, double c, double& nearer, double& farther)
{
    // The factor of t^2 is 1, which requires a ray direction of unit length. From 3 units before
    // the centre, aimed at it, b = -6 and c = 8 give d = 1 and the roots 2 and 4.
    const double d = b * b / 4 - c;
    if (d < 0)
        return false;
    const double r1 = -b / 2 + std::sqrt(d), r2 = -b / 2 - std::sqrt(d);
    if (r2 < r1 && r2 > kSelfHitDistance) {
        nearer = r2, farther = r1;
        return true;
    }
    // Taken when the smaller root is behind the origin or on the surface being left, as for a ray
    // starting inside; farther is then not above the limit, and SphereIntersect drops it in its
    // second pass. A tangent ray also comes here, with equal roots.
    if (r1 > kSelfHitDistance) {
        nearer = r1, farther = r2;
        return true;
    }
    return false;
}

// Writes to the ray only on a hit nearer than ray->nearest, so what SphereIntersect has stored
// survives a miss.
int FloorIntersect(lmraytyp* ray)
{
    const float* shape = ray->shape;
    const lmraytargettyp* target = ray->target;
    const lmmaterialtyp* material = PartMaterial(target, kFloorPart);
    const bool doubleSided = material && (material->flags & kLmMaterialDoubleSided);
    const double dn = Dot3(shape + kShapeNormal, ray->direction);
    // A double-sided floor treats a ray from below like one from above. Rays parallel to the plane
    // end at the next test, which keeps the division by dn from meeting 0.
    const double h = dn > 0 && doubleSided ? -dn : dn;
    if (h >= 0)
        return 0;
    const double t = -(Dot3(shape + kShapeNormal, ray->origin) + shape[kShapeOffset]) / dn;
    if (!(t > 0 && t < ray->nearest))
        return 0;
    double p[3];
    for (int i = 0; i < 3; ++i)
        p[i] = ray->origin[i] + t * ray->direction[i];
    // Points are row vectors with the translation in row 3. Object x and y serve both the bounds
    // test and as u and v, as at the corners of the quad.
    const float(*inv)[4] = target->inverse;
    const double x = p[0] * inv[0][0] + p[1] * inv[1][0] + p[2] * inv[2][0] + inv[3][0];
    const double y = p[0] * inv[0][1] + p[1] * inv[1][1] + p[2] * inv[2][1] + inv[3][1];
    if (x < -kFloorHalfSide || x > kFloorHalfSide || y < -kFloorHalfSide || y > kFloorHalfSide)
        return 0;
    const lmtextyp* texture = MaterialTexture(target, material);
    if (texture && (material->flags & kLmMaterialMasked) && IsHole(texture, x, y))
        return 0;
    ray->part = kFloorPart;
    ray->nearest = static_cast<float>(t);
    ray->uv[0] = static_cast<float>(x);
    ray->uv[1] = static_cast<float>(y);
    for (int i = 0; i < 3; ++i)
        ray->normal[i] = dn <= 0 ? shape[kShapeNormal + i] : -shape[kShapeNormal + i];
    return 1;
}

float g_previewShape[kShapeValues];  // the one preview scene the host traces at a time

}  // namespace

const MaterialRecord& PreviewFloorMaterial()
{
    // Built on the first call and shared afterwards. kspiegel keeps its 0, so the white specular
    // colour does not count as ideal reflection: 1.0 x 0 is not above 0.3.
    static const MaterialRecord floor = [] {
        MaterialRecord m;
        m.diffuse[0] = m.diffuse[1] = m.diffuse[2] = 0.6f;
        m.specular[0] = m.specular[1] = m.specular[2] = 1.0f;
        m.kambient = 0.5f;
        m.kdiffus = 0.5f;
        m.flags = kMaterialTestTexture | kMaterialDoubleSided;
        return m;
    }();
    return floor;
}

const std::string& PreviewFloorTexture()
{
    static const std::string path = [] {
        char module[MAX_PATH] = "";
        GetModuleFileNameA(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, module, sizeof module);
        std::string folder(module);
        const size_t slash = folder.rfind('\\');
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
        return folder + "Standard\\Texturen\\Checkbrd.bmp";
    }();
    return path;
}

std::vector<std::array<lmvertextyp, 3>> PreviewSphereTriangles(int depth)
{
    const Vector3d xp(1, 0, 1), xm(-1, 0, 1), yp(0, 1, 1), ym(0, -1, 1), top(0, 0, 2), bottom(0, 0, 0);
    // Each face runs counter-clockwise seen from outside, and the subdivision passes this on.
    const Vector3d faces[8][3] = {{xp, yp, top}, {xp, bottom, yp}, {xp, top, ym}, {xp, ym, bottom},
                                  {xm, top, yp}, {xm, yp, bottom}, {xm, ym, top}, {xm, bottom, ym}};
    std::vector<Triangle> triangles;
    for (const auto& f : faces)
        SubdivideSphereFace(f[0], f[1], f[2], 0, depth, triangles);
    return triangles;
}

int MaterialPreviewSphere(lmobjtyp** object, lmobjextenttyp* values, const MaterialRecord& material,
                          const MaterialRecord& floor, const char* testTexture, int depth, int)
{
    lmareaobjtyp* area = nullptr;
    if (!lmBeginAreaObj(0, 90, &area))
        return 0;
    const lmmaterialtyp floorMaterial = floor.ToRenderMaterial();
    const lmvertextyp corners[4] = {{-10, -10, kFloorZ, -10, -10},
                                    {10, -10, kFloorZ, 10, -10},
                                    {10, 10, kFloorZ, 10, 10},
                                    {-10, 10, kFloorZ, -10, 10}};
    // The floor must be added before the sphere: the order gives the part numbers by which the
    // intersection functions pick materials and report hits.
    lmAreaObjAddQuad(area, 0, &corners[0], &corners[1], &corners[2], &corners[3], 15, &floorMaterial,
                     PreviewFloorTexture().c_str());
    const lmmaterialtyp sphereMaterial = material.ToRenderMaterial();
    for (const Triangle& t : PreviewSphereTriangles(depth))
        lmAreaObjAddTri(area, 0, &t[0], &t[1], &t[2], 0, &sphereMaterial, testTexture);
    return lmEndAreaObj(area, object, values);
}

void AttachSphereRaytracer(lmiobjtyp* scene)
{
    if (!scene || !scene->object)
        return;
    const float extent = scene->box[5] - scene->box[2];
    if (std::fabs(extent) > 0.1f)
        lmDefineAnalyticRaytraceFunction(const_cast<lmobjtyp*>(scene->object), SphereBounds, SphereIntersect,
                                         g_previewShape);
}

void SphereBounds(float* shape, const lmraytargettyp* target)
{
    const float(*inv)[4] = target->inverse;
    const float(*m)[4] = target->transform;
    float normal[3];
    // Column 2 of the inverse yields object z, so z + 0.1 = 0 becomes a world plane. An identity
    // matrix gives normal (0, 0, 1) and offset 0.1; a ray from height 5 straight down then gets t
    // = 5.1 in FloorIntersect.
    for (int i = 0; i < 3; ++i)
        normal[i] = inv[i][2] - kFloorZ * inv[i][3];
    const double length = std::sqrt(Dot3(normal, normal));
    for (int i = 0; i < 3; ++i)
        shape[kShapeNormal + i] = length != 0 ? static_cast<float>(normal[i] / length) : normal[i];
    // The world form of the object plane z = -0.1, its offset left as computed.
    shape[kShapeOffset] = inv[3][2] - kFloorZ * inv[3][3];
    for (int i = 0; i < 3; ++i)
        shape[kShapeCentre + i] = m[3][i] + m[2][i];  // object point (0, 0, 1)
    shape[kShapeOne] = 1.0f;
    // The radius is constant, so exact sphere and mesh coincide only for an instance placed
    // without scaling.
    shape[kShapeRadius2] = 1.0f;
}

// Returns 1 for a hit on either part, else 0. Each path also asks the floor, whose hit competes
// through ray->nearest.
int SphereIntersect(lmraytyp* ray)
{
    const float* shape = ray->shape;
    const lmraytargettyp* target = ray->target;
    ray->part = kSpherePart;
    float diff[3];
    for (int i = 0; i < 3; ++i)
        diff[i] = ray->origin[i] - shape[kShapeCentre + i];
    const double diff2 = Dot3(diff, diff);
    if (diff2 < 1e-6)
        return FloorIntersect(ray);
    double roots[2];
    if (!SolveRayQuadratic(2 * Dot3(diff, ray->direction), diff2 - shape[kShapeRadius2], roots[0], roots[1]))
        return FloorIntersect(ray);

    const lmmaterialtyp* material = PartMaterial(target, kSpherePart);
    const lmtextyp* texture = MaterialTexture(target, material);
    const bool masked = texture && (material->flags & kLmMaterialMasked);
    const bool doubleSided = material && (material->flags & kLmMaterialDoubleSided);
    // A shadow ray needs the texture only where a hole or a nonzero alpha can matter; otherwise it
    // skips normal and angles.
    const bool needsCoordinates = masked || (texture && (material->alpha != 0 || !ray->shadow));
    for (int pass = 0; pass < 2; ++pass) {
        const double t = roots[pass];
        if (!(t < ray->nearest) || t <= kSelfHitDistance)
            return FloorIntersect(ray);
        if (!ray->shadow || needsCoordinates) {
            for (int i = 0; i < 3; ++i)
                ray->normal[i] = static_cast<float>(ray->origin[i] + t * ray->direction[i] - shape[kShapeCentre + i]);
            NormalizeFloat3(ray->normal);
        }
        if (needsCoordinates) {
            // Takes the world normal back to the object's axes, so the texture turns with the
            // instance. Object +x gives azimuth pi and elevation pi/2, hence u = v = 1, as in
            // SphereTriangle.
            const double x = Dot3(ray->normal, target->transform[0]);
            const double y = Dot3(ray->normal, target->transform[1]);
            const double z = Dot3(ray->normal, target->transform[2]);
            ray->uv[0] = static_cast<float>(2 * (std::atan2(y, x) + kPi) * kInverseTwoPi);
            ray->uv[1] = static_cast<float>((std::atan2(z, std::sqrt(x * x + y * y)) + kHalfPi) * kTwoOverPi);
        }
        if (!masked) {
            // Stored before the floor test, so that the floor replaces the sphere only when it
            // lies in front.
            ray->nearest = static_cast<float>(t);
            FloorIntersect(ray);
            return 1;
        }
        if (IsHole(texture, ray->uv[0], ray->uv[1])) {
            if (pass == 1 || !doubleSided)
                return FloorIntersect(ray);
            continue;  // through the hole to the inside of the far wall
        }
        ray->nearest = static_cast<float>(t);
        // The far wall is seen from inside, so its outward normal is turned towards the ray,
        // unless the floor has just stored its own normal.
        if (!FloorIntersect(ray) && pass == 1)
            for (float& n : ray->normal)
                n = -n;
        return 1;
    }
    return FloorIntersect(ray);
}
