/*
 * Presents one file as a list row whose pictures come from a set common to the class, while menu,
 * drag and preview go through inherited helpers. A menu choice arrives as a command number, and
 * opening ends in the preview sheet.
 */
#include "hvexpldb/C3DSExplItem.h"

C3DSExplItem::C3DSExplItem(const std::string& path) : CExplItem(path, 0)
{
    Pictures().Acquire();
}

C3DSExplItem::~C3DSExplItem() { Pictures().Release(); }

int C3DSExplItem::GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked)
{
    if (masked)
        *masked = TRUE;
    return Pictures().Hand(large, small) ? 1 : 0;
}

std::string C3DSExplItem::GetDisplayName() { return FileNameOf(m_path, true); }
int C3DSExplItem::BeginDrag(CListView*, int) { return HostFileDrag(m_path); }

int C3DSExplItem::OnItemCommand(int command, CWnd* parent)
{
    switch (command) {
    // -1 asks for the menu itself rather than naming a choice from it.
    case -1: return TrackFileItemMenu(parent, kHelpObject, true) ? 1 : 0;
    case kHelpObject: ShowCommandHelp(kHelpObject); return 1;
    case kItemCommandOpen: ShowProperties(0, 1); return 1;
    case kItemCommandProperties: return 1;
    default: return 0;
    }
}

int C3DSExplItem::ShowProperties(int startPage, int)
{
    constexpr unsigned kObjectCaption = 61210, kPreviewHelp = 10279;
    return ShowPreviewSheet(kObjectCaption, startPage, kPreviewHelp, true);
}

uint16_t C3DSExplItem::GetKind() { return kItemFileObject; }

// Built on the first call, so the Acquire, Release and Hand calls above reach one object.
SharedItemPictures& C3DSExplItem::Pictures()
{
    static SharedItemPictures pictures(IDB_3DS_LARGE, IDB_3DS_SMALL);
    return pictures;
}
