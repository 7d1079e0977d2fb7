/*
 * Frees the system region once, as Delete nulls the handle afterwards.
 */
#include "CtvRegionData.h"

#include "win/WinGdiObjects.h"

CtvRegionData::~CtvRegionData() { Delete(); }

void CtvRegionData::Delete()
{
    if (handle)
        DeleteObject(handle);
    handle = nullptr;
}
