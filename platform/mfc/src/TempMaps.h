// The temporary wrappers of each kind of handle (see mfc/AfxTempMaps.h).
#pragma once

#include <cstddef>

void AfxDeleteTemporaryWindows();
size_t AfxTemporaryWindowCount();
void AfxDeleteTemporaryDCs();
size_t AfxTemporaryDCCount();
void AfxDeleteTemporaryGdiObjects();
size_t AfxTemporaryGdiObjectCount();
void AfxDeleteTemporaryMenus();
size_t AfxTemporaryMenuCount();
void AfxDeleteTemporaryImageLists();
size_t AfxTemporaryImageListCount();
