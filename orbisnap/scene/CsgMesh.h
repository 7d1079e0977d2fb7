// The node that carries a polygon mesh: a group whose own content is a half-edge mesh in the node's
// local coordinates, with the drawers that turn it into vertex arrays and the flags that say when
// those must be rebuilt. Every change of the geometry goes through GeometryChanged, which
// invalidates the drawers; the selected-faces drawer follows the selection as it changes.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "CglFaceDrawer.h"
#include "CglLineDrawer.h"
#include "CglMaterialSubDrawer.h"
#include "CglSelectBuffer.h"
#include "CglSmoothDrawer.h"
#include "CglSubDrawer.h"
#include "CsgGroup.h"
#include "mesh/CtvTopoMesh.h"

class CsgMaterial;
class CtvString;
class CtvmlMaterialGroup;
class CtvmlMesh;

class CsgMesh : public CsgGroup {
public:
    CsgMesh();
    // Merge construction: the meshes of the sources copied in their world positions, so that the
    // new node, with the identity transform, shows them where they stood. The sources come back to
    // their own positions.
    explicit CsgMesh(const CtvCollection<CsgMesh*>& sources);
    ~CsgMesh() override;

    void Changed(int code) override;
    CtvEntity* Clone() const override;
    // The part of the mesh that belongs to the pass: filled faces in material passes, wire and
    // components in the selection pass. A null pass draws the plain faces.
    void DrawContents(CsgDrawContext* context, CsgMaterial* pass) override;
    // Kind 7 asks for the node as a whole; 0, 3 and 4 pick a face, 5 an edge, 6 a vertex. The
    // entity form only answers whether something lies in the rectangle: components have no entity.
    bool IsInRect(const CtvRect& rect, CsgDrawContext* context, int kind, CtvCollection<const CtvEntity*>* picked) override;
    // The indices of the components in the rectangle, appended to names in hit order.
    virtual bool IsInRect(const CtvRect& rect, CsgDrawContext* context, int kind, CtvCollection<int>* names);
    // index receives the nearest component's index, hit its world point: the point of the face
    // under the pixel, the point of the edge's line nearest the pick ray ((0, 0, 0) when they are
    // parallel), the vertex. Both are left alone when nothing is hit.
    bool Pick(const CtvPoint& pixel, CsgDrawContext* context, CtvVect3<double>* hit, int kind, int* index) override;
    bool HasComponentPicking() const override { return true; }

    // The transformed-node part, a deep copy of the mesh, and the cache and change flags.
    void CopyFrom(const CsgMesh& other);
    void Clear();
    CtvTopoMesh& GetTopoMesh() { return mesh; }
    const CtvCollection<int>& GetUsedMaterialIds() const { return usedMaterialIds; }

    void SetCacheAllowed(bool on);
    bool IsCacheAllowed() const { return cacheAllowed; }
    bool CanUseCache(const CsgDrawContext* context) const;
    bool TakeChangePending();
    void SetContentReset(bool on) { contentReset = on; }
    bool IsContentReset() const { return contentReset; }
    bool IsGeometryChanged() const { return geometryChanged; }
    void GeometryChanged();
    void RebuildSelectedFaces();

    int GetVertexCount() const { return mesh.GetVertexCount(); }
    int GetEdgeCount() const { return mesh.GetEdgeCount(); }
    int GetFaceCount() const { return mesh.GetFaceCount(); }
    CtvVertex* GetVertex(int index) { return mesh.GetVertex(index); }
    CtvEdge* GetEdge(int index) { return mesh.GetEdge(index); }
    CtvFace* GetFace(int index) { return mesh.GetFace(index); }
    int GetVertexIndex(const CtvVertex* v) const { return mesh.GetVertexIndex(v); }
    int GetEdgeIndex(const CtvEdge* e) const { return mesh.GetEdgeIndex(e); }
    int GetFaceIndex(const CtvFace* f) const { return mesh.GetFaceIndex(f); }

    // Each delete starts a fresh mark, so that records an earlier operation left marked are not
    // taken for ones this delete already visited; it answers what the mesh answered.
    bool DeleteVertex(CtvVertex* v);
    bool DeleteVertex(int index);
    bool DeleteEdge(CtvEdge* e);
    bool DeleteEdge(int index);
    bool DeleteFace(CtvFace* f);
    bool DeleteFace(int index);

    // Selection and tags of single records; an index of -1 or outside the list changes nothing.
    // The face forms keep the selected- and tagged-faces drawers in step.
    void SetFaceSelected(int index, bool on);
    void SetFaceTagged(int index, bool on);
    bool ToggleFaceSelected(int index);
    void SetEdgeSelected(int index, bool on) { mesh.SetEdgeSelected(index, on); }
    void SetEdgeTagged(int index, bool on) { mesh.SetEdgeTagged(index, on); }
    bool ToggleEdgeSelected(int index) { return mesh.ToggleEdgeSelected(index); }
    void SetVertexSelected(int index, bool on) { mesh.SetVertexSelected(index, on); }
    void SetVertexTagged(int index, bool on) { mesh.SetVertexTagged(index, on); }
    bool ToggleVertexSelected(int index) { return mesh.ToggleVertexSelected(index); }
    void ClearSelection();
    void ResetMarks() { mesh.ResetMarks(); }

    // Collections of the mesh, appended to out in list order.
    void CollectSelectedVertices(CtvCollection<CtvVertex*>& out) const { mesh.CollectSelectedVertices(out); }
    void CollectSelectedEdges(CtvCollection<CtvEdge*>& out) const { mesh.CollectSelectedEdges(out); }
    void CollectSelectedFaces(CtvCollection<CtvFace*>& out) const { mesh.CollectSelectedFaces(out); }
    bool HasSelectedVertices() const;
    bool HasSelectedEdges() const;
    bool HasSelectedFaces() const;
    void CollectSelectedVertexIndices(CtvCollection<int>& out) const { mesh.CollectSelectedVertexIndices(out); }
    void CollectVertexIndicesOfSelectedFaces(CtvCollection<int>& out) { mesh.CollectVertexIndicesOfSelectedFaces(out); }
    void CollectVertexIndicesOfSelectedEdges(CtvCollection<int>& out) { mesh.CollectVertexIndicesOfSelectedEdges(out); }
    void CollectVerticesOfFaces(const CtvCollection<CtvFace*>& faces, CtvCollection<CtvVertex*>& out)
    {
        mesh.CollectVerticesOfFaces(faces, out);
    }
    void CollectEdgesOfFaces(const CtvCollection<CtvFace*>& faces, CtvCollection<CtvEdge*>& out)
    {
        mesh.CollectEdgesOfFaces(faces, out);
    }
    void CollectVerticesOfEdges(const CtvCollection<CtvEdge*>& edges, CtvCollection<CtvVertex*>& out)
    {
        mesh.CollectVerticesOfEdges(edges, out);
    }
    void CollectVerticesOfSelectedFaces(CtvCollection<CtvVertex*>& out) { mesh.CollectVerticesOfSelectedFaces(out); }
    void CollectVerticesOfSelectedEdges(CtvCollection<CtvVertex*>& out) { mesh.CollectVerticesOfSelectedEdges(out); }
    // The number of faces in out afterwards.
    int CollectFacesWithMaterial(int id, CtvCollection<CtvFace*>& out) const;
    void CollectSmoothRegion(CtvFace* seed, double tolerance, CtvCollection<CtvFace*>& out)
    {
        mesh.CollectSmoothRegion(seed, tolerance, out);
    }
    void CollectRegionByArea(CtvFace* seed, int percentage, double coneDegrees, CtvCollection<CtvFace*>& out)
    {
        mesh.CollectRegionByArea(seed, percentage, coneDegrees, out);
    }

    // Replaces nothing: the file's triangles are added as faces. A file that cannot be opened or
    // that the reader refuses leaves the mesh as it was and answers false; the reason is in
    // GetLoadMessage.
    bool LoadTriangleFile(const CtvString& path);
    const std::string& GetLoadMessage() const { return loadMessage; }
    // Exchange with a project file's mesh element. Reading adds the element's faces to the mesh,
    // each MG's material number raised by materialBase; faces, sharp-edge pairs and group entries
    // whose numbers point outside the lists are skipped, each with a warning in GetLoadMessage.
    // False only for a null element. Writing appends V, TC, F, N (with writeNormals) and MG (with
    // writeGroups; faces without material go to defaultMaterial when it is above 0); false for a
    // null element or one that refuses a child.
    bool ReadFromElement(CtvmlMesh* element, int materialBase);
    bool WriteToElement(CtvmlMesh* element, int defaultMaterial, bool writeNormals, bool writeGroups);
    // The bits of the project writer's options that ask for normals and for material groups.
    static constexpr int kWriteNormalsOption = 0x20;
    static constexpr int kWriteMaterialGroupsOption = 0x10;
    // Scales the normal to unit length (a zero normal stays zero) and rounds each component to
    // three decimals, then answers the 1-based position of that normal in the list, appending it
    // when its key (the components as a text stream writes them, joined by "_") is new.
    static int AddNormalToList(std::unordered_map<std::string, int>& keys, CtvVect3<double>& normal,
        CtvCollection<CtvVect3<double>>& list);
    // Appends the 1-based face number to the group of the material, made in the element when the
    // material has none yet; lastGroup short-cuts the lookup for runs of one material. False when
    // the element refuses the group.
    static bool AddFaceToMaterialGroup(CtvmlMesh& element, int face, int material,
        std::unordered_map<int, CtvmlMaterialGroup*>& groups, CtvmlMaterialGroup*& lastGroup);

    // Adds copies of the meshes of the sources, placed where they stand in the world, into this
    // node's space. The sources come back to their own positions.
    bool Merge(const CtvCollection<CsgMesh*>& sources);

    // Building and editing: each operation runs one creator or editor call over the mesh, reports
    // the change whatever the outcome, and answers what the call answered (an editor result code,
    // a bool or the new record).
    CtvFace* AddFace(const CtvCollection<CtvVertex*>& vertices);
    bool AddMirroredCopy(CsgMesh& other, const CtvVect3<double>& point, const CtvVect3<double>& normal);
    // Along the face's unit normal; a face without one (degenerate, or null) is refused with
    // kInvalidArguments and nothing changes.
    int ExtrudeFace(CtvFace* face, double distance);
    // As one region along the averaged normals; faces that are not one connected set are each
    // extruded alone, and then the first code that was not kDone is answered.
    int ExtrudeFaces(const CtvCollection<CtvFace*>& faces, double distance);
    void UpdateSharpEdges(double angle);
    int ReverseMesh();
    int Subdivide(bool selectedOnly);
    int SplitEdge(CtvEdge* edge, float t);
    int ConnectVertices(CtvVertex* a, CtvVertex* b);
    int ConnectVerticesVia(CtvVertex* a, CtvVertex* b, const CtvCollection<CtvVect3<double>>& points);
    bool SplitFace(CtvFace* face, CtvVertex* a, CtvVertex* b);
    bool SplitFaceAlongPath(CtvFace* face, CtvVertex* a, CtvVertex* b, const CtvCollection<CtvVect3<double>>& path);
    int MergeFaceSet(const CtvCollection<CtvFace*>& faces);
    int StraightenEdgeChain(const CtvCollection<CtvEdge*>& edges);
    int ChamferEdges(const CtvCollection<CtvEdge*>& edges, double fraction, int levels);
    int ChamferVertices(const CtvCollection<CtvVertex*>& vertices, double fraction);
    int ExtrudeFacesAlongPath(const CtvCollection<CtvFace*>& faces, const CtvCollection<CtvVect3<double>>& path);
    int WeldVerticesAtMidpoint(CtvVertex* a, CtvVertex* b);
    int ImprintOutline(const CtvCollection<CtvFace*>& faces, const CtvCollection<CtvVect3<double>>& outline);

    // Cuts the face into triangles that keep its material ids, its selection and, where every
    // corner has them, its texture coordinates. False, with the face kept, when it cannot be cut.
    bool TriangulateFace(CtvFace* face);

    // Queries.
    // The face normal as a direction of the node's space that, carried through the world matrix,
    // points along the face's normal in the world: unit length, zero when there is none. False
    // for a null face.
    bool GetCorrectedFaceNormal(const CtvFace* face, CtvVect3<double>& out) const;
    // The mesh's normal of the selected faces, corrected for the scale as above.
    void GetSelectedFacesNormal(CtvVect3<double>& out) const;
    void GetSelectedEdgesNormal(CtvVect3<double>& out) const { out = mesh.GetSelectedEdgesNormal(); }
    void GetSelectedVerticesNormal(CtvVect3<double>& out) const { out = mesh.GetSelectedVerticesNormal(); }
    // The box of the vertices in the node's space (zero without vertices), merged with the
    // children's when they are included.
    CsgBox& GetBoundingBox(CsgBox& out, bool includeChildren) override;
    // A box of the node's bounding box (children included) made in target, whose every vertex
    // then moves by the box centre.
    virtual void BuildProxyMesh(CtvTopoMesh& target);
    double GetSurfaceArea() const;
    // The distinct material ids of the faces in face order; a face without any counts as id 0.
    void CollectUsedMaterialIds();
    bool HasUsedMaterialId(int id) const { return usedMaterialIds.Find(id) >= 0; }
    // The faces of the set with a neighbour outside it, in set order.
    void CollectSetBorderFaces(const CtvCollection<CtvFace*>& faces, CtvCollection<CtvFace*>& out);
    // The faces outside the set that share an edge with it, each once.
    void CollectSetNeighbourFaces(const CtvCollection<CtvFace*>& faces, CtvCollection<CtvFace*>& out);

    // Drawing. Filled faces and the wire come from the drawers' arrays, rebuilt when the geometry
    // changed or the cache may not be used; a prepared drawer that draws nothing is rebuilt once.
    // plain: the smooth drawer without material colours; otherwise the material's own drawer.
    void DrawFaces(CsgDrawContext* context, CsgMaterial* material, bool plain, bool retry = false);
    void DrawWire(CsgDrawContext* context);
    // Edges, vertices, selected and tagged ones in immediate mode. With frontOnly only the
    // records MarkFrontFacing marked count; styled edges show borders wide and soft edges dashed.
    void DrawEdges(CsgDrawContext* context, bool frontOnly, CsgMaterial* material, bool styled);
    void DrawEdgesWithSelected(int value, bool frontOnly, bool styled);
    void DrawEdgesWithTagged(int value, bool frontOnly, bool styled);
    void DrawVerticesWithSelected(int value, bool frontOnly);
    void DrawVerticesWithTagged(int value, bool frontOnly);
    void DrawAllVertices(bool frontOnly);
    void DrawFaceNormals(CsgDrawContext* context);
    void DrawFlat(CsgDrawContext* context);
    // Marks the faces that face the viewing camera, with their edges and vertices, as kFrontMark;
    // RestoreMarks gives every one of them the mesh's current mark again.
    void MarkFrontFacing(CsgDrawContext* context);
    void RestoreMarks(CsgDrawContext* context);
    // Emit the selection names of faces, edges or vertices (their list indices).
    void PickFaces(CsgDrawContext* context, bool frontOnly);
    void PickEdges(CsgDrawContext* context, bool frontOnly);
    void PickVertices(CsgDrawContext* context, bool frontOnly);
    // The point where the line p + s·u meets the plane n·x + d = 0; false, with out untouched,
    // when the line is parallel to the plane.
    static bool IntersectLinePlane(const CtvVect3<double>& n, double d, const CtvVect3<double>& p,
        const CtvVect3<double>& u, CtvVect3<double>& out);
    // How many times a face or line drawer was built from the mesh since construction.
    int GetDrawerBuildCount() const { return drawerBuilds; }

    // The mark of front-facing records for the time of one drawing or pick.
    static constexpr int kFrontMark = -3;

    // The drawers, for drawing and for what tests inspect.
    const CglFaceDrawer& GetSelectedFacesDrawer() const { return selectedFacesDrawer; }
    const CglFaceDrawer& GetTaggedFacesDrawer() const { return taggedFacesDrawer; }
    const CglFaceDrawer& GetSmoothDrawer() const { return smoothDrawer; }

protected:
    // Picking in GL's selection mode through the viewing camera narrowed to the pixel (pick
    // radius) or the rectangle, with the node's world matrix on the stack. False, with nothing
    // begun, without a viewing camera. EndSelection answers the hit count.
    bool BeginSelection(CsgDrawContext* context, const CtvPoint* pixel, const CtvRect* rect);
    int EndSelection();
    // The pick ray through a viewport pixel in world coordinates: near-plane point and unit direction.
    static void PickRay(CsgDrawContext* context, const CtvPoint& pixel, CtvVect3<double>& origin,
        CtvVect3<double>& direction);
    // Whether the selection pass draws this node as selected: it or an ancestor is.
    bool IsSelectedInTree() const;

private:
    // Emits the names of the components of that kind inside the selection begun, with marks of
    // the front-facing records for that time when asked, and answers the hit count.
    int SelectComponents(CsgDrawContext* context, int kind, bool frontOnly, bool mark);
    bool FaceHitPoint(CsgDrawContext* context, const CtvPoint& pixel, CtvFace* face, CtvVect3<double>& hit);
    bool IsMaterialDrawerCurrent(CsgMaterial* material) const;
    void BuildMaterialDrawer(CsgMaterial* material);
    bool AddCopiesInSpace(const CtvCollection<CsgMesh*>& sources, CsgMesh* target);

    CtvTopoMesh mesh;
    bool cacheAllowed = false;
    bool geometryChanged = true;
    bool changePending = false;
    bool contentReset = true;
    CtvCollection<int> usedMaterialIds;
    CglSmoothDrawer smoothDrawer;
    CglSmoothDrawer defaultMaterialDrawer;
    CglFaceDrawer selectedFacesDrawer;
    CglFaceDrawer taggedFacesDrawer;
    CglLineDrawer edgeDrawer;
    CglSelectBuffer pickDrawer;
    CglMaterialSubDrawer materialSubDrawer;
    CglDefaultSubDrawer defaultSubDrawer;
    std::string loadMessage;
    int drawerBuilds = 0;
    // Counts geometry changes, so that a material's drawer built before the last one is not taken
    // for current; the serial each material's drawer was built at (materials are not owned).
    unsigned geometrySerial = 0;
    std::map<const CsgMaterial*, unsigned> materialBuildSerials;
};
