/*
 * Frees the record's system bitmap and image, nulling both so that a repeated Delete does nothing.
 */
#include "CtvBitmapData.h"

#include "image/CtvImage.h"
#include "win/WinGdiObjects.h"

CtvBitmapData::~CtvBitmapData() { Delete(); }

void CtvBitmapData::Delete()
{
    if (handle)
        DeleteObject(handle);
    handle = nullptr;
    delete image;
    image = nullptr;
}
