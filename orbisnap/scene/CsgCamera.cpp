/*
 * Places a perspective camera in the scene and converts points between world, view, device and
 * photograph coordinates. Reset derives the frustum from the field of view; the frustum, the
 * clipping distances and the node's world matrix then feed LoadView, the pick matrices and the
 * projections. Pixel conversions pass through the image-plane window and a pair of cameras that
 * add or remove the lens distortion, which UpdateGrid samples for drawing the photograph. The
 * texture is loaded when the image plane is drawn and is found again by its key. DrawLabel and
 * DrawImagePlane rely on matrices loaded beforehand.
 */
#include "CsgCamera.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "CoglPort.h"
#include "CsgDrawContext.h"
#include "CsgMaterial.h"

namespace {

using Vect = CtvVect3<double>;

constexpr double kDegreesToRadians = 3.141592653589793 / 180.0;
constexpr double kTinyW = 1e-10;

double Length(const Vect& v)
{
    return std::sqrt(v.Dot(v));
}

// Divides (x, y, z) by w unless w is within kTinyW of zero, which counts as 1.
void Dehomogenise(double v[4])
{
    // A point in the plane of the eye has a w near 0; counting it as 1 leaves the coordinates
    // undivided instead of sending them towards infinity. (2, 4, 6, 2) becomes (1, 2, 3, 1).
    const double w = std::fabs(v[3]) <= kTinyW ? 1.0 : v[3];
    if (w != 1.0) {
        v[0] /= w;
        v[1] /= w;
        v[2] /= w;
    }
    v[3] = 1.0;
}

// A size of an image that a division can use: a missing size counts as one pixel.
double Positive(int size)
{
    return size > 0 ? double(size) : 1.0;
}

}  // namespace

int CsgCamera::s_orbitAxis = 1;

// Reset runs inside the constructor, where its call of OnReset reaches the empty version of this
// class and not an override in a derived one.
CsgCamera::CsgCamera()
{
    Reset();
    SetName("Camera");
}

CsgCamera::~CsgCamera() = default;

void CsgCamera::Reset()
{
    m_aspectRatio = 1.0;
    m_centreOfInterestDistance = 10.0;
    m_hasImage = false;
    m_imageSet = false;
    m_imageWidth = 0;
    m_imageHeight = 0;
    m_imagePlaneDistance = 2500.0;
    std::fill(std::begin(m_window), std::end(m_window), 0.0);
    m_distortionValue = 0.0;
    m_gridStale = true;
    m_textureKey = 0;
    m_showsWithImage = false;
    m_frozen = false;
    m_loadedTextureSize = 0;
    m_near = 0.01;
    m_far = 5000.0;
    // The vertical half-extent at the near plane of a 4:3 frame whose horizontal view is the field.
    const double h = m_near * std::tan(std::atan(0.75 * std::tan(m_fieldOfView / 2 * kDegreesToRadians)));
    // For the default field of 46.9732 degrees the half-angle has a tangent of about 0.4345; times
    // 0.75 that is 0.3259, and at the near distance 0.01 h is about 0.00326. The same h serves all
    // four sides, so the frustum is square, in line with the aspect ratio of 1.
    m_frustum[0] = -h;
    m_frustum[1] = h;
    m_frustum[2] = -h;
    m_frustum[3] = h;
    CsgTransformValues& values = GetTransformValues();
    values.SetRotatePivot(Vect(0, 0, 0));
    values.SetTranslation(Vect(0, 0, 10));
    values.SetRotation(Vect(0, 0, 0));
    OnReset();
}

void CsgCamera::SetFieldOfViewAndReset(double degrees)
{
    // The field has to be stored first, because Reset computes the frustum from it.
    m_fieldOfView = degrees;
    Reset();
}

void CsgCamera::CopyFrom(const CsgCamera& o)
{
    CsgTransformed::CopyFrom(o);
    m_aspectRatio = o.m_aspectRatio;
    m_centreOfInterestDistance = o.m_centreOfInterestDistance;
    m_posedCamera = o.m_posedCamera;
    m_frameCamera = o.m_frameCamera;
    m_hasImage = o.m_hasImage;
    m_imageSet = o.m_imageSet;
    m_imagePath = o.m_imagePath;
    m_imageWidth = o.m_imageWidth;
    m_imageHeight = o.m_imageHeight;
    m_imagePlaneDistance = o.m_imagePlaneDistance;
    std::copy(std::begin(o.m_window), std::end(o.m_window), std::begin(m_window));
    m_distortionValue = o.m_distortionValue;
    m_gridStale = true;
    m_label = o.m_label;
    m_textureKey = o.m_textureKey;
    m_showsWithImage = o.m_showsWithImage;
    m_frozen = o.m_frozen;
    std::copy(std::begin(o.m_frozenCorners), std::end(o.m_frozenCorners), std::begin(m_frozenCorners));
    m_loadedTextureSize = o.m_loadedTextureSize;
    m_near = o.m_near;
    m_far = o.m_far;
    std::copy(std::begin(o.m_frustum), std::end(o.m_frustum), std::begin(m_frustum));
    m_fieldOfView = o.m_fieldOfView;
    m_locked = o.m_locked;
}

void CsgCamera::SetFrustum(double left, double right, double bottom, double top, double zNear, double zFar)
{
    m_frustum[0] = left;
    m_frustum[1] = right;
    m_frustum[2] = bottom;
    m_frustum[3] = top;
    m_near = zNear;
    m_far = zFar;
}

void CsgCamera::GetFrustum(double& left, double& right, double& bottom, double& top, double& zNear, double& zFar) const
{
    left = m_frustum[0];
    right = m_frustum[1];
    bottom = m_frustum[2];
    top = m_frustum[3];
    zNear = m_near;
    zFar = m_far;
}

void CsgCamera::SetImagePlaneWindow(double xmin, double xmax, double ymin, double ymax)
{
    m_window[0] = xmin;
    m_window[1] = xmax;
    m_window[2] = ymin;
    m_window[3] = ymax;
}

void CsgCamera::GetImagePlaneWindow(double& xmin, double& xmax, double& ymin, double& ymax) const
{
    xmin = m_window[0];
    xmax = m_window[1];
    ymin = m_window[2];
    ymax = m_window[3];
}

void CsgCamera::SetImage(const CtvString& path, double xmin, double xmax, double ymin, double ymax, int width,
    int height, int textureKey, CsgDrawContext* context)
{
    m_imagePath = path;
    SetImagePlaneWindow(xmin, xmax, ymin, ymax);
    // The old texture is released while m_textureKey still names it; after the next line its key
    // would be lost. Without a context or port nothing is released. The new file is not read here
    // but when the image plane is drawn.
    UnloadTexture(context);
    m_textureKey = textureKey;
    m_imageWidth = width;
    m_imageHeight = height;
    m_hasImage = true;
    m_imageSet = true;
}

void CsgCamera::SetDistortionCamera(double value, const CtvDisto1Camera& camera)
{
    if (value == m_distortionValue)
        return;
    m_distortionValue = value;
    // The grid was sampled with the previous pair of cameras, so it is rebuilt at its next use.
    m_gridStale = true;
    m_posedCamera = camera;
    m_frameCamera = camera;
    const CtvVect2<double> unused;
    m_frameCamera.Set(true, Vect(0, 0, 0), true, CtvMatrix33(), false, 0, false, 0, false, unused, false, 0);
}

CtvVect3<double> CsgCamera::GetCentreOfInterest()
{
    return TransformPoint(Vect(0, 0, -m_centreOfInterestDistance), kWorld);
}

// Takes a distance in world units but stores it in the camera's own units, by carrying the world
// point back through the inverse matrix. Under a world scale of 2, a d of 10 is stored as 5, and
// GetDistanceToCentreOfInterest gives 10 again. As a length is stored, the sign of d is lost.
void CsgCamera::SetCentreOfInterestDistance(double d)
{
    const CsgMatrix44 world = GetWorldMatrix();
    const Vect origin = world.TransformPoint(Vect(0, 0, 0));
    Vect view = world.TransformDirection(Vect(0, 0, -1));
    const double length = Length(view);
    // A world matrix that flattens the view axis leaves no direction to normalise; world -Z then
    // avoids a division by zero.
    view = length > 0 ? view / length : Vect(0, 0, -1);
    const Vect local = world.Inverse().TransformPoint(origin + view * d);
    m_centreOfInterestDistance = Length(local);
}

double CsgCamera::GetDistanceToCentreOfInterest()
{
    const Vect origin = TransformPoint(Vect(0, 0, 0), kWorld);
    return Length(GetCentreOfInterest() - origin);
}

// The perspective matrix in GL's column order, so it can be loaded as it is. The -1 in element 11
// makes w the distance ahead of the eye; after the division z = -near lands on depth -1 and z =
// -far on +1. Opposite sides, and near and far, must differ, since their differences are divisors.
CsgMatrix44 CsgCamera::GetProjectionMatrix() const
{
    const double l = m_frustum[0], r = m_frustum[1], b = m_frustum[2], t = m_frustum[3], n = m_near, f = m_far;
    CsgMatrix44 m;
    std::fill(std::begin(m.m), std::end(m.m), 0.0);
    m.m[0] = 2 * n / (r - l);
    m.m[5] = 2 * n / (t - b);
    m.m[8] = (r + l) / (r - l);
    m.m[9] = (t + b) / (t - b);
    m.m[10] = -(f + n) / (f - n);
    m.m[11] = -1;
    m.m[14] = -2 * f * n / (f - n);
    return m;
}

void CsgCamera::LoadView()
{
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(GetProjectionMatrix().m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(GetWorldInverse().m);
}

// In a matrix product the left factor is applied first: world to camera, then the projection, then
// the division by w.
void CsgCamera::WorldToNDC(double v[4])
{
    (GetWorldInverse() * GetProjectionMatrix()).TransformVector4(v);
    Dehomogenise(v);
}

// Undoes WorldToNDC in reverse order, inverse projection first and world matrix second. The caller
// has to supply a w as well, normally 1.
void CsgCamera::NDCToWorld(double v[4])
{
    (GetProjectionMatrix().Inverse() * GetWorldMatrix()).TransformVector4(v);
    Dehomogenise(v);
}

// Slides a point in camera coordinates along its ray through the eye until z is -m_near: with near
// 0.01, (1, 2, -10) becomes (0.001, 0.002, -0.01). p.z must not be 0, and a point behind the eye
// comes out mirrored.
CtvVect3<double> CsgCamera::ProjectToNearPlane(const Vect& p) const
{
    return p * (-m_near / p.z);
}

CtvVect3<double> CsgCamera::ProjectToImagePlane(const Vect& p) const
{
    return p * (-m_imagePlaneDistance / p.z);
}

// Similar triangles: extents grow in proportion to the distance from the eye. With the distances
// set by Reset the factor is 2500 / 0.01 = 250000, so a half-extent of 0.00326 becomes about 815.
void CsgCamera::ScaleToImagePlane(double& l, double& r, double& b, double& t) const
{
    const double f = m_imagePlaneDistance / m_near;
    l *= f, r *= f, b *= f, t *= f;
}

void CsgCamera::ScaleToNearPlane(double& l, double& r, double& b, double& t) const
{
    const double f = m_near / m_imagePlaneDistance;
    l *= f, r *= f, b *= f, t *= f;
}

CtvVect2<double> CsgCamera::ImageToFramePixel(const CtvVect2<double>& pixel) const
{
    // The frame camera sits at the origin unturned: world directions are its own rays.
    return m_frameCamera.Project(CtvDisto1Camera::UnprojectToWorld(m_posedCamera, pixel));
}

CtvVect2<double> CsgCamera::FrameToImagePixel(const CtvVect2<double>& pixel) const
{
    // The ray leaves the unturned frame camera as a world direction, so it needs the posed
    // camera's rotation before that camera can project it.
    const Vect world = CtvDisto1Camera::UnprojectToWorld(m_frameCamera, pixel);
    return m_posedCamera.Project(m_posedCamera.frame.GetRotation() * world);
}

CtvVect3<double> CsgCamera::ImagePixelToWorld(const CtvVect2<double>& pixel)
{
    const CtvVect2<double> q = ImageToFramePixel(pixel);
    const double x = m_window[0] + q.x / Positive(m_imageWidth) * (m_window[1] - m_window[0]);
    // Pixel rows count downwards while y points up, hence 1 - q.y / height. In a window of -4 to 4
    // by -3 to 3 and an image of 800 x 600, frame pixel (200, 150) lies at x = -4 + 0.25 * 8 = -2
    // and y = -3 + 0.75 * 6 = 1.5.
    const double y = m_window[2] + (1 - q.y / Positive(m_imageHeight)) * (m_window[3] - m_window[2]);
    return TransformPoint(Vect(x, y, -m_imagePlaneDistance), kWorld);
}

CtvVect2<double> CsgCamera::WorldToImagePixel(const Vect& point)
{
    // The steps of ImagePixelToWorld backwards: into camera coordinates, onto the image plane,
    // into the window, and last through the distortion. In the 800 x 600 example (-2, 1.5) gives u
    // = 2 / 8 * 800 = 200 and v = (-1.5 + 3) / 6 * 600 = 150.
    const Vect p = ProjectToImagePlane(TransformPoint(point, kWorldInverse));
    const double u = (p.x - m_window[0]) / (m_window[1] - m_window[0]) * m_imageWidth;
    const double v = (-p.y - m_window[2]) / (m_window[3] - m_window[2]) * m_imageHeight;
    return FrameToImagePixel(CtvVect2<double>(u, v));
}

CtvVect2<double> CsgCamera::WorldToExtendedPixel(const Vect& point)
{
    const Vect p = ProjectToImagePlane(TransformPoint(point, kWorldInverse));
    const double w = m_imageWidth, h = m_imageHeight;
    // The window covers three times its size here, so u runs from -w to 2w and the image itself
    // keeps 0 to w. With a window of -4 to 4 and 800 pixels, p.x = 12 gives -800 + 2400 * (4 + 4)
    // / 8 = 1600, the right edge.
    const double u = -w + 3 * w * (p.x / 3 - m_window[0]) / (m_window[1] - m_window[0]);
    const double v = -h + 3 * h * (-p.y / 3 - m_window[2]) / (m_window[3] - m_window[2]);
    return FrameToImagePixel(CtvVect2<double>(u, v));
}

void CsgCamera::SetPickMatrix(const CtvPoint& pixel, int size, const GLint viewport[4])
{
    // The side is rounded down to an even number but never below one pixel: 7 gives 6, and 1 gives
    // 1.
    const int side = std::max(1, 2 * (size / 2));
    GLint vp[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The pick matrix is multiplied in ahead of the projection, so it enlarges the already
    // projected picture around the pixel. The pixel is in GL window coordinates, with y counted
    // from the bottom of the viewport.
    gluPickMatrix(pixel.x, pixel.y, side, side, vp);
    glMultMatrixd(GetProjectionMatrix().m);
    glMatrixMode(GL_MODELVIEW);
}

void CsgCamera::SetPickMatrix(CsgDrawContext* context, const CtvPoint& pixel, int size)
{
    // The viewport is read from whichever GL context is current, so the port's own has to be made
    // current first.
    if (context && context->GetPort())
        context->GetPort()->MakeCurrent();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    SetPickMatrix(pixel, size, viewport);
}

void CsgCamera::SetPickMatrix(CsgDrawContext* context, const CtvRect& rect)
{
    if (context && context->GetPort())
        context->GetPort()->MakeCurrent();
    CtvRect r = rect;
    r.Normalize();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The pick matrix divides the viewport size by these sides, so a rectangle without width or
    // height, as from a plain click, counts as one pixel.
    gluPickMatrix((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0, std::max(1, int(r.Width())),
        std::max(1, int(r.Height())), viewport);
    glMultMatrixd(GetProjectionMatrix().m);
    glMatrixMode(GL_MODELVIEW);
}

// A camera is not drawn in its own view, nor while it has an image, unless ShowsWithImage is on.
// If the context limits cameras to views without an image, the viewing camera must exist and have
// none.
bool CsgCamera::ShouldDraw(CsgDrawContext* context) const
{
    if (!context || context->GetCamera() == this)
        return false;
    if (!context->DrawsCameras())
        return false;
    if (m_hasImage && !m_showsWithImage)
        return false;
    if (context->CamerasOnlyWithoutImage())
        return context->GetCamera() && !context->GetCamera()->HasImage();
    return true;
}

void CsgCamera::DrawContents(CsgDrawContext* context, CsgMaterial* pass)
{
    if (!ShouldDraw(context))
        return;
    // Each camera is drawn in one kind of pass: a selected one in the selection pass, in the
    // selection colour, the others in the camera pass. A null pass draws nothing.
    if (IsSelected()) {
        if (!dynamic_cast<CsgSelectionMaterial*>(pass))
            return;
        CsgDrawContext::ApplyColour(CsgDrawContext::GetSelectionColour());
    } else if (!dynamic_cast<CsgCameraMaterial*>(pass)) {
        return;
    }
    DrawGlyph(context);
}

void CsgCamera::DrawGlyph(CsgDrawContext* context)
{
    // A GL point has its size in pixels, so the eye stays visible when the body is too far away to
    // cover a pixel.
    glBegin(GL_POINTS);
    glVertex3d(0, 0, 0);
    glEnd();
    // The body behind the eye, z from 0 to 1, and the lens in front of it, z from -0.2 to 0.
    glPushMatrix();
    glTranslated(0, 0, 0.5);
    glScaled(0.1, 0.25, 0.5);
    context->DrawUnitCube(false);
    glPopMatrix();
    glPushMatrix();
    glTranslated(0, 0, -0.1);
    glScaled(0.1, 0.1, 0.1);
    context->DrawUnitCube(false);
    glPopMatrix();
}

bool CsgCamera::Pick(const CtvPoint& pixel, CsgDrawContext* context, CtvVect3<double>*, int, int*)
{
    if (!ShouldDraw(context) || !context->GetCamera())
        return false;
    CsgCamera* view = context->GetCamera();
    view->LoadView();
    // This must follow LoadView, which would otherwise overwrite the narrowed projection. The
    // projection stays narrowed on return, so the view has to be loaded again before drawing.
    view->SetPickMatrix(context, pixel, 2 * context->GetPickRadius());
    // GL wants the selection buffer set before select mode is entered, and it ignores the name
    // stack outside that mode.
    glSelectBuffer(context->GetSelectionBufferSize(), context->GetSelectionBuffer());
    glPushMatrix();
    glMultMatrixd(GetWorldMatrix().m);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(1);
    DrawGlyph(context);
    glPopName();
    // Leaving select mode returns the number of hits, or -1 when the buffer overflowed, which
    // counts as a miss.
    const GLint hits = glRenderMode(GL_RENDER);
    glPopMatrix();
    return hits > 0;
}

bool CsgCamera::IsInRect(const CtvRect& rect, CsgDrawContext* context, int, CtvCollection<const CtvEntity*>*)
{
    if (!ShouldDraw(context))
        return false;
    // The eye point alone decides; a glyph whose body merely reaches into the rectangle is not
    // picked.
    const Vect origin = TransformPoint(Vect(0, 0, 0), kWorld);
    const double v[4] = {origin.x, origin.y, origin.z, 1};
    return rect.Contains(context->ProjectToPixel(v));
}

void CsgCamera::DrawImagePlane(CsgDrawContext* context)
{
    if (!m_hasImage || !context || !context->GetPort())
        return;
    CoglPort* port = context->GetPort();
    const int textureSize = CsgDrawContext::GetTextureSize();
    // Loads again when the port no longer holds the key or when the global texture size has
    // changed since the last load.
    if (!port->HasTexture(uint32_t(m_textureKey)) || m_loadedTextureSize != textureSize) {
        UnloadTexture(context);
        const uint32_t id = port->AddTextureFromFile(m_imagePath, uint32_t(m_textureKey), false);
        if (id == 0)
            return;  // tried again at the next draw
        m_textureKey = int(id);  // a key of 0 lets the port choose one
        m_loadedTextureSize = textureSize;
    }
    glPushAttrib(GL_ENABLE_BIT);
    // The port reads the file at the first bind: a file that cannot be read is dropped here, so
    // that the next draw tries it again.
    if (!port->BindTexture(uint32_t(m_textureKey), unsigned(textureSize), GL_REPLACE, GL_CLAMP, GL_LINEAR)) {
        // The early way out has to pop the attributes as well, or the GL attribute stack would
        // grow with each failed draw.
        glPopAttrib();
        UnloadTexture(context);
        return;
    }
    double x0, y0, x2, y2, z;
    // Frozen corners are kept in world coordinates and brought into the present camera coordinates
    // at each draw. Either way the vertices are camera coordinates, so the modelview matrix in
    // force must expect those.
    if (m_frozen) {
        const CsgMatrix44 inverse = GetWorldInverse();
        const Vect c0 = inverse.TransformPoint(m_frozenCorners[0]);
        const Vect c2 = inverse.TransformPoint(m_frozenCorners[2]);
        x0 = c0.x, y0 = c0.y, z = c0.z, x2 = c2.x, y2 = c2.y;
    } else {
        // Left becomes -xmax with a width of xmax - xmin, and bottom -ymax with a height of ymax -
        // ymin: a window of -4 to 4 gives left -4 and width 8.
        x0 = -m_window[0], y0 = -m_window[2], x2 = -m_window[1], y2 = -m_window[3];
        z = -m_imagePlaneDistance;
    }
    glColor3d(0.3, 0.3, 0.3);
    DrawDistortedGrid(x2, x0 - x2, y2, y0 - y2, z);
    // The current colour is not among the attributes saved by GL_ENABLE_BIT, so the pop does not
    // bring it back; it is left white.
    glColor3d(1, 1, 1);
    glPopAttrib();
}

// Samples the distortion at 50 x 50 points spread evenly over the image, edges included, and
// stores frame positions as fractions of the image size. Where there is no distortion, entry (r,
// i) is (i / 49, r / 49); bent points may fall outside 0 to 1.
void CsgCamera::UpdateGrid()
{
    const double w = Positive(m_imageWidth), h = Positive(m_imageHeight);
    for (int r = 0; r < kGridSize; ++r)
        for (int i = 0; i < kGridSize; ++i) {
            const CtvVect2<double> p =
                ImageToFramePixel(CtvVect2<double>(w * i / (kGridSize - 1), h * r / (kGridSize - 1)));
            m_grid[r * kGridSize + i] = CtvVect2<double>(p.x / w, p.y / h);
        }
    m_gridStale = false;
}

CtvVect2<double> CsgCamera::GetGridEntry(int row, int column)
{
    if (m_gridStale)
        UpdateGrid();
    // An index outside the grid takes the nearest edge entry: row -1 reads row 0, and column 60
    // reads column 49.
    return m_grid[std::clamp(row, 0, kGridSize - 1) * kGridSize + std::clamp(column, 0, kGridSize - 1)];
}

// The texture coordinates stay evenly spaced while the vertices follow the grid, and this bends
// the picture. The 50 rows make 49 strips, and neighbouring strips share a row of vertices, so no
// gaps open between them.
void CsgCamera::DrawDistortedGrid(double left, double width, double bottom, double height, double z)
{
    if (m_gridStale)
        UpdateGrid();
    const double last = kGridSize - 1;
    for (int r = 0; r < kGridSize - 1; ++r) {
        glBegin(GL_QUAD_STRIP);
        for (int i = 0; i < kGridSize; ++i) {
            const CtvVect2<double>& a = m_grid[r * kGridSize + i];
            const CtvVect2<double>& b = m_grid[(r + 1) * kGridSize + i];
            glTexCoord2d(i / last, r / last);
            glVertex3d(left + width * a.x, bottom + height * a.y, z);
            glTexCoord2d(i / last, (r + 1) / last);
            glVertex3d(left + width * b.x, bottom + height * b.y, z);
        }
        glEnd();
    }
}

void CsgCamera::DrawLabel(CsgDrawContext* context)
{
    if (!context || !context->GetPort())
        return;
    CoglPort* port = context->GetPort();
    glPushAttrib(GL_ENABLE_BIT);
    const CtvString& text = m_hasImage ? m_label : GetName();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    // Multiplying by the inverse cancels the projection in force, leaving just the unit square of
    // glOrtho. That holds only if this camera's plain projection is loaded, not one narrowed for
    // picking.
    glMultMatrixd(GetProjectionMatrix().Inverse().m);
    glOrtho(0, 1, 0, 1, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    const double f = port->GetCurrentFontSize();
    const double w = Positive(context->GetViewportWidth()), h = Positive(context->GetViewportHeight());
    // Black first, then white one pixel up and to the left: a shadow down and to the right.
    glColor3d(0, 0, 0);
    // The raster position takes over the current colour, so each colour is set before it. Pixels
    // are divided by the viewport size: at height 600 and font size 12 the black text starts at
    // 585 / 600 from the bottom, the white at 586 / 600.
    glRasterPos2d(3 / w, (h - 3 - f) / h);
    port->DrawText(text);
    glColor3d(1, 1, 1);
    glRasterPos2d(2 / w, (h - 2 - f) / h);
    port->DrawText(text);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void CsgCamera::UnloadTexture(CsgDrawContext* context)
{
    if (!context || !context->GetPort())
        return;
    CoglPort* port = context->GetPort();
    // A texture can be held more than once under its key, so it is released until the port no
    // longer knows it; a refused release ends the loop. The key itself is kept, and DrawImagePlane
    // loads the file under it again.
    while (port->HasTexture(uint32_t(m_textureKey)))
        if (!port->ReleaseTexture(uint32_t(m_textureKey)))
            break;
}

void CsgCamera::FreezeImagePlane()
{
    const double d = m_imagePlaneDistance;
    // The corners use the same negated window as DrawImagePlane, which reads numbers 0 and 2 as
    // opposite corners, so their order must stay. A further call takes the plane's present place
    // anew.
    const Vect corners[4] = {Vect(-m_window[0], -m_window[2], -d), Vect(-m_window[1], -m_window[2], -d),
        Vect(-m_window[1], -m_window[3], -d), Vect(-m_window[0], -m_window[3], -d)};
    const CsgMatrix44 world = GetWorldMatrix();
    for (int i = 0; i < 4; ++i)
        m_frozenCorners[i] = world.TransformPoint(corners[i]);
    m_frozen = true;
}
