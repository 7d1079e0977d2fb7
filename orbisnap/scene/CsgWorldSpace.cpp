/*
 * Shows and picks a coordinate tripod together with a measured distance between two points. Six
 * points are held at fixed addresses, and the picked and locked ones are remembered as pointers to
 * them, so points are told apart by address and not by coordinates. The tripod points live in the
 * node's own space and are drawn at a scale taken from the view, while the two distance points are
 * in world space and are carried through the inverse world matrix before drawing. Drawing runs
 * each part twice, stippled and then solid, and the distance part reads the stipple state to know
 * which pass it is in.
 */
#include "CsgWorldSpace.h"

#include <GL/gl.h>

#include <cmath>

#include "CoglPort.h"
#include "CsgDrawContext.h"
#include "CsgManipulatorMaterial.h"

namespace {

// Colours of the manipulator material's table.
constexpr int kXColour = 1;
// The three axis colours must stay consecutive, because DrawAxes reaches them as kXColour + i.
constexpr int kYColour = 2;
constexpr int kZColour = 3;
constexpr int kOriginColour = 4;
constexpr int kHighlightColour = 6;
constexpr float kTripodPointSize = 8;

void Apply(const CsgManipulatorMaterial* material, int colour)
{
    CsgDrawContext::ApplyColour(material->GetColor(colour));
}

void Vertex(const CtvVect3<double>& p)
{
    glVertex3d(p.x, p.y, p.z);
}

void DrawLabelAt(CsgDrawContext* context, const CtvVect3<double>& p, const CtvString& text)
{
    // The raster position goes through the current matrix and takes the current colour, so both
    // have to be set before the label is drawn.
    glRasterPos3d(p.x, p.y, p.z);
    if (context->GetPort())
        context->GetPort()->DrawText(text);
}

}  // namespace

// The table of raw pointers is filled from the owning members, so those have to be declared before
// it in the class. Its order is also the order in which picking tries the points.
CsgWorldSpace::CsgWorldSpace()
    : m_origin(std::make_unique<Vect>(0, 0, 0)),
      m_xPoint(std::make_unique<Vect>(1, 0, 0)),
      m_yPoint(std::make_unique<Vect>(0, 1, 0)),
      m_zPoint(std::make_unique<Vect>(0, 0, 1)),
      m_firstDistance(std::make_unique<Vect>(1, 1, 1)),
      m_secondDistance(std::make_unique<Vect>(2, 1, 1)),
      m_points{m_origin.get(), m_xPoint.get(), m_yPoint.get(), m_zPoint.get(), m_firstDistance.get(),
          m_secondDistance.get()}
{
    SetName("3D World Space");
    SetBit(0, true);
    SetBit(1, false);
    // Must come before SetVisible, which ignores the call while visibility is not editable.
    SetVisibilityEditable(true);
    SetVisible(false);
}

CsgWorldSpace::~CsgWorldSpace() = default;

bool CsgWorldSpace::IsComplete() const
{
    // A value of -1 marks a choice not yet made, and one such value is enough to make the set
    // incomplete.
    for (int value : {m_originLocator, m_firstAxisLocator, m_secondAxisLocator, m_firstAxisKind, m_secondAxisKind,
             m_firstDistanceLocator, m_secondDistanceLocator})
        if (value == -1)
            return false;
    // The two axes need different locators and kinds, and neither may use the origin's locator. A
    // distance locator may coincide with the origin or an axis: origin 1, axes 2 and 3, distances
    // 1 and 2 pass if the kinds differ.
    return m_firstAxisLocator != m_secondAxisLocator && m_firstDistanceLocator != m_secondDistanceLocator &&
           m_firstAxisKind != m_secondAxisKind && m_originLocator != m_firstAxisLocator &&
           m_originLocator != m_secondAxisLocator;
}

bool CsgWorldSpace::UsesLocator(int id) const
{
    // An id of -1 matches as long as one of these five locators is unset.
    return id == m_originLocator || id == m_firstAxisLocator || id == m_secondAxisLocator ||
           id == m_firstDistanceLocator || id == m_secondDistanceLocator;
}

void CsgWorldSpace::SetReferenceDistance(double d)
{
    // Zero, negative and NaN values are ignored and the earlier distance stays.
    if (d > 0)
        m_referenceDistance = d;
}

double CsgWorldSpace::GetDistance() const
{
    // Both points are in world space, so the result does not depend on the node's transform. The
    // initial points (1, 1, 1) and (2, 1, 1) give 1.
    const Vect d = *m_secondDistance - *m_firstDistance;
    return std::sqrt(d.Dot(d));
}

int CsgWorldSpace::Reset()
{
    // Clears the transform, the locks, the pick and the locator choices; the positions of the
    // distance points and the reference distance are kept.
    GetTransformValues().Reset();
    m_firstLock = m_secondLock = nullptr;
    m_picked = nullptr;
    m_originLocator = m_firstAxisLocator = m_secondAxisLocator = -1;
    m_firstDistanceLocator = m_secondDistanceLocator = -1;
    m_firstAxisKind = m_secondAxisKind = -1;
    return -1;
}

void CsgWorldSpace::SetLockPoints(const Vect* first, const Vect* second)
{
    // A pointer to anything but one of the three axis points, such as the origin or a copy with
    // equal coordinates, becomes null and so clears that lock.
    auto axisPointOrNull = [this](const Vect* p) -> const Vect* {
        return p == m_xPoint.get() || p == m_yPoint.get() || p == m_zPoint.get() ? p : nullptr;
    };
    m_firstLock = axisPointOrNull(first);
    m_secondLock = axisPointOrNull(second);
}

CtvString CsgWorldSpace::FormatDistanceLabel(double distance)
{
    CtvString format;
    // The format is itself formatted: a precision of 3 gives "%.3f", which then turns 1.5 into
    // "1.500".
    CtvString::Format(format, "%%.%df", CsgDrawContext::GetLabelPrecision());
    CtvString label;
    CtvString::Format(label, format.GetMultiByte(), distance);
    return label;
}

CtvString CsgWorldSpace::AxisLabel(const char* letter, const Vect* point) const
{
    CtvString label(letter);
    // When both locks name the same point, the first one wins.
    if (point == m_firstLock)
        label = label + CtvString(" lock1");
    else if (point == m_secondLock)
        label = label + CtvString(" lock2");
    return label;
}

template <class Step>
void CsgWorldSpace::DrawTwoPasses(CsgManipulatorMaterial* material, Step step)
{
    // The first pass ignores depth, so parts hidden behind geometry still show, stippled. The
    // second draws solid where the depth test lets it, and the depth test is left enabled.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_LINE_STIPPLE);
    glEnable(GL_POLYGON_STIPPLE);
    glLineWidth(material->GetSecondLineWidth());
    // The step runs once in each pass, so it must not change anything that its second run depends
    // on.
    step();
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_POLYGON_STIPPLE);
    glLineWidth(material->GetLineWidth());
    glEnable(GL_DEPTH_TEST);
    step();
}

void CsgWorldSpace::DrawContents(CsgDrawContext* context, CsgMaterial* pass)
{
    if (!pass || !context || !IsOwnVisible())
        return;
    // Lighting is switched back on at the end only if it was on at entry.
    const bool lighting = glIsEnabled(GL_LIGHTING);
    if (lighting)
        glDisable(GL_LIGHTING);
    if (auto* material = dynamic_cast<CsgManipulatorMaterial*>(pass)) {
        // One tripod unit is made as long as kTripodPixels pixels measured at (0, 0, 0), so the
        // tripod keeps its size on screen while the view zooms. Pick computes the same scale.
        const double s = context->GetWorldSizeOfPixels(Vect(0, 0, 0), kTripodPixels);
        glPushMatrix();
        glScaled(s, s, s);
        glPointSize(kTripodPointSize);
        DrawTwoPasses(material, [&] { DrawAxes(context, material); });
        const struct {
            const char* letter;
            const Vect* point;
            int colour;
        } axes[] = {{"X", m_xPoint.get(), kXColour}, {"Y", m_yPoint.get(), kYColour}, {"Z", m_zPoint.get(), kZColour}};
        for (const auto& axis : axes) {
            Apply(material, axis.colour);
            DrawLabelAt(context, *axis.point, AxisLabel(axis.letter, axis.point));
        }
        // The tripod scale has to be gone before the distance is drawn, because the inverse world
        // matrix yields unscaled coordinates.
        glPopMatrix();

        DrawTwoPasses(material, [&] { DrawDistance(context, material); });
        Apply(material, kOriginColour);
        const Vect middle = (TransformPoint(*m_firstDistance, kWorldInverse) +
                                TransformPoint(*m_secondDistance, kWorldInverse)) *
                            0.5;
        DrawLabelAt(context, middle, FormatDistanceLabel(GetDistance()));
    }
    if (lighting)
        glEnable(GL_LIGHTING);
}

void CsgWorldSpace::DrawAxes(CsgDrawContext*, CsgManipulatorMaterial* material)
{
    glBegin(GL_LINES);
    const Vect* ends[] = {m_xPoint.get(), m_yPoint.get(), m_zPoint.get()};
    for (int i = 0; i < 3; ++i) {
        Apply(material, kXColour + i);
        Vertex(*m_origin);
        Vertex(*ends[i]);
    }
    glEnd();

    glBegin(GL_POINTS);
    // Only a picked tripod point is highlighted here: the distance points are not scaled with the
    // tripod and are highlighted where DrawDistance draws them.
    if (m_picked && !IsDistancePoint(m_picked)) {
        Apply(material, kHighlightColour);
        Vertex(*m_picked);
    }
    const Vect* points[] = {m_origin.get(), m_xPoint.get(), m_yPoint.get(), m_zPoint.get()};
    const int colours[] = {kOriginColour, kXColour, kYColour, kZColour};
    for (int i = 0; i < 4; ++i) {
        if (points[i] == m_picked)
            continue;
        Apply(material, colours[i]);
        Vertex(*points[i]);
    }
    glEnd();
}

void CsgWorldSpace::DrawDistance(CsgDrawContext*, CsgManipulatorMaterial* material)
{
    // The node's matrix is already on the OpenGL stack while this draws, so the world points are
    // taken back through its inverse to land where they belong.
    const Vect first = TransformPoint(*m_firstDistance, kWorldInverse);
    const Vect second = TransformPoint(*m_secondDistance, kWorldInverse);
    // The stippled pass draws the dashed line from the origin, the solid pass the distance itself.
    const bool dashed = glIsEnabled(GL_LINE_STIPPLE);
    Apply(material, kOriginColour);
    glBegin(GL_LINES);
    if (dashed) {
        Vertex(*m_origin);
        Vertex(first);
    } else {
        Vertex(first);
        Vertex(second);
    }
    glEnd();

    glBegin(GL_POINTS);
    if (m_picked && IsDistancePoint(m_picked)) {
        Apply(material, kHighlightColour);
        // The pointer only identifies the point; the coordinates drawn are the converted ones.
        Vertex(m_picked == m_firstDistance.get() ? first : second);
    }
    for (const Vect* p : {m_firstDistance.get(), m_secondDistance.get()}) {
        if (p == m_picked)
            continue;
        Apply(material, kOriginColour);
        Vertex(p == m_firstDistance.get() ? first : second);
    }
    glEnd();
}

CsgWorldSpace::Vect CsgWorldSpace::WorldPositionOf(const Vect* p, double scale)
{
    // A tripod point is scaled in the node's space and then carried to the world: (1, 0, 0) at
    // scale 0.5 starts as (0.5, 0, 0). A distance point ignores the scale and comes back to its
    // stored position.
    const Vect local = IsDistancePoint(p) ? TransformPoint(*p, kWorldInverse) : *p * scale;
    return TransformPoint(local, kWorld);
}

bool CsgWorldSpace::Pick(const CtvPoint& pixel, CsgDrawContext* context, CtvVect3<double>* hit, int, int*)
{
    if (!context || !IsVisible())
        return false;
    const double s = context->GetWorldSizeOfPixels(Vect(0, 0, 0), kTripodPixels);
    // The earlier pick is dropped even when nothing is hit, but a call refused above leaves it in
    // place.
    m_picked = nullptr;
    for (const Vect* p : m_points) {
        const Vect world = WorldPositionOf(p, s);
        const double v[4] = {world.x, world.y, world.z, 1};
        const CtvPoint at = context->ProjectToPixel(v);
        const double dx = at.x - pixel.x, dy = at.y - pixel.y;
        // The first point inside the radius wins, not the nearest, so the origin is preferred
        // where it overlaps an axis point.
        if (context->GetPickRadius() > std::sqrt(dx * dx + dy * dy)) {
            if (hit)
                *hit = world;
            m_picked = p;
            return true;
        }
    }
    return false;
}

bool CsgWorldSpace::IsInRect(const CtvRect& rect, CsgDrawContext* context, int, CtvCollection<const CtvEntity*>*)
{
    if (!context || !IsVisible())
        return false;
    m_picked = nullptr;
    for (const Vect* p : m_points) {
        const Vect world = WorldPositionOf(p, 1.0);
        const double v[4] = {world.x, world.y, world.z, 1};
        // The search stops at the first point inside, so a rectangle around several points still
        // picks one.
        if (rect.Contains(context->ProjectToPixel(v))) {
            m_picked = p;
            return true;
        }
    }
    return false;
}
