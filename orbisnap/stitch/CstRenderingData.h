// The record that travels with every render request: what to render and how, the working data of
// the mesh alignment, and the output image with its coverage mask.
#pragma once

#include <cstdint>
#include <map>

#include "numeric/CtvCameraParameters.h"
#include "CtvPointMap.h"
#include "core/CtvSimpleMemManager.h"
#include "core/CtvVect2.h"

class CtvImage;
class CtvTriangulation;

// Fields are public: the warpers and renderers read the settings and write the output, the mask,
// the alignment maps and the point counter; the tiled render loop writes the tile fields.
//
// Ownership: `output` is null, owned (`ownsOutput` true) or borrowed from the caller (`ownsOutput`
// false); `mask` is always owned. The triangulations in `meshes` live wholly in `meshMemory`, so
// emptying the arena is what frees them; nothing deletes them one by one.
//
// A copy takes the settings and the tie-point maps, borrows the output, and starts without mask,
// meshes or arena blocks: two records never free the same image, and no record points into
// another's arena. The next alignment preparation rebuilds the meshes.
class CstRenderingData {
public:
    static constexpr uint32_t kMeshBlockSize = 8388608;  // bytes per arena block (8 MiB)

    CstRenderingData();
    // Borrows the caller's image as the output.
    explicit CstRenderingData(CtvImage* image);
    CstRenderingData(const CstRenderingData& other);
    // Frees what this record owned (unless it is the very output the other one holds), then copies
    // as the copy constructor does.
    CstRenderingData& operator=(const CstRenderingData& other);

    // Back to the default settings. The alignment working data goes (but `observations`, which the
    // alignment preparation empties itself), and so do an owned output and the mask. The camera
    // and the coordinates of the crop, the tile and the extra rectangle stay as they are.
    virtual void Reset();
    // A new output image (and mask when asked) of the crop size, or of width by height, transposed
    // for the orientations that write the panorama transposed. Nothing at all happens while width
    // or height is not positive. A pixel format other than 1, 3 or 4 channels of 8 or 16 bits, or
    // an empty crop, leaves the earlier images freed and `output` null. Exhausted memory throws
    // std::bad_alloc; an output made before a failing mask stays owned.
    virtual void AllocateOutput(bool withMask);
    virtual void FreeOutput();  // deletes only an owned output; borrowed or not, `output` is null
    virtual void FreeMask();
    virtual ~CstRenderingData();

    bool ownsOutput = false;
    // Tie-point id -> shot id -> where the point was observed in that shot (shot pixels).
    std::map<int32_t, std::map<int32_t, CtvVect2<double>>> observations;
    // Shot id -> tie-point id -> where the point should lie in that shot (shot pixels).
    CtvShotPointMaps targets;
    // Shot id -> that shot's triangulation, carved from `meshMemory`.
    std::map<int32_t, CtvTriangulation*> meshes;
    // Shot id -> mesh point id -> displacement (dx, dy) in shot pixels.
    CtvShotPointMaps displacements;
    int32_t nextPointId = 0;  // the last id handed to a mesh border point
    CtvImage* output = nullptr;  // its pixel type follows channels and bitsPerChannel
    CtvImage* mask = nullptr;  // 8- or 16-bit gray coverage of the output, same size
    int32_t renderType = 0;  // 1 plane, 2 cylinder, 3 cube, 4 sphere; anything else renders nothing
    int32_t cubeFace = 0;  // cube face being rendered: 2 front, 3 right, 4 back, 5 left, 6 top, 7 bottom
    int32_t warpMode = 0;  // 0 exact at the corners of 20-pixel cells, 1 exact at every pixel
    int32_t orientation = 0;  // how the panorama is written into the output, codes 0 to 8
    int32_t alignmentOff = 0;  // 1 skips the mesh alignment
    int32_t sharpenLevel = 0;  // 0 none, 1 normal, 2 more, 3 most
    CtvSimpleMemManager meshMemory{kMeshBlockSize};
    CtvCameraParameters outputCamera;
    // Carried with the settings for the record's users outside the renderers, which never read them.
    void* extraPointer1 = nullptr;
    void* extraPointer2 = nullptr;
    int32_t extraInt1 = 0;
    int32_t extraInt2 = 0;
    int32_t width = 0;  // panorama pixels, before crop and orientation
    int32_t height = 0;
    int32_t channels = 3;  // 1 gray, 3 RGB, 4 RGBA
    int32_t bitsPerChannel = 8;  // 8 or 16
    // Only this rectangle of the panorama is rendered, and the output has its size.
    bool cropEnabled = false;
    int32_t cropX = 0;
    int32_t cropY = 0;
    int32_t cropWidth = 0;
    int32_t cropHeight = 0;
    // The part of the output the current render call covers.
    bool tileEnabled = false;
    int32_t tileX = 0;
    int32_t tileY = 0;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    // Carried like the extra pointers and ints.
    bool extraRectEnabled = false;
    int32_t extraRectX = 0;
    int32_t extraRectY = 0;
    int32_t extraRectWidth = 0;
    int32_t extraRectHeight = 0;

private:
    // Every setting and the point counter: the fields that hold no map, image or arena.
    void CopyScalarsFrom(const CstRenderingData& other);
};
