// The writer of one image file format. The caller picks the saver of the output format, sets its
// public fields and calls Save.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

#include "CtvClonable.h"

class CtvImage;
class CtvString;

class CtvImageSaver : public CtvClonable {
public:
    // A saver of the same class with the same settings.
    CtvImageSaver* Clone() const override = 0;
    // Writes the image under the name (a Windows path), converting a copy first when the format
    // cannot hold its pixel type; the image itself is left as it is. False on failure, which
    // leaves an existing file of that name as it was.
    virtual bool Save(const CtvImage* image, const CtvString& fileName) = 0;

protected:
    // Every save goes through here: `write` fills a temporary file beside the target, which then
    // replaces the target, only when `write` returned true and every byte reached the disk.
    // Otherwise the temporary file is removed and the target keeps what it held.
    static bool WriteImageFile(const CtvString& fileName, const std::function<bool(FILE*)>& write);
    // True for an image of at least one pixel, no side longer than `largestSide` (formats whose
    // headers hold shorter sizes pass their limit) and integer samples.
    static bool IsWritable(const CtvImage* image, int largestSide = INT32_MAX);

    enum class Alpha { kDrop, kKeep };
    // For formats of 8-bit samples: the image itself when the format holds its type as it is, else
    // a copy kept in `converted`: gray8 from gray16, RGB8 from the other colour types, but RGBA8
    // from RGBA16 when the format keeps alpha. Null for a float image. Exhausted memory throws
    // std::bad_alloc.
    static const CtvImage* AsEightBit(const CtvImage& image, Alpha alpha, std::unique_ptr<CtvImage>& converted);
};
