// An animation file (.gbl), listed with run-time flag 0x04: the file name and the plain
// document pictures until its stored name and picture are read.
#pragma once

#include "hvexpldb/CExplItem.h"

class CANIExplItem : public CExplItem {
public:
    explicit CANIExplItem(const std::string& path);
    ~CANIExplItem() override;

    int GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked) override;
    std::string GetDisplayName() override;
    int BeginDrag(CListView* list, int row) override;
    uint16_t GetKind() override;
};
