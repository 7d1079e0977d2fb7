/*
 * Draws and picks a locator at one of two places: the node's origin, or the spot on the camera's
 * image plane where its marker lies. ViewShowsImage decides whether the origin may be used; the
 * marker is found by going from the camera to its shot and from there to the marker database.
 * Points are computed in the node's space, because drawing happens inside its transform, and are
 * taken to world space for picking. The database pointer is shared by all locator nodes and is not
 * owned.
 */
#include "CsgLocator.h"

#include <GL/gl.h>

#include <cmath>

#include "CoglPort.h"
#include "CsgCamera.h"
#include "CsgDrawContext.h"
#include "CsgLocatorMaterial.h"
#include "CsgMaterial.h"
#include "CsgShotCamEditor.h"
#include "core/CtvDatabase.h"
#include "core/CtvLocator.h"

namespace {

constexpr float kRingSize = 7;  // the black ring of a point
constexpr float kHighlightedRingSize = 10;
constexpr float kPointSize = 5;
constexpr float kHighlightedPointSize = 7;
constexpr float kMarkerPointSize = 5;
constexpr int kMarkerCirclePixelsPerSize = 5;
// Marker sizes at or below this make GetMarkerSize fail, so no circle is drawn.
constexpr double kSmallestMarkerSize = 0.01;

// The view shows a shot's image: the camera has one and does not show it as a glyph's companion.
bool ViewShowsImage(const CsgDrawContext* context)
{
    const CsgCamera* camera = context ? context->GetCamera() : nullptr;
    return camera && camera->HasImage() && !camera->ShowsWithImage();
}

// Whether the point, in world coordinates, lies within the pick radius of the pixel.
bool IsNear(const CsgDrawContext* context, const CtvVect3<double>& world, const CtvPoint& pixel)
{
    const double v[4] = {world.x, world.y, world.z, 1};
    const CtvPoint at = context->ProjectToPixel(v);
    const double dx = at.x - pixel.x, dy = at.y - pixel.y;
    // The distance is cut to whole pixels and must stay below the radius: with a radius of 5, an
    // offset of 4.9 counts as 4 and hits, while (3, 4) gives 5 and misses.
    const int distance = static_cast<int>(std::sqrt(dx * dx + dy * dy));
    return context->GetPickRadius() > distance;
}

bool IsInside(const CsgDrawContext* context, const CtvVect3<double>& world, const CtvRect& rect)
{
    const double v[4] = {world.x, world.y, world.z, 1};
    return rect.Contains(context->ProjectToPixel(v));
}

void ApplyBytes(const CsgDrawContext::Colour& c)
{
    glColor3ub(c.red, c.green, c.blue);
}

}  // namespace

CtvDatabase* CsgLocator::s_database = nullptr;

CsgLocator::CsgLocator(CtvDatabase* database)
{
    // Replaces the database for existing nodes too; passing null turns off the lookups of them
    // all.
    s_database = database;
    SetName("Locator");
    SetVisibilityEditable(true);
}

CtvLocator* CsgLocator::GetDatabaseLocator() const
{
    // An id of -1 means that no locator is assigned.
    if (m_locatorId == -1 || !s_database)
        return nullptr;
    return s_database->FindLocator(m_locatorId);
}

CtvString CsgLocator::GetDisplayName() const
{
    static const CtvString noName("NoName");
    const CtvLocator* locator = GetDatabaseLocator();
    return locator ? locator->GetName() : noName;
}

bool CsgLocator::HasMarkers() const
{
    if (!s_database)
        return false;
    return s_database->GetMarkerDatabase().QueryShots(kMarkerClass, kMarkerFace, 0, m_locatorId).Matches();
}

std::optional<CtvMarker> CsgLocator::FindMarker(int shotId) const
{
    if (m_locatorId == -1 || !s_database)
        return std::nullopt;
    CtvMarkerDatabase& markers = s_database->GetMarkerDatabase();
    // Find is called only for a key that is known to exist, so an absent marker comes back as an
    // empty optional.
    if (!markers.Contains(kMarkerClass, kMarkerFace, shotId, m_locatorId))
        return std::nullopt;
    return markers.Find(kMarkerClass, kMarkerFace, shotId, m_locatorId);
}

std::optional<CtvMarker> CsgLocator::GetMarkerInCamera(CsgCamera* camera) const
{
    if (!camera)
        return std::nullopt;
    // The camera's image leads to the shot, and the shot's id together with the locator's to the
    // marker. A camera without an image has no marker to offer.
    const CsgShotCamEditor editor(camera);
    if (!editor.HasImage())
        return std::nullopt;
    return FindMarker(editor.GetShotId());
}

bool CsgLocator::GetMarkerPointInCamera(CtvVect3<double>& out, CsgCamera* camera)
{
    const std::optional<CtvMarker> marker = GetMarkerInCamera(camera);
    if (!marker)
        return false;
    // A marker was found, so the camera cannot be null here. The pixel goes to world space first
    // and then into the camera's own space; on failure out is left untouched.
    const CtvVect3<double> world = camera->ImagePixelToWorld(CtvVect2<double>(marker->x, marker->y));
    out = camera->TransformPoint(world, kWorldInverse);
    return true;
}

bool CsgLocator::GetMarkerPoint(CtvVect3<double>& out, CsgCamera* camera)
{
    const std::optional<CtvMarker> marker = GetMarkerInCamera(camera);
    if (!marker)
        return false;
    const CtvVect3<double> world = camera->ImagePixelToWorld(CtvVect2<double>(marker->x, marker->y));
    // Same path as GetMarkerPointInCamera, but ending in this node's space, where the drawing
    // methods need it.
    out = TransformPoint(world, kWorldInverse);
    return true;
}

bool CsgLocator::GetPosition(CtvVect3<double>& out) const
{
    const CtvLocator* locator = GetDatabaseLocator();
    // Only a locator that is found and lacks a position fails; a node with no database entry still
    // reports its origin.
    if (locator && !locator->hasPosition)
        return false;
    out = CtvVect3<double>(0, 0, 0);
    return true;
}

bool CsgLocator::GetMarkerSize(double& out, CsgCamera* camera) const
{
    const std::optional<CtvMarker> marker = GetMarkerInCamera(camera);
    if (!marker)
        return false;
    // Written even when the result is false: a score of 0.005 is stored in out, yet returns false.
    out = marker->score;
    return out > kSmallestMarkerSize;
}

bool CsgLocator::IsOfKindOneOrThree() const
{
    const CtvLocator* locator = GetDatabaseLocator();
    return locator && (locator->kind == 1 || locator->kind == 3);
}

double CsgLocator::Ramp(double a, double b, double c)
{
    // Zero below b, 1 at c and not capped beyond: with b = 1 and c = 5, a = 3 gives 0.5 and a = 9
    // gives 2. c must differ from b.
    return a >= b ? (a - b) / (c - b) : 0.0;
}

CsgMatrix44 CsgLocator::GetBillboardMatrix(CsgCamera* camera)
{
    return CsgDrawContext::GetBillboardMatrix(camera);
}

void CsgLocator::DrawContents(CsgDrawContext* context, CsgMaterial* pass)
{
    if (!context || !pass)
        return;
    // A selection pass draws only selected nodes and a locator material pass draws them in its own
    // colours; other passes draw nothing. In the selection pass material is normally null, so the
    // helpers test it before use.
    const bool highlighted = dynamic_cast<CsgSelectionMaterial*>(pass) && IsSelected();
    auto* material = dynamic_cast<CsgLocatorMaterial*>(pass);
    if (!material && !highlighted)
        return;
    DrawPoint(context, highlighted, material);
    DrawLabel(context, highlighted, material);
}

void CsgLocator::ApplyLabelColour(bool highlighted, const CsgLocatorMaterial* material)
{
    if (highlighted || !material)
        ApplyBytes(CsgDrawContext::GetSelectionColour());
    else
        ApplyBytes(material->GetSecondColor());
}

void CsgLocator::DrawPoint(CsgDrawContext* context, bool highlighted, CsgLocatorMaterial* material)
{
    CtvVect3<double> p;
    if (!GetPosition(p) || ViewShowsImage(context))
        return;
    // The coloured point lies at the ring's depth: let it pass the depth test there.
    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    glDepthFunc(GL_LEQUAL);
    // The black ring goes first and the smaller coloured point on top: 7 under 5 pixels leaves a
    // rim of 1, and 10 under 7 a rim of 1.5 when highlighted.
    glColor3ub(0, 0, 0);
    glPointSize(highlighted ? kHighlightedRingSize : kRingSize);
    glBegin(GL_POINTS);
    glVertex3d(p.x, p.y, p.z);
    glEnd();
    if (highlighted || !material) {
        glPointSize(kHighlightedPointSize);
        ApplyBytes(CsgDrawContext::GetSelectionColour());
    } else {
        glPointSize(kPointSize);
        ApplyBytes(material->GetColor());
    }
    glBegin(GL_POINTS);
    glVertex3d(p.x, p.y, p.z);
    glEnd();
    glPopAttrib();
}

void CsgLocator::DrawLabel(CsgDrawContext* context, bool highlighted, CsgLocatorMaterial* material)
{
    if (!context->ShowsLabels() || !context->ShowsLocatorLabels())
        return;
    CtvVect3<double> p;
    // A locator without a position, or one seen in a view that shows the image, gets its label at
    // the marker instead, or none if there is no marker.
    const bool positioned = GetPosition(p) && !ViewShowsImage(context);
    if (!positioned && !GetMarkerPoint(p, context->GetCamera()))
        return;
    // The colour must be set before glRasterPos, which captures the current colour for the raster
    // text that follows.
    ApplyLabelColour(highlighted, material);
    glRasterPos3d(p.x, p.y, p.z);
    if (context->GetPort())
        context->GetPort()->DrawText(GetDisplayName());
}

void CsgLocator::DrawMarkerPoint(CsgDrawContext* context, bool highlighted, CsgLocatorMaterial* material)
{
    CtvVect3<double> p;
    if (!context || !GetMarkerPoint(p, context->GetCamera()))
        return;
    // Point size and colour stay changed after this call, whereas DrawPoint restores them.
    glPointSize(kMarkerPointSize);
    ApplyLabelColour(highlighted, material);
    glBegin(GL_POINTS);
    glVertex3d(p.x, p.y, p.z);
    glEnd();
}

void CsgLocator::DrawMarkerCircle(CsgDrawContext* context, bool highlighted, CsgLocatorMaterial* material)
{
    CtvVect3<double> p;
    double size = 0;
    // The circle sits at the node's origin but takes its size from the marker, so it needs both,
    // in a view that does not show the image.
    if (!context || !GetPosition(p) || ViewShowsImage(context) || !GetMarkerSize(size, context->GetCamera()))
        return;
    // The fraction is cut off: a size of 2.5 gives 12 pixels.
    const int pixels = static_cast<int>(size * kMarkerCirclePixelsPerSize);
    // Converting pixels to world units at the node's place keeps the circle's size on screen
    // independent of its distance.
    const double s = context->GetWorldSizeOfPixels(TransformPoint(CtvVect3<double>(0, 0, 0), kWorld), pixels) /
                     CsgDrawContext::GetMarkerScale();
    const CsgMatrix44 billboard = GetBillboardMatrix(context->GetCamera());
    glPushMatrix();
    ApplyLabelColour(highlighted, material);
    // OpenGL applies these to the circle in reverse: it is scaled, then turned by the billboard
    // matrix, then moved to the point.
    glTranslated(p.x, p.y, p.z);
    glMultMatrixd(billboard.m);
    glScaled(s, s, s);
    context->DrawUnitCircle();
    glPopMatrix();
}

bool CsgLocator::Pick(const CtvPoint& pixel, CsgDrawContext* context, CtvVect3<double>* hit, int kind, int* id)
{
    if (!context)
        return false;
    if (kind == kPickWithMarkers && !HasMarkers())
        return false;
    if (kind >= 4 && kind <= kPickObjects)
        return false;
    CtvVect3<double> p;
    // The origin is tried before the marker, and a view that shows the image skips it. Both tests
    // use world coordinates, which is also what hit receives.
    if (!ViewShowsImage(context) && GetPosition(p)) {
        const CtvVect3<double> world = TransformPoint(p, kWorld);
        if (IsNear(context, world, pixel)) {
            if (hit)
                *hit = world;
            if (id)
                *id = GetId();
            return true;
        }
    }
    // Kind 9 stops here, so a marker on the image never answers it.
    if (kind == kPickPositionOnly)
        return false;
    if (GetMarkerPoint(p, context->GetCamera())) {
        const CtvVect3<double> world = TransformPoint(p, kWorld);
        if (IsNear(context, world, pixel)) {
            if (hit)
                *hit = world;
            if (id)
                *id = GetId();
            return true;
        }
    }
    return false;
}

bool CsgLocator::IsInRect(const CtvRect& rect, CsgDrawContext* context, int kind, CtvCollection<const CtvEntity*>*)
{
    if (!context)
        return false;
    if (kind == kPickWithMarkers && !HasMarkers())
        return false;
    CtvVect3<double> p;
    // An origin outside the rectangle does not settle the matter: the marker below may still lie
    // inside.
    if (!ViewShowsImage(context) && GetPosition(p) && IsInside(context, TransformPoint(p, kWorld), rect))
        return true;
    if (GetMarkerPoint(p, context->GetCamera()))
        return IsInside(context, TransformPoint(p, kWorld), rect);
    return false;
}
