// The builder of a mesh: adds vertices, edges and faces so that the half-edge structure stays
// consistent, and assembles fans, bridges, copies and ready-made shapes from them.
#pragma once

#include "core/CtvCollection.h"
#include "numeric/CtvVect3.h"

class CtvEdge;
class CtvFace;
class CtvTopoMesh;
class CtvUV;
class CtvVertex;

// A creator is made over one mesh for the length of a construction; it does not own the mesh and
// keeps nothing else. Every record it makes belongs to the mesh once listed there.
//
// Rings: a face built on the vertex ring (r0, ..., rn-1) runs r0 -> r1 -> ... -> rn-1 -> r0, its
// front is the side of the right-hand normal of that order, its halfEdge is the side ending at r1,
// and the texture coordinates of corner ri sit on the side ending at ri.
//
// Chains: an open chain over the points p0 ... pn is the list of n edges joining p0-p1, ..., and a
// closed loop over p0 ... pn-1 the list of n edges joining pn-1-p0, p0-p1, ...; the builders make
// each chain edge from its later point to its earlier one. A face made along a chain runs from
// the earlier point to the later one.
//
// Failures give null or false; nothing is undone, except that input no face could be built on (too
// few corners, a vertex repeated, edges that do not close a loop, a side already taken, counts
// below one) is refused before anything changes.
class CtvTopoMeshCreator {
public:
    CtvTopoMesh* mesh;

    explicit CtvTopoMeshCreator(CtvTopoMesh* m) : mesh(m) {}
    virtual ~CtvTopoMeshCreator() = default;
    CtvTopoMeshCreator(const CtvTopoMeshCreator&) = delete;
    CtvTopoMeshCreator& operator=(const CtvTopoMeshCreator&) = delete;

    // A new vertex, listed in the mesh at once. Give it edges through the edge constructor, never
    // through MakeEdge while it has none (that would list it twice).
    CtvVertex* MakeVertex(double x, double y, double z);
    // The edge between a and b. A vertex without half-edge is listed in the mesh when it gets its
    // first edge here (a vertex made with the vertex constructor enters the mesh this way). An
    // existing edge is reused when its side from a to b is free; when that side has a face the
    // result is null, or a second edge when the mesh allows duplicate edges. Null for a == b.
    CtvEdge* MakeEdge(CtvVertex* a, CtvVertex* b);
    // The face on the ring; null when the ring has fewer than three vertices or repeats one, when
    // a side is taken (the edges made before stay), or when the ring's edges already bound one
    // face (the reverse of an existing face).
    CtvFace* MakeFace(const CtvCollection<CtvVertex*>& ring);
    // MakeFace, then corner k gets uvs[k] under UV set 0 (the records are shared, not copied) and
    // the texture coordinates are refreshed. Null, with nothing changed, when uvs is shorter than
    // the ring.
    CtvFace* MakeTexturedFace(const CtvCollection<CtvVertex*>& ring, const CtvCollection<CtvUV*>& uvs);
    // The face (a, b, c): the three edges are all made before anything is tested, so a refused
    // side keeps the edges already made.
    CtvFace* MakeTriangle(CtvVertex* a, CtvVertex* b, CtvVertex* c);
    // MakeTriangle with one new UV record per corner (owned by the mesh through its half-edges;
    // the uvs list takes them in when it is rebuilt).
    CtvFace* MakeTexturedTriangle(CtvVertex* a, const CtvVect3<double>& uvA, CtvVertex* b,
        const CtvVect3<double>& uvB, CtvVertex* c, const CtvVect3<double>& uvC);
    // The face over existing edges that close a loop in ring order; null when they already bound
    // one face, do not close a loop through distinct vertices, or a side the face needs is taken.
    CtvFace* MakeTriangleFromEdges(CtvEdge* e1, CtvEdge* e2, CtvEdge* e3);
    CtvFace* MakeFaceFromEdges(const CtvCollection<CtvEdge*>& loop);

    // Fans and bridges. Each refuses (false, nothing made) chains of fewer than three edges,
    // chains that are not chains, differing counts, and for the closed forms a side already taken.
    // Triangles of the fan over p0 ... run pk-1, pk, c; the spoke to the last point of a closed
    // loop is made first and listed last.
    bool MakeClosedFan(CtvVertex* c, const CtvCollection<CtvEdge*>& loop);
    bool MakeOpenFan(CtvVertex* c, const CtvCollection<CtvEdge*>& chain);
    // Quads between chain A over a0 ... and chain B over b0 ..., each running ak-1, ak, bk, bk-1,
    // joined by connectors made from bk to ak. A refused quad of the open form is left out.
    bool BridgeClosedLoops(const CtvCollection<CtvEdge*>& a, const CtvCollection<CtvEdge*>& b);
    bool BridgeOpenChains(const CtvCollection<CtvEdge*>& a, const CtvCollection<CtvEdge*>& b);
    // The same between two rows of vertices not yet in the mesh (MakePointOnPath's), which are
    // listed here, a0, b0, a1, b1, ...
    bool BridgeVertexRows(const CtvCollection<CtvVertex*>& a, const CtvCollection<CtvVertex*>& b);
    // A new vertex, not listed in the mesh, at the fraction t (0 to 1) of the path's length
    // (length is the path's total); remaining is set to the fraction of the chosen edge left
    // between the point and that edge's far end. Null for t outside [0, 1] or a path of no length.
    CtvVertex* MakePointOnPath(const CtvCollection<CtvEdge*>& path, double length, double t, double& remaining);
    // Resamples both paths at the fractions 0, 1/steps, ... 1 and bridges the two rows. False,
    // with nothing made, for paths of fewer than three edges or no length, or fewer than 2 steps.
    bool BridgePaths(const CtvCollection<CtvEdge*>& a, const CtvCollection<CtvEdge*>& b, int steps);

    // Copies of whole meshes (null entries skipped; the creator's own mesh may be among them),
    // with sharp edges, corner UVs and material ids, never selection or marks. Each source's uvs
    // list is rebuilt. A source face the copy cannot hold is left out.
    bool AddCopies(const CtvCollection<CtvTopoMesh*>& meshes);
    // A copy of source reflected in the plane through point with normal (any non-zero length);
    // the faces run the other way, so they keep facing outwards.
    bool AddMirroredCopy(CtvTopoMesh& source, const CtvVect3<double>& point, const CtvVect3<double>& normal);
    // A closed prism swept by the face along offset, separate from the face: the cap on the side
    // the face looks to carries its texture coordinates and material ids. False, with nothing
    // made, when offset lies in the face's plane or the face has no normal.
    bool ExtrudeFace(CtvFace* face, const CtvVect3<double>& offset);

    // Surfaces, centred on the origin. Sizes are single precision, widened for the arithmetic.
    // A sweep within 1e-10 of single-precision 2π closes the rings; any other sweep leaves them
    // open with one vertex more. Longitudes turn the negative way.
    // A grid of |n| × |n| quads of side spacing, in the YZ (plane 0), XZ (1) or XY (2) plane, facing
    // +x, +y or +z.
    bool MakeGrid(float spacing, int n, int plane);
    // columns × rows quads over the square of side size in the XY plane, facing +z.
    bool MakeRectGrid(float size, int columns, int rows);
    // A disc or sector in the XY plane of rings around the centre, facing +z.
    bool MakeDisc(float radius, float sweep, int segments, int rings);
    // A sphere or longitude sector about the z axis, poles at ±radius, facing outwards.
    bool MakeSphere(float radius, float sweep, int segments, int rings);
    // The profile turned in steps about the axis through centre, by angle in all (0: a full turn),
    // the last step joined back to the first whatever the angle.
    bool MakeRevolution(const CtvCollection<CtvVect3<double>>& profile, const CtvVect3<double>& axis,
        const CtvVect3<double>& centre, int steps, double angle);

    // Closed solids facing outwards; y is the vertical axis of the cylinder, cone and table.
    // The box from -size/2 to size/2 on each axis, every edge sharp.
    bool MakeBox(float sizeX, float sizeZ, float sizeY);
    // The cube of side size with its sides divided into grids of quads; no edge sharp.
    bool MakeSubdividedBox(float size, int divisionsX, int divisionsY, int divisionsZ);
    // rings bands between rings + 1 rings of the side, and caps of capRings concentric rings; the
    // rims of the caps are sharp. A partial sweep leaves the two cut planes open.
    bool MakeCylinder(float radius, float height, float sweep, int segments, int rings, int capRings);
    bool MakeCone(float radius, float height, int segments, int rings, int capRings);
    // A top slab and two panel legs, each a closed box of quads with sharp rims.
    bool MakeTable(float width, float height, float depth, int divisionsX, int divisionsY, int divisionsZ);

};
