/*
 * Keeps a mesh node's cached drawing data in step with its half-edge mesh while the mesh is
 * edited, loaded or merged. Edits change the mesh first and then call GeometryChanged, which
 * raises the change flags and invalidates the drawers. Selecting or tagging a face leaves the
 * geometry flags alone and touches only the drawer that lists such faces. Merging moves the source
 * meshes into the target's space for the time of the copy and then restores them.
 */
#include "CsgMesh.h"

#include "CsgDrawContext.h"
#include "CsgTriangleFile.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvTopoMeshCreator.h"
#include "mesh/CtvVertex.h"

namespace {

// Overwrites the positions in place, so a caller that needs the old ones must save them first.
void MoveVertices(CtvTopoMesh& mesh, const CsgMatrix44& m)
{
    for (int i = 0; i < mesh.GetVertexCount(); ++i) {
        CtvVertex* v = mesh.GetVertex(i);
        v->position = m.TransformPoint(v->position);
    }
}

}  // namespace

CsgMesh::CsgMesh() { SetName("Mesh"); }

CsgMesh::CsgMesh(const CtvCollection<CsgMesh*>& sources)
{
    AddCopiesInSpace(sources, nullptr);
    contentReset = true;
}

CsgMesh::~CsgMesh() = default;

// The code matters only to the base class; here every code counts as a change of geometry.
void CsgMesh::Changed(int code)
{
    CsgGroup::Changed(code);
    smoothDrawer.Invalidate();
    edgeDrawer.Invalidate();
    pickDrawer.Invalidate();
    GeometryChanged();
}

CtvEntity* CsgMesh::Clone() const
{
    auto* copy = new CsgMesh;
    copy->CopyFrom(*this);
    return copy;
}

void CsgMesh::CopyFrom(const CsgMesh& other)
{
    CsgTransformed::CopyFrom(other);
    // Copying rebuilds the source's UV list, which changes no geometry of it.
    mesh.CopyFrom(const_cast<CtvTopoMesh&>(other.mesh));
    cacheAllowed = other.cacheAllowed;
    contentReset = other.contentReset;
    geometryChanged = other.geometryChanged;
}

void CsgMesh::Clear()
{
    mesh.DeleteRecords();
    mesh.RemoveAll();
    contentReset = true;
    // Comes after the mesh is emptied, so that the selected faces are collected again from a mesh
    // without records and the drawer keeps no deleted face.
    GeometryChanged();
}

void CsgMesh::SetCacheAllowed(bool on)
{
    cacheAllowed = on;
    // This also marks the geometry as changed, so even after allowing the cache CanUseCache
    // answers false until that flag is cleared.
    Changed(-1);
}

bool CsgMesh::CanUseCache(const CsgDrawContext* context) const
{
    // Changed geometry overrules both permissions. Without a context only the node's own setting
    // counts.
    return !geometryChanged && ((context && context->AllowsCachedArrays()) || cacheAllowed);
}

// Answers true once after any number of changes. It leaves geometryChanged alone, so taking the
// pending change does not make the cache usable.
bool CsgMesh::TakeChangePending()
{
    const bool pending = changePending;
    changePending = false;
    return pending;
}

void CsgMesh::GeometryChanged()
{
    geometryChanged = true;
    changePending = true;
    // Materials hold drawers of their own that are not invalidated here; the higher serial is what
    // shows them to be out of date.
    ++geometrySerial;
    defaultMaterialDrawer.Invalidate();
    taggedFacesDrawer.Invalidate();
    edgeDrawer.Invalidate();
    smoothDrawer.Invalidate();
    pickDrawer.Invalidate();
    // Reads the mesh's present faces, so GeometryChanged must run after an edit, not before it.
    RebuildSelectedFaces();
}

void CsgMesh::RebuildSelectedFaces()
{
    selectedFacesDrawer.Invalidate();
    CtvCollection<CtvFace*> selected;
    mesh.CollectSelectedFaces(selected);
    for (int i = 0; i < selected.GetCount(); ++i)
        selectedFacesDrawer.AddElement(selected.ElementAt(i));
}

bool CsgMesh::DeleteVertex(CtvVertex* v)
{
    ++mesh.currentMark;
    const bool deleted = mesh.DeleteVertex(v);
    // Reported even when the mesh refused the delete; the cost is a rebuild, not a stale drawer.
    GeometryChanged();
    return deleted;
}

bool CsgMesh::DeleteVertex(int index) { return DeleteVertex(mesh.GetVertex(index)); }

bool CsgMesh::DeleteEdge(CtvEdge* e)
{
    ++mesh.currentMark;
    const bool deleted = mesh.DeleteEdge(e);
    GeometryChanged();
    return deleted;
}

bool CsgMesh::DeleteEdge(int index) { return DeleteEdge(mesh.GetEdge(index)); }

bool CsgMesh::DeleteFace(CtvFace* f)
{
    ++mesh.currentMark;
    const bool deleted = mesh.DeleteFace(f);
    GeometryChanged();
    return deleted;
}

bool CsgMesh::DeleteFace(int index) { return DeleteFace(mesh.GetFace(index)); }

void CsgMesh::SetFaceSelected(int index, bool on)
{
    CtvFace* face = mesh.GetFace(index);
    // Leaving when the state already matches also keeps a selected face from being added to the
    // drawer a second time.
    if (!face || face->selected == on)
        return;
    mesh.SetFaceSelected(index, on);
    if (on)
        selectedFacesDrawer.AddElement(face);
    else
        RebuildSelectedFaces();
}

void CsgMesh::SetFaceTagged(int index, bool on)
{
    CtvFace* face = mesh.GetFace(index);
    if (!face)
        return;
    mesh.SetFaceTagged(index, on);
    if (on) {
        taggedFacesDrawer.AddElement(face);
        return;
    }
    // Untagging refills the drawer from the flags in the mesh, so the flag has to be changed
    // before this point.
    taggedFacesDrawer.Invalidate();
    const CtvCollection<CtvFace*> faces = mesh.faces;
    for (int i = 0; i < faces.GetCount(); ++i)
        if (faces.ElementAt(i)->tagged)
            taggedFacesDrawer.AddElement(faces.ElementAt(i));
}

bool CsgMesh::ToggleFaceSelected(int index)
{
    CtvFace* face = mesh.GetFace(index);
    // False means either that there is no such face or that the face is now unselected.
    if (!face)
        return false;
    const bool on = mesh.ToggleFaceSelected(index);
    if (on)
        selectedFacesDrawer.AddElement(face);
    else
        RebuildSelectedFaces();
    return on;
}

bool CsgMesh::HasSelectedVertices() const
{
    CtvCollection<CtvVertex*> found;
    mesh.CollectSelectedVertices(found);
    return found.GetCount() > 0;
}

bool CsgMesh::HasSelectedEdges() const
{
    CtvCollection<CtvEdge*> found;
    mesh.CollectSelectedEdges(found);
    return found.GetCount() > 0;
}

bool CsgMesh::HasSelectedFaces() const
{
    CtvCollection<CtvFace*> found;
    mesh.CollectSelectedFaces(found);
    return found.GetCount() > 0;
}

int CsgMesh::CollectFacesWithMaterial(int id, CtvCollection<CtvFace*>& out) const
{
    mesh.CollectFacesWithMaterial(id, out);
    // Counts the whole list, not just this call's finds: 3 faces already in out and 2 found give
    // 5.
    return out.GetCount();
}

void CsgMesh::ClearSelection()
{
    mesh.ClearSelection();
    RebuildSelectedFaces();
}

bool CsgMesh::LoadTriangleFile(const CtvString& path)
{
    CsgTriangleFile file;
    const bool read = file.Read(path);
    // Copied before the result is tested, so a refused file leaves its reason and a good one
    // replaces an older message.
    loadMessage = file.message;
    if (!read)
        return false;
    // One vertex object for each vertex in the file, shared by index: triangles (0, 1, 2) and (0,
    // 2, 3) use the same objects for 0 and 2 and so can meet along that edge.
    std::vector<CtvVertex*> made;
    made.reserve(file.vertices.size());
    for (const CtvVect3<double>& p : file.vertices)
        made.push_back(new CtvVertex(p.x, p.y, p.z));
    CtvTopoMeshCreator creator(&mesh);
    for (const CsgTriangleFile::Triangle& t : file.triangles) {
        CtvCollection<CtvVertex*> ring;
        for (int corner : t)
            ring.Append(made[size_t(corner)]);
        creator.MakeFace(ring);
    }
    // A vertex enters the mesh with its first edge; those that never got one belong to nobody.
    for (CtvVertex* v : made)
        if (!v->halfEdge && mesh.GetVertexIndex(v) < 0)
            delete v;
    GeometryChanged();
    return true;
}

bool CsgMesh::Merge(const CtvCollection<CsgMesh*>& sources)
{
    const bool added = AddCopiesInSpace(sources, this);
    GeometryChanged();
    return added;
}

// Moves each source into the target's space (the world when there is no target), copies the
// meshes in, and puts the sources' own positions back as they were: kept rather than carried back
// through the inverse, which would lose them under a flattening scale and blur them by rounding.
bool CsgMesh::AddCopiesInSpace(const CtvCollection<CsgMesh*>& sources, CsgMesh* target)
{
    // A vertex at x = 1 in a source translated by 5 stands at 6 in the world, and at 4 in a target
    // translated by 2.
    const CsgMatrix44 toTarget = target ? target->GetWorldInverse() : CsgMatrix44();
    std::vector<std::pair<CsgMesh*, std::vector<CtvVect3<double>>>> kept;
    CtvCollection<CtvTopoMesh*> meshes;
    for (int i = 0; i < sources.GetCount(); ++i) {
        CsgMesh* source = sources.ElementAt(i);
        if (!source)
            continue;
        // Its size, taken before the copy, bounds the restoring loop: a node of 8 vertices merged
        // into itself has 16 afterwards, and only the first 8 are put back.
        std::vector<CtvVect3<double>> positions;
        positions.reserve(size_t(source->mesh.GetVertexCount()));
        for (int k = 0; k < source->mesh.GetVertexCount(); ++k)
            positions.push_back(source->mesh.GetVertex(k)->position);
        // Row vectors: a point goes through the left matrix first.
        MoveVertices(source->mesh, source->GetWorldMatrix() * toTarget);
        kept.emplace_back(source, std::move(positions));
        meshes.Append(&source->mesh);
    }
    CtvTopoMeshCreator creator(&mesh);
    // Must run while the sources are still moved, since the copies take the positions they have
    // now.
    const bool added = creator.AddCopies(meshes);
    // Restored last to first, so that a node merged into itself ends with its own positions.
    // Copies appended to a source that is also the target already stand in its space.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        for (size_t k = 0; k < it->second.size(); ++k)
            it->first->mesh.GetVertex(int(k))->position = it->second[k];
    return added;
}
