// Draws the faces of a mesh at once, each under its own GL name, for picking in GL's selection
// mode: the last name of a hit record is the index of the face in the mesh's face list. The caller
// sets up the selection buffer and the name stack and decodes the hits.
#pragma once

#include "CglFaceDrawer.h"

class CglSelectBuffer : public CglFaceDrawer {
public:
    // Takes every face whatever the filter; keeps nothing, so it answers false and stays invalid.
    bool Build(CtvTopoMesh* mesh, CglSubDrawer* filter) override;
    void EmitTriangle(int i, int j, int k) override;
    bool EmitConvexPolygon(const int32_t* loop, int count) override;
};
