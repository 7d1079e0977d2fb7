/*
 * Builds small meshes with known indices out of individual vertex, edge and face records. The
 * shape builders add all their vertices first and then call AddFaceOn, which finds or makes the
 * edges between them, so neighbouring faces come to share edges. Apart from AddUnitCubeAt, which
 * offsets by the current vertex count, and BuildUnitCube, which calls it, the shape builders use
 * absolute indices and need an empty mesh.
 */
#include "MeshFixtures.h"

#include <cmath>

#include "mesh/CtvEdge.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvHalfEdge.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/CtvUV.h"
#include "mesh/CtvVertex.h"
#include "mesh/MeshAdjacency.h"

CtvVertex* AddVertexAt(CtvTopoMesh& mesh, double x, double y, double z)
{
    CtvVertex* v = new CtvVertex(x, y, z);
    mesh.AddVertex(v);
    return v;
}

CtvFace* AddFaceOn(CtvTopoMesh& mesh, const std::vector<int>& ring)
{
    CtvCollection<CtvEdge*> loop;
    for (size_t k = 0; k < ring.size(); ++k) {
        CtvVertex* a = mesh.GetVertex(ring[k]);
        // The modulo closes the ring: for {0, 1, 2} the last edge joins 2 back to 0.
        CtvVertex* b = mesh.GetVertex(ring[(k + 1) % ring.size()]);
        CtvEdge* e = FindEdge(a, b);
        if (!e) {
            e = new CtvEdge(a, b);
            // Added at once, before the face exists, because CtvFace is built from the finished
            // edge loop. Two faces sharing an edge must list its ends in opposite orders, as 2 to
            // 0 in (0 1 2) and 0 to 2 in (0 2 3).
            mesh.AddEdge(e);
        }
        loop.Append(e);
    }
    CtvFace* f = new CtvFace(loop);
    mesh.AddFace(f);
    return f;
}

void BuildTwoTriangles(CtvTopoMesh& mesh)
{
    AddVertexAt(mesh, 0, 0, 0);
    AddVertexAt(mesh, 1, 0, 0);
    AddVertexAt(mesh, 1, 1, 0);
    AddVertexAt(mesh, 0, 1, 0);
    AddFaceOn(mesh, {0, 1, 2});
    AddFaceOn(mesh, {0, 2, 3});
}

void BuildQuadStrip(CtvTopoMesh& mesh, int quads)
{
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i <= quads; ++i)
            AddVertexAt(mesh, i, row, 0);
    for (int i = 0; i < quads; ++i)
        AddFaceOn(mesh, {i, i + 1, quads + 2 + i, quads + 1 + i});
}

void AddUnitCubeAt(CtvTopoMesh& mesh, double x, double y, double z)
{
    const int base = mesh.GetVertexCount();
    // The bits of i are the x, y and z offsets: i = 6 is binary 110, giving (0, 1, 1).
    for (int i = 0; i < 8; ++i)
        AddVertexAt(mesh, x + (i & 1), y + ((i >> 1) & 1), z + ((i >> 2) & 1));
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces)
        AddFaceOn(mesh, {base + f[0], base + f[1], base + f[2], base + f[3]});
}

void BuildUnitCube(CtvTopoMesh& mesh)
{
    AddUnitCubeAt(mesh, 0, 0, 0);
}

void TextureByPosition(CtvTopoMesh& mesh)
{
    for (int i = 0; i < mesh.GetFaceCount(); ++i) {
        CtvCollection<CtvHalfEdge*> ring;
        mesh.GetFace(i)->GetHalfEdges(ring);
        for (int k = 0; k < ring.GetCount(); ++k) {
            // One record per corner, even where faces share a vertex: a cube gets 6 × 4 = 24.
            CtvUV* uv = new CtvUV(ring.ElementAt(k)->vertex->position);
            mesh.AddUV(uv);
            ring.ElementAt(k)->SetUV(0, uv);
        }
        mesh.GetFace(i)->UpdateTexCoords();
    }
}

void BuildGrid(CtvTopoMesh& mesh, int columns, int rows)
{
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c)
            AddVertexAt(mesh, c, r, 0);
    const int stride = columns + 1;
    // With 2 columns the stride is 3, so the quad at row 1, column 1 runs 4, 5, 8, 7.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            AddFaceOn(mesh, {r * stride + c, r * stride + c + 1, (r + 1) * stride + c + 1, (r + 1) * stride + c});
}

CtvEdge* EdgeOf(CtvTopoMesh& mesh, int a, int b)
{
    return FindEdge(mesh.GetVertex(a), mesh.GetVertex(b));
}

CtvVertex* VertexNear(CtvTopoMesh& mesh, const CtvVect3<double>& p, double tolerance)
{
    for (int i = 0; i < mesh.GetVertexCount(); ++i) {
        const CtvVect3<double> d = mesh.vertices.ElementAt(i)->position - p;
        if (std::sqrt(d.Dot(d)) <= tolerance)
            return mesh.vertices.ElementAt(i);
    }
    return nullptr;
}
