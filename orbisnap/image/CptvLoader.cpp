#include "CptvLoader.h"

#include <memory>

#include "CtvImage.h"

CtvImage* CptvLoader::LoadRegion(FILE* file, int x, int y, int width, int height)
{
    std::unique_ptr<CtvImage> whole(Load(file));
    if (!whole)
        return nullptr;
    return whole->GetSubImage(x, y, width, height, nullptr);
}
