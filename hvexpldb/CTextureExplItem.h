// A picture file usable as a texture: its thumbnails are the picture itself, or the plain
// document pictures when it cannot be read; its article information comes from "tex.ini".
#pragma once

#include "hvexpldb/CExplItem.h"
#include "hvexpldb/TextureInfo.h"

class CTextureExplItem : public CExplItem {
public:
    explicit CTextureExplItem(const std::string& path);
    ~CTextureExplItem() override;

    int GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked) override;
    std::string GetDisplayName() override;
    int BeginDrag(CListView* list, int row) override;
    // The found texts first, then "Inconnu" up to the column before the path.
    void FillColumns(CListCtrl& list, int row, int columns) override;
    // A unit square textured three times each way, seen from both sides.
    int CreatePreviewObject(void** object, float* values) override;
    int OnItemCommand(int command, CWnd* parent) override;
    int ShowProperties(int page, int flags) override;
    void Open() override { ShowProperties(0, 0); }
    void OpenAlternate() override { ShowProperties(1, 0); }
    uint16_t GetKind() override;

    const TextureInfo& Info() const { return m_info; }

    // The preview object of a texture file: a unit square standing in the plane y = 0 with the
    // texture three times each way, seen from both sides; nonzero when it was made.
    static int BuildPreviewQuad(const std::string& path, void** object, float* values);

protected:
    TextureInfo m_info;
};
