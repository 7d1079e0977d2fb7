// Cuts one planar polygon, given as a loop of 3D vertices, into triangles by ear clipping, and
// hands each triangle (or the whole loop, when it is convex and a derived class wants it so) to a
// virtual operation. The face drawers derive from it.
#pragma once

#include <cstdint>
#include <vector>

class CtvTesselator {
public:
    struct Vertex {
        // Filled by the caller; consecutive vertices form the polygon, the last joined to the first.
        double x = 0, y = 0, z = 0;
        // Carried for the caller (drawers put the normal and texture coordinate here); never read.
        double nx = 0, ny = 0, nz = 0;
        double u = 0, v = 0, w = 0, q = 0;
        void* user = nullptr;
        // Working state of Tesselate: the position on the polygon's plane, the ear ranking key
        // (see CtvTesselator.cpp) and twice the signed area of the vertex's ear.
        double planeU = 0, planeV = 0;
        uint32_t key = 0;
        double cross = 0;
    };

    std::vector<Vertex> vertices;  // filled by the caller
    std::vector<int32_t> indices;  // the working loop of vertex indices

    CtvTesselator() = default;
    virtual ~CtvTesselator() = default;

    // Empties the vertex array.
    virtual void Clear();
    // Makes room for n vertices, keeping those present.
    virtual void Reserve(int n);
    // Receives one triangle as three indices into vertices.
    virtual void EmitTriangle(int i, int j, int k) = 0;
    // Offered the remaining loop whenever it has no reflex or degenerate vertex; true when the
    // derived class has drawn it itself, which ends the tesselation.
    virtual bool EmitConvexPolygon(const int32_t* loop, int count);

    // Triangulates the vertices. False when there are fewer than three, when the area is below
    // the threshold, or when no ear can be found (a self-crossing loop, stacked vertices); the
    // triangles emitted by then stay emitted.
    bool Tesselate();

private:
    int Classify(int start, int m, double area);
};
