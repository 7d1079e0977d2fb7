// A sub-folder of a listed folder: the folder pictures and the folder's name; it sorts before
// every other item.
#pragma once

#include "hvexpldb/CExplItem.h"

class CDirExplItem : public CExplItem {
public:
    CDirExplItem(const std::string& path, int previewByObject);
    ~CDirExplItem() override;

    int GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked) override;
    std::string GetDisplayName() override;
    int SortsFirst() override { return 1; }
    uint16_t GetKind() override { return kItemFolder; }

    static SharedItemPictures& Pictures();
};
