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
};
