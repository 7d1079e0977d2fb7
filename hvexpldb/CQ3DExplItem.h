// A file of the 3D viewer format (.q3d), listed with run-time flag 0x40 when the host accepts
// it: the host supplies its name and its (masked) picture; a file it does not describe is named
// "?" and shows the viewer-file pictures.
#pragma once

#include "hvexpldb/CExplItem.h"

class CQ3DExplItem : public CExplItem {
public:
    explicit CQ3DExplItem(const std::string& path);

    int GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked) override;
    std::string GetDisplayName() override;
    int BeginDrag(CListView*, int) override { return HostFileDrag(m_path); }
    int OnItemCommand(int command, CWnd* parent) override;
    // The preview page alone.
    int ShowProperties(int startPage, int flags) override;
    void Open() override { ShowProperties(0, 0); }
    void OpenAlternate() override { ShowProperties(0, 0); }
    uint16_t GetKind() override { return kItemViewerFile; }

private:
    void AskHost();

    bool m_asked = false;
    std::string m_name;
};
