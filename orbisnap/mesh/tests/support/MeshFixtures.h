// Small meshes built straight from records, for tests that must not depend on the mesh creator.
// Every face runs counter-clockwise seen from the side its normal points to.
#pragma once

#include <vector>

#include "numeric/CtvVect3.h"

class CtvEdge;
class CtvFace;
class CtvTopoMesh;
class CtvVertex;

CtvVertex* AddVertexAt(CtvTopoMesh& mesh, double x, double y, double z);
// The face over the listed vertices in that order; an edge between two consecutive corners is
// reused when there is one, else made. Its halfEdge ends at the second corner listed.
CtvFace* AddFaceOn(CtvTopoMesh& mesh, const std::vector<int>& corners);

// The unit square cut along its diagonal: vertices 0 (0,0,0), 1 (1,0,0), 2 (1,1,0), 3 (0,1,0);
// faces (0 1 2) and (0 2 3) share the edge 0-2.
void BuildTwoTriangles(CtvTopoMesh& mesh);
// quads unit squares in a row along x: vertex i at (i, 0, 0) and vertex quads + 1 + i at
// (i, 1, 0); quad i is (i, i + 1, quads + 2 + i, quads + 1 + i).
void BuildQuadStrip(CtvTopoMesh& mesh, int quads);
// The cube [0, 1]³: vertex x + 2y + 4z at (x, y, z); six quads facing outwards, in the order
// bottom, top, front (y = 0), back, left (x = 0), right.
void BuildUnitCube(CtvTopoMesh& mesh);
// The same cube moved to start at (x, y, z), its vertices and faces appended after those the mesh
// holds (vertex base + x + 2y + 4z, faces in the order above).
void AddUnitCubeAt(CtvTopoMesh& mesh, double x, double y, double z);
// Every face corner gets a UV record of its own, listed in the mesh, holding the corner's position.
void TextureByPosition(CtvTopoMesh& mesh);
// columns × rows unit squares in the plane z = 0: vertex r (columns + 1) + c at (c, r, 0); the quad
// of column c and row r is face r columns + c.
void BuildGrid(CtvTopoMesh& mesh, int columns, int rows);
// The edge between the vertices of those indices, or null.
CtvEdge* EdgeOf(CtvTopoMesh& mesh, int a, int b);
// The first listed vertex within the distance of the point (for positions cut at single-precision
// parameters), or null.
CtvVertex* VertexNear(CtvTopoMesh& mesh, const CtvVect3<double>& p, double tolerance = 1e-6);
