// The mesh node's drawing: filled faces and the wire from the drawers' arrays, components (edges,
// vertices, selected and tagged ones) in immediate mode, and the front-facing marks that limit
// both to what the camera sees.
#include <GL/gl.h>

#include <cmath>

#include "CglFlatDrawer.h"
#include "CsgCamera.h"
#include "CsgDrawContext.h"
#include "CsgMaterial.h"
#include "CsgMesh.h"
#include "mesh/CtvEdge.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvHalfEdge.h"
#include "mesh/CtvVertex.h"

namespace {

// Stipple of the soft (neither border nor sharp) edges when edges are styled.
constexpr GLushort kSoftEdgeStipple = 0x0F0F;
// Selected faces are see-through over shaded faces, nearly opaque over the wire.
constexpr GLubyte kSelectedFaceAlphaShaded = 100;
constexpr GLubyte kSelectedFaceAlphaWire = 200;
// Length of a drawn face normal, in the node's units.
constexpr double kFaceNormalLength = 0.2;

// DrawContents compares these with the int from GetComponentMode. Its switch also has a case for
// kComponentPivots, which is declared elsewhere, so the values used as cases there must stay
// distinct from it.
enum ComponentMode { kModeVertices = 1, kModeEdges = 2, kModeFaces = 3, kModeObjects = 4 };

void MeshDrawingColour(CsgDrawContext::Colour c)
{
    glColor3ub(c.red, c.green, c.blue);
}

// Tagged components are drawn in half the selection colour.
CsgDrawContext::Colour MeshDrawingHalf(CsgDrawContext::Colour c)
{
    return CsgDrawContext::Colour{uint8_t(c.blue * 0.5), uint8_t(c.green * 0.5), uint8_t(c.red * 0.5)};
}

void MeshDrawingColourWithAlpha(CsgDrawContext::Colour c, GLubyte alpha)
{
    glColor4ub(c.red, c.green, c.blue, alpha);
}

// Any mode other than 0 counts as shaded. DrawContents reads this once and uses it to decide
// between filled faces and wire in each pass.
bool MeshDrawingIsShaded(const CsgDrawContext* context)
{
    return context->GetShadingMode() != 0;
}

// Must run between glBegin(GL_LINES) and glEnd. An edge lacking either end emits nothing at all,
// because a single vertex would shift the pairing of every later line in the batch.
void MeshDrawingLine(const CtvEdge* edge)
{
    CtvVertex* a = nullptr;
    CtvVertex* b = nullptr;
    edge->GetVertices(a, b);
    if (!a || !b)
        return;
    glVertex3d(a->position.x, a->position.y, a->position.z);
    glVertex3d(b->position.x, b->position.y, b->position.z);
}

// The edges that pass the filter, one batch, or one batch per edge wrapped in its style.
template <class Filter>
void MeshDrawingEdges(CtvCollection<CtvEdge*>& edges, bool frontOnly, bool styled, Filter take)
{
    // Without styles no GL state changes between edges, so they can share one glBegin. Styled
    // edges cannot: stipple and line width may not be changed between glBegin and glEnd, hence a
    // batch for each edge below.
    if (!styled) {
        glBegin(GL_LINES);
        for (int i = 0; i < edges.GetCount(); ++i) {
            const CtvEdge* e = edges.ElementAt(i);
            if ((!frontOnly || e->mark == CsgMesh::kFrontMark) && take(e))
                MeshDrawingLine(e);
        }
        glEnd();
        return;
    }
    for (int i = 0; i < edges.GetCount(); ++i) {
        const CtvEdge* e = edges.ElementAt(i);
        if ((frontOnly && e->mark != CsgMesh::kFrontMark) || !take(e))
            continue;
        // There are three styles: a border edge is drawn at double width, a soft edge stippled,
        // and a sharp inner edge plain. Border is tested first, so a sharp border edge is still
        // drawn wide.
        const bool border = e->IsBorder();
        const bool soft = !border && !e->sharp;
        GLfloat width = 0;
        if (soft) {
            glEnable(GL_LINE_STIPPLE);
        } else if (border) {
            // The current width is read back because the callers set different ones. With a width
            // of 1.5 the border edge is drawn at 3 and the next edge finds 1.5 again.
            glGetFloatv(GL_LINE_WIDTH, &width);
            glLineWidth(2 * width);
        }
        glBegin(GL_LINES);
        MeshDrawingLine(e);
        glEnd();
        if (soft)
            glDisable(GL_LINE_STIPPLE);
        else if (border)
            glLineWidth(width);
    }
}

template <class Filter>
void MeshDrawingVertices(CtvCollection<CtvVertex*>& vertices, bool frontOnly, Filter take)
{
    glBegin(GL_POINTS);
    for (int i = 0; i < vertices.GetCount(); ++i) {
        const CtvVertex* v = vertices.ElementAt(i);
        if ((!frontOnly || v->mark == CsgMesh::kFrontMark) && take(v))
            glVertex3d(v->position.x, v->position.y, v->position.z);
    }
    glEnd();
}

// Gives the face, its edges and its vertices one mark.
void MeshDrawingMarkFace(CtvFace* face, int mark)
{
    face->mark = mark;
    CtvHalfEdge* start = face->halfEdge;
    CtvHalfEdge* h = start;
    if (!h)
        return;
    do {
        if (h->edge)
            h->edge->mark = mark;
        if (h->vertex)
            h->vertex->mark = mark;
        h = h->next;
    } while (h && h != start);
}

}  // namespace

// Selecting any ancestor counts as selecting this node, so the walk starts at the node itself and
// climbs until a selected one is found or the parents run out.
bool CsgMesh::IsSelectedInTree() const
{
    for (const CsgTransformed* node = this; node; node = node->GetParent())
        if (node->IsSelected())
            return true;
    return false;
}

// Draws one pass, chosen by the dynamic type of the material: none gives plain faces, a selection
// material gives wire and components, a wireframe material gives plain faces under conditions, and
// any other gives material faces when shaded. The casts are tried in that order, so a new special
// material needs its branch before the last one.
void CsgMesh::DrawContents(CsgDrawContext* context, CsgMaterial* pass)
{
    if (!context)
        return;
    // GL_POLYGON_BIT covers the culling switch and the polygon offset with its enable, which are
    // the states changed up to the pass selection. The matching pop is at the end of the method,
    // so a return added in between would leave the attribute stack unbalanced.
    glPushAttrib(GL_POLYGON_BIT);
    if (context->IsFrontOnly())
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);

    // Filled faces step back from the lines drawn over them, by more the farther they are.
    if (CsgCamera* camera = context->GetCamera()) {
        const CtvVect3<double> eye = camera->TransformPoint(CtvVect3<double>(0, 0, 0), kWorld);
        const CtvVect3<double> pivot = TransformPoint(GetTransformValues().GetRotatePivot(), kWorld);
        const CtvVect3<double> between = pivot - eye;
        // The distance runs from the camera's origin to the node's rotate pivot, both in world
        // space. A difference of (3, 0, 4) passes 5 to the context. One factor serves the whole
        // mesh, however deep it is.
        const double f = context->GetPolygonOffsetFactor(std::sqrt(between.Dot(between)));
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(GLfloat(f), GLfloat(f));
    }

    const bool shaded = MeshDrawingIsShaded(context);
    const bool styled = context->UsesEdgeStyles();
    if (!pass) {
        DrawFaces(context, nullptr, true);
    } else if (dynamic_cast<CsgSelectionMaterial*>(pass)) {
        // Saves the depth test switch, so that enabling it here does not outlast this pass.
        glPushAttrib(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        if (styled)
            glLineStipple(1, kSoftEdgeStipple);
        const bool selected = IsSelectedInTree();
        const int mode = context->GetComponentMode();
        const CsgDrawContext::Colour selection = CsgDrawContext::GetSelectionColour();
        // The styled wire ignores front marks, since its first use comes before MarkFrontFacing
        // has set them. The plain wire comes from the edge drawer's arrays, which know nothing of
        // marks.
        auto drawWire = [&] {
            if (styled)
                DrawEdges(context, false, pass, true);
            else
                DrawWire(context);
        };
        if (!shaded) {
            MeshDrawingColour(selected && mode == kModeObjects ? selection : CsgDrawContext::GetWireColour());
            drawWire();
        }
        if (context->ShowsComponents()) {
            const bool front = context->IsFrontOnly();
            // Marks must be set before any component is drawn with front true and taken back by
            // RestoreMarks after the switch. Without a camera nothing is marked here, so the
            // filters pass only what already carried the front mark.
            if (front)
                MarkFrontFacing(context);
            if (selected && shaded)
                drawWire();
            switch (mode) {
            case kModeVertices:
                // The ordinary vertices appear only on a selected node. Selected and tagged
                // vertices are drawn below whether or not the node itself is selected.
                if (selected) {
                    glPointSize(CsgDrawContext::GetPointSize());
                    MeshDrawingColour(CsgDrawContext::GetVertexColour());
                    DrawVerticesWithSelected(0, front);
                }
                glPointSize(CsgDrawContext::GetLargePointSize());
                MeshDrawingColour(selection);
                DrawVerticesWithSelected(1, front);
                MeshDrawingColour(MeshDrawingHalf(selection));
                DrawVerticesWithTagged(1, front);
                break;
            case kModeEdges:
                // The wire of a selected shaded node was drawn just above the switch, and that of
                // an unshaded node before that. This covers the remaining case, so the wire is
                // drawn once in each.
                if (!selected && shaded) {
                    MeshDrawingColour(CsgDrawContext::GetWireColour());
                    DrawWire(context);
                }
                MeshDrawingColour(selection);
                // DrawEdgesWithSelected and DrawEdgesWithTagged use whatever width is current, so
                // it is set here, after DrawWire. A component width of 2 gives 3, and a styled
                // border edge then gets 6.
                glLineWidth(CsgDrawContext::GetComponentLineWidth() * 1.5f);
                DrawEdgesWithSelected(1, front, styled);
                glPointSize(2 * CsgDrawContext::GetPointSize());
                DrawVerticesWithSelected(1, front);
                MeshDrawingColour(MeshDrawingHalf(selection));
                DrawEdgesWithTagged(1, front, styled);
                break;
            case kModeFaces: {
                glLineWidth(CsgDrawContext::GetComponentLineWidth());
                const GLubyte alpha = shaded ? kSelectedFaceAlphaShaded : kSelectedFaceAlphaWire;
                MeshDrawingColourWithAlpha(selection, alpha);
                selectedFacesDrawer.Draw();
                DrawEdgesWithSelected(1, front, styled);
                MeshDrawingColourWithAlpha(MeshDrawingHalf(selection), alpha);
                taggedFacesDrawer.Draw();
                DrawEdgesWithTagged(1, front, styled);
                break;
            }
            case kComponentPivots:
                CsgTransformed::DrawContents(context, pass);
                if (IsHighlighted()) {
                    glLineWidth(CsgDrawContext::GetLineWidth());
                    DrawEdges(context, front, pass, styled);
                }
                break;
            default:
                break;
            }
            if (front)
                RestoreMarks(context);
        }
        glPopAttrib();
    } else if (dynamic_cast<CsgWireframeMaterial*>(pass)) {
        // A shaded view fills the faces plainly. An unshaded one does so only when limited to
        // front faces; otherwise this pass draws nothing.
        if (shaded)
            DrawFaces(context, pass, true);
        else if (context->IsFrontOnly())
            DrawFaces(context, nullptr, true);
    } else if (shaded) {
        DrawFaces(context, pass, false);
    }
    glPopAttrib();
}

// The arrays are current only if they are valid, the material's faces are unchanged and they were
// built at the present geometry serial. Built at serial 7 with the geometry now at 8, they are
// stale; a material never built here has no entry and is stale too. The material must not be null.
bool CsgMesh::IsMaterialDrawerCurrent(CsgMaterial* material) const
{
    if (!material->GetDrawer().IsValid() || material->IsFacesChanged())
        return false;
    const auto built = materialBuildSerials.find(material);
    return built != materialBuildSerials.end() && built->second == geometrySerial;
}

void CsgMesh::BuildMaterialDrawer(CsgMaterial* material)
{
    CglSmoothDrawer& drawer = material->GetDrawer();
    drawer.Invalidate();
    // One sub-drawer serves all the materials, so it has to be pointed at this one before Build
    // uses it.
    materialSubDrawer.SetMaterial(material);
    ++drawerBuilds;
    if (drawer.Build(&mesh, &materialSubDrawer))
        drawer.Draw();
    material->SetFacesChanged(false);
    // The serial is recorded even when Build returns false; IsMaterialDrawerCurrent therefore
    // checks the drawer's validity as well.
    materialBuildSerials[material] = geometrySerial;
}

// Draws from kept arrays where they can be used and otherwise rebuilds them first. Plain faces use
// smoothDrawer, the default material has its own drawer in the node, and other materials carry
// theirs. Past the first test a null material occurs only with plain set, which is why the
// material may be dereferenced in the other branches.
void CsgMesh::DrawFaces(CsgDrawContext* context, CsgMaterial* material, bool plain, bool retry)
{
    if (!plain && !material) {
        geometryChanged = false;
        return;
    }
    const bool isDefault = dynamic_cast<CsgDefaultMaterial*>(material) != nullptr;
    const bool cached = CanUseCache(context);
    if (smoothDrawer.IsValid() && cached && !isDefault && (plain || IsMaterialDrawerCurrent(material))) {
        if (plain) {
            // A failed draw drops the arrays and calls the method once more, which then rebuilds
            // them. The retry flag stops a second failure from recursing without end.
            if (!smoothDrawer.Draw()) {
                smoothDrawer.Invalidate();
                edgeDrawer.Invalidate();
                if (!retry)
                    DrawFaces(context, material, plain, true);
            }
        } else if (!material->GetDrawer().Draw()) {
            material->GetDrawer().Invalidate();
            if (!retry)
                DrawFaces(context, material, plain, true);
        }
    } else if (defaultMaterialDrawer.IsValid() && cached && isDefault) {
        defaultMaterialDrawer.Draw();
    } else if (plain) {
        // Smooth and edge arrays are dropped and rebuilt as a pair, here and in DrawWire, so a
        // wire drawn after the faces can use arrays of the same geometry. The build counter
        // therefore rises by 2.
        smoothDrawer.Invalidate();
        edgeDrawer.Invalidate();
        drawerBuilds += 2;
        smoothDrawer.Build(&mesh, nullptr);
        edgeDrawer.Build(&mesh, nullptr);
        smoothDrawer.Draw();
    } else if (isDefault) {
        defaultMaterialDrawer.Invalidate();
        ++drawerBuilds;
        if (defaultMaterialDrawer.Build(&mesh, &defaultSubDrawer))
            defaultMaterialDrawer.Draw();
        material->SetFacesChanged(false);
    } else if (!IsMaterialDrawerCurrent(material)) {
        // Rebuilt also when the geometry changed since this material's faces were taken, or when
        // its arrays were dropped: drawing them again would show faces that are gone.
        BuildMaterialDrawer(material);
    } else {
        material->GetDrawer().Draw();
    }
    geometryChanged = false;
}

void CsgMesh::DrawWire(CsgDrawContext* context)
{
    if (edgeDrawer.IsValid() && CanUseCache(context)) {
        if (!edgeDrawer.Draw()) {
            edgeDrawer.Invalidate();
            smoothDrawer.Invalidate();
            // This recursion ends because the edge arrays have just been invalidated, so the
            // second call takes the rebuilding branch, which does not call back.
            DrawWire(context);
        }
    } else {
        edgeDrawer.Invalidate();
        smoothDrawer.Invalidate();
        drawerBuilds += 2;
        edgeDrawer.Build(&mesh, nullptr);
        smoothDrawer.Build(&mesh, nullptr);
        edgeDrawer.Draw();
    }
    geometryChanged = false;
}

void CsgMesh::DrawEdges(CsgDrawContext*, bool frontOnly, CsgMaterial*, bool styled)
{
    glLineWidth(CsgDrawContext::GetLineWidth());
    MeshDrawingEdges(mesh.edges, frontOnly, styled, [](const CtvEdge*) { return true; });
}

// The flag is compared as an int: 1 takes the selected edges and 0 the others. The tagged and
// vertex variants work alike.
void CsgMesh::DrawEdgesWithSelected(int value, bool frontOnly, bool styled)
{
    MeshDrawingEdges(mesh.edges, frontOnly, styled, [value](const CtvEdge* e) { return int(e->selected) == value; });
}

void CsgMesh::DrawEdgesWithTagged(int value, bool frontOnly, bool styled)
{
    MeshDrawingEdges(mesh.edges, frontOnly, styled, [value](const CtvEdge* e) { return int(e->tagged) == value; });
}

void CsgMesh::DrawVerticesWithSelected(int value, bool frontOnly)
{
    MeshDrawingVertices(mesh.vertices, frontOnly, [value](const CtvVertex* v) { return int(v->selected) == value; });
}

void CsgMesh::DrawVerticesWithTagged(int value, bool frontOnly)
{
    MeshDrawingVertices(mesh.vertices, frontOnly, [value](const CtvVertex* v) { return int(v->tagged) == value; });
}

void CsgMesh::DrawAllVertices(bool frontOnly)
{
    MeshDrawingVertices(mesh.vertices, frontOnly, [](const CtvVertex*) { return true; });
}

void CsgMesh::DrawFaceNormals(CsgDrawContext* context)
{
    const bool front = context && context->IsFrontOnly();
    if (front)
        MarkFrontFacing(context);
    // The lighting switch is read and changed before glBegin, as neither is allowed inside a
    // batch, and it is put back only if it was on.
    const GLboolean lighting = glIsEnabled(GL_LIGHTING);
    if (lighting)
        glDisable(GL_LIGHTING);
    glBegin(GL_LINES);
    for (int i = 0; i < mesh.GetFaceCount(); ++i) {
        const CtvFace* f = mesh.faces.ElementAt(i);
        if (front && f->mark != kFrontMark)
            continue;
        CtvVect3<double> n;
        GetCorrectedFaceNormal(f, n);
        const CtvVect3<double> c = f->GetCenter();
        // With a unit normal the line is 0.2 long: centre (1, 0, 0) and normal (0, 0, 1) give a
        // tip at (1, 0, 0.2). The second loop puts a point on the same centres, in a batch of its
        // own because the primitive differs.
        const CtvVect3<double> tip = c + n * kFaceNormalLength;
        glVertex3d(c.x, c.y, c.z);
        glVertex3d(tip.x, tip.y, tip.z);
    }
    glEnd();
    glBegin(GL_POINTS);
    for (int i = 0; i < mesh.GetFaceCount(); ++i) {
        const CtvFace* f = mesh.faces.ElementAt(i);
        if (front && f->mark != kFrontMark)
            continue;
        const CtvVect3<double> c = f->GetCenter();
        glVertex3d(c.x, c.y, c.z);
    }
    glEnd();
    if (lighting)
        glEnable(GL_LIGHTING);
    if (front)
        RestoreMarks(context);
}

void CsgMesh::DrawFlat(CsgDrawContext*)
{
    // The drawer is local, so its arrays are built on every call and neither use nor disturb the
    // node's kept ones.
    CglFlatDrawer flat;
    flat.Invalidate();
    flat.Build(&mesh, nullptr);
    flat.Draw();
}

void CsgMesh::MarkFrontFacing(CsgDrawContext* context)
{
    CsgCamera* camera = context ? context->GetCamera() : nullptr;
    if (!camera)
        return;
    // The eye in the node's own space, through every transform above the node as well.
    const CtvVect3<double> eyeWorld = camera->TransformPoint(CtvVect3<double>(0, 0, 0), kWorld);
    const CtvVect3<double> eye = TransformPoint(eyeWorld, kWorldInverse);
    for (int i = 0; i < mesh.GetFaceCount(); ++i) {
        CtvFace* f = mesh.faces.ElementAt(i);
        // A face is in front when the vector from the eye to its centre does not run along its
        // normal. For an eye at (0, 0, 5), a centre at the origin and a normal of (0, 0, 1) the
        // product is -5, so it is marked. Edge-on faces, at 0, count as front. Back faces are left
        // untouched, so an edge shared by a front and a back face keeps the front mark.
        if ((f->GetCenter() - eye).Dot(f->ComputeNormal()) <= 0)
            MeshDrawingMarkFace(f, kFrontMark);
    }
}

void CsgMesh::RestoreMarks(CsgDrawContext*)
{
    for (int i = 0; i < mesh.GetFaceCount(); ++i) {
        CtvFace* f = mesh.faces.ElementAt(i);
        // Looking at faces is enough, since MarkFrontFacing marks edges and vertices only through
        // a face it marks too. They get the mesh's current mark, not the value each held before.
        if (f->mark == kFrontMark)
            MeshDrawingMarkFace(f, mesh.currentMark);
    }
}
