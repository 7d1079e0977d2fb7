// A 3D Studio file (.3ds), listed with run-time flag 0x01: every such item shows the same
// pictures, loaded with the first and freed with the last.
#pragma once

#include "hvexpldb/CExplItem.h"

class C3DSExplItem : public CExplItem {
public:
    explicit C3DSExplItem(const std::string& path);
    ~C3DSExplItem() override;

    int GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked) override;
    std::string GetDisplayName() override;
    int BeginDrag(CListView* list, int row) override;
    // Its menu offers no properties; "open" shows the preview and the description.
    int OnItemCommand(int command, CWnd* parent) override;
    int ShowProperties(int startPage, int flags) override;
    void Open() override { ShowProperties(0, 0); }
    uint16_t GetKind() override;

    // The pictures every .3ds item shares.
    static SharedItemPictures& Pictures();
};
