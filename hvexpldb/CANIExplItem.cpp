/*
 * Presents one animation file as a list row, taking the label and the picture's offset from the
 * file's own header. That header is read afresh by each call that needs it, whereas the bitmaps
 * are kept in the item.
 */
#include "hvexpldb/CANIExplItem.h"

#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/GroupFileHeader.h"

CANIExplItem::CANIExplItem(const std::string& path) : CExplItem(path, 0) {}

CANIExplItem::~CANIExplItem() = default;

int CANIExplItem::ReadAnimationHeader(GroupFileHeader& header) { return header.Read(m_path) ? 1 : 0; }

int CANIExplItem::GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked)
{
    if (masked)
        *masked = FALSE;
    GroupFileHeader header;
    // The header is read even when the thumbnails exist, so a file that stops being readable
    // yields 0 and leaves both output handles untouched.
    if (!ReadAnimationHeader(header))
        return 0;
    if (!m_thumbnailsMade && !MakeThumbnails(m_path.c_str(), header.PictureOffset(), nullptr, nullptr, nullptr))
        return 0;
    *large = m_large;
    *small = m_small;
    return 1;
}

std::string CANIExplItem::GetDisplayName()
{
    GroupFileHeader header;
    return ReadAnimationHeader(header) ? header.Name() : FileNameOf(m_path, true);
}

int CANIExplItem::BeginDrag(CListView*, int) { return HostFileDrag(m_path); }

int CANIExplItem::Rename(const char* text)
{
    const CatalogHostCallbacks* slots = HostSlots();
    // An unchanged label, or a host without the slot, makes no call.
    if (text && text != GetDisplayName() && slots && slots->animationRenamed)
        slots->animationRenamed(m_path.c_str(), text);
    return 1;
}

int CANIExplItem::OnItemCommand(int command, CWnd* parent)
{
    switch (command) {
    case -1: return TrackMenu(parent, kDatabaseItemMenu, 1) ? 1 : 0;
    case kItemCommandProperties: Open(); return 1;
    case kItemCommandHelp: ShowItemHelp(); return 1;
    default: return 0;
    }
}

void CANIExplItem::ShowItemHelp()
{
    ShowCommandHelp(kHelpAnimation);
}

int CANIExplItem::ShowProperties(int startPage, int flags)
{
    constexpr unsigned kAnimationCaption = 61745, kPreviewHelp = 10287;
    // Flags 0 with startPage 2 opens page 2 with the help id; flags 1 with startPage 2 opens page
    // 0 with help 0.
    const bool preview = flags == 0 || startPage == 0;
    return ShowPreviewSheet(kAnimationCaption, flags == 0 ? startPage : 0, preview ? kPreviewHelp : 0, true);
}

uint16_t CANIExplItem::GetKind() { return kItemFileObject; }
