/*
 * Copies a shot's camera into a camera node and then moves the node's frustum window over the
 * shot's image. UpdateFromShot sets the position, angles, field of view and lens, and through
 * ComputeImagePlane the image-plane window, which is the limit for later zooming and panning. The
 * window edits end in SetFrustumClamped, which scales that limit to the near plane and fits the
 * request to it. The node's texture key serves as the id of its shot, and the two Find methods
 * match on it.
 */
#include "CsgShotCamEditor.h"

#include <algorithm>
#include <cmath>

#include "CsgBox.h"
#include "CsgCamera.h"
#include "CsgFreeCamEditor.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "image/CtvImage.h"
#include "numeric/CtvDisto1Camera.h"

namespace {

using Vect = CtvVect3<double>;

constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kSmallestHalfWindow = 0.0001;

}  // namespace

void CsgShotCamEditor::GetImageSize(CtvShot* shot, int& width, int& height)
{
    width = height = 0;
    if (!shot)
        return;
    if (const CtvImage* image = shot->GetImage(-1)) {
        width = image->GetWidth();
        height = image->GetHeight();
        return;
    }
    width = shot->GetWidth();
    height = shot->GetHeight();
}

void CsgShotCamEditor::SetFromShot(CsgDrawContext* context, CtvShot* shot)
{
    if (!shot)
        return;
    // Must come first: it sets the image-plane window that is read back just below and handed to
    // SetImage.
    UpdateFromShot(shot);
    double xmin, xmax, ymin, ymax;
    m_camera->GetImagePlaneWindow(xmin, xmax, ymin, ymax);
    int width, height;
    GetImageSize(shot, width, height);
    m_camera->SetImage(shot->GetImageFile(), xmin, xmax, ymin, ymax, width, height, shot->GetId(), context);
    m_camera->SetLocked(true);
}

// The shot must not be null here; SetFromShot checks that before it calls.
void CsgShotCamEditor::UpdateFromShot(CtvShot* shot)
{
    const CtvCamera& c = shot->GetCamera();
    const Vect centre = c.GetCentre();
    CsgTransformValues& values = m_camera->GetTransformValues();
    values.SetTranslation(centre);
    values.SetRotation(ToNodeAngles(c.GetRotation()));
    CsgFreeCamEditor(m_camera).SetFieldOfView(ComputeImagePlane(shot));
    m_camera->SetShowsWithImage(centre.x != 0.0 || centre.y != 0.0 || centre.z != 0.0);
    CtvDisto1Camera lens;
    c.GetDisto1Camera(lens, -1);
    m_camera->SetDistortionCamera(c.GetRadialDistortion(), lens);
    m_camera->SetLabel(shot->GetName());
}

CtvVect3<double> CsgShotCamEditor::ToNodeAngles(const CtvMatrix33& r)
{
    // Negates the second and third rows of r, which turns the Y and Z axes of the shot camera
    // round to those of the node. An identity r gives the diagonal (1, -1, -1), a half turn about
    // X.
    const CtvMatrix33 m(r.m00, -r.m10, -r.m20, r.m01, -r.m11, -r.m21, r.m02, -r.m12, -r.m22);
    Vect a;
    m.GetInverseAnglesZYX(a.x, a.y, a.z);
    return a * -1.0;
}

double CsgShotCamEditor::ComputeImagePlane(CtvShot* shot)
{
    const CtvCamera& c = shot->GetCamera();
    // A camera without parameters has no pixel ratio; an image without size has none either.
    const double p = c.GetPixelRatio() > 0 ? c.GetPixelRatio() : 1.0;
    const double f = c.GetFocal();
    int width, height;
    GetImageSize(shot, width, height);
    const double w = width > 0 ? width : 1.0, h = height > 0 ? height : 1.0;
    const double aspect = w / h * p;
    // Half the vertical field, from half the image height over the focal length. With h = 1000, w
    // = 1500, p = 1 and f = 500 it is atan(1) = 45 degrees; at plane distance 1 the window is then
    // -1.5..1.5 by -1..1, and 90 is returned.
    const double half = std::atan2(h / p * 0.5 / f, 1.0);
    const double e = m_camera->GetImagePlaneDistance() * std::tan(half);
    m_camera->SetImagePlaneWindow(-aspect * e, aspect * e, -e, e);
    return 2 * half * kRadiansToDegrees;
}

void CsgShotCamEditor::SetFrustumClamped(double l, double r, double b, double t)
{
    double xmin, xmax, ymin, ymax;
    m_camera->GetImagePlaneWindow(xmin, xmax, ymin, ymax);
    m_camera->ScaleToNearPlane(xmin, xmax, ymin, ymax);
    const double k = m_camera->GetAspectRatio();

    // The larger overshoot past the bottom or top moves the opposite edge by the same amount, so
    // the height is kept while it fits. In an image of -1..1, a request of -0.5..1.2 has f = 0.2
    // and becomes -0.7..1, still 1.7 high. A request taller than the image is cut to the image.
    const double f = std::max({ymin - b, t - ymax, 0.0});
    const double bottom = std::max(ymin, b - f);
    const double top = std::min(ymax, t + f);

    // Only the middle of l and r is used; the width follows from the clamped height and the node's
    // aspect ratio.
    const double c = (l + r) / 2;
    const double o = k * (top - bottom) / 2;
    // A window wider than the image cannot fit, so its limits become -o..o and the shifts below
    // centre it on 0.
    const bool wider = 2 * o > xmax - xmin;
    const double lo = wider ? -o : xmin, hi = wider ? o : xmax;
    double left = c - o, right = c + o;
    if (left < lo) {
        left = lo;
        right = left + 2 * o;
    }
    if (right > hi) {
        right = hi;
        left = right - 2 * o;
    }
    m_camera->SetFrustum(left, right, bottom, top, m_camera->GetNear(), m_camera->GetFar());
}

void CsgShotCamEditor::SetWindow(double left, double top, double right, double bottom)
{
    SetFrustumClamped(left, right, bottom, top);
}

// The new ratio is stored before clamping because SetFrustumClamped reads it back to work out the
// width.
void CsgShotCamEditor::SetAspectRatio(double aspect)
{
    m_camera->SetAspectRatio(aspect);
    double l, r, b, t, n, f;
    m_camera->GetFrustum(l, r, b, t, n, f);
    SetFrustumClamped(l, r, b, t);
}

void CsgShotCamEditor::ResetToImage()
{
    double xmin, xmax, ymin, ymax;
    m_camera->GetImagePlaneWindow(xmin, xmax, ymin, ymax);
    m_camera->ScaleToNearPlane(xmin, xmax, ymin, ymax);
    SetFrustumClamped(xmin, xmax, ymin, ymax);
}

void CsgShotCamEditor::PanImage(double x, double y)
{
    double l, r, b, t, n, f;
    m_camera->GetFrustum(l, r, b, t, n, f);
    // The frustum is held at the near plane but x and y are on the image plane, so the window is
    // scaled out, recentred with its size unchanged, and scaled back.
    m_camera->ScaleToImagePlane(l, r, b, t);
    const double halfWidth = (r - l) / 2, halfHeight = (t - b) / 2;
    l = x - halfWidth, r = x + halfWidth, b = y - halfHeight, t = y + halfHeight;
    m_camera->ScaleToNearPlane(l, r, b, t);
    SetFrustumClamped(l, r, b, t);
}

// Projects the box centre and one point offset from it along each axis, and takes the longest
// projected distance as half the window. The camera itself does not move.
void CsgShotCamEditor::FitBox(const CsgBox& box)
{
    const CsgMatrix44 inverse = m_camera->GetWorldInverse();
    const auto project = [&](const Vect& p) { return m_camera->ProjectToNearPlane(inverse.TransformPoint(p)); };
    const Vect& c = box.centre;
    const Vect centre = project(c);
    const Vect corners[3] = {project(Vect(c.x + box.size.x, c.y, c.z)), project(Vect(c.x, c.y + box.size.y, c.z)),
        project(Vect(c.x, c.y, c.z + box.size.z))};
    // The lower bound keeps a box of no size from giving an empty window.
    double v = kSmallestHalfWindow;
    for (const Vect& p : corners) {
        const Vect d = p - centre;
        const double length = std::sqrt(d.Dot(d));
        if (length > v)
            v = length;
    }
    SetFrustumClamped(centre.x - v, centre.x + v, centre.y - v, centre.y + v);
}

int CsgShotCamEditor::GetShotId() const
{
    return m_camera->GetTextureKey();
}

bool CsgShotCamEditor::HasImage() const
{
    return m_camera->HasImage();
}

CsgCamera* CsgShotCamEditor::FindCameraOfShot(int shotId, CtvDatabase& database)
{
    for (auto it = database.GetEntityIterator(); !it.IsAtEnd(); it.Next())
        if (auto* camera = dynamic_cast<CsgCamera*>(it.Get()))
            if (camera->GetTextureKey() == shotId)
                return camera;
    return nullptr;
}

// A key of -1 means the camera has no shot, so the database is not asked.
CtvShot* CsgShotCamEditor::FindShotOfCamera(const CsgCamera& camera, const CtvDatabase& database)
{
    if (camera.GetTextureKey() == -1)
        return nullptr;
    return database.FindShot(camera.GetTextureKey());
}
