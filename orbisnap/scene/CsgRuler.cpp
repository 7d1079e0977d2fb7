/*
 * Keeps a measuring line as a mesh of two vertices and one edge, and draws it with its world
 * length as a label. The setters for the end points finish in Recentre, which moves the node's
 * origin to the middle of the line and rewrites both ends so that they stay where they were in the
 * world. Stored ends are therefore in the node's own space, while lengths are taken in world
 * space. Picking runs between BeginSelection and EndSelection, drawing vertices before edges.
 */
#include "CsgRuler.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CoglPort.h"
#include "CsgDrawContext.h"
#include "CsgMaterial.h"
#include "core/CtvString.h"
#include "mesh/CtvEdge.h"
#include "mesh/CtvHalfEdge.h"
#include "mesh/CtvTopoMeshCreator.h"
#include "mesh/CtvVertex.h"

namespace {

// These values are compared with the kind argument of Pick and IsInRect; 0 draws both the vertices
// and the edge for selection.
enum RulerPickKind { kRulerPickAny = 0, kRulerPickEdge = 5, kRulerPickVertex = 6 };
enum RulerComponentMode { kRulerVertices = 1, kRulerEdges = 2, kRulerFaces = 3, kRulerObjects = 4 };
// More decimals than a double holds mean nothing; fewer than none is no format.
constexpr int kRulerMaxDecimals = 17;

}  // namespace

// The ends lie evenly about the origin, giving a line of length 2 that is already centred.
CsgRuler::CsgRuler() : CsgRuler(-1, 0, 0, 1, 0, 0) {}

// MakeEnds must come first, because Recentre reads both end vertices.
CsgRuler::CsgRuler(double x1, double y1, double z1, double x2, double y2, double z2)
{
    MakeEnds(CtvVect3<double>(x1, y1, z1), CtvVect3<double>(x2, y2, z2));
    SetName("Ruler");
    Recentre();
}

CsgRuler::~CsgRuler() = default;

void CsgRuler::MakeEnds(const CtvVect3<double>& a, const CtvVect3<double>& b)
{
    start = new CtvVertex(a.x, a.y, a.z);
    end = new CtvVertex(b.x, b.y, b.z);
    CtvTopoMeshCreator creator(&GetTopoMesh());
    if (!creator.MakeEdge(start, end)) {
        // Should the creator refuse the edge, the ends still belong to the mesh, which frees them.
        GetTopoMesh().AddVertex(start);
        GetTopoMesh().AddVertex(end);
    }
    GeometryChanged();
}

// The ends are copied as stored, in the node's own space, together with the transform that places
// them, so no recentring is needed. The copy has its own vertices and keeps the name set by the
// constructor.
CtvEntity* CsgRuler::Clone() const
{
    auto* copy = new CsgRuler;
    copy->GetTransformValues() = GetTransformValues();
    copy->start->position = start->position;
    copy->end->position = end->position;
    copy->GeometryChanged();
    return copy;
}

// The result is in the node's own space, not the world. After SetPoints(0,0,0, 4,0,0) on a
// parentless ruler with an identity transform, the translation is (2,0,0) and this returns
// (-2,0,0).
CtvVect3<double> CsgRuler::GetStart() const
{
    return start->position;
}

CtvVect3<double> CsgRuler::GetEnd() const
{
    return end->position;
}

// Coordinates are read in the node's space as it stands before the call, and Recentre then shifts
// that space. Calling SetStart and then SetEnd is therefore not the same: the second call is read
// in the space the first one left. Use this method to place both ends in one space.
void CsgRuler::SetPoints(double x1, double y1, double z1, double x2, double y2, double z2)
{
    start->position = CtvVect3<double>(x1, y1, z1);
    end->position = CtvVect3<double>(x2, y2, z2);
    Recentre();
}

void CsgRuler::SetStart(double x, double y, double z)
{
    start->position = CtvVect3<double>(x, y, z);
    Recentre();
}

void CsgRuler::SetEnd(double x, double y, double z)
{
    end->position = CtvVect3<double>(x, y, z);
    Recentre();
}

// The single-axis setters keep the other two coordinates and still recentre, so the stored value
// can differ from v. On a default ruler, SetStartX(-3) puts the middle at -1, and the ends are
// stored as -2 and 2.
void CsgRuler::SetStartX(double v)
{
    SetStart(v, start->position.y, start->position.z);
}

void CsgRuler::SetStartY(double v)
{
    SetStart(start->position.x, v, start->position.z);
}

void CsgRuler::SetStartZ(double v)
{
    SetStart(start->position.x, start->position.y, v);
}

void CsgRuler::SetEndX(double v)
{
    SetEnd(v, end->position.y, end->position.z);
}

void CsgRuler::SetEndY(double v)
{
    SetEnd(end->position.x, v, end->position.z);
}

void CsgRuler::SetEndZ(double v)
{
    SetEnd(end->position.x, end->position.y, v);
}

// Scaling of the node or its parents counts, since both ends are taken to world space first. World
// ends (1,2,0) and (4,-2,0) give 5, with 3 along X and 4 along Y.
double CsgRuler::GetLength()
{
    const CtvVect3<double> d = WorldEnd() - WorldStart();
    return std::sqrt(d.Dot(d));
}

// Measured along the world axis and without sign, so swapping the ends changes nothing.
double CsgRuler::GetLengthX()
{
    return std::fabs(WorldEnd().x - WorldStart().x);
}

double CsgRuler::GetLengthY()
{
    return std::fabs(WorldEnd().y - WorldStart().y);
}

double CsgRuler::GetLengthZ()
{
    return std::fabs(WorldEnd().z - WorldStart().z);
}

void CsgRuler::Recentre()
{
    // Both world positions must be read before the translation changes; they are what the new
    // stored ends are computed from.
    const CtvVect3<double> a = WorldStart();
    const CtvVect3<double> b = WorldEnd();
    const CtvVect3<double> middle = (a + b) * 0.5;
    // The translation moves the origin within the parent's space: shift it by the way from where
    // the origin stands now to the middle, both seen from the parent. Without a parent (or under
    // one without transform) the translation becomes the world middle.
    CsgTransformValues& values = GetTransformValues();
    if (HasNoParent()) {
        const CtvVect3<double> origin = TransformPoint(CtvVect3<double>(0, 0, 0), kWorld);
        values.SetTranslation(values.GetTranslation() + (middle - origin));
    } else {
        // Taking both points into the parent's space accounts for its scale and rotation: under a
        // parent scaled by 2, a world shift of 4 changes the translation by 2.
        const CtvVect3<double> from = TransformPoint(TransformPoint(CtvVect3<double>(0, 0, 0), kWorld), kParentWorldInverse);
        const CtvVect3<double> to = TransformPoint(middle, kParentWorldInverse);
        values.SetTranslation(values.GetTranslation() + (to - from));
    }
    // This has to follow SetTranslation, so that the inverse belongs to the moved node and the
    // ends keep their world places.
    start->position = TransformPoint(a, kWorldInverse);
    end->position = TransformPoint(b, kWorldInverse);
    values.SetRotatePivot(CtvVect3<double>(0, 0, 0));
    values.SetScalePivot(CtvVect3<double>(0, 0, 0));
    GeometryChanged();
}

CtvString CsgRuler::GetLabel()
{
    const int decimals = std::clamp(CsgDrawContext::GetLabelPrecision(), 0, kRulerMaxDecimals);
    CtvString format;
    CtvString::Format(format, "%%.%df", decimals);
    CtvString text;
    CtvString::Format(text, format.ToStdString().c_str(), GetLength());
    return text;
}

// Work is split by pass. The ordinary pass draws the unselected parts and the label; the selection
// material's pass draws the selected ones. A selected ruler in object mode gets only its label in
// the ordinary pass.
void CsgRuler::DrawContents(CsgDrawContext* context, CsgMaterial* pass)
{
    if (!pass || !context)
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glDisable(GL_LIGHTING);
    glPointSize(CsgDrawContext::GetLargePointSize() * 0.75f);
    const int mode = context->GetComponentMode();
    const bool selected = IsSelected();
    if (!dynamic_cast<CsgSelectionMaterial*>(pass)) {
        if (mode == kRulerVertices) {
            DrawVerticesWithSelected(0, false);
            DrawEdges(context, false, pass, false);
        } else if (mode == kRulerEdges) {
            DrawEdgesWithSelected(0, false, false);
            DrawVerticesWithSelected(0, false);
        } else if (mode == kRulerFaces || mode == kComponentPivots || (mode == kRulerObjects && !selected)) {
            DrawEdges(context, false, pass, false);
            DrawAllVertices(false);
        }
        if (CoglPort* port = context->GetPort()) {
            const CtvVect3<double> middle = (start->position + end->position) * 0.5;
            // The raster position is set from the stored ends, in the node's space, before the
            // text is drawn there.
            glRasterPos3d(middle.x, middle.y, middle.z);
            port->DrawText(GetLabel());
        }
    } else if (context->ShowsComponents()) {
        if (mode == kRulerVertices) {
            DrawVerticesWithSelected(1, false);
        } else if (mode == kRulerEdges) {
            DrawEdgesWithSelected(1, false, false);
            DrawVerticesWithSelected(1, false);
        } else if (mode == kRulerObjects && selected) {
            DrawEdges(context, false, pass, false);
            DrawAllVertices(false);
        }
    }
    glPopAttrib();
}

// Whole-object picking is refused here. Front filtering is off in both calls, as a line has no
// faces to give it a front. With kind 0, vertex and edge indices share one list, so 0 can appear
// twice.
bool CsgRuler::IsInRect(const CtvRect& rect, CsgDrawContext* context, int kind, CtvCollection<int>* names)
{
    if (kind == kPickObjects || !BeginSelection(context, nullptr, &rect))
        return false;
    if (kind == kRulerPickAny || kind == kRulerPickVertex)
        PickVertices(context, false);
    if (kind == kRulerPickAny || kind == kRulerPickEdge)
        PickEdges(context, false);
    const int hits = EndSelection();
    if (hits <= 0)
        return false;
    std::vector<CsgDrawContext::NamePair> decoded;
    context->DecodeHits(hits, decoded);
    if (names)
        for (const CsgDrawContext::NamePair& pair : decoded)
            names->Append(int(pair.second));
    return true;
}

bool CsgRuler::IsInRect(const CtvRect& rect, CsgDrawContext* context, int kind, CtvCollection<const CtvEntity*>*)
{
    return IsInRect(rect, context, kind, static_cast<CtvCollection<int>*>(nullptr));
}

// Returns true once a component is named, even when hit is null or could not be computed.
bool CsgRuler::Pick(const CtvPoint& pixel, CsgDrawContext* context, CtvVect3<double>* hit, int kind, int* index)
{
    if (kind == kPickObjects || !BeginSelection(context, &pixel, nullptr))
        return false;
    if (kind == kRulerPickAny || kind == kRulerPickVertex)
        PickVertices(context, false);
    if (kind == kRulerPickAny || kind == kRulerPickEdge)
        PickEdges(context, false);
    const int hits = EndSelection();
    if (hits <= 0)
        return false;
    CsgDrawContext::NamePair names;
    if (!context->DecodeNearestHit(hits, names))
        return false;
    const int n = int(names.second);
    if (index)
        *index = n;
    if (!hit)
        return true;
    if (kind == kRulerPickAny || kind == kRulerPickVertex) {
        // Vertex and edge names overlap; the vertices are named first, so a name is read as one.
        if (CtvVertex* v = GetVertex(n))
            *hit = TransformPoint(v->position, kWorld);
    } else if (kind == kRulerPickEdge) {
        CtvEdge* edge = GetEdge(n);
        // The two ends are read from the half-edge and its twin, so both must exist; otherwise hit
        // stays unchanged.
        if (edge && edge->halfEdge && edge->halfEdge->twin) {
            const CtvVertex* hv = edge->halfEdge->vertex;
            const CtvVertex* tv = edge->halfEdge->twin->vertex;
            const CtvVect3<double> e = TransformDirection(tv->position - hv->position, kWorld);
            const CtvVect3<double> q = TransformPoint(tv->position, kWorld);
            CtvVect3<double> o, u;
            PickRay(context, pixel, o, u);
            // The plane holds the edge line and the common perpendicular, so it cuts the ray at
            // its point nearest the edge; the mesh node's Pick reports the point on the edge
            // instead. For an edge along X through the origin and a ray from (0.5,0.1,10) along
            // (0,0,-1), the result is (0.5,0.1,0).
            const CtvVect3<double> m = e.Cross(u.Cross(e));
            CtvVect3<double> point;
            if (!IntersectLinePlane(m, -m.Dot(q), o, u, point))
                point = CtvVect3<double>(0, 0, 0);
            *hit = point;
        }
    }
    return true;
}

// Copies the line itself instead of building a bounding box, which for a ruler along one axis
// would be flat in the other two.
void CsgRuler::BuildProxyMesh(CtvTopoMesh& target)
{
    target.CopyFrom(GetTopoMesh());
}
