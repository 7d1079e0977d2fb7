/*
 * Manages the lifetime of a render request's settings, images and mesh memory. Construction,
 * copying, resetting and allocation share two release helpers, which leave null pointers behind
 * and so can be called repeatedly. The ownership flag decides whether the output is deleted with
 * the record or merely let go. Meshes point into the arena, so the map and the arena are emptied
 * together. Output size and pixel type are worked out from the settings at allocation time, so
 * these must be filled in first.
 */
#include "CstRenderingData.h"

#include <utility>

#include "image/CtvImageT.h"

namespace {

// The renderers overwrite every pixel they cover, so the images are not cleared.
template <class P>
CtvImage* NewUnclearedImage(int32_t width, int32_t height)
{
    return new CtvImageT<P>(width, height, false, nullptr);
}

// Gray, RGB or RGBA of 8 or 16 bits per channel; null for any other layout.
CtvImage* NewImage(int32_t channels, int32_t bitsPerChannel, int32_t width, int32_t height)
{
    if (bitsPerChannel == 8) {
        switch (channels) {
        case 1:
            return NewUnclearedImage<CtvGrayT<unsigned char>>(width, height);
        case 3:
            return NewUnclearedImage<CtvColor>(width, height);
        case 4:
            return NewUnclearedImage<CtvRGBA>(width, height);
        }
    } else if (bitsPerChannel == 16) {
        switch (channels) {
        case 1:
            return NewUnclearedImage<CtvGrayT<unsigned short>>(width, height);
        case 3:
            return NewUnclearedImage<CtvColor16>(width, height);
        case 4:
            return NewUnclearedImage<CtvRGBA16>(width, height);
        }
    }
    // Also reached from inside a matching depth when the channel count has no case, such as 2
    // channels of 8 bits.
    return nullptr;
}

// These orientations write the panorama transposed into the output.
bool IsTransposing(int32_t orientation)
{
    return orientation == 1 || orientation == 2 || orientation == 4 || orientation == 5;
}

}  // namespace

CstRenderingData::CstRenderingData()
{
    Reset();
}

CstRenderingData::CstRenderingData(CtvImage* image)
{
    Reset();
    // Set after Reset, which would otherwise null the borrowed pointer again.
    output = image;
    ownsOutput = false;
}

// The ownership flag, mask, meshes and arena are not named here and take their member defaults, so
// the copy borrows the output and must not outlive the image's owner while using it.
CstRenderingData::CstRenderingData(const CstRenderingData& other)
    : observations(other.observations), targets(other.targets), displacements(other.displacements),
      output(other.output)
{
    CopyScalarsFrom(other);
}

CstRenderingData& CstRenderingData::operator=(const CstRenderingData& other)
{
    if (this == &other)
        return *this;
    // Copied before anything is freed, so that exhausted memory leaves this record as it was.
    auto newObservations = other.observations;
    auto newTargets = other.targets;
    auto newDisplacements = other.displacements;

    // Taking a copy's settings back must not free the image that copy borrowed from this record.
    if (output != other.output) {
        // When both records already hold the same image this block is skipped and the flag keeps
        // its value, so an owner remains the owner.
        FreeOutput();
        output = other.output;
    }
    FreeMask();
    meshes.clear();
    meshMemory.FreeAll();

    // Moving the prepared maps in needs no further element copies, which is why the copying could
    // be finished before the release above.
    observations = std::move(newObservations);
    targets = std::move(newTargets);
    displacements = std::move(newDisplacements);
    CopyScalarsFrom(other);
    return *this;
}

CstRenderingData::~CstRenderingData()
{
    Reset();
}

// Leaves out ownsOutput: copying a true flag would make two records delete one image. A new
// setting has to be added here, or copies silently lose it.
void CstRenderingData::CopyScalarsFrom(const CstRenderingData& other)
{
    nextPointId = other.nextPointId;
    renderType = other.renderType;
    cubeFace = other.cubeFace;
    warpMode = other.warpMode;
    orientation = other.orientation;
    alignmentOff = other.alignmentOff;
    sharpenLevel = other.sharpenLevel;
    outputCamera = other.outputCamera;
    extraPointer1 = other.extraPointer1;
    extraPointer2 = other.extraPointer2;
    extraInt1 = other.extraInt1;
    extraInt2 = other.extraInt2;
    width = other.width;
    height = other.height;
    channels = other.channels;
    bitsPerChannel = other.bitsPerChannel;
    cropEnabled = other.cropEnabled;
    cropX = other.cropX;
    cropY = other.cropY;
    cropWidth = other.cropWidth;
    cropHeight = other.cropHeight;
    tileEnabled = other.tileEnabled;
    tileX = other.tileX;
    tileY = other.tileY;
    tileWidth = other.tileWidth;
    tileHeight = other.tileHeight;
    extraRectEnabled = other.extraRectEnabled;
    extraRectX = other.extraRectX;
    extraRectY = other.extraRectY;
    extraRectWidth = other.extraRectWidth;
    extraRectHeight = other.extraRectHeight;
}

void CstRenderingData::Reset()
{
    targets.clear();
    displacements.clear();
    nextPointId = 0;
    meshes.clear();
    meshMemory.FreeAll();  // the triangulations go with their blocks
    FreeOutput();
    FreeMask();

    extraPointer1 = nullptr;
    extraPointer2 = nullptr;
    extraInt1 = 0;
    extraInt2 = 0;
    renderType = 0;
    cubeFace = 0;
    warpMode = 0;
    orientation = 0;
    alignmentOff = 0;
    sharpenLevel = 0;
    width = 0;
    height = 0;
    channels = 3;
    bitsPerChannel = 8;
    cropEnabled = false;
    tileEnabled = false;
    extraRectEnabled = false;
}

void CstRenderingData::AllocateOutput(bool withMask)
{
    // A record whose size was never set keeps whatever it holds.
    if (width <= 0 || height <= 0)
        return;
    // With a crop of 400 by 300 and orientation 1, the swap below makes the output 300 wide and
    // 400 high.
    int32_t outputWidth = cropEnabled ? cropWidth : width;
    int32_t outputHeight = cropEnabled ? cropHeight : height;
    if (IsTransposing(orientation))
        std::swap(outputWidth, outputHeight);

    FreeOutput();
    FreeMask();
    if (outputWidth <= 0 || outputHeight <= 0)
        return;
    output = NewImage(channels, bitsPerChannel, outputWidth, outputHeight);
    if (!output)
        return;
    // Set before the mask is made, so that if that allocation throws, the output is still freed
    // with the record.
    ownsOutput = true;
    if (withMask)
        mask = NewImage(1, bitsPerChannel, outputWidth, outputHeight);
}

void CstRenderingData::FreeOutput()
{
    if (ownsOutput)
        delete output;
    output = nullptr;
    ownsOutput = false;
}

void CstRenderingData::FreeMask()
{
    delete mask;
    mask = nullptr;
}
