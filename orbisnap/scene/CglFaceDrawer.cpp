/*
 * Turns the faces of a mesh into float arrays of triangles, quads and larger polygons, and draws
 * them with OpenGL. Build passes each accepted face to AddElement, which collects its corners and
 * has it cut, and the Emit methods append the pieces to the arrays. Build only appends, so
 * Invalidate has to come before a rebuild, or the faces would be in the arrays twice. Invalidate
 * resets the counts but keeps the memory for the next build.
 */
#include "CglFaceDrawer.h"

#include <cstdlib>
#include <new>

#include "CglSubDrawer.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvHalfEdge.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/CtvVertex.h"

namespace {

// The arrays come from malloc because they are later grown with realloc and released with free. No
// constructors run, so T has to be a plain type.
template <class T>
T* AllocateArray(int count)
{
    T* array = static_cast<T*>(std::malloc(sizeof(T) * static_cast<size_t>(count)));
    if (!array)
        throw std::bad_alloc();
    return array;
}

template <class T>
void Reallocate(T*& array, int count)
{
    T* grown = static_cast<T*>(std::realloc(array, sizeof(T) * static_cast<size_t>(count)));
    if (!grown)
        throw std::bad_alloc();  // the old array stays with its owner
    array = grown;
}

}  // namespace

CglFaceDrawer::CglFaceDrawer()
{
    CglFaceDrawer::Invalidate();
}

CglFaceDrawer::~CglFaceDrawer()
{
    std::free(m_triangles);
    std::free(m_quads);
    std::free(m_polygons);
    std::free(m_polygonLengths);
}

void CglFaceDrawer::Invalidate()
{
    CglDrawer::Invalidate();
    m_triangleCount = m_quadCount = m_polygonFloatCount = m_polygonCount = 0;
    // Only the first call allocates, made by the constructor. Later calls keep the arrays at the
    // size they have grown to.
    if (!m_triangles) {
        m_triangles = AllocateArray<float>(kInitialCapacity);
        m_triangleCapacity = kInitialCapacity;
        m_quads = AllocateArray<float>(kInitialCapacity);
        m_quadCapacity = kInitialCapacity;
        m_polygons = AllocateArray<float>(kInitialCapacity);
        m_polygonCapacity = kInitialCapacity;
        m_polygonLengths = AllocateArray<int>(kInitialCapacity);
        m_polygonLengthsCapacity = kInitialCapacity;
    }
}

// With a filter the result is true only if it accepted a face. Without one it is true for any
// mesh, even one with no faces.
bool CglFaceDrawer::Build(CtvTopoMesh* mesh, CglSubDrawer* filter)
{
    bool result = true;
    if (mesh) {
        CtvCollection<CtvFace*>& faces = mesh->faces;
        if (filter) {
            result = false;
            filter->BeginBuild(mesh);
            // The position of the walk is kept in the collection itself, so a filter must not move
            // it from Accept.
            for (faces.First(); faces.IsValid(); faces.Next()) {
                if (filter->Accept(faces.GetCurrent())) {
                    AddElement(faces.GetCurrent());
                    result = true;
                }
            }
            filter->EndBuild(mesh);
        } else {
            for (faces.First(); faces.IsValid(); faces.Next())
                AddElement(faces.GetCurrent());
        }
    } else {
        result = false;
    }
    // Marks that a build took place, even with a null mesh or when nothing was accepted. Whether
    // there is something to draw is told by Draw.
    Validate();
    return result;
}

void CglFaceDrawer::AddElement(CtvFace* face)
{
    Clear();
    if (!face || !face->halfEdge)
        return;
    Reserve(face->sideCount);
    CtvHalfEdge* first = face->halfEdge;
    CtvHalfEdge* h = first;
    // The test comes last because the walk starts on the half edge that also ends it. A null next
    // ends the walk of an open loop.
    do {
        AddVertex(face, h);
        h = h->next;
    } while (h && h != first);
    EndFace(face);
    Tesselate();  // a face that cannot be cut adds nothing
}

void CglFaceDrawer::AddVertex(CtvFace*, CtvHalfEdge* halfEdge)
{
    Vertex v;
    const CtvVect3<double>& p = halfEdge->vertex->position;
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
    vertices.push_back(v);
}

void CglFaceDrawer::EndFace(CtvFace*) {}

void CglFaceDrawer::EmitVertex(int index, float*& array, int& count, int& capacity)
{
    if (!array)
        return;
    const Vertex& v = vertices[static_cast<size_t>(index)];
    const float values[3] = {float(v.x), float(v.y), float(v.z)};
    Append(array, count, capacity, values, 3);
}

void CglFaceDrawer::EmitTriangle(int i, int j, int k)
{
    for (int index : {i, j, k})
        EmitVertex(index, m_triangles, m_triangleCount, m_triangleCapacity);
}

// Four corners go to the quads, which are drawn in one call. Other counts go to the polygons with
// their length noted: a pentagon adds the length 5 and, at three floats a vertex, 15 floats.
bool CglFaceDrawer::EmitConvexPolygon(const int32_t* loop, int count)
{
    if (count == 4) {
        for (int i = 0; i < 4; ++i)
            EmitVertex(loop[i], m_quads, m_quadCount, m_quadCapacity);
        return true;
    }
    m_polygonLengths[m_polygonCount++] = count;
    // Growing after the write keeps one slot free for the next length.
    if (m_polygonCount >= m_polygonLengthsCapacity) {
        Reallocate(m_polygonLengths, m_polygonLengthsCapacity * 2);
        m_polygonLengthsCapacity *= 2;
    }
    for (int i = 0; i < count; ++i)
        EmitVertex(loop[i], m_polygons, m_polygonFloatCount, m_polygonCapacity);
    return true;
}

// Must match OpenGL's interleaved layouts. In GL_C4UB_V3F the four colour bytes take the room of
// one float, hence 1 + 3 = 4.
int CglFaceDrawer::FloatsPerVertex(GLenum format)
{
    switch (format) {
    case GL_C4UB_V3F:
        return 4;
    case GL_N3F_V3F:
        return 6;
    case GL_T2F_N3F_V3F:
        return 8;
    default:
        return 3;
    }
}

bool CglFaceDrawer::Draw()
{
    if (m_triangleCount == 0 && m_quadCount == 0 && m_polygonFloatCount == 0)
        return false;
    const GLenum format = GetFormat();
    const int perVertex = FloatsPerVertex(format);
    if (m_triangleCount != 0) {
        glInterleavedArrays(format, 0, m_triangles);
        // The counts are in floats but OpenGL wants vertices: 36 floats at 6 per vertex are 6
        // vertices, or two triangles.
        glDrawArrays(GL_TRIANGLES, 0, m_triangleCount / perVertex);
    }
    if (m_quadCount != 0) {
        glInterleavedArrays(format, 0, m_quads);
        glDrawArrays(GL_QUADS, 0, m_quadCount / perVertex);
    }
    if (m_polygonFloatCount != 0) {
        int first = 0;
        for (int i = 0; i < m_polygonCount; ++i) {
            glInterleavedArrays(format, 0, m_polygons);
            glDrawArrays(GL_POLYGON, first, m_polygonLengths[i]);
            // Polygons lie end to end, so lengths 5 and 6 start at vertices 0 and 5.
            first += m_polygonLengths[i];
        }
    }
    return true;
}

void CglFaceDrawer::Grow(float*& array, int count, int& capacity, int needed)
{
    int grown = capacity;
    // Doubles until one float is left over: with capacity 16, count 12 and 3 needed it stays,
    // while count 13 gives 32. The capacity must be above zero, or the loop would not end.
    while (count + needed >= grown)
        grown *= 2;
    if (grown != capacity) {
        Reallocate(array, grown);
        capacity = grown;
    }
}

void CglFaceDrawer::Append(float*& array, int& count, int& capacity, const float* values, int n)
{
    if (count + n > capacity)  // only when a caller skipped the growth after its last vertex
        Grow(array, count, capacity, n);
    for (int i = 0; i < n; ++i)
        array[count + i] = values[i];
    count += n;
    // Makes room for another n floats in advance, so a following append of the same size finds its
    // space ready.
    Grow(array, count, capacity, n);
}
