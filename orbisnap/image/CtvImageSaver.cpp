#include "CtvImageSaver.h"

#include <string>

#include "CtvImageT.h"
#include "CtvString.h"
#include "win/AtomicFile.h"
#include "win/WinPath.h"

bool CtvImageSaver::WriteImageFile(const CtvString& fileName, const std::function<bool(FILE*)>& write)
{
    std::string posixPath;
    if (fileName.IsEmpty() || !win::ToPosixPath(fileName.ToStdString(), posixPath))
        return false;
    return win::WriteFileAtomically(posixPath, write);
}

bool CtvImageSaver::IsWritable(const CtvImage* image, int largestSide)
{
    return image && image->GetPixelType() != CtvImage::kFloat && image->GetWidth() > 0 && image->GetHeight() > 0 &&
           image->GetWidth() <= largestSide && image->GetHeight() <= largestSide;
}

std::unique_ptr<CtvImage> CtvImageSaver::EightBitCopy(const CtvImage& image)
{
    switch (image.GetPixelType()) {
    case CtvImage::kGray16:
        return std::make_unique<CtvImageT<CtvGrayT<unsigned char>>>(image);
    case CtvImage::kRGB16:
        return std::make_unique<CtvImageT<CtvColor>>(image);
    case CtvImage::kRGBA16:
        return std::make_unique<CtvImageT<CtvRGBA>>(image);
    default:
        return nullptr;
    }
}
