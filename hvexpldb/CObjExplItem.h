// A 3D object file (.hvo, .lmo): the name, picture and article texts stored in the file; the
// file name and the plain document pictures when the file holds none or cannot be read.
#pragma once

#include "hvexpldb/CExplItem.h"
#include "hvexpldb/ObjectFileRecord.h"

class CObjExplItem : public CExplItem {
public:
    explicit CObjExplItem(const std::string& path);
    ~CObjExplItem() override;

    int GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked) override;
    std::string GetDisplayName() override;
    int BeginDrag(CListView* list, int row) override;
    // Maker, order number and price from the article texts, "Inconnu" where there are none.
    void FillColumns(CListCtrl& list, int row, int columns) override;
    int OnItemCommand(int command, CWnd* parent) override;
    int ShowProperties(int startPage, int flags) override;
    void Open() override { ShowProperties(0, 0); }
    void OpenAlternate() override { ShowProperties(1, 0); }
    uint16_t GetKind() override;

    const ObjectFileRecord& Record() const { return m_record; }

private:
    ObjectFileRecord m_record;
};
