// An animation file (.gbl), listed with run-time flag 0x04: the name and picture stored in the
// file, whose head is read when needed. Its label can be edited: the host renames the animation.
#pragma once

#include "hvexpldb/CExplItem.h"

struct GroupFileHeader;

class CANIExplItem : public CExplItem {
public:
    explicit CANIExplItem(const std::string& path);
    ~CANIExplItem() override;

    int GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked) override;
    std::string GetDisplayName() override;
    int BeginDrag(CListView* list, int row) override;
    int RefusesRename() override { return 0; }
    // A new name goes to host slot +0x74; the label is always accepted.
    int Rename(const char* text) override;
    // The write-database menu: properties and help here, renaming, deleting and refreshing are
    // the list's.
    int OnItemCommand(int command, CWnd* parent) override;
    int ShowProperties(int startPage, int flags) override;
    void Open() override { ShowProperties(0, 0); }
    void ShowItemHelp();
    uint16_t GetKind() override;

    int ReadAnimationHeader(GroupFileHeader& header);
};
