/*
 * Presents one group file as a list item, built on the header that the constructor reads once.
 * Without a header GetBitmaps returns 0 and the name falls back to the file name. Thumbnails wait
 * until GetBitmaps needs them and come from the picture offset in the header; the shared fallback
 * pictures, held from constructor to destructor, stand in when none were made.
 */
#include "hvexpldb/CGroupExplItem.h"

#include "hvexpldb/ExplorerHelpers.h"
#include "win/WinFile.h"

CGroupExplItem::CGroupExplItem(const std::string& path) : CExplItem(path, 0)
{
    FallbackItemPictures().Acquire();
    // Kept only when Read succeeds, so a non-null m_header means that the head of the file was
    // readable.
    auto header = std::make_unique<GroupFileHeader>();
    if (!path.empty() && header->Read(path))
        m_header = std::move(header);
}

CGroupExplItem::~CGroupExplItem() { FallbackItemPictures().Release(); }

int CGroupExplItem::GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked)
{
    if (masked)
        *masked = FALSE;
    if (!m_header)
        return 0;
    if (!m_thumbnailsMade)
        MakeThumbnails(m_path.c_str(), m_header->PictureOffset(), nullptr, nullptr, nullptr);
    if (m_thumbnailsMade) {
        *large = m_large;
        *small = m_small;
        return 1;
    }
    // Listed all the same, with the plain document pictures.
    FallbackItemPictures().Hand(large, small);
    return 1;
}

std::string CGroupExplItem::GetDisplayName() { return m_header ? m_header->Name() : FileNameOf(m_path, true); }
int CGroupExplItem::BeginDrag(CListView*, int) { return HostFileDrag(m_path); }

int CGroupExplItem::OnItemCommand(int command, CWnd* parent)
{
    constexpr UINT kAskDelete = 61233, kCannotDelete = 61234;
    switch (command) {
    case -1: return TrackFileItemMenu(parent, kHelpGroup, true) ? 1 : 0;
    case kHelpGroup: ShowCommandHelp(kHelpGroup); return 1;
    case kItemCommandOpen: ShowProperties(0, 0); return 1;
    case kItemCommandProperties: return 1;
    case kItemCommandDelete:
        if (AskYesNo(kAskDelete, m_path)) {
            // The list is marked for refresh only once the file is gone; a failed delete shows an
            // error instead.
            if (DeleteFileA(m_path.c_str()))
                MarkListForRefresh(parent);
            else
                ShowErrorText(kCannotDelete);
        }
        return 1;
    default: return 0;
    }
}

int CGroupExplItem::ShowProperties(int startPage, int)
{
    constexpr unsigned kObjectCaption = 61210, kPreviewHelp = 10279;
    return ShowPreviewSheet(kObjectCaption, startPage, kPreviewHelp, true);
}

uint16_t CGroupExplItem::GetKind() { return kItemFileObject; }
