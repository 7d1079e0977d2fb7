// One texture of the host's loaded-texture list, or the eraser entry ("Texture d'effacement")
// that heads it: the eraser has pictures of its own and hands no path to the host's drag.
#pragma once

#include "hvexpldb/CExplItem.h"

class CLoadedTexExplItem : public CExplItem {
public:
    // `eraser`: the list's first entry, whose text is its label.
    CLoadedTexExplItem(const std::string& path, bool eraser);
    ~CLoadedTexExplItem() override;

    int GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked) override;
    std::string GetDisplayName() override;
    int BeginDrag(CListView* list, int row) override;
    // A loaded texture opens and offers what a texture file does; the eraser nothing.
    int OnItemCommand(int command, CWnd* parent) override;
    int ShowProperties(int page, int flags) override;
    void Open() override { ShowProperties(0, 1); }
    void OpenAlternate() override { ShowProperties(1, 1); }
    uint16_t GetKind() override { return kItemTexture; }

    bool IsEraser() const { return m_eraser; }
    static SharedItemPictures& EraserPictures();

private:
    bool m_eraser;
};
