// The editing toolkit of a mesh: made over one mesh for the length of one edit, it changes the
// mesh in place and answers with a result code, a record or a flag.
#pragma once

#include "core/CtvCollection.h"
#include "numeric/CtvVect3.h"

class CtvEdge;
class CtvFace;
class CtvTopoMesh;
class CtvVertex;

// Marks: a record counts as marked when its mark is the mesh's currentMark + 1 and as clear when it
// is currentMark. An operation that marks records clears them again before it returns.
//
// A refusal leaves the mesh as it was. An editor over no mesh answers kNoMesh, false or null.
class CtvTopoMeshEditor {
public:
    // The result codes of every editor operation.
    enum Result : int {
        kDone = 0,
        kNoMesh = 1,  // or a required mesh argument is missing
        kDirectionInFacePlane = 2,  // the extrusion direction lies in the plane of a face
        kFacesNotFacing = 3,  // the dot product of the two unit normals is 0 or more
        kBadArrangement = 4,  // edges or faces not arranged as the operation needs
        kSameVertex = 5,  // the same vertex was given twice
        kOnCommonFace = 6,  // the two records lie on a common face
        kAlreadyJoined = 7,  // an edge joins the vertices, or the faces share an edge
        kOutlineRepeatsVertex = 8,  // the outline of the face set passes through a vertex twice
        kCornerCountsDiffer = 9,  // the two faces have different numbers of corners
        kNotBorderEdge = 10,
        kBorderEdgeInChain = 11,  // an edge of the given chain or loop is a border edge
        kNoCommonFace = 12,  // no face holds both vertices
        kFacesNotConnected = 13,  // not connected through shared edges, or no edge shared
        kEdgesNotChained = 14,  // no common vertex, or an edge without neighbour in the chain
        kMaterialsIncompatible = 15,
        kInvalidArguments = 16,  // empty input, a count not above 0, a fraction outside (0, 1),
                                 // a vertex not on the border, or records the operation cannot use
    };

    // The mark Subdivide gives the edges it has split and their midpoints.
    static constexpr int SUBDIVIDE_MARK = -3;

    CtvTopoMesh* mesh;  // not owned; may be null

    explicit CtvTopoMeshEditor(CtvTopoMesh* m) : mesh(m) {}
    virtual ~CtvTopoMeshEditor() = default;
    CtvTopoMeshEditor(const CtvTopoMeshEditor&) = delete;
    CtvTopoMeshEditor& operator=(const CtvTopoMeshEditor&) = delete;

    // A new vertex listed in the mesh.
    CtvVertex* MakeVertex(double x, double y, double z);
    // The face over a closed loop of edges in ring order, listed last in the mesh; null when the
    // edges already bound a face, do not close a loop through distinct vertices, or a side the face
    // needs is taken.
    CtvFace* MakeFace(const CtvCollection<CtvEdge*>& loop);
    // Clear every record of the collection (walked with its own cursor, left past the end).
    CtvCollection<CtvVertex*>& ClearVertexMarks(CtvCollection<CtvVertex*>& vertices);
    CtvCollection<CtvEdge*>& ClearEdgeMarks(CtvCollection<CtvEdge*>& edges);
    CtvCollection<CtvFace*>& ClearFaceMarks(CtvCollection<CtvFace*>& faces);
    // True when every face of the set is reached from the first by crossing edges shared with
    // faces of the set; false for an empty set. The faces are left clear.
    bool AreFacesConnected(const CtvCollection<CtvFace*>& faces);

    // Splitting. SplitEdge cuts the edge at parameter t (the point (1 - t)·V2 + t·V1 of the edge
    // made from (V1, V2)); the new vertex and the new edge end up last in the mesh's lists, the
    // new edge sharp and selected as the old one, and both faces' texture coordinates refreshed.
    // kInvalidArguments for an edge that cannot be split.
    int SplitEdge(CtvEdge* edge, float t);
    // The same, appending the new edge and vertex to the lists given.
    bool SplitEdge(CtvEdge* edge, float t, CtvCollection<CtvEdge*>& edges, CtvCollection<CtvVertex*>& vertices);
    // Cuts the edge at each vertex in turn, each cut on the piece the previous one made; false at
    // the first vertex that cannot cut it (an end of the piece), keeping the cuts made before.
    bool SplitEdgeAtVertices(CtvEdge* edge, const CtvCollection<CtvVertex*>& at, CtvCollection<CtvEdge*>& edges,
        CtvCollection<CtvVertex*>& vertices);
    // Cuts the face the two vertices share by a new edge between them: kSameVertex, kAlreadyJoined
    // (an edge joins them), kNoCommonFace.
    int ConnectVertices(CtvVertex* v1, CtvVertex* v2);
    // Cuts it along a path of new points instead; the path's vertices get texture coordinates
    // interpolated from the face's. No points: ConnectVertices.
    int ConnectVerticesVia(CtvVertex* v1, CtvVertex* v2, CtvCollection<CtvVect3<double>> points);
    // Cuts the face between its corners p and q: the face keeps the part from p to q, a new face
    // (appended to faces, with the face's material ids) takes the part from q to p, and the new
    // edge is appended to edges. False for a face of three corners or fewer, or corners that are
    // not two distinct, non-adjacent corners of the face.
    bool SplitFace(CtvFace* face, CtvVertex* p, CtvVertex* q, CtvCollection<CtvFace*>& faces, CtvCollection<CtvEdge*>& edges);
    // Cuts the face from corner v1 to corner v2 along new vertices at the points: the face keeps
    // the part from v1 to v2 along its ring, a new face the part from v2 to v1. False when v1 or
    // v2 is not a corner, they are the same, or there are no points. The faces' texture
    // coordinates are not refreshed.
    bool SplitFaceAlongPath(CtvFace* face, CtvVertex* v1, CtvVertex* v2, CtvCollection<CtvVect3<double>> points,
        CtvCollection<CtvFace*>& faces, CtvCollection<CtvEdge*>& edges, CtvCollection<CtvVertex*>& vertices);

    // Merging. MergeFaces joins two faces across the one run of edges they share (kept as the
    // first face, its material ids, selected when both were; the merged ring's edges renew sharp at
    // 45 degrees). MergeFaceSet merges a connected set pairwise into one face. DissolveVertex
    // replaces two consecutive edges by one between their far ends, rebuilding the faces beside
    // them at their old places in the face list; StraightenEdgeChain does so along a chain of
    // edges between the same two faces.
    int MergeFaces(CtvFace* f1, CtvFace* f2);
    int MergeFaceSet(const CtvCollection<CtvFace*>& faces);
    int DissolveVertex(CtvEdge* e1, CtvEdge* e2);
    int StraightenEdgeChain(const CtvCollection<CtvEdge*>& edges);

    // Extrusion. ExtrudeFace moves the face by the offset and closes the gap with a quad per
    // edge; ExtrudeFaces moves a connected set as one region, along the direction times the
    // distance, or with a zero direction along the region's mean normal at each vertex, and walls
    // only the region's outline. Every edge made or bounding the extruded part is sharp.
    int ExtrudeFace(CtvFace* face, const CtvVect3<double>& offset);
    int ExtrudeFaces(const CtvCollection<CtvFace*>& faces, const CtvVect3<double>& direction, double distance);

    // Welding. MergeVertices welds the border vertex remove into the border vertex keep, which
    // moves to the position; border edges that come to coincide become one.
    int MergeVertices(CtvVertex* keep, CtvVertex* remove, const CtvVect3<double>* position);
    int WeldEdges(CtvEdge* e1, CtvEdge* e2);
    // Removes two facing faces with the same number of corners and welds their corners pairwise at
    // the midpoints; a lone face (no neighbour) is deleted instead.
    int JoinFaces(CtvFace* f1, CtvFace* f2);
    // Welds two loops of vertices; a shorter loop gets its edges split to match the longer one.
    // Mode 0 welds at the midpoints, 1 at the first loop's positions, 2 at the second's.
    int ZipLoops(const CtvCollection<CtvVertex*>& loop1, const CtvCollection<CtvVertex*>& loop2, int mode);
    int ZipLoopsToFirst(const CtvCollection<CtvVertex*>& a, const CtvCollection<CtvVertex*>& b) { return ZipLoops(a, b, 1); }
    int ZipLoopsToSecond(const CtvCollection<CtvVertex*>& a, const CtvCollection<CtvVertex*>& b) { return ZipLoops(a, b, 2); }
    int ZipLoopsAtMidpoints(const CtvCollection<CtvVertex*>& a, const CtvCollection<CtvVertex*>& b) { return ZipLoops(a, b, 0); }

    // Whole-mesh rebuilds. ReverseMesh rebuilds every record with each ring reversed (corner
    // texture coordinates kept); AppendMesh appends a copy of the source. Both keep list orders,
    // sharp flags and material ids, not selection or tags.
    int ReverseMesh();
    int AppendMesh(CtvTopoMesh* source);

    // Triangulation and subdivision. TriangulateFan cuts the face into a fan from the corner its
    // last and first ring edges share (the old record becomes the last triangle); false for three
    // corners or fewer. TriangulateAroundVertex cuts it into triangles around the given vertex.
    // New faces and edges go to the lists given, not to the mesh.
    bool TriangulateFan(CtvFace* face, CtvCollection<CtvFace*>& faces, CtvCollection<CtvEdge*>& edges);
    bool TriangulateAroundVertex(CtvFace* face, CtvVertex* centre, CtvCollection<CtvFace*>& faces,
        CtvCollection<CtvEdge*>& edges);
    // Splits the edges of every face (or every selected face) at their midpoints and replaces each
    // such face by quads around its centre. Advances currentMark.
    int Subdivide(bool selectedOnly);
    // Replaces a face whose ring alternates old corners and split midpoints by quads around a new
    // centre vertex. False for a null face.
    bool SubdivideFace(CtvFace* face);

    // Bridging: joins two closed loops of vertices by a band of new faces, removing first the
    // faces the loops bound. BridgeFaces bridges the rings of two faces.
    int BridgeVertexLoops(const CtvCollection<CtvVertex*>& a, const CtvCollection<CtvVertex*>& b);
    int BridgeFaces(CtvFace* f1, CtvFace* f2);

    // Edge chamfer: every edge (each with a face on both sides) becomes a band of faces cut back
    // by a width of x times the room around it (0 < x < 1); each further level chamfers the
    // edges the previous one made, more narrowly. kBorderEdgeInChain for an edge with a free
    // side, before anything changes. The given edges that remain are left marked and the new
    // edges of the last level selected. ChamferLevel is one level of it: n levels still to do of
    // the k first asked for. ChamferFaceEdges chamfers the ring edges of the faces by one level.
    int ChamferEdges(CtvCollection<CtvEdge*> edges, double x, int levels);
    int ChamferLevel(CtvCollection<CtvEdge*> edges, int n, int k, double x);
    int ChamferFaceEdges(CtvCollection<CtvFace*> faces, double x);
    // Vertex chamfer: every edge at the vertices is cut at x of its length from them, and the
    // faces around each vertex become one face through the cut points (a border vertex's open side
    // closed by one edge). kInvalidArguments unless 0 < x < 1, and x < 0.5 when two of the
    // vertices share an edge (it is cut from both ends). The vertices stay marked.
    int ChamferVertices(CtvCollection<CtvVertex*> vertices, double x);

    // Sweeps the faces along the path: at each later point the current caps turn half way from
    // their facing to the step and are extruded by the step, so that the caps end at the last
    // point, the only faces selected, with the selection state the first face had. A point equal
    // to the one before is passed over; unconnected faces are extruded each alone.
    // kInvalidArguments for fewer than two points, no face or a point that is not finite.
    int ExtrudeFacesAlongPath(const CtvCollection<CtvFace*>& faces, const CtvCollection<CtvVect3<double>>& path);

    // Drawn outlines: a closed polygon of points on the faces is cut into them as a chain of
    // edges; the extrude forms then extrude the faces it encloses by the distance (along their
    // normals; negative sinks them). The in-face forms rewrite the outline with the points where
    // it crosses the face's ring and join the outline to the ring by two bridges; kBadArrangement
    // for no face, kInvalidArguments for no point. The forms across faces hand an outline lying
    // in one face to the in-face form; kInvalidArguments when a point lies in no candidate face
    // (or, extruding, in two), before anything changes, and when the walk from face to face finds
    // no way on, with what it cut before kept.
    int ImprintOutlineInFace(CtvCollection<CtvVect3<double>>& outline, CtvFace* face);
    int ExtrudeOutlineInFace(CtvCollection<CtvVect3<double>>& outline, CtvFace* face, double distance);
    int ImprintOutline(const CtvCollection<CtvVect3<double>>& outline, const CtvCollection<CtvFace*>& faces);
    int ExtrudeOutline(const CtvCollection<CtvVect3<double>>& outline, const CtvCollection<CtvFace*>& faces,
        double distance);

    // Removes an edge of a quad mesh with its two end vertices, both of four faces and off the
    // border, after drawing on each side of it a path a tenth of an edge outside them that bounds
    // the opening. kInvalidArguments otherwise, before anything changes.
    int CutOutEdge(CtvEdge* edge);
    // Opens the mesh along a chain of edges, each with a face on both sides: a closed loop, or an
    // open chain whose two ends (and nothing else of it) lie on the border. The strip of faces
    // along it is replaced by a gap of half-width factor times the shortest edge meeting the
    // chain; a distance beyond a short edge cuts it at its midpoint. kBorderEdgeInChain for a
    // border edge, or border vertices other than the open ends; kInvalidArguments for edges that
    // do not make one loop or chain, or a factor not above 0; both before anything changes.
    // CutOutFaces cuts a connected region out along its outline with the factor 0.1:
    // kFacesNotConnected, kInvalidArguments for a region face on the border, or the cut's own
    // refusal, all before anything changes.
    int CutAlongEdges(const CtvCollection<CtvEdge*>& chain, double factor);
    int CutOutFaces(const CtvCollection<CtvFace*>& region);

private:
    int OutlineInFace(CtvCollection<CtvVect3<double>>& outline, CtvFace* face, double distance, bool extrude);
    int OutlineAcrossFaces(const CtvCollection<CtvVect3<double>>& outline, const CtvCollection<CtvFace*>& faces,
        double distance, bool extrude);
};
