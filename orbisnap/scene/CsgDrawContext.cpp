/*
 * Converts points between world, viewport, window and image pixels, decodes GL selection records,
 * and draws two unit shapes from cached display lists. The conversions rest on two routines,
 * ProjectToViewport and UnprojectPixel, which are inverse mappings through the camera; both need a
 * viewport size set beforehand. For picking, the caller fetches the selection buffer, lets GL fill
 * it, and passes the hit count to a decoder, which reads that same buffer through WalkHits. The
 * lists and the GL vendor are found at first use and then kept in the object.
 */
#include "CsgDrawContext.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "CoglPort.h"
#include "CsgCamera.h"
#include "CsgMatrix44.h"
#include "wgl/WinGL.h"

namespace {

using Vect = CtvVect3<double>;

// Below this the ray counts as parallel to the plane, and GetWorldSizeOfPixels does not divide by
// their dot product.
constexpr double kParallelThreshold = 1e-10;

// The unit vector of v, or the fallback when v has no length.
Vect NormalisedOr(const Vect& v, const Vect& fallback)
{
    // A NaN length fails the comparison too, so it also yields the fallback.
    const double length = std::sqrt(v.Dot(v));
    return length > 0.0 ? v / length : fallback;
}

}  // namespace

// Rgb takes red first although the struct stores blue first; brace-initialising a Colour directly
// would swap the two channels.
CsgDrawContext::Colour CsgDrawContext::s_wireColour = Colour::Rgb(200, 200, 200);
CsgDrawContext::Colour CsgDrawContext::s_selectionColour = Colour::Rgb(255, 128, 64);
CsgDrawContext::Colour CsgDrawContext::s_thirdColour = Colour::Rgb(0, 255, 128);
CsgDrawContext::Colour CsgDrawContext::s_fourthColour = Colour::Rgb(150, 255, 150);
CsgDrawContext::Colour CsgDrawContext::s_vertexColour = Colour::Rgb(200, 200, 200);
float CsgDrawContext::s_lineWidth = 1.2f;
float CsgDrawContext::s_componentLineWidth = 2.4f;
float CsgDrawContext::s_pointSize = 4.0f;
float CsgDrawContext::s_largePointSize = 8.0f;
int CsgDrawContext::s_textureSize = 4096;
int CsgDrawContext::s_reservedSetting = 2;
int CsgDrawContext::s_labelPrecision = 2;
uint8_t CsgDrawContext::s_reservedByte = 0;
double CsgDrawContext::s_markerScale = 1.0;

CsgDrawContext::CsgDrawContext(CsgCamera* camera) : m_camera(camera)
{
    Update();
}

CsgDrawContext::~CsgDrawContext() = default;

void CsgDrawContext::SetViewportSize(int width, int height)
{
    m_viewportWidth = width;
    m_viewportHeight = height;
}

// The mode is stored in either case; request only decides whether a redraw may be flagged. A flag
// already raised is never lowered here.
void CsgDrawContext::SetShadingMode(int mode, bool request)
{
    m_shadingMode = mode;
    if (request && m_redrawOnShadingChange)
        m_redrawRequested = true;
}

// Only bit 0 counts: 1 and 3 switch the redraw off, 2 changes nothing. No method of this class
// switches it on again.
void CsgDrawContext::DisableRedrawOnShadingChange(int flags)
{
    if (flags & 1)
        m_redrawOnShadingChange = false;
}

void CsgDrawContext::ApplyColour(Colour c, double alpha)
{
    glColor4d(c.red / 255.0, c.green / 255.0, c.blue / 255.0, alpha);
}

// Maps the normalised range -1..1 onto 0..width and 0..height: with a width of 800, x = 0.5 gives
// 1.5 * 800 * 0.5 = 600. Without a camera the input is taken as normalised already.
CtvVect2<double> CsgDrawContext::ProjectToViewport(const double world[4]) const
{
    // The camera transforms the array in place, so it works on a copy of the caller's point.
    double v[4] = {world[0], world[1], world[2], world[3]};
    if (m_camera)
        m_camera->WorldToNDC(v);
    return CtvVect2<double>((v[0] + 1) * m_viewportWidth * 0.5, (v[1] + 1) * m_viewportHeight * 0.5);
}

CtvPoint CsgDrawContext::ProjectToPixel(const double world[4]) const
{
    const CtvVect2<double> p = ProjectToViewport(world);
    // A point the camera cannot place (behind the eye on its plane, or not finite) lands far off.
    constexpr double limit = 1 << 30;
    // Casting a double outside the range of int is undefined, hence the clamp before the cast. The
    // limit of 2^30 also leaves room for adding a pixel offset afterwards. Rounding is by floor,
    // so -0.3 becomes -1 and pixels keep equal width across zero.
    const auto clamp = [](double v) { return std::isfinite(v) ? std::fmax(-limit, std::fmin(limit, std::floor(v))) : -limit; };
    return CtvPoint(static_cast<int>(clamp(p.x)), static_cast<int>(clamp(p.y)));
}

// Reverses ProjectToViewport: pixel 600 of 800 gives 1200 / 800 - 1 = 0.5. The same x and y are
// taken at depth -1 (near) and 1 (far), and the ray runs between the two. Without a camera both
// points stay in normalised coordinates.
void CsgDrawContext::UnprojectPixel(double x, double y, double nearPoint[4], CtvVect3<double>& direction) const
{
    // An empty viewport would divide by zero; the centre of the view is used instead.
    const double nx = m_viewportWidth > 0 ? 2 * x / m_viewportWidth - 1 : 0.0;
    const double ny = m_viewportHeight > 0 ? 2 * y / m_viewportHeight - 1 : 0.0;
    double farPoint[4] = {nx, ny, 1, 1};
    nearPoint[0] = nx, nearPoint[1] = ny, nearPoint[2] = -1, nearPoint[3] = 1;
    if (m_camera) {
        m_camera->NDCToWorld(nearPoint);
        m_camera->NDCToWorld(farPoint);
    }
    direction = NormalisedOr(Vect(farPoint[0] - nearPoint[0], farPoint[1] - nearPoint[1], farPoint[2] - nearPoint[2]),
        Vect(0, 0, -1));
}

void CsgDrawContext::UnprojectPixel(const CtvPoint& pixel, double nearPoint[4], CtvVect3<double>& direction) const
{
    UnprojectPixel(double(pixel.x), double(pixel.y), nearPoint, direction);
}

// The flip is its own inverse: with a height of 600, y = 0 becomes 600 and 600 becomes 0.
CtvPoint CsgDrawContext::WindowToGL(const CtvPoint& p) const
{
    return CtvPoint(p.x, m_viewportHeight - p.y);
}

CtvVect2<double> CsgDrawContext::WindowToGL(const CtvVect2<double>& p) const
{
    return CtvVect2<double>(p.x, m_viewportHeight - p.y);
}

// Window y grows downwards, so the point must pass through WindowToGL before it is unprojected.
CtvVect3<double> CsgDrawContext::NearPointUnder(const CtvPoint& window) const
{
    double nearPoint[4];
    Vect direction;
    UnprojectPixel(WindowToGL(window), nearPoint, direction);
    return Vect(nearPoint[0], nearPoint[1], nearPoint[2]);
}

CtvVect2<double> CsgDrawContext::WindowToCameraSpace(const CtvPoint& window) const
{
    if (!m_camera)
        return CtvVect2<double>();
    const Vect p = m_camera->TransformPoint(NearPointUnder(window), CsgTransformed::kWorldInverse);
    return CtvVect2<double>(p.x, p.y);
}

CtvVect2<double> CsgDrawContext::WindowToImagePixel(const CtvPoint& window) const
{
    if (!m_camera)
        return CtvVect2<double>();
    return m_camera->WorldToImagePixel(NearPointUnder(window));
}

// The result keeps the bottom-left origin of ProjectToViewport; no WindowToGL flip is applied.
CtvVect2<double> CsgDrawContext::ImagePixelToWindow(const CtvVect2<double>& pixel) const
{
    if (!m_camera)
        return CtvVect2<double>();
    const Vect w = m_camera->ImagePixelToWorld(pixel);
    const double v[4] = {w.x, w.y, w.z, 1};
    return ProjectToViewport(v);
}

CtvPoint CsgDrawContext::ImagePixelToWindowPixel(const CtvVect2<double>& pixel) const
{
    const CtvVect2<double> p = ImagePixelToWindow(pixel);
    return CtvPoint(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
}

// Projects p, steps n pixels to the right, and casts a ray through that pixel. The ray is cut with
// the plane through p that is perpendicular to the viewing direction, and the distance from p to
// the cut is returned.
double CsgDrawContext::GetWorldSizeOfPixels(const CtvVect3<double>& p, int n) const
{
    if (!m_camera)
        return 0.0;
    const double world[4] = {p.x, p.y, p.z, 1};
    const CtvPoint q = ProjectToPixel(world) + CtvPoint(n, 0);
    double nearPoint[4];
    Vect direction;
    UnprojectPixel(q, nearPoint, direction);
    const Vect nearVect(nearPoint[0], nearPoint[1], nearPoint[2]);
    const Vect v = m_camera->TransformDirection(Vect(0, 0, -1), CsgTransformed::kWorld);
    // The plane is v.x + d = 0. With v = (0, 0, -1), p = (0, 0, -10) and a near point at z = -1, d
    // is -10; for a ray straight ahead the step is -(1 - 10) / 1 = 9, which reaches z = -10.
    const double d = -v.Dot(p);
    const double h = v.Dot(direction);
    Vect onRay;
    if (std::fabs(h) >= kParallelThreshold)
        onRay = nearVect + direction * (-(v.Dot(nearVect) + d) / h);
    const Vect diff = onRay - p;
    return std::sqrt(diff.Dot(diff));
}

// Allocated at the first call, so contexts that never pick do not pay for it. The context keeps
// ownership.
GLuint* CsgDrawContext::GetSelectionBuffer()
{
    if (!m_selectionBuffer)
        m_selectionBuffer = std::make_unique<GLuint[]>(kSelectionBufferSize);
    return m_selectionBuffer.get();
}

// Each record holds the name count, the minimum depth, the maximum depth, then the names; one with
// two names takes five entries. Records before a bad one have already been visited when false is
// returned.
template <class Visit>
bool CsgDrawContext::WalkHits(int hitCount, Visit visit) const
{
    // GL reports a negative hit count when the selection buffer overflowed.
    if (hitCount < 0)
        return false;
    const GLuint* buffer = m_selectionBuffer.get();
    size_t at = 0;
    for (int i = 0; i < hitCount; ++i) {
        if (!buffer || at + 3 > size_t(kSelectionBufferSize))
            return false;
        const GLuint names = buffer[at];
        // Compared with the space left rather than added to the position, so a huge count cannot
        // wrap; the check above keeps the subtraction from going below zero.
        if (names > size_t(kSelectionBufferSize) - at - 3)
            return false;
        visit(buffer[at + 1], names, buffer + at + 3);
        at += 3 + names;
    }
    return true;
}

bool CsgDrawContext::DecodeNearestHit(int hitCount, NamePair& out) const
{
    double best = std::numeric_limits<float>::max();
    // A record without names is skipped; it leaves the nearest hit found so far in place.
    WalkHits(hitCount, [&](GLuint minDepth, GLuint names, const GLuint* name) {
        if (names == 0)
            return;
        const double depth = double(minDepth) / 2147483648.0;
        // Strictly less, so the earlier record wins a tie. When no record has names, out keeps its
        // previous value.
        if (depth < best) {
            best = depth;
            out = NamePair(name[0], name[names - 1]);
        }
    });
    return true;
}

// Nameless records become (0, 0), so entry i of out always belongs to record i. A negative count
// leaves out untouched.
bool CsgDrawContext::DecodeHits(int hitCount, std::vector<NamePair>& out) const
{
    if (hitCount < 0)
        return false;
    out.clear();
    return WalkHits(hitCount, [&](GLuint, GLuint names, const GLuint* name) {
        out.push_back(names ? NamePair(name[0], name[names - 1]) : NamePair(0, 0));
    });
}

void CsgDrawContext::DrawUnitCube(bool solid)
{
    if (m_unitCubeList == 0) {
        m_unitCubeList = glGenLists(1);
        glNewList(m_unitCubeList, GL_COMPILE);
        // The strip runs round the face y = 1, drops along one edge and runs round y = -1, which
        // covers nine of the twelve edges. The separate lines below add the other three.
        static const double strip[10][3] = {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1},
            {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}};
        if (solid) {
            glBegin(GL_POLYGON);
            glNormal3d(0, 0, 1);
        } else {
            glBegin(GL_LINE_STRIP);
        }
        for (const auto& p : strip)
            glVertex3d(p[0], p[1], p[2]);
        glEnd();
        glBegin(GL_LINES);
        glVertex3d(-1, -1, 1), glVertex3d(-1, 1, 1);
        glVertex3d(1, 1, 1), glVertex3d(1, -1, 1);
        glVertex3d(1, 1, -1), glVertex3d(1, -1, -1);
        glEnd();
        glEndList();
    }
    glCallList(m_unitCubeList);
}

void CsgDrawContext::DrawUnitCircle()
{
    if (m_unitCircleList == 0) {
        m_unitCircleList = glGenLists(1);
        glNewList(m_unitCircleList, GL_COMPILE);
        glBegin(GL_LINE_STRIP);
        // 360 is included, so the last of the 61 points meets the first and closes the circle.
        for (int degrees = 0; degrees <= 360; degrees += 6) {
            const double a = degrees * 3.141592653589793 / 180.0;
            glVertex3d(std::cos(a), std::sin(a), 0);
        }
        glEnd();
        glEndList();
    }
    glCallList(m_unitCircleList);
}

// The vendor is asked for once per context object.
double CsgDrawContext::GetPolygonOffsetFactor(double distance)
{
    if (!m_vendorKnown) {
        // The vendor string can only be read while a GL context is current.
        if (m_port)
            m_port->MakeCurrent();
        const char* vendor = wgl::GetGLString(GL_VENDOR);
        if (vendor) {
            m_vendorIsNvidia = std::strstr(vendor, "NVIDIA") != nullptr;
            m_vendorIsAti = !m_vendorIsNvidia && std::strstr(vendor, "ATI") != nullptr;
        }
        m_vendorKnown = true;
    }
    // Both branches meet at 2000, where 4000 / 2000 = 2; at 4000 the factor has fallen to 1.
    if (m_vendorIsNvidia)
        return distance > 2000 ? 4000 / distance : 2.0;
    if (m_vendorIsAti)
        return distance != 0.0 ? 1 / distance : 1.0;
    return 1.0;
}

// Takes the camera's Y and Z axes through its inverse transform and rebuilds X and Y by cross
// products, so that the three rows are perpendicular to each other before the matrix is inverted.
CsgMatrix44 CsgDrawContext::GetBillboardMatrix(CsgCamera* camera)
{
    if (!camera)
        return CsgMatrix44();
    const Vect y1 = camera->TransformDirection(Vect(0, 1, 0), CsgTransformed::kWorldInverse);
    const Vect z1 = camera->TransformDirection(Vect(0, 0, 1), CsgTransformed::kWorldInverse);
    const Vect x = NormalisedOr(y1.Cross(z1), Vect(1, 0, 0));
    const Vect y = NormalisedOr(z1.Cross(x), Vect(0, 1, 0));
    CsgMatrix44 m;
    const Vect rows[3] = {x, y, z1};
    for (int i = 0; i < 3; ++i) {
        m.m[i * 4] = rows[i].x;
        m.m[i * 4 + 1] = rows[i].y;
        m.m[i * 4 + 2] = rows[i].z;
    }
    return m.Inverse();
}
