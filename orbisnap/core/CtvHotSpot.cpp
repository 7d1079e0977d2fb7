#include "CtvHotSpot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numeric/CtvCameraParameters.h"
#include "numeric/CtvDisto1Camera.h"

namespace {

// Points of an outline edge are sampled at t = 0, 0.01, ... in single precision while t stays
// below 1: 101 samples, the last at t of about 0.9999993; the edge's far node is the first sample
// of the next edge.
constexpr float kEdgeSampleStep = 0.01f;

constexpr int CountEdgeSamples()
{
    int count = 0;
    for (float t = 0.0f; t < 1.0f; t += kEdgeSampleStep)
        ++count;
    return count;
}
static_assert(CountEdgeSamples() == 101);

// Coordinates this close to a face border are on it.
constexpr double kBorderTolerance = 1e-10;

// The rotation F of each face type, put in front of the panorama camera's rotation R (the face
// camera's rotation is F * R).
const CtvMatrix33 kFaceRotations[CtvHotSpot::kFaceCount] = {
    CtvMatrix33(1, 0, 0, 0, 1, 0, 0, 0, 1),  // 2 front
    CtvMatrix33(0, 0, -1, 0, 1, 0, 1, 0, 0),  // 3 right
    CtvMatrix33(-1, 0, 0, 0, 1, 0, 0, 0, -1),  // 4 back
    CtvMatrix33(0, 0, 1, 0, 1, 0, -1, 0, 0),  // 5 left
    CtvMatrix33(1, 0, 0, 0, 0, 1, 0, -1, 0),  // 6 up
    CtvMatrix33(1, 0, 0, 0, 0, -1, 0, 1, 0),  // 7 down
};

// The borders of a face as RelativeFace names the neighbour behind them.
enum : int {
    kRightBorder = 3,
    kLeftBorder = 5,
    kTopBorder = 6,
    kBottomBorder = 7,
};

CtvVect3<double> Normalized(const CtvVect3<double>& v)
{
    return v * (1.0 / std::sqrt(v.Dot(v)));
}

bool IsFinite(const CtvVect2<double>& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool IsFinite(const CtvVect3<double>& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The pixel of a cylindrical panorama of width x height that sees direction d, given with unit
// horizontal length.
CtvVect2<double> PanoramaPixel(const CtvVect3<double>& d, int width, int height)
{
    constexpr double kTwoPi = 2 * std::numbers::pi;
    const double s = std::asin(std::clamp(d.x, -1.0, 1.0));  // rounding may leave |x| just above 1
    const double angle = d.z >= 0 ? s : std::numbers::pi - s;
    return CtvVect2<double>(width * (angle / kTwoPi + 0.5), height * (width * d.y / (height * kTwoPi) + 0.5));
}

CtvVect3<double> HorizontallyNormalized(const CtvVect3<double>& d)
{
    return d * (1.0 / std::sqrt(d.x * d.x + d.z * d.z));
}

// Splits a hot spot's outline into the outlines of the six cube faces.
class FaceProjection {
public:
    FaceProjection(CtvHotSpot& hotSpot, int faceWidth, int faceHeight, const CtvCameraParameters& parameters)
        : m_hotSpot(hotSpot), m_width(faceWidth), m_height(faceHeight)
    {
        CtvCameraParameters face(parameters);
        for (int i = 0; i < CtvHotSpot::kFaceCount; ++i) {
            face.rotation = kFaceRotations[i] * parameters.rotation;
            m_cameras[i] = face.GetDisto1Camera();
        }
    }

    void Project();

private:
    const CtvDisto1Camera& Camera(int faceType) const { return m_cameras[faceType - CtvHotSpot::kFirstFaceType]; }
    CtvPolygon2D& Outline(int faceType) { return m_hotSpot.faces[faceType - CtvHotSpot::kFirstFaceType]; }
    CtvVect2<double>& LastCrossing(int faceType)
    {
        return m_hotSpot.lastCrossing[faceType - CtvHotSpot::kFirstFaceType];
    }

    // The pixel of the face's image that sees d; behind the face it is the mirrored point, and in
    // the face's image plane it is not a finite number.
    CtvVect2<double> ProjectOnFace(const CtvVect3<double>& d, int faceType) const
    {
        const CtvDisto1Camera& camera = Camera(faceType);
        return camera.Project(camera.frame.GetRotation() * d);
    }

    bool IsOnFace(const CtvVect2<double>& p) const { return 0 <= p.x && p.x <= m_width && 0 <= p.y && p.y <= m_height; }

    // The first face type that sees d, borders included; 0 when none does.
    int FindFace(const CtvVect3<double>& d) const
    {
        for (int faceType = 2; faceType < 2 + CtvHotSpot::kFaceCount; ++faceType) {
            const CtvDisto1Camera& camera = Camera(faceType);
            const CtvVect3<double> q = camera.frame.GetRotation() * d;
            if (q.z >= 0 && IsOnFace(camera.Project(q)))
                return faceType;
        }
        return 0;
    }

    CtvVect2<double> SnapToFace(CtvVect2<double> p) const
    {
        if (std::fabs(p.x) < kBorderTolerance)
            p.x = 0;
        if (std::fabs(p.y) < kBorderTolerance)
            p.y = 0;
        if (std::fabs(p.x - m_width) < kBorderTolerance)
            p.x = m_width;
        if (std::fabs(p.y - m_height) < kBorderTolerance)
            p.y = m_height;
        return p;
    }

    CtvVect2<double> FacePoint(const CtvVect3<double>& d, int faceType) const { return SnapToFace(ProjectOnFace(d, faceType)); }

    // The unit world directions of the two ends of one border of the face; false for a relative
    // face type that names no border.
    bool FaceBorder(int faceType, int relative, CtvVect3<double>& e1, CtvVect3<double>& e2) const
    {
        const double w = m_width, h = m_height;
        CtvVect2<double> from, to;
        switch (relative) {
        case kRightBorder: from = {w, 0}, to = {w, h}; break;
        case kLeftBorder: from = {0, 0}, to = {0, h}; break;
        case kTopBorder: from = {0, 0}, to = {w, 0}; break;
        case kBottomBorder: from = {0, h}, to = {w, h}; break;
        default: return false;
        }
        e1 = CtvDisto1Camera::UnprojectToWorld(Camera(faceType), from);
        e2 = CtvDisto1Camera::UnprojectToWorld(Camera(faceType), to);
        return true;
    }

    // Where the great circle through a and b meets the great circle through the border ends.
    static CtvVect3<double> BorderCrossing(const CtvVect3<double>& e1, const CtvVect3<double>& e2,
                                           const CtvVect3<double>& a, const CtvVect3<double>& b)
    {
        const CtvVect3<double> n = a.Cross(b);
        const double s = n.Dot(a - e1) / n.Dot(e2 - e1);
        return Normalized(e1 + (e2 - e1) * s);
    }

    void AddFaceNode(int faceType, const CtvVect2<double>& p)
    {
        Outline(faceType).AddNode(CtvVect2<double>(std::trunc(p.x), std::trunc(p.y)));
    }

    void AddFaceCrossing(int faceType, const CtvVect2<double>& p, bool after);
    void AddCrossing(const CtvVect3<double>& a, int fa, const CtvVect3<double>& b, int fb);

    CtvHotSpot& m_hotSpot;
    int m_width;
    int m_height;
    CtvDisto1Camera m_cameras[CtvHotSpot::kFaceCount];
};

// A border point of an outline that leaves (after false) or enters (after true) the face. Between
// an earlier crossing and this one, on different borders, the outline runs round the face's
// corner that lies between them.
void FaceProjection::AddFaceCrossing(int faceType, const CtvVect2<double>& p, bool after)
{
    CtvPolygon2D& outline = Outline(faceType);
    CtvVect2<double>& last = LastCrossing(faceType);
    if (!after)
        outline.AddNode(p);
    const bool hasLast = last.x != 0 || last.y != 0;
    if (hasLast && std::fabs(p.x - last.x) > kBorderTolerance && std::fabs(p.y - last.y) > kBorderTolerance) {
        const double w = m_width, h = m_height;
        bool onBorder = true;
        CtvVect2<double> corner;
        // A point in a corner lies on two borders: right wins over left, left over bottom, bottom
        // over top.
        if (p.x == w)
            corner = p.y < last.y ? CtvVect2<double>(w, h) : CtvVect2<double>(w, 0);
        else if (p.x == 0)
            corner = p.y < last.y ? CtvVect2<double>(0, h) : CtvVect2<double>(0, 0);
        else if (p.y == h)
            corner = p.x < last.x ? CtvVect2<double>(w, h) : CtvVect2<double>(0, h);
        else if (p.y == 0)
            corner = p.x < last.x ? CtvVect2<double>(w, 0) : CtvVect2<double>(0, 0);
        else
            onBorder = false;
        // A point that rounding left off every border selects no corner.
        if (onBorder)
            outline.AddNode(corner);
    }
    if (after)
        outline.AddNode(p);
    last = p;
}

// The outline edge from a on face fa to b on face fb leaves fa and enters fb through their shared
// border, or through a third face between them. Faces that share no border (opposite faces), or a
// third face that is not found or shares no border with both, leave the crossing undefined: the
// edge then adds no border point.
void FaceProjection::AddCrossing(const CtvVect3<double>& a, int fa, const CtvVect3<double>& b, int fb)
{
    CtvVect3<double> e1, e2;
    if (!FaceBorder(fa, CtvHotSpot::RelativeFace(fa, fb), e1, e2))
        return;
    const CtvVect3<double> x = BorderCrossing(e1, e2, a, b);
    if (!IsFinite(x))
        return;
    CtvVect2<double> p = FacePoint(x, fa);
    CtvVect2<double> q = FacePoint(x, fb);
    if (IsFinite(p) && IsOnFace(p)) {
        if (!IsFinite(q))
            return;
        AddFaceCrossing(fa, p, false);
        AddFaceCrossing(fb, q, true);
        return;
    }

    // The crossing lies beyond face fa: the edge passes through a third face on its way.
    const int t = FindFace(x);
    if (t == 0 || !FaceBorder(fa, CtvHotSpot::RelativeFace(fa, t), e1, e2))
        return;
    const CtvVect3<double> x1 = BorderCrossing(e1, e2, a, x);
    if (!FaceBorder(fb, CtvHotSpot::RelativeFace(fb, t), e1, e2))
        return;
    const CtvVect3<double> x2 = BorderCrossing(e1, e2, a, x);
    const CtvVect2<double> enterThird = FacePoint(x1, t);
    const CtvVect2<double> leaveThird = FacePoint(x2, t);
    p = FacePoint(x1, fa);
    q = FacePoint(x2, fb);
    if (!IsFinite(enterThird) || !IsFinite(leaveThird) || !IsFinite(p) || !IsFinite(q))
        return;
    AddFaceCrossing(t, enterThird, true);
    AddFaceCrossing(t, leaveThird, false);
    AddFaceCrossing(fa, p, false);
    AddFaceCrossing(fb, q, true);
}

void FaceProjection::Project()
{
    bool started = false;
    CtvVect3<double> first, previous;
    int firstFace = 0, previousFace = 0;
    CtvVect2<double> firstPixel;
    for (int i = 0; i < m_hotSpot.GetNodeCount(); ++i) {
        const CtvVect3<double>& d = m_hotSpot.GetNode(i).position;
        const int face = FindFace(d);
        if (face == 0)
            continue;  // no face to put it on
        const CtvVect2<double> pixel = FacePoint(d, face);
        if (!started) {
            first = d;
            firstFace = face;
            firstPixel = pixel;
            started = true;
        } else if (face != previousFace) {
            AddCrossing(previous, previousFace, d, face);
        }
        AddFaceNode(face, pixel);
        previous = d;
        previousFace = face;
    }
    if (!started)
        return;
    // The closing edge, back to the first node.
    if (firstFace == previousFace)
        AddFaceNode(firstFace, firstPixel);
    else
        AddCrossing(previous, previousFace, first, firstFace);
}

}  // namespace

CtvHotSpot& CtvHotSpot::operator=(const CtvHotSpot& other)
{
    if (this == &other)
        return *this;
    CtvPolygon3D::operator=(other);
    url = other.url;
    urlKind = other.urlKind;
    description = other.description;
    for (int i = 0; i < kFaceCount; ++i) {
        faces[i] = other.faces[i];
        lastCrossing[i] = other.lastCrossing[i];
    }
    return *this;
}

int CtvHotSpot::RelativeFace(int a, int b)
{
    // kSeenFrom[a - 3][b - 2] for a = 3 to 7; 0 where a equals b (handled before).
    static constexpr int kSeenFrom[5][6] = {
        {5, 0, 3, 4, 6, 7},
        {4, 5, 0, 3, 6, 7},
        {3, 4, 5, 0, 6, 7},
        {7, 3, 6, 5, 0, 7},
        {6, 3, 7, 5, 6, 0},
    };
    const int last = kFirstFaceType + kFaceCount - 1;
    if (a < kFirstFaceType || a > last || b < kFirstFaceType || b > last)
        return -1;
    if (a == kFirstFaceType)
        return b;
    if (a == b)
        return kFirstFaceType;
    return kSeenFrom[a - 3][b - 2];
}

void CtvHotSpot::RasterizePanorama(CtvImage* image, int renderType, int width, int height, int cropTop, int cropLeft,
                                   const CtvCameraParameters* parameters) const
{
    constexpr int kCylinder = 2;
    if (!parameters || renderType != kCylinder || nodes.empty())
        return;
    const CtvMatrix33& r = parameters->rotation;
    CtvPolygon2D traced;
    const size_t count = nodes.size();
    for (size_t i = 0; i < count; ++i) {
        const CtvVect3<double> a = HorizontallyNormalized(r * nodes[i].position);
        const CtvVect3<double> b = HorizontallyNormalized(r * nodes[(i + 1) % count].position);
        for (float t = 0.0f; t < 1.0f; t += kEdgeSampleStep) {
            const CtvVect3<double> p = HorizontallyNormalized(a + (b - a) * static_cast<double>(t));
            CtvVect2<double> pixel = PanoramaPixel(p, width, height);
            if (cropTop != -1) {
                pixel.y -= cropTop;
                pixel.x -= cropLeft;
            }
            // A direction straight up or down gives no number here, and the fill then draws nothing.
            traced.AddNode(CtvVect2<double>(std::trunc(pixel.x + 0.5), std::trunc(pixel.y + 0.5)));
        }
    }
    traced.fillValue = fillValue;
    traced.Rasterize(image, true, nullptr);
}

void CtvHotSpot::ProjectToFaces(int faceWidth, int faceHeight, const CtvCameraParameters& parameters, int value)
{
    for (int i = 0; i < kFaceCount; ++i) {
        faces[i].ClearNodes();
        lastCrossing[i] = CtvVect2<double>(0, 0);
    }
    FaceProjection(*this, faceWidth, faceHeight, parameters).Project();
    for (CtvPolygon2D& face : faces)
        face.fillValue = value;
    fillValue = value;
}

void CtvHotSpot::RasterizeFace(CtvImage* image, int faceType) const
{
    if (faceType < kFirstFaceType || faceType >= kFirstFaceType + kFaceCount)
        return;
    faces[faceType - kFirstFaceType].Rasterize(image, false, nullptr);
}
