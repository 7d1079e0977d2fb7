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

const CtvImage* CtvImageSaver::AsGray8OrRGB8(const CtvImage& image, std::unique_ptr<CtvImage>& converted)
{
    switch (image.GetPixelType()) {
    case CtvImage::kGray8:
    case CtvImage::kRGB8:
        return &image;
    case CtvImage::kGray16:
        converted.reset(new CtvImageT<CtvGrayT<unsigned char>>(image));
        return converted.get();
    case CtvImage::kRGBA8:
    case CtvImage::kRGB16:
    case CtvImage::kRGBA16:
        converted.reset(new CtvImageT<CtvColor>(image));
        return converted.get();
    default:
        return nullptr;  // float samples have no one byte that stands for them
    }
}
