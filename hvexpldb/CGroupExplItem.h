// An object group file (.hvg, .lmg): the name and picture stored in the file. A file whose head
// cannot be read is not listed.
#pragma once

#include <memory>

#include "hvexpldb/CExplItem.h"
#include "hvexpldb/GroupFileHeader.h"

class CGroupExplItem : public CExplItem {
public:
    explicit CGroupExplItem(const std::string& path);
    ~CGroupExplItem() override;

    int GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked) override;
    std::string GetDisplayName() override;
    int BeginDrag(CListView* list, int row) override;
    // The file menu without properties; "Supprimer" removes the group file after asking.
    int OnItemCommand(int command, CWnd* parent) override;
    int ShowProperties(int startPage, int flags) override;
    void Open() override { ShowProperties(0, 0); }
    uint16_t GetKind() override;

    bool HasHeader() const { return m_header != nullptr; }

private:
    std::unique_ptr<GroupFileHeader> m_header;
};
