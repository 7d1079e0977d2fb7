/*
 * Represents a viewer file by what the host tells about it. The first request for a name or a
 * picture goes to the host, and the answer is kept for both, so later requests cost no further
 * call. Opening the item and asking for its properties lead to the same preview sheet.
 */
#include "hvexpldb/CQ3DExplItem.h"

#include "hvexpldb/CDIB.h"
#include "hvexpldb/CExploreApp.h"
#include "mfc/AfxModuleState.h"
#include "win/WinBitmap.h"
#include "win/WinResource.h"
#include "win/WinDC.h"
#include "win/WinGdi.h"
#include "win/WinGdiObjects.h"

namespace {
constexpr int kHostNameSize = 256;
constexpr const char* kUnknownName = "?";

// A square copy of a picture, `edge` pixels wide.
HBITMAP SquareCopy(HBITMAP picture, int edge)
{
    // The whole picture is stretched to the square, so 640 by 480 loses its proportions. The
    // caller owns the copy; null comes back for a handle that is no bitmap or has no area.
    BITMAP info{};
    if (!GetObjectA(picture, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP square = CreateCompatibleBitmap(screen, edge, edge);
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    if (square && from && to) {
        HGDIOBJ oldFrom = SelectObject(from, picture);
        HGDIOBJ oldTo = SelectObject(to, square);
        StretchBlt(to, 0, 0, edge, edge, from, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        // The bitmaps are taken out of the contexts before these are deleted, so that the caller
        // can select or free them.
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
    }
    if (from)
        DeleteDC(from);
    if (to)
        DeleteDC(to);
    ReleaseDC(nullptr, screen);
    return square;
}
}  // namespace

CQ3DExplItem::CQ3DExplItem(const std::string& path) : CExplItem(path, 0) {}

void CQ3DExplItem::AskHost()
{
    if (m_asked)
        return;
    // Set before the call, so a host that fails is not asked again for this item.
    m_asked = true;
    // The host describes the files of its viewer; a file it does not describe is named "?".
    m_name = kUnknownName;
    const CatalogHostCallbacks* slots = HostSlots();
    char name[kHostNameSize] = {};
    HBITMAP picture = nullptr;
    char further[kHostNameSize] = {};
    if (slots && slots->describeViewerFile && slots->describeViewerFile(m_path.c_str(), name, &picture, further)) {
        // Ends the name within the buffer even if the host filled it to the last byte.
        name[kHostNameSize - 1] = 0;
        m_name = name;
    }
    // Tested apart from the host's answer: a picture handed over is used and freed even when the
    // call reports no description.
    if (picture) {
        // The host's picture is squared like any other; its bitmap is ours to free.
        m_large = SquareCopy(picture, kLargePicture);
        m_small = SquareCopy(picture, kSmallPicture);
        DeleteObject(picture);
    } else {
        HINSTANCE module = AfxGetResourceHandle();
        m_large = LoadBitmapA(module, MAKEINTRESOURCEA(IDB_VIEWER_LARGE));
        m_small = LoadBitmapA(module, MAKEINTRESOURCEA(IDB_VIEWER_SMALL));
    }
    // Both sizes must exist, or GetBitmaps reports none.
    m_thumbnailsMade = m_large && m_small ? 1 : 0;
}

// Returns 0 without touching `large` and `small` when a picture is missing; `masked` is set either
// way and may be null.
int CQ3DExplItem::GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked)
{
    AskHost();
    if (masked)
        *masked = TRUE;
    if (!m_thumbnailsMade)
        return 0;
    *large = m_large;
    *small = m_small;
    return 1;
}

std::string CQ3DExplItem::GetDisplayName()
{
    AskHost();
    return m_name;
}

int CQ3DExplItem::OnItemCommand(int command, CWnd* parent)
{
    // Command -1 brings up the item's menu; a result of 0 means the command was not handled here.
    switch (command) {
    case -1: return TrackFileItemMenu(parent, kHelpObject, false) ? 1 : 0;
    case kHelpObject: ShowCommandHelp(kHelpObject); return 1;
    case kItemCommandOpen:
    case kItemCommandProperties: ShowProperties(0, 0); return 1;
    default: return 0;
    }
}

int CQ3DExplItem::ShowProperties(int startPage, int)
{
    constexpr unsigned kObjectCaption = 61210, kPreviewHelp = 10279;
    return ShowPreviewSheet(kObjectCaption, startPage, kPreviewHelp, false);
}
