#include "ShotOverlap.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "numeric/CtvCameraParameters.h"
#include "numeric/CtvDisto1Camera.h"
#include "numeric/LonLat.h"

namespace {

constexpr double kShotOverlapPi = 3.141592653589793;
constexpr double kShotOverlapTwoPi = 6.283185307179586;
// Where a point on the horizon of a homography is placed, with the signs of its x and y.
constexpr double kHorizonDistance = 100000;
// Parameter given to a polygon edge parallel to a quad edge: beyond every edge's (0, 1).
constexpr double kParallelParameter = 10;
// Each polygon edge adds at most two points to a clip.
constexpr int kSphericalClipCapacity = 16;

// The four corners of an image, in the order (0, 0), (w, 0), (w, h), (0, h).
void ImageCorners(const CtvVect2<double>& size, CtvVect2<double> corners[4])
{
    corners[0] = CtvVect2<double>(0, 0);
    corners[1] = CtvVect2<double>(size.x, 0);
    corners[2] = CtvVect2<double>(size.x, size.y);
    corners[3] = CtvVect2<double>(0, size.y);
}

CtvVect2<double> CanonicalLonLat(const CtvMatrix33& d, const CtvVect3<double>& direction)
{
    const CtvVect3<double> v = d * direction;
    return DirectionToLonLat(v.x, v.y, v.z);
}

// The shot's corners and centre as longitude/latitude in the canonical frame d, the corners
// unwrapped against the centre.
CtvVect2<double> ShotQuad(const CtvDisto1Camera& camera, const CtvVect2<double>& size, const CtvMatrix33& d,
    CtvVect2<double> quad[4])
{
    CtvVect2<double> corners[4];
    ImageCorners(size, corners);
    for (int i = 0; i < 4; ++i)
        quad[i] = CanonicalLonLat(d, CtvDisto1Camera::UnprojectToWorld(camera, corners[i]));
    const CtvVect2<double> centre =
        CanonicalLonLat(d, CtvDisto1Camera::UnprojectToWorld(camera, CtvVect2<double>(size.x / 2, size.y / 2)));
    UnwrapLongitudes(centre, quad, 4);
    return centre;
}

double EdgeSide(const CtvVect2<double>& a, const CtvVect2<double>& b, const CtvVect2<double>& p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Inside or on the border of a convex quad of either orientation.
bool InsideOrOnConvexQuad(const CtvVect2<double> quad[4], const CtvVect2<double>& p)
{
    bool anyPositive = false, anyNegative = false;
    for (int i = 0; i < 4; ++i) {
        const double side = EdgeSide(quad[i], quad[(i + 1) % 4], p);
        anyPositive = anyPositive || side > 0;
        anyNegative = anyNegative || side < 0;
    }
    return !(anyPositive && anyNegative);
}

bool QuadWithin(const CtvVect2<double> inner[4], const CtvVect2<double> outer[4])
{
    for (int i = 0; i < 4; ++i)
        if (!InsideOrOnConvexQuad(outer, inner[i]))
            return false;
    return true;
}

void CopyQuad(const CtvVect2<double> quad[4], CtvVect2<double>* out)
{
    for (int i = 0; i < 4; ++i)
        out[i] = quad[i];
}

CtvVect2<double> Clamped(const CtvVect2<double>& p, double width, double height)
{
    return CtvVect2<double>(p.x < 0 ? 0 : p.x > width ? width : p.x, p.y < 0 ? 0 : p.y > height ? height : p.y);
}

// The end of a clipped polygon edge that lies on quad edge `edge`; a crossing beyond either end of
// that edge is moved onto the quad's corner there.
CtvVect2<double> OntoQuadEdge(const CtvVect2<double>& point, const CtvVect2<double> quad[4], int edge, double r)
{
    if (r < 0)
        return quad[edge];
    if (r > 1)
        return quad[(edge + 1) % 4];
    return point;
}

}  // namespace

CtvMatrix33 HomographyBetweenCameras(const CtvCameraParameters& params1, const CtvCameraParameters& params2)
{
    return CtvDisto1Camera::TransferToCamera(params1.GetDisto1Camera(), params2.GetDisto1Camera());
}

bool ComputeSphericalOverlap(const CtvCameraParameters& params1, const CtvVect2<double>& size1,
    const CtvCameraParameters& params2, const CtvVect2<double>& size2, bool testOnly, double& area)
{
    const CtvDisto1Camera camera1 = params1.GetDisto1Camera();
    const CtvDisto1Camera camera2 = params2.GetDisto1Camera();
    const CtvVect3<double> c1 = CtvDisto1Camera::UnprojectToWorld(camera1, CtvVect2<double>(size1.x / 2, size1.y / 2));
    const CtvVect3<double> c2 = CtvDisto1Camera::UnprojectToWorld(camera2, CtvVect2<double>(size2.x / 2, size2.y / 2));
    // The canonical frame puts centre 1 at longitude 0, latitude 0 and the plane of the two
    // centres on the x-z plane, centre 2 at negative latitude: the quads are then far from the
    // poles, where longitude/latitude would tear them.
    const CtvMatrix33 d = FrameFromDirections(CtvVect3<double>(1, 0, 0), CtvVect3<double>(0, 0, -1))
        * FrameFromDirections(c1, c2).Transpose();

    CtvVect2<double> quad1[4], quad2[4];
    const CtvVect2<double> centre1 = ShotQuad(camera1, size1, d, quad1);
    const CtvVect2<double> centre2 = ShotQuad(camera2, size2, d, quad2);
    if (centre2.x - centre1.x > kShotOverlapPi || centre1.x - centre2.x > kShotOverlapPi) {
        const double shift = centre2.x > centre1.x ? -kShotOverlapTwoPi : kShotOverlapTwoPi;
        for (CtvVect2<double>& corner : quad2)
            corner.x += shift;
    }

    CtvVect2<double> points[kSphericalClipCapacity];
    int n = ClipPolygonByQuad(quad1, quad2, 4, points);
    if (n <= 2) {
        // Edges lying on each other's border cross nowhere, so a quad that lies wholly inside or on
        // the other (identical cameras, say) leaves next to nothing: take that quad whole.
        if (QuadWithin(quad2, quad1)) {
            CopyQuad(quad2, points);
            n = 4;
        } else if (QuadWithin(quad1, quad2)) {
            CopyQuad(quad1, points);
            n = 4;
        }
    }
    if (testOnly)
        return n > 2;

    // Back onto shot 1's image plane, in pixels of its focal length about its optical axis.
    const CtvMatrix33 fromCanonical = d.Inverse();
    const double f1 = params1.focal;
    for (int i = 0; i < n; ++i) {
        const CtvVect3<double> e = params1.rotation * (fromCanonical * LonLatToDirection(points[i].x, points[i].y));
        points[i] = CtvVect2<double>(e.x / e.z * f1, e.y / e.z * f1);
    }
    // The quads are straight in longitude and latitude, which holds close enough for ordinary
    // lenses; past a field of view of about 110 degrees their edges, mapped back, run far outside
    // shot 1 or behind it, and the polygon's area grew to thousands of times the shot. An overlap
    // never exceeds the image it is measured on.
    area = std::min(PolygonArea(points, n), size1.x * size1.y);
    return area > 0;
}

bool ComputeHomographyOverlap(const CtvVect2<double>& size, const CtvVect2<double>& corner0,
    const CtvVect2<double>& corner1, const CtvMatrix33& h, bool testOnly, double& area)
{
    const CtvVect3<double> mapped[4] = {
        h * CtvVect3<double>(corner0.x, corner0.y, 1),
        h * CtvVect3<double>(corner1.x, corner0.y, 1),
        h * CtvVect3<double>(corner1.x, corner1.y, 1),
        h * CtvVect3<double>(corner0.x, corner1.y, 1),
    };
    // Keep the corners in front (w >= 0) and, where an edge crosses the horizon, the point where
    // it does, placed far out in its direction.
    CtvVect2<double> points[8];
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        const CtvVect3<double>& p = mapped[i];
        const CtvVect3<double>& q = mapped[(i + 1) % 4];
        if (p.z >= 0)
            points[count++] = DehomogenizePoint(p);
        if (p.z * q.z < 0) {
            const double t = p.z / (p.z - q.z);
            points[count++] = DehomogenizePoint(CtvVect3<double>(t * q.x + (1 - t) * p.x, t * q.y + (1 - t) * p.y, 0));
        }
    }
    if (testOnly)
        return count >= 2;
    if (count < 2)
        return false;
    area = ClipPolygonToRectangleArea(size.x, size.y, points, count);
    return area > 0;
}

void UnwrapLongitudes(const CtvVect2<double>& reference, CtvVect2<double>* points, int count)
{
    for (int i = 0; i < count; ++i) {
        const double difference = points[i].x - reference.x;
        if (difference > kShotOverlapPi)
            points[i].x += -kShotOverlapTwoPi;
        else if (-difference > kShotOverlapPi)
            points[i].x += kShotOverlapTwoPi;
    }
}

CtvVect2<double> DehomogenizePoint(const CtvVect3<double>& h)
{
    if (h.z == 0)
        return CtvVect2<double>(h.x > 0 ? kHorizonDistance : -kHorizonDistance,
            h.y > 0 ? kHorizonDistance : -kHorizonDistance);
    if (h.z > 0)
        return CtvVect2<double>((h.x + 0.5) / h.z, (h.y + 0.5) / h.z);
    return CtvVect2<double>(-(h.x + 0.5) / h.z, -(h.y + 0.5) / h.z);
}

double ClipPolygonToRectangleArea(double width, double height, const CtvVect2<double>* polygon, int count)
{
    if (count <= 0)
        return 0;
    // Each edge adds at most two points. The clips of the homography overlap fit on the stack.
    constexpr int kLocalCapacity = 16;
    CtvVect2<double> local[kLocalCapacity];
    std::vector<CtvVect2<double>> heap;
    CtvVect2<double>* clipped = local;
    if (2 * count > kLocalCapacity) {
        heap.resize(2 * static_cast<size_t>(count));
        clipped = heap.data();
    }
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const CtvVect2<double>& p = polygon[i];
        const CtvVect2<double> d = polygon[(i + 1) % count] - p;
        // Where the edge meets x = 0, x = width, y = 0 and y = height. A parallel edge gives an
        // infinite or NaN parameter, which no test below accepts.
        const double e0 = -p.x / d.x;
        const double eW = (width - p.x) / d.x;
        const double e1 = -p.y / d.y;
        const double eH = (height - p.y) / d.y;
        double tin = 0, tout = 1;
        if (0 < e0 && e0 < 1) {
            if (d.x < 0)
                tout = e0;
            else
                tin = e0;
        }
        const struct {
            double e;
            bool leaves;
        } crossings[3] = {{eW, d.x > 0}, {e1, d.y < 0}, {eH, d.y > 0}};
        for (const auto& crossing : crossings) {
            if (tin < crossing.e && crossing.e < tout) {
                if (crossing.leaves)
                    tout = crossing.e;
                else
                    tin = crossing.e;
            }
        }
        // An edge wholly outside keeps (0, 1) and adds its ends clamped onto the border.
        if (tin < tout) {
            clipped[n++] = Clamped(p + d * tin, width, height);
            clipped[n++] = Clamped(p + d * tout, width, height);
        }
    }
    return PolygonArea(clipped, n);
}

int ClipPolygonByQuad(const CtvVect2<double> quad[4], const CtvVect2<double>* polygon, int count,
    CtvVect2<double>* out)
{
    CtvVect2<double> edges[4];
    for (int i = 0; i < 4; ++i)
        edges[i] = quad[(i + 1) % 4] - quad[i];
    int n = 0;
    for (int k = 0; k < count; ++k) {
        const CtvVect2<double>& p = polygon[k];
        const CtvVect2<double> d = polygon[(k + 1) % count] - p;
        double tin = 0, tout = 1;
        int enter = -1, exit = -1;
        double r[4];
        for (int i = 0; i < 4; ++i) {
            const CtvVect2<double> w = quad[i] - p;
            const double h = d.y * edges[i].x - d.x * edges[i].y;
            double s = kParallelParameter;
            r[i] = kParallelParameter;
            if (h != 0) {
                s = (w.y * edges[i].x - w.x * edges[i].y) / h;  // along the polygon edge
                r[i] = (w.y * d.x - w.x * d.y) / h;  // along the quad edge
            }
            // Strict: an edge that only touches a quad edge at a parameter of 0 or 1 is not cut.
            if (tin < s && s < tout) {
                if (h > 0) {
                    tout = s;
                    exit = i;
                } else {
                    tin = s;
                    enter = i;
                }
            }
        }
        if (tin >= tout)
            continue;
        const CtvVect2<double> entry = p + d * tin;
        if (enter >= 0)
            out[n++] = OntoQuadEdge(entry, quad, enter, r[enter]);
        else if (PointInPolygon(entry, quad, 4))
            out[n++] = entry;
        const CtvVect2<double> leave = p + d * tout;
        if (exit >= 0)
            out[n++] = OntoQuadEdge(leave, quad, exit, r[exit]);
        else if (PointInPolygon(leave, quad, 4))
            out[n++] = leave;
    }
    return n;
}

double PolygonArea(const CtvVect2<double>* points, int count)
{
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const CtvVect2<double>& previous = points[(i + count - 1) % count];
        const CtvVect2<double>& next = points[(i + 1) % count];
        sum += points[i].x * (next.y - previous.y);
    }
    return (sum < 0 ? -sum : sum) / 2;
}

bool PointInPolygon(const CtvVect2<double>& p, const CtvVect2<double>* polygon, int count)
{
    bool inside = false;
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const CtvVect2<double>& a = polygon[i];
        const CtvVect2<double>& b = polygon[j];
        if (((a.y <= p.y && p.y < b.y) || (b.y <= p.y && p.y < a.y))
            && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}
