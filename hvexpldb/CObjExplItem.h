// A 3D object file (.hvo, .lmo): the name and the picture stored in the file; the file name and
// the plain document pictures when the file holds none or cannot be read.
#pragma once

#include "hvexpldb/CExplItem.h"

class CObjExplItem : public CExplItem {
public:
    explicit CObjExplItem(const std::string& path);
    ~CObjExplItem() override;

    int GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked) override;
    std::string GetDisplayName() override;
    int BeginDrag(CListView* list, int row) override;
    uint16_t GetKind() override;

private:
    // Reads the name and the thumbnail of the file, once.
    void ReadFile();

    bool m_read = false;
    std::string m_storedName;
};
