// The mesh node's picking: faces, edges and vertices named by their list index in GL's selection
// mode, the nearest one's world point, and the components inside a rectangle.
#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "CsgCamera.h"
#include "CsgDrawContext.h"
#include "CsgMesh.h"
#include "mesh/CtvEdge.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvHalfEdge.h"
#include "mesh/CtvVertex.h"
#include "mesh/MeshPredicates.h"
#include "numeric/CtvTesselator2.h"

namespace {

// Below this the line counts as parallel to the plane.
constexpr double kParallelLimit = 1e-10;
// Room the face tesselation starts with; it grows beyond as needed.
constexpr int kPickTriangleRoom = 100;

// Kinds 5 and 6 carry the same numbers as the ruler's edge and vertex kinds; kind 0 differs, being
// a face here and both ends and edge there.
constexpr int kPickEdge = 5;
constexpr int kPickVertex = 6;

// Kinds 0, 3 and 4 all ask for a face.
bool MeshPickingIsFaceKind(int kind)
{
    return kind == 0 || kind == 3 || kind == 4;
}

}  // namespace

// The plane is n·x + d = 0 and the line runs through p along u. Neither vector needs unit length,
// but the parallel limit applies to their raw dot product. On false, out keeps its old value. With
// n (0,0,1), d -2, p (0,0,5) and u (0,0,-1), g is -1 and t is -3, so out becomes (0,0,2).
bool CsgMesh::IntersectLinePlane(const CtvVect3<double>& n, double d, const CtvVect3<double>& p,
    const CtvVect3<double>& u, CtvVect3<double>& out)
{
    const double g = n.Dot(u);
    // The negated comparison also refuses a NaN, which a plain "less than" would let through.
    if (!(std::fabs(g) >= kParallelLimit))
        return false;
    const double t = (n.Dot(p) + d) / g;
    out = p - u * t;
    return true;
}

void CsgMesh::PickRay(CsgDrawContext* context, const CtvPoint& pixel, CtvVect3<double>& origin,
    CtvVect3<double>& direction)
{
    double nearPoint[4];
    context->UnprojectPixel(pixel, nearPoint, direction);
    origin = CtvVect3<double>(nearPoint[0], nearPoint[1], nearPoint[2]);
}

// Opens the selection pass that EndSelection closes. One of pixel and rect must be given, since
// pixel is dereferenced when rect is null. A false return comes before the matrix push and the
// change of render mode, so EndSelection must not follow it.
bool CsgMesh::BeginSelection(CsgDrawContext* context, const CtvPoint* pixel, const CtvRect* rect)
{
    CsgCamera* camera = context ? context->GetCamera() : nullptr;
    if (!camera)
        return false;
    camera->LoadView();
    if (rect)
        camera->SetPickMatrix(context, *rect);
    else
        camera->SetPickMatrix(context, *pixel, 2 * context->GetPickRadius());
    glShadeModel(GL_FLAT);
    // GL needs the buffer before it enters selection mode and ignores glInitNames outside that
    // mode, so these three calls must stay in this order.
    glSelectBuffer(GLsizei(context->GetSelectionBufferSize()), context->GetSelectionBuffer());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushMatrix();
    // From here on components are drawn with their stored positions, in the node's own space.
    glMultMatrixd(GetWorldMatrix().m);
    return true;
}

// Gives the number of hit records, or a negative number when they overflowed the buffer; callers
// treat both zero and negative as no hit. The pop balances the push in BeginSelection.
int CsgMesh::EndSelection()
{
    glPopMatrix();
    return glRenderMode(GL_RENDER);
}

void CsgMesh::PickFaces(CsgDrawContext*, bool frontOnly)
{
    glPushAttrib(GL_ENABLE_BIT);
    // Filled polygons make the inside of a face count as a hit, not just its outline. Culled faces
    // leave no hit record, which is how frontOnly works here without any marks.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (frontOnly)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    pickDrawer.Invalidate();
    pickDrawer.Build(&mesh, nullptr);
    glPopAttrib();
}

// With frontOnly set, the marks must already have been written by MarkFrontFacing;
// SelectComponents does that when its mark argument is true.
void CsgMesh::PickEdges(CsgDrawContext*, bool frontOnly)
{
    for (int i = 0; i < mesh.GetEdgeCount(); ++i) {
        const CtvEdge* e = mesh.edges.ElementAt(i);
        if (frontOnly && e->mark != kFrontMark)
            continue;
        CtvVertex* a = nullptr;
        CtvVertex* b = nullptr;
        e->GetVertices(a, b);
        if (!a || !b)
            continue;
        // The name is the list index, so skipped edges leave gaps and do not shift later names. GL
        // accepts name changes only outside glBegin and glEnd.
        glPushName(GLuint(i));
        glBegin(GL_LINES);
        glVertex3d(a->position.x, a->position.y, a->position.z);
        glVertex3d(b->position.x, b->position.y, b->position.z);
        glEnd();
        glPopName();
    }
}

void CsgMesh::PickVertices(CsgDrawContext*, bool frontOnly)
{
    for (int i = 0; i < mesh.GetVertexCount(); ++i) {
        const CtvVertex* v = mesh.vertices.ElementAt(i);
        if (frontOnly && v->mark != kFrontMark)
            continue;
        glPushName(GLuint(i));
        glBegin(GL_POINTS);
        glVertex3d(v->position.x, v->position.y, v->position.z);
        glEnd();
        glPopName();
    }
}

// Splits the face into triangles and cuts the pixel's ray with each plane until a point lies
// inside its triangle. Every finite crossing is written to hit, so after a false return hit may
// hold a point outside the face.
bool CsgMesh::FaceHitPoint(CsgDrawContext* context, const CtvPoint& pixel, CtvFace* face, CtvVect3<double>& hit)
{
    if (!face || !face->halfEdge)
        return false;
    CtvTesselator2 tesselator;
    tesselator.Reserve(kPickTriangleRoom);
    const CtvHalfEdge* start = face->halfEdge;
    const CtvHalfEdge* h = start;
    do {
        CtvTesselator::Vertex corner;
        corner.x = h->vertex->position.x;
        corner.y = h->vertex->position.y;
        corner.z = h->vertex->position.z;
        tesselator.vertices.push_back(corner);
        h = h->next;
    } while (h && h != start);
    if (!tesselator.Tesselate())
        return false;

    CtvVect3<double> o, u;
    PickRay(context, pixel, o, u);
    bool found = false;
    for (auto t = tesselator.triangles.rbegin(); t != tesselator.triangles.rend() && !found; ++t) {
        const CtvTesselator::Vertex* p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = &tesselator.vertices[size_t((*t)[size_t(k)])];
        // A triangle of its own, made of records that live for this test only.
        CtvVertex a(p[0]->x, p[0]->y, p[0]->z), b(p[1]->x, p[1]->y, p[1]->z), c(p[2]->x, p[2]->y, p[2]->z);
        // The edges refer to the vertices and the triangle to the edges; declared in this order,
        // they are destroyed in reverse, users first.
        CtvEdge ab(&a, &b), bc(&b, &c), ca(&c, &a);
        CtvFace triangle(&ab, &bc, &ca);
        // The plane is built in world space, where the ray lives, while the triangle's corners
        // stay in the node's space.
        const CtvVect3<double> centre = TransformPoint((a.position + b.position + c.position) * (1.0 / 3.0), kWorld);
        CtvVect3<double> n;
        GetCorrectedFaceNormal(&triangle, n);
        n = TransformDirection(n, kWorld);
        const double d = -n.Dot(centre);
        const double g = n.Dot(u);
        // A triangle without a usable plane (flattened by the scale, or degenerate) gives no point.
        if (!(std::fabs(g) >= kParallelLimit))
            continue;
        // Solves n·(o + u·s) + d = 0 for s. With o (0,0,10), u (0,0,-1) and the plane z = 2, d is
        // -2 and g is -1, so s is 8 and the point is (0,0,2).
        const CtvVect3<double> point = o + u * (-(n.Dot(o) + d) / g);
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
            continue;
        hit = point;
        // The point goes back to the node's space because the triangle was built there.
        found = IsPointInFace(TransformPoint(point, kWorldInverse), &triangle);
    }
    return found;
}

// Expects a successful BeginSelection and ends that pass itself. An unknown kind draws nothing,
// but still reaches EndSelection, so the matrix stack stays balanced.
int CsgMesh::SelectComponents(CsgDrawContext* context, int kind, bool frontOnly, bool mark)
{
    if (mark)
        MarkFrontFacing(context);
    if (MeshPickingIsFaceKind(kind))
        PickFaces(context, frontOnly);
    else if (kind == kPickEdge)
        PickEdges(context, frontOnly);
    else if (kind == kPickVertex)
        PickVertices(context, frontOnly);
    if (mark)
        RestoreMarks(context);
    return EndSelection();
}

bool CsgMesh::Pick(const CtvPoint& pixel, CsgDrawContext* context, CtvVect3<double>* hit, int kind, int* index)
{
    if (kind == kPickObjects)
        return CsgTransformed::Pick(pixel, context, hit, kind, index);
    if (!BeginSelection(context, &pixel, nullptr))
        return false;
    const bool front = context->IsFrontOnly();
    // Faces are filtered by culling, so only edges and vertices need the front marks.
    const int hits = SelectComponents(context, kind, front, front && (kind == kPickEdge || kind == kPickVertex));
    if (hits <= 0)
        return false;

    CsgDrawContext::NamePair names;
    if (!context->DecodeNearestHit(hits, names))
        return false;
    const int n = int(names.second);
    if (index)
        *index = n;
    CtvVect3<double> point;
    if (MeshPickingIsFaceKind(kind)) {
        // The last plane crossed stands when no triangle holds the point; none leaves hit alone.
        CtvVect3<double> found(NAN, NAN, NAN);
        // The return value is ignored on purpose of the NaN start: a finite x tells that some
        // plane was crossed.
        FaceHitPoint(context, pixel, mesh.GetFace(n), found);
        if (hit && std::isfinite(found.x))
            *hit = found;
    } else if (kind == kPickEdge) {
        CtvEdge* edge = mesh.GetEdge(n);
        CtvVertex* first = nullptr;
        CtvVertex* second = nullptr;
        if (edge)
            edge->GetVertices(first, second);
        if (first && second && hit) {
            // For a ray from (0,0,10) along (0,0,-1) and an edge with middle (4,3,0) and direction
            // (1,0,0), b is (1,0,0) and the result (0,3,0). The point lies on the endless edge
            // line and is not held between the edge's ends.
            const CtvVect3<double> m = TransformPoint((first->position + second->position) * 0.5, kWorld);
            const CtvVect3<double> e = TransformDirection(second->position - first->position, kWorld);
            CtvVect3<double> o, u;
            PickRay(context, pixel, o, u);
            // The plane that holds the ray and the common perpendicular of ray and edge line cuts
            // the edge line at its point nearest the ray.
            const CtvVect3<double> b = u.Cross(e.Cross(u));
            // An edge parallel to the ray makes b zero, so there is no crossing and the world
            // origin is reported.
            if (!IntersectLinePlane(b, -b.Dot(o), m, e, point))
                point = CtvVect3<double>(0, 0, 0);
            *hit = point;
        }
    } else if (kind == kPickVertex) {
        if (CtvVertex* v = mesh.GetVertex(n); v && hit)
            *hit = TransformPoint(v->position, kWorld);
    }
    // True means a component was named; hit may still be unchanged.
    return true;
}

// True when at least one component was hit. Indices are appended, so whatever names already holds
// stays.
bool CsgMesh::IsInRect(const CtvRect& rect, CsgDrawContext* context, int kind, CtvCollection<int>* names)
{
    if (kind == kPickObjects)
        return CsgTransformed::IsInRect(rect, context, kind, nullptr);
    if (!BeginSelection(context, nullptr, &rect))
        return false;
    const bool front = context->IsFrontOnly();
    const int hits = SelectComponents(context, kind, front, front);
    if (hits <= 0)
        return false;
    std::vector<CsgDrawContext::NamePair> decoded;
    context->DecodeHits(hits, decoded);
    if (names)
        for (const CsgDrawContext::NamePair& pair : decoded)
            names->Append(int(pair.second));
    return true;
}

bool CsgMesh::IsInRect(const CtvRect& rect, CsgDrawContext* context, int kind, CtvCollection<const CtvEntity*>* picked)
{
    if (kind == kPickObjects)
        return CsgTransformed::IsInRect(rect, context, kind, picked);
    // The cast selects the overload that takes indices. For component kinds picked receives
    // nothing; only the return value counts.
    return IsInRect(rect, context, kind, static_cast<CtvCollection<int>*>(nullptr));
}
