/*
 * Edits the pose and frustum of one camera node: methods read its current values, compute new ones
 * and write them back. Dolly and Orbit take their starting pose from a working copy instead, so
 * repeated calls in one gesture replace each other, while Roll and Track add up. SaveState has to
 * fill that copy before a gesture or a RestoreState; until then it is a default-constructed
 * camera. The edited camera is not owned and must outlive the editor.
 */
#include "CsgFreeCamEditor.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "CsgBox.h"
#include "CsgCamera.h"
#include "CsgShotCamEditor.h"
#include "core/CtvCamera.h"
#include "image/CtvImage.h"
#include "image/CtvImageLoaderList.h"
#include "numeric/CtvQuaternion.h"

namespace {

using Vect = CtvVect3<double>;

constexpr double kPi = 3.141592653589793;
constexpr double kClosestDistance = 0.5;
// Compared with |up × back|, scaled by the length of up (at least 1); at or below it the two count
// as parallel.
constexpr double kFreeCamEditorParallelThreshold = 1e-12;

double FreeCamEditorLength(const Vect& v)
{
    return std::sqrt(v.Dot(v));
}

bool IsZero(const Vect& v)
{
    return v.x == 0.0 && v.y == 0.0 && v.z == 0.0;
}

// The Z·Y·X angles of the rotation by angle about axis.
Vect AxisAngleToAngles(const Vect& axis, double angle)
{
    // A zero axis gives no direction to turn about, so it yields no rotation.
    if (IsZero(axis))
        return Vect(0.0);
    CtvQuaternion q;
    q.SetFromAxisAngle(axis, angle);
    Vect a;
    q.ToMatrix().GetAnglesZYX(a.x, a.y, a.z);
    return a;
}

// The world axis least aligned with v: a direction never parallel to it.
Vect LeastAlignedAxis(const Vect& v)
{
    const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    // Ties prefer X, then Y: (0.9, 0.1, 0.4) gives Y and (1, 1, 1) gives X.
    if (ax <= ay && ax <= az)
        return Vect(1, 0, 0);
    return ay <= az ? Vect(0, 1, 0) : Vect(0, 0, 1);
}

}  // namespace

CsgFreeCamEditor::CsgFreeCamEditor(CsgCamera* camera) : m_camera(camera), m_copy(std::make_unique<CsgCamera>()) {}

CsgFreeCamEditor::~CsgFreeCamEditor() = default;

void CsgFreeCamEditor::SaveState()
{
    m_copy->CopyFrom(*m_camera);
}

void CsgFreeCamEditor::RestoreState()
{
    m_camera->CopyFrom(*m_copy);
}

void CsgFreeCamEditor::Dolly(double x)
{
    const double a = m_copy->GetDistanceToCentreOfInterest();
    double step = a * x;
    // Positive x backs away, negative x closes in. From a saved distance of 10, x = -1 asks for a
    // step of -10, which is cut to -9.5 so that 0.5 remains.
    if (a + step < kClosestDistance)
        step = kClosestDistance - a;
    const Vect v = m_camera->TransformDirection(Vect(0, 0, -1), CsgTransformed::kWorld);
    // Position and distance change by the same step, which keeps the centre of interest where it
    // was.
    m_camera->GetTransformValues().SetTranslation(m_copy->GetTransformValues().GetTranslation() - v * step);
    m_camera->SetCentreOfInterestDistance(a + step);
}

void CsgFreeCamEditor::Roll(double angle)
{
    CsgTransformValues& values = m_camera->GetTransformValues();
    // Orbit leaves the pivot at the centre of interest; a roll has to turn the camera about its
    // own origin.
    values.SetRotatePivot(Vect(0, 0, 0));
    const Vect view = m_camera->TransformDirection(Vect(0, 0, -1), CsgTransformed::kWorld);
    values.RotateByContinuous(AxisAngleToAngles(view, angle));
}

void CsgFreeCamEditor::Track(double dx, double dy)
{
    m_camera->GetTransformValues().TranslateBy(m_camera->TransformDirection(Vect(dx, dy, 0), CsgTransformed::kWorld));
}

void CsgFreeCamEditor::Orbit(double turn, double tilt)
{
    CsgTransformValues& values = m_camera->GetTransformValues();
    // The pivot is given in the camera's own space, hence the inverse transform of the saved
    // centre of interest.
    values.SetRotatePivot(m_copy->TransformPoint(m_copy->GetCentreOfInterest(), CsgTransformed::kWorldInverse));
    const Vect e1 = AxisAngleToAngles(m_copy->TransformDirection(Vect(1, 0, 0), CsgTransformed::kWorld), tilt);
    static const Vect axes[3] = {Vect(1, 0, 0), Vect(0, 1, 0), Vect(0, 0, 1)};
    const int axis = CsgCamera::GetOrbitAxis();
    // An orbit setting outside 0 to 2 drops the turn and leaves only the tilt.
    const Vect e2 = axis >= 0 && axis < 3 ? AxisAngleToAngles(axes[axis], turn) : Vect(0.0);
    // Going back to the saved rotation first keeps earlier calls of the same gesture from adding
    // up; the tilt then goes in before the turn.
    values.SetRotation(m_copy->GetTransformValues().GetRotation());
    values.RotateByContinuous(e1);
    values.RotateByContinuous(e2);
}

void CsgFreeCamEditor::LookAt(const Vect& target, const Vect& up)
{
    CsgTransformValues& values = m_camera->GetTransformValues();
    Vect t = m_camera->TransformPoint(target, CsgTransformed::kWorldInverse);
    // A camera exactly on the target has no direction to look in, so it is first moved off and the
    // target measured again.
    if (IsZero(t)) {
        values.TranslateBy(Vect(5, 5, 5));
        t = m_camera->TransformPoint(target, CsgTransformed::kWorldInverse);
    }
    const Vect d = m_camera->TransformDirection(t, CsgTransformed::kWorld);
    const double distance = FreeCamEditorLength(d);
    if (!(distance > 0.0))
        return;  // the camera cannot move off the target (a singular transform)
    // Back is the camera's +Z. From (0, 0, 10) to the origin with up (0, 1, 0): d = (0, 0, -10),
    // back = (0, 0, 1), x = (1, 0, 0), y = (0, 1, 0), which is the identity rotation.
    const Vect back = d * (-1.0 / distance);
    Vect u = IsZero(up) ? m_camera->TransformDirection(Vect(0, 1, 0), CsgTransformed::kWorld) : up;
    Vect x = u.Cross(back);
    if (FreeCamEditorLength(x) <= kFreeCamEditorParallelThreshold * std::max(1.0, FreeCamEditorLength(u))) {
        // An up along the view gives no side: take the world axis least aligned with the view.
        u = LeastAlignedAxis(back);
        x = u.Cross(back);
    }
    x = x / FreeCamEditorLength(x);
    Vect y = back.Cross(x);
    y = y / FreeCamEditorLength(y);
    const CtvMatrix33 rotation(x.x, y.x, back.x, x.y, y.y, back.y, x.z, y.z, back.z);
    Vect angles;
    rotation.GetAnglesZYX(angles.x, angles.y, angles.z);
    values.SetRotatePivot(Vect(0, 0, 0));
    values.SetRotation(angles);
    m_camera->SetCentreOfInterestDistance(distance);
}

void CsgFreeCamEditor::FitSize(double width, double height)
{
    double l, r, b, t, n, f;
    m_camera->GetFrustum(l, r, b, t, n, f);
    // Distance at which the height fills the frustum: with n = 1, t = 1, b = -1, a height of 4
    // needs 2. The larger of both distances makes width and height fit.
    const double dH = std::fabs(0.5 * height / (0.5 * (t - b) / n));
    const double dW = std::fabs(0.5 * width / (0.5 * (r - l) / n));
    const double q = std::max(dH, dW);
    const double m = m_camera->GetDistanceToCentreOfInterest() - q;
    CsgTransformValues& values = m_camera->GetTransformValues();
    const CtvMatrix33 rotation = CsgTransformValues::AnglesToMatrix(values.GetRotation());
    // The third column is the backward axis, so the camera advances by m. At distance 10 with q =
    // 2 it moves 8 forward and the centre of interest stays in place.
    values.TranslateBy(Vect(rotation.m02, rotation.m12, rotation.m22) * -m);
    m_camera->SetCentreOfInterestDistance(q);
}

void CsgFreeCamEditor::Frame(const CsgBox& box)
{
    // LookAt must come first: FitSize moves along the new view line and reads the distance set
    // here.
    LookAt(box.centre, Vect(0.0));
    const double m = std::max({box.size.x, box.size.y, box.size.z});
    FitSize(2 * m, 2 * m);
}

void CsgFreeCamEditor::SetFieldOfView(double degrees)
{
    double l, r, b, t, n, f;
    m_camera->GetFrustum(l, r, b, t, n, f);
    const double k = m_camera->GetAspectRatio();
    // The angle is the full vertical one: 90 degrees with n = 1 gives e = 1, and an aspect of 1.5
    // makes the width run from -1.5 to 1.5.
    const double e = std::tan(degrees / 2 * kPi / 180) * n;
    m_camera->SetFrustum(-k * e, k * e, -e, e, n, f);
}

void CsgFreeCamEditor::SetFieldOfViewFromFocal(double focal, double height)
{
    double l, r, b, t, n, f;
    m_camera->GetFrustum(l, r, b, t, n, f);
    const double k = m_camera->GetAspectRatio();
    // Similar triangles: half the height over the focal length equals e over n. GetFocalForHeight
    // inverts this for the same height.
    const double e = n * height / (2 * focal);
    m_camera->SetFrustum(-k * e, k * e, -e, e, n, f);
}

double CsgFreeCamEditor::GetFocalForHeight(double height) const
{
    double l, r, b, t, n, f;
    m_camera->GetFrustum(l, r, b, t, n, f);
    return n * height / std::fabs(t - b);
}

void CsgFreeCamEditor::SetAspectRatio(double aspect)
{
    double l, r, b, t, n, f;
    m_camera->GetFrustum(l, r, b, t, n, f);
    m_camera->SetAspectRatio(aspect);
    // The vertical extent is kept and the horizontal one derived from it: b = -1, t = 1 and aspect
    // 1.5 give -1.5 to 1.5.
    m_camera->SetFrustum(b * aspect, t * aspect, b, t, n, f);
}

void CsgFreeCamEditor::SetImageFromFile(CsgDrawContext* context, const CtvString& path, int textureKey)
{
    if (path.IsEmpty())
        return;
    int w = 0, h = 0;
    {
        // The image is loaded only for its pixel size and freed at the end of this block; SetImage
        // is handed the path.
        CtvImageLoaderList loaders;
        const std::unique_ptr<CtvImage> image(loaders.LoadImage(path));
        if (!image)
            return;
        w = image->GetWidth();
        h = image->GetHeight();
    }
    if (w <= 0 || h <= 0)
        return;
    double l, r, b, t, n, f;
    m_camera->GetFrustum(l, r, b, t, n, f);
    // Scales the frustum's top edge out to the image plane: t = 1, n = 2 and a plane distance of
    // 10 give g = 5. A 300 by 200 image then gets half = 7.5.
    const double g = t * m_camera->GetImagePlaneDistance() / n;
    const double half = g * w / h;
    m_camera->SetImage(path, -half, half, -g, g, w, h, textureKey, context);
}

void CsgFreeCamEditor::CopyFromCamera(const CsgCamera& source, CtvShot* shot)
{
    m_camera->CopyFrom(source);
    CtvString base;
    if (shot) {
        base = source.GetLabel();
        // Works on the values just copied from the source, so the copy has to come first.
        SetFieldOfView(CsgShotCamEditor(m_camera).ComputeImagePlane(shot));
        m_camera->SetHasImage(false);
    } else {
        base = source.GetName();
    }
    m_camera->SetName(base + CtvString(" (Unlocked)"));
    m_camera->SetLocked(false);
}

void CsgFreeCamEditor::SetPoseFromCamera(const CtvCamera& camera)
{
    CsgTransformValues& values = m_camera->GetTransformValues();
    values.SetTranslation(camera.GetCentre());
    values.SetRotation(CsgShotCamEditor::ToNodeAngles(camera.GetRotation()));
}
