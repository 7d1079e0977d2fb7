// A material: a .mat preview picture with its .ini parameter file beside it. Without the .ini
// file there is no material, and the item is not listed.
#pragma once

#include "hvexpldb/CExplItem.h"

class CMatExplItem : public CExplItem {
public:
    explicit CMatExplItem(const std::string& path);

    int GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked) override;
    std::string GetDisplayName() override;
    uint16_t GetKind() override { return kItemMaterial; }

    // The parameter file beside the picture: the same path with the extension ".ini".
    std::string IniPath() const;
};
