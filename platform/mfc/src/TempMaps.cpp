/*
 * Frees and counts the temporary handle wrappers of the whole library by asking each kind's own
 * code in turn.
 */
#include "mfc/AfxTempMaps.h"

#include "TempMaps.h"

void AfxDeleteTempMaps()
{
    AfxDeleteTemporaryWindows();
    AfxDeleteTemporaryDCs();
    AfxDeleteTemporaryGdiObjects();
    AfxDeleteTemporaryMenus();
    AfxDeleteTemporaryImageLists();
}

size_t AfxTempMapCount()
{
    return AfxTemporaryWindowCount() + AfxTemporaryDCCount() + AfxTemporaryGdiObjectCount() + AfxTemporaryMenuCount() +
           AfxTemporaryImageListCount();
}
