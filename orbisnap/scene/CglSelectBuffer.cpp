/*
 * Sends each face straight to GL under its position in the list: Build pushes the name, and the
 * Emit methods draw what the base class cuts instead of filling arrays.
 */
#include "CglSelectBuffer.h"

#include "mesh/CtvTopoMesh.h"

bool CglSelectBuffer::Build(CtvTopoMesh* mesh, CglSubDrawer*)
{
    if (!mesh)
        return false;
    // A reference, so the walk moves the mesh's own cursor.
    CtvCollection<CtvFace*>& faces = mesh->faces;
    GLuint name = 0;
    for (faces.First(); faces.IsValid(); faces.Next(), ++name) {
        glPushName(name);
        AddElement(faces.GetCurrent());
        glPopName();
    }
    return false;
}

void CglSelectBuffer::EmitTriangle(int i, int j, int k)
{
    glBegin(GL_TRIANGLES);
    // GL reads three doubles from this address, so x, y and z must stay adjacent.
    for (int index : {i, j, k})
        glVertex3dv(&vertices[static_cast<size_t>(index)].x);
    glEnd();
}

bool CglSelectBuffer::EmitConvexPolygon(const int32_t* loop, int count)
{
    glBegin(GL_POLYGON);
    for (int i = 0; i < count; ++i)
        glVertex3dv(&vertices[static_cast<size_t>(loop[i])].x);
    glEnd();
    return true;
}
