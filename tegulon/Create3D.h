// The tiled areas of a building element as the host's textured 3D surfaces with a 2D outline in
// the plan: the tiles 5 mm in front of the element's plane, a grey back 5 mm behind it and a grey
// rim between them.
#pragma once

#include <cstdint>

#include "fliesen/Zudedor.h"
#include "tegulon/Program.h"

namespace tegulon {

// A geometry holder for the engine: a vector of 20-byte elements (five singles).
class SurfaceHolderBuffer {
public:
    SurfaceHolderBuffer();
    ~SurfaceHolderBuffer();
    SurfaceHolderBuffer(const SurfaceHolderBuffer&) = delete;
    SurfaceHolderBuffer& operator=(const SurfaceHolderBuffer&) = delete;

    SurfaceHolder* Holder() { return &m_holder; }
    int32_t Count() const { return m_holder.count; }
    int32_t AreaId() const { return m_holder.layerId; }
    // The element's five singles; index below Count().
    const float* Element(int32_t index) const;
    // Two elements: the frame's points.
    void SetFrame(const SurfaceFrame& frame);
    // No points at all (the outline of an element whose outline the engine does not give).
    void SetEmpty();

private:
    SurfaceHolder m_holder{};
};

// The element's default frame as the holder's two points.
void InitSurfaceFrame(SurfaceHolderBuffer& holder);

// Progress over the faces being built: total 0 shows none.
void SetProgressTotal(int32_t total);
void StepProgress();

// The surfaces of one tiled area (index `index` of element `id`, `key`) from the engine's blocks
// of triangles and their matrices; `outline` holds the area's outline in plan, or no points.
void CreateTiledSurfaces(int32_t id, int32_t index, int32_t key, SurfaceHolderBuffer& geometry,
                         SurfaceHolderBuffer& outline);

}  // namespace tegulon
