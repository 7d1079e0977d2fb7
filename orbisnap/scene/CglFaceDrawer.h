// The drawer of faces: each face taken is cut into triangles, or kept whole as a quad or a convex
// polygon, and its corners are appended to interleaved float arrays that one glDrawArrays per
// primitive kind draws (one per polygon for polygons). This drawer keeps positions only
// (GL_V3F); the flat and smooth drawers add a colour or a texture coordinate and a normal.
#pragma once

#include <GL/gl.h>

#include <cstdint>

#include "CglDrawer.h"
#include "numeric/CtvTesselator.h"

class CtvFace;
class CtvHalfEdge;

class CglFaceDrawer : public CglDrawer, public CtvTesselator {
public:
    // Every array starts with room for this many floats (ints for the polygon lengths) and doubles.
    static constexpr int kInitialCapacity = 16;

    CglFaceDrawer();
    // Frees the arrays.
    ~CglFaceDrawer() override;

    bool Build(CtvTopoMesh* mesh, CglSubDrawer* filter) override;
    bool Draw() override;
    // Empties the arrays and keeps their storage (allocated at the first call).
    void Invalidate() override;

    // Triangulates one face into the arrays.
    void AddElement(CtvFace* face);
    // A contour record for the corner at the half-edge's end vertex.
    virtual void AddVertex(CtvFace* face, CtvHalfEdge* halfEdge);
    // After a face's corners were added, before it is cut.
    virtual void EndFace(CtvFace* face);
    // Appends the contour vertex's floats in the drawer's layout to the array, growing it so that
    // it always has room for one more vertex. A null array is left alone.
    virtual void EmitVertex(int index, float*& array, int& count, int& capacity);

    void EmitTriangle(int i, int j, int k) override;
    bool EmitConvexPolygon(const int32_t* loop, int count) override;

    // The interleaved format of the arrays and its floats per vertex.
    virtual GLenum GetFormat() const { return GL_V3F; }
    static int FloatsPerVertex(GLenum format);

    const float* GetTriangleArray() const { return m_triangles; }
    const float* GetQuadArray() const { return m_quads; }
    const float* GetPolygonArray() const { return m_polygons; }
    const int* GetPolygonLengths() const { return m_polygonLengths; }
    int GetTriangleFloatCount() const { return m_triangleCount; }
    int GetQuadFloatCount() const { return m_quadCount; }
    int GetPolygonFloatCount() const { return m_polygonFloatCount; }
    int GetPolygonCount() const { return m_polygonCount; }
    int GetTriangleCapacity() const { return m_triangleCapacity; }
    int GetQuadCapacity() const { return m_quadCapacity; }
    int GetPolygonCapacity() const { return m_polygonCapacity; }
    int GetPolygonLengthsCapacity() const { return m_polygonLengthsCapacity; }

protected:
    // Doubles the capacity while count + needed reaches it (std::bad_alloc when the heap refuses).
    static void Grow(float*& array, int count, int& capacity, int needed);
    // Appends n values at the array's count, growing it first as needed.
    static void Append(float*& array, int& count, int& capacity, const float* values, int n);

private:
    float* m_triangles = nullptr;
    float* m_quads = nullptr;
    float* m_polygons = nullptr;
    int* m_polygonLengths = nullptr;
    int m_triangleCount = 0;  // floats
    int m_quadCount = 0;
    int m_polygonFloatCount = 0;
    int m_polygonCount = 0;
    int m_triangleCapacity = 0;  // floats
    int m_quadCapacity = 0;
    int m_polygonCapacity = 0;
    int m_polygonLengthsCapacity = 0;  // ints
};
