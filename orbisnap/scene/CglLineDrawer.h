// The edges of a mesh as lines: two vertices per edge taken, drawn with one glDrawArrays (GL_V3F).
#pragma once

#include "CglDrawer.h"

class CtvEdge;

class CglLineDrawer : public CglDrawer {
public:
    static constexpr int kInitialCapacity = 16;  // floats, doubled as needed

    CglLineDrawer();
    ~CglLineDrawer() override;

    bool Build(CtvTopoMesh* mesh, CglSubDrawer* filter) override;
    bool Draw() override;
    void Invalidate() override;
    void AddElement(CtvEdge* edge);

    const float* GetVertexArray() const { return m_vertices; }
    int GetFloatCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }

private:
    float* m_vertices = nullptr;
    int m_count = 0;  // floats
    int m_capacity = 0;  // floats
};
