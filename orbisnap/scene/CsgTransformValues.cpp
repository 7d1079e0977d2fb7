/*
 * Keeps a node's transform as separate parts and composes them into one matrix on demand. The
 * setters store a part and raise m_changed, and GetMatrix recomposes only while that flag is up,
 * so new code that edits a part must raise it too. Pivots are stored as negated offsets, the
 * rotate pivot's after scaling has been applied to it. Changing a pivot or the scale therefore
 * recomputes offsets and compensations, which makes the order of setter calls matter when values
 * are read from an archive or a project element.
 */
#include "CsgTransformValues.h"

#include <cmath>

#include "mfc/CArchive.h"
#include "numeric/CtvMatrix34.h"
#include "numeric/CtvQuaternion.h"
#include "project/CtvmlRotation.h"
#include "project/CtvmlRotationAxis.h"
#include "project/CtvmlRotationCompensation.h"
#include "project/CtvmlRotationPivot.h"
#include "project/CtvmlScaling.h"
#include "project/CtvmlScalingCompensation.h"
#include "project/CtvmlScalingPivot.h"
#include "project/CtvmlTransform.h"
#include "project/CtvmlTranslation.h"

namespace {

using Vect = CtvVect3<double>;

constexpr double kTransformValuesPi = 3.141592653589793;
constexpr double kPiLessEpsilon = 3.141592653489793;
constexpr double kGimbalThreshold = 1e-10;
constexpr double kTransformValuesRadiansToDegrees = 57.29577951308232;
constexpr double kTransformValuesDegreesToRadians = 0.017453292519943295;

const Vect kZero(0.0);
const Vect kOne(1.0);

// The translation sits in elements 12 to 14 and is added after scaling, so the compensation is not
// itself scaled.
CsgMatrix44 ScaleFactor(const Vect& s, const Vect& translation)
{
    CsgMatrix44 m;
    m.m[0] = s.x;
    m.m[5] = s.y;
    m.m[10] = s.z;
    m.m[12] = translation.x;
    m.m[13] = translation.y;
    m.m[14] = translation.z;
    return m;
}

// The translation that, applied after b, gives a: the translation row of inverse(b) · a.
Vect CompensationBetween(const CsgMatrix44& b, const CsgMatrix44& a)
{
    return (b.Inverse() * a).GetTranslation();
}

Vect AnglesOf(const CtvMatrix33& m)
{
    Vect a;
    m.GetAnglesZYX(a.x, a.y, a.z);
    return a;
}

// Adds whole turns to v until it lies within half a turn of the target. For v = -3.1 and target =
// 3.2 the floor is 1, giving about 3.18.
double NearestTurn(double v, double target)
{
    return v + 2 * kTransformValuesPi * std::floor((target - v + kTransformValuesPi) / (2 * kTransformValuesPi));
}

CtvQuaternion QuaternionOf(const CtvMatrix33& m)
{
    CtvQuaternion q;
    q.SetFromMatrix(m);
    // Normalised to remove rounding error; a zero quaternion is left as it is to avoid dividing by
    // zero.
    const double n = q.Norm();
    if (n > 0)
        q *= 1.0 / n;
    return q;
}

Vect Read3(CArchive& archive)
{
    Vect v;
    archive >> v.x >> v.y >> v.z;
    return v;
}

void Write3(CArchive& archive, const Vect& v)
{
    archive << v.x << v.y << v.z;
}

template <class Component>
void Store(Component* c, const Vect& v, double factor = 1.0)
{
    if (!c)
        return;
    c->SetX(v.x * factor);
    c->SetY(v.y * factor);
    c->SetZ(v.z * factor);
}

// The component must exist; ReadFromElement tests each one before loading it. Store, in contrast,
// skips a null.
template <class Component>
Vect Load(const Component* c, double factor = 1.0)
{
    return Vect(c->GetX() * factor, c->GetY() * factor, c->GetZ() * factor);
}

}  // namespace

CsgTransformValues::CsgTransformValues() : m_s(1.0) {}

CtvMatrix33 CsgTransformValues::AnglesToMatrix(const Vect& angles)
{
    CtvMatrix33 m;
    m.SetFromAnglesZYX(angles.x, angles.y, angles.z);
    return m;
}

// The factors are listed in the order a point meets them: scaling about the scale pivot, the axis
// rotation and then the main rotation about the rotate pivot, the rotate compensation, and last
// the translation. With scale 2 about a scale pivot at x = 1 and nothing else set, x = 3 goes to
// 2, 4 and then 5.
CsgMatrix44 CsgTransformValues::Compose(const Vect& t, const Vect& s, const Vect& r, const Vect& ra,
    const Vect& rotatePivotOffset, const Vect& scalePivotOffset, const Vect& rpc, const Vect& spc)
{
    const Vect scalePivot = scalePivotOffset * -1.0;
    const Vect rotatePivot = rotatePivotOffset * -1.0;
    const CsgMatrix44 factors[10] = {
        CsgMatrix44::Translation(scalePivot * -1.0),
        ScaleFactor(s, spc),
        CsgMatrix44::Translation(scalePivot),
        CsgMatrix44(),  // shear: none
        CsgMatrix44::Translation(rotatePivot * -1.0),
        CsgMatrix44::Rotation(AnglesToMatrix(ra)),
        CsgMatrix44::Rotation(AnglesToMatrix(r)),
        CsgMatrix44::Translation(rotatePivot),
        CsgMatrix44::Translation(rpc),
        CsgMatrix44::Translation(t),
    };
    CsgMatrix44 m = factors[0];
    for (int i = 1; i < 10; ++i)
        CsgMatrix44::Multiply(m, factors[i], m);
    return m;
}

void CsgTransformValues::SetTranslation(const Vect& v)
{
    m_t = v;
    m_changed = true;
}

void CsgTransformValues::TranslateBy(const Vect& v)
{
    m_t = m_t + v;
    m_changed = true;
}

void CsgTransformValues::SetRotation(const Vect& angles)
{
    m_r = angles;
    m_changed = true;
}

void CsgTransformValues::SetRotateAxis(const Vect& angles)
{
    m_ra = angles;
    m_changed = true;
}

void CsgTransformValues::SetRotateCompensation(const Vect& v)
{
    m_rpc = v;
    m_changed = true;
}

void CsgTransformValues::SetScale(const Vect& s)
{
    // The pivot is read while the old scale still holds, because the stored offset is in scaled
    // space. Putting it back derives a new offset: a pivot at x = 1 has offset -1 at scale 1 and
    // -2 at scale 2, with no scale pivot or compensation.
    const Vect pivot = GetRotatePivot();
    m_s = s;
    m_changed = true;
    SetRotatePivot(pivot);
}

void CsgTransformValues::ScaleBy(const Vect& f)
{
    SetScale(Vect(m_s.x * f.x, m_s.y * f.y, m_s.z * f.z));
}

void CsgTransformValues::SetScaleCompensation(const Vect& v)
{
    // The compensation is part of the scale matrix, so the pivot is read before the change and set
    // again after it, as in SetScale.
    const Vect pivot = GetRotatePivot();
    m_spc = v;
    m_changed = true;
    SetRotatePivot(pivot);
}

CsgMatrix44 CsgTransformValues::GetScaleMatrix() const
{
    return Compose(kZero, m_s, kZero, kZero, kZero, m_scalePivotOffset, kZero, m_spc);
}

CtvVect3<double> CsgTransformValues::GetRotatePivot() const
{
    // Undoes the negation and then the scaling, giving the pivot in the node's unscaled space.
    // This needs a scale matrix that can be inverted, so no scale component may be zero.
    return GetScaleMatrix().Inverse().TransformPoint(m_rotatePivotOffset * -1.0);
}

void CsgTransformValues::SetRotatePivot(const Vect& p)
{
    // Moves the pivot without moving the node. Here a is the rotation part as it stands and b is
    // the same with the new offset and no compensation; their difference becomes the new
    // compensation. For a half turn about Z and a pivot moved from x = 0 to x = 1, a gives -x and
    // b gives 2 - x, so the compensation is -2.
    const Vect offset = GetScaleMatrix().TransformPoint(p) * -1.0;
    const CsgMatrix44 a = Compose(kZero, kOne, m_r, m_ra, m_rotatePivotOffset, kZero, m_rpc, kZero);
    const CsgMatrix44 b = Compose(kZero, kOne, m_r, m_ra, offset, kZero, kZero, kZero);
    m_rpc = CompensationBetween(b, a);
    m_rotatePivotOffset = offset;
    m_changed = true;
}

void CsgTransformValues::SetScalePivot(const Vect& p)
{
    const Vect pivot = GetRotatePivot();
    const Vect offset = p * -1.0;
    // The same method as for the rotate pivot, applied to the scale part. At scale 2 with the
    // pivot moved from x = 0 to x = 1, a gives 2x and b gives 2x - 1, so the compensation is 1 and
    // the scale matrix is unchanged.
    const CsgMatrix44 a = Compose(kZero, m_s, kZero, kZero, kZero, m_scalePivotOffset, kZero, m_spc);
    const CsgMatrix44 b = Compose(kZero, m_s, kZero, kZero, kZero, offset, kZero, kZero);
    m_spc = CompensationBetween(b, a);
    m_scalePivotOffset = offset;
    m_changed = true;
    SetRotatePivot(pivot);
}

// The reference is to the cached matrix, whose contents change when a later call recomposes it;
// copy it to keep a value across edits.
const CsgMatrix44& CsgTransformValues::GetMatrix()
{
    if (m_changed) {
        m_matrix = Compose(m_t, m_s, m_r, m_ra, m_rotatePivotOffset, m_scalePivotOffset, m_rpc, m_spc);
        m_changed = false;
    }
    return m_matrix;
}

CsgMatrix44 CsgTransformValues::GetInverseMatrix()
{
    return GetMatrix().Inverse();
}

void CsgTransformValues::TransformVector4(double v[4], bool inverse)
{
    (inverse ? GetInverseMatrix() : GetMatrix()).TransformVector4(v);
}

CtvVect3<double> CsgTransformValues::TransformPoint(const Vect& p, bool inverse)
{
    return (inverse ? GetInverseMatrix() : GetMatrix()).TransformPoint(p);
}

CtvVect3<double> CsgTransformValues::TransformDirection(const Vect& d, bool inverse)
{
    return (inverse ? GetInverseMatrix() : GetMatrix()).TransformDirection(d);
}

void CsgTransformValues::Reset()
{
    m_t = m_r = m_ra = m_rotatePivotOffset = m_scalePivotOffset = m_rpc = m_spc = kZero;
    m_s = kOne;
    m_changed = true;
}

// Adds a rotation and picks the angles nearest to the plain sum of old and new, so a node turned
// step by step does not jump at half a turn. From x = 170 degrees, a step of 20 gives a matrix
// that reads as -170, which is stored as 190.
void CsgTransformValues::RotateByContinuous(const Vect& angles)
{
    const CtvQuaternion increment = QuaternionOf(AnglesToMatrix(angles));
    const CtvQuaternion current = QuaternionOf(AnglesToMatrix(m_r));
    const CtvMatrix33 m = increment.Multiply(current).ToMatrix();
    const Vect target = m_r + angles;

    // The size of the cosine of the Y angle. Near zero, the X and Z angles turn about the same
    // axis and cannot be told apart.
    const double c = std::sqrt(m.m00 * m.m00 + m.m10 * m.m10);
    Vect solutions[2];
    int count = 1;
    if (c > kGimbalThreshold) {
        const double x1 = std::atan2(m.m21, m.m22), y1 = std::atan2(-m.m20, c), z1 = std::atan2(m.m10, m.m00);
        // A second set of angles gives the same matrix: X and Z half a turn away, and Y replaced
        // by pi - Y. Which way X and Z move keeps them within about half a turn of zero.
        const double x2 = x1 > kPiLessEpsilon ? x1 - kTransformValuesPi : x1 + kTransformValuesPi;
        const double y2 = y1 >= -kPiLessEpsilon ? kTransformValuesPi - y1 : -kTransformValuesPi - y1;
        const double z2 = z1 > kPiLessEpsilon ? z1 - kTransformValuesPi : z1 + kTransformValuesPi;
        solutions[0] = Vect(x1, y1, z1);
        solutions[1] = Vect(x2, y2, z2);
        count = 2;
    } else {
        // With Z fixed at 0, the X angle carries the whole shared turn.
        solutions[0] = Vect(std::atan2(-m.m12, m.m11), std::atan2(-m.m20, c), 0.0);
    }
    double distances[2] = {};
    for (int i = 0; i < count; ++i) {
        Vect& s = solutions[i];
        s = Vect(NearestTurn(s.x, target.x), NearestTurn(s.y, target.y), NearestTurn(s.z, target.z));
        // The total difference over the three angles decides, and a tie goes to the first
        // solution.
        distances[i] = std::fabs(s.x - target.x) + std::fabs(s.y - target.y) + std::fabs(s.z - target.z);
    }
    SetRotation(count == 2 && distances[1] < distances[0] ? solutions[1] : solutions[0]);
}

// Moves a rotation v out of the main rotation and into the axis rotation. The product of the two
// is unchanged, since (r * transpose(v)) * (v * ra) = r * ra, but the individual angles may come
// back in another equivalent form.
void CsgTransformValues::TransferRotationToAxis(const Vect& angles)
{
    const CtvMatrix33 v = AnglesToMatrix(angles);
    const CtvMatrix33 r = AnglesToMatrix(m_r);
    const CtvMatrix33 ra = AnglesToMatrix(m_ra);
    SetRotation(AnglesOf(r * v.Transpose()));
    SetRotateAxis(AnglesOf(v * ra));
}

void CsgTransformValues::SetFromMatrix(const CtvMatrix34& m)
{
    // Clears the pivots and compensations, so that translation, rotation and scale alone describe
    // the result.
    Reset();
    m_matrix = CsgMatrix44();
    m_t = m.GetColumn(3);
    const Vect c0 = m.GetColumn(0), c1 = m.GetColumn(1), c2 = m.GetColumn(2);
    // Each scale is the length of a column, and dividing by it leaves the axis direction: a column
    // (0, 2, 0) gives scale 2 and axis (0, 1, 0).
    m_s = Vect(std::sqrt(c0.Dot(c0)), std::sqrt(c1.Dot(c1)), std::sqrt(c2.Dot(c2)));
    CtvMatrix33 rotation;
    // A column of zero length has no direction, so the rotation then keeps its default value
    // instead of being divided by zero.
    if (m_s.x != 0.0 && m_s.y != 0.0 && m_s.z != 0.0) {
        const Vect a = c0 / m_s.x, b = c1 / m_s.y, c = c2 / m_s.z;
        rotation = CtvMatrix33(a.x, b.x, c.x, a.y, b.y, c.y, a.z, b.z, c.z);
    }
    m_r = AnglesOf(rotation);
    m_changed = true;
}

// Compares the stored parts exactly, without tolerance and without the cached matrix. Two
// transforms with equal matrices can differ here, for example when an angle is a full turn apart.
bool CsgTransformValues::operator==(const CsgTransformValues& o) const
{
    const Vect* mine[8] = {&m_t, &m_r, &m_s, &m_rotatePivotOffset, &m_ra, &m_scalePivotOffset, &m_rpc, &m_spc};
    const Vect* theirs[8] = {&o.m_t, &o.m_r, &o.m_s, &o.m_rotatePivotOffset, &o.m_ra, &o.m_scalePivotOffset, &o.m_rpc,
        &o.m_spc};
    for (int i = 0; i < 8; ++i)
        if (mine[i]->x != theirs[i]->x || mine[i]->y != theirs[i]->y || mine[i]->z != theirs[i]->z)
            return false;
    return true;
}

// The order of the eight vectors is the archive format and must match Read. Pivots are written as
// points, not as the negated offsets held in memory.
void CsgTransformValues::Write(CArchive& archive) const
{
    Write3(archive, m_t);
    Write3(archive, m_r);
    Write3(archive, m_s);
    Write3(archive, GetRotatePivot());
    Write3(archive, m_ra);
    Write3(archive, GetScalePivot());
    Write3(archive, m_rpc);
    Write3(archive, m_spc);
}

void CsgTransformValues::Read(CArchive& archive)
{
    // The declarations are initialised from left to right, so the values leave the archive in the
    // order Write put them there. All are read before any setter runs.
    const Vect t = Read3(archive), r = Read3(archive), s = Read3(archive), rp = Read3(archive), ra = Read3(archive),
               sp = Read3(archive), rpc = Read3(archive), spc = Read3(archive);
    SetTranslation(t);
    SetRotation(r);
    SetScale(s);
    // Comes after the scale, from which its offset is derived. The later scale pivot and scale
    // compensation calls each read this pivot first and restore it.
    SetRotatePivot(rp);
    SetRotateAxis(ra);
    SetScalePivot(sp);
    SetRotateCompensation(rpc);
    SetScaleCompensation(spc);
    // The scale compensation moved the rotate pivot offset back into place and recomputed the
    // rotate compensation against the offset it had on the way; the stored one is the true one.
    SetRotateCompensation(rpc);
    m_changed = true;
}

// Angles are radians here and degrees in the element; the other values are stored unconverted.
void CsgTransformValues::WriteToElement(CtvmlTransform& e) const
{
    Store(e.AddTranslation(), m_t);
    Store(e.AddRotation(), m_r, kTransformValuesRadiansToDegrees);
    Store(e.AddScaling(), m_s);
    Store(e.AddScalingPivot(), GetScalePivot());
    Store(e.AddScalingCompensation(), m_spc);
    Store(e.AddRotationPivot(), GetRotatePivot());
    Store(e.AddRotationCompensation(), m_rpc);
    Store(e.AddRotationAxis(), m_ra, kTransformValuesRadiansToDegrees);
}

// The scale pivot comes before its compensation because setting the pivot recomputes that
// compensation. The scale parts come before the rotate pivot so that its offset is derived from
// the final scale matrix. A part missing from the element keeps its present value, except the
// rotate compensation.
void CsgTransformValues::ReadFromElement(const CtvmlTransform& e)
{
    if (e.GetScalingPivot())
        SetScalePivot(Load(e.GetScalingPivot()));
    if (e.GetScalingCompensation())
        SetScaleCompensation(Load(e.GetScalingCompensation()));
    if (e.GetScaling())
        SetScale(Load(e.GetScaling()));
    if (e.GetRotationAxis())
        SetRotateAxis(Load(e.GetRotationAxis(), kTransformValuesDegreesToRadians));
    if (e.GetRotationPivot())
        SetRotatePivot(Load(e.GetRotationPivot()));
    // Runs after the scale and pivot setters because they all recompute this value. When the
    // element has none, it becomes zero, not the value they left behind.
    SetRotateCompensation(e.GetRotationCompensation() ? Load(e.GetRotationCompensation()) : kZero);
    if (e.GetRotation())
        SetRotation(Load(e.GetRotation(), kTransformValuesDegreesToRadians));
    if (e.GetTranslation())
        SetTranslation(Load(e.GetTranslation()));
}
