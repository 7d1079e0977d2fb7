/*
 * Carries the steps that savers of different formats share: testing that an image can be written,
 * turning its samples into 8-bit ones, and handing a callback to the atomic file writer. The
 * functions keep no state between calls, and the image passed in is only read.
 */
#include "CtvImageSaver.h"

#include <string>

#include "CtvImageT.h"
#include "core/CtvString.h"
#include "win/AtomicFile.h"
#include "win/WinPath.h"

bool CtvImageSaver::WriteImageFile(const CtvString& fileName, const std::function<bool(FILE*)>& write)
{
    std::string posixPath;
    // An empty name, or one that does not map to a POSIX path, gives false before `write` is ever
    // called.
    if (fileName.IsEmpty() || !win::ToPosixPath(fileName.ToStdString(), posixPath))
        return false;
    return win::WriteFileAtomically(posixPath, write);
}

bool CtvImageSaver::IsWritable(const CtvImage* image, int largestSide)
{
    return image && image->GetPixelType() != CtvImage::kFloat && image->GetWidth() > 0 && image->GetHeight() > 0 &&
           image->GetWidth() <= largestSide && image->GetHeight() <= largestSide;
}

// The result points either at `image` or at the copy owned by `converted`, so the caller never
// deletes it and keeps both alive while using it.
const CtvImage* CtvImageSaver::AsEightBit(const CtvImage& image, Alpha alpha, std::unique_ptr<CtvImage>& converted)
{
    switch (image.GetPixelType()) {
    case CtvImage::kGray8:
    case CtvImage::kRGB8:
        return &image;
    case CtvImage::kRGBA8:
        if (alpha == Alpha::kKeep)
            return &image;
        converted.reset(new CtvImageT<CtvColor>(image));
        return converted.get();
    case CtvImage::kGray16:
        converted.reset(new CtvImageT<CtvGrayT<unsigned char>>(image));
        return converted.get();
    case CtvImage::kRGB16:
        converted.reset(new CtvImageT<CtvColor>(image));
        return converted.get();
    case CtvImage::kRGBA16:
        if (alpha == Alpha::kKeep)
            converted.reset(new CtvImageT<CtvRGBA>(image));
        else
            converted.reset(new CtvImageT<CtvColor>(image));
        return converted.get();
    default:
        return nullptr;  // float samples have no one byte that stands for them
    }
}
