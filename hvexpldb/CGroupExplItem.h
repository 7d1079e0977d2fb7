// An object group file (.hvg, .lmg): the file name and the plain document pictures until its
// stored name and picture are read.
#pragma once

#include "hvexpldb/CExplItem.h"

class CGroupExplItem : public CExplItem {
public:
    explicit CGroupExplItem(const std::string& path);
    ~CGroupExplItem() override;

    int GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked) override;
    std::string GetDisplayName() override;
    int BeginDrag(CListView* list, int row) override;
    uint16_t GetKind() override;
};
