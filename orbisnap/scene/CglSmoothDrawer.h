// Smooth-shaded, textured faces: each corner carries its texture coordinate, its smooth corner
// normal and its position (GL_T2F_N3F_V3F). Every material keeps one for the faces that carry it.
#pragma once

#include "CglFaceDrawer.h"

class CglSmoothDrawer : public CglFaceDrawer {
public:
    // The corner's normal is the sum of the face normals around it up to the sharp edges, not
    // normalised; a corner without UV record gets the texture coordinate (0, 0).
    void AddVertex(CtvFace* face, CtvHalfEdge* halfEdge) override;
    void EmitVertex(int index, float*& array, int& count, int& capacity) override;
    GLenum GetFormat() const override { return GL_T2F_N3F_V3F; }
};
