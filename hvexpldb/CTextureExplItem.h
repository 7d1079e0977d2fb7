// A picture file usable as a texture: its thumbnails are the picture itself, or the plain
// document pictures when it cannot be read.
#pragma once

#include "hvexpldb/CExplItem.h"

class CTextureExplItem : public CExplItem {
public:
    explicit CTextureExplItem(const std::string& path);
    ~CTextureExplItem() override;

    int GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked) override;
    std::string GetDisplayName() override;
    int BeginDrag(CListView* list, int row) override;
    uint16_t GetKind() override;
};
