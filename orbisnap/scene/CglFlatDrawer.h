// Faces in their own colour: each corner carries the face's 32-bit colour as the face stores it
// (GL_C4UB_V3F).
#pragma once

#include <cstdint>

#include "CglFaceDrawer.h"

class CglFlatDrawer : public CglFaceDrawer {
public:
    void EndFace(CtvFace* face) override;
    void EmitVertex(int index, float*& array, int& count, int& capacity) override;
    GLenum GetFormat() const override { return GL_C4UB_V3F; }

private:
    uint32_t m_faceColor = 0xFFFFFFFF;  // of the face being cut
};
