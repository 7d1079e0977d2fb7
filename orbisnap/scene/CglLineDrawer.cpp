/*
 * Gathers edges into one growing float array and draws it in a single call. Build walks the mesh
 * and hands the edges its filter accepts to AddElement, which appends both end points; Draw passes
 * the array to GL. Build does not empty the array, so Invalidate has to come first when a mesh is
 * taken afresh.
 */
#include "CglLineDrawer.h"

#include <GL/gl.h>

#include <cstdlib>
#include <new>

#include "CglSubDrawer.h"
#include "mesh/CtvEdge.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/CtvVertex.h"

namespace {

constexpr int kFloatsPerEdge = 6;

}  // namespace

CglLineDrawer::CglLineDrawer()
{
    CglLineDrawer::Invalidate();
}

CglLineDrawer::~CglLineDrawer()
{
    std::free(m_vertices);
}

void CglLineDrawer::Invalidate()
{
    CglDrawer::Invalidate();
    m_count = 0;
    if (!m_vertices) {
        m_vertices = static_cast<float*>(std::malloc(sizeof(float) * kInitialCapacity));
        if (!m_vertices)
            throw std::bad_alloc();
        m_capacity = kInitialCapacity;
    }
}

// Without a filter a mesh gives true even when it has no edges; with one, an edge must have been
// accepted.
bool CglLineDrawer::Build(CtvTopoMesh* mesh, CglSubDrawer* filter)
{
    bool result = !filter;
    if (mesh) {
        // A copy, so that the mesh's own cursor stays where it was.
        CtvCollection<CtvEdge*> edges = mesh->edges;
        if (filter)
            filter->BeginBuild(mesh);
        for (edges.First(); edges.IsValid(); edges.Next()) {
            if (filter && !filter->Accept(edges.GetCurrent()))
                continue;
            AddElement(edges.GetCurrent());
            result = true;
        }
        if (filter)
            filter->EndBuild(mesh);
    } else {
        result = false;
    }
    Validate();
    return result;
}

void CglLineDrawer::AddElement(CtvEdge* edge)
{
    CtvVertex* first = nullptr;
    CtvVertex* second = nullptr;
    if (edge)
        edge->GetVertices(first, second);
    if (!first || !second || !m_vertices)
        return;
    const float values[kFloatsPerEdge] = {float(first->position.x), float(first->position.y),
        float(first->position.z), float(second->position.x), float(second->position.y), float(second->position.z)};
    for (float value : values)
        m_vertices[m_count++] = value;
    // Growing after the write keeps room for one more edge, so the loop above needs no check. At
    // capacity 16 the first edge gives 6 + 6 = 12 and fits; the second gives 12 + 6 = 18, which
    // doubles it to 32.
    int grown = m_capacity;
    while (m_count + kFloatsPerEdge >= grown)
        grown *= 2;
    if (grown != m_capacity) {
        // Held apart so that the old block stays owned if the heap refuses.
        float* larger = static_cast<float*>(std::realloc(m_vertices, sizeof(float) * static_cast<size_t>(grown)));
        if (!larger)
            throw std::bad_alloc();
        m_vertices = larger;
        m_capacity = grown;
    }
}

bool CglLineDrawer::Draw()
{
    if (m_count == 0)
        return false;
    glInterleavedArrays(GL_V3F, 0, m_vertices);
    glDrawArrays(GL_LINES, 0, m_count / 3);
    return true;
}
