/*
 * Presents one 3D object file in the explorer, taking its name, picture and article texts from a
 * record read out of the file. The constructor reads the record once, and the list then works from
 * that copy. ShowProperties reads it again before and after its sheet, so edits made there reach
 * the list. The thumbnails are made only when they are first asked for.
 */
#include "hvexpldb/CObjExplItem.h"

#include "hvexpldb/CExplSheet.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CObjSettingsPage.h"
#include "hvexpldb/COpenPage.h"
#include "hvexpldb/ExplorerHelpers.h"
#include "mfc/CListCtrl.h"

CObjExplItem::CObjExplItem(const std::string& path) : CExplItem(path, 0)
{
    FallbackItemPictures().Acquire();
    m_record.Read(path);
}

CObjExplItem::~CObjExplItem() { FallbackItemPictures().Release(); }

int CObjExplItem::GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked)
{
    if (masked)
        *masked = FALSE;
    // An offset of 0 stands for "no stored picture", which is also used when the record was not
    // read.
    const uint32_t offset = m_record.read ? m_record.PictureOffset() : 0;
    if (!m_thumbnailsMade && offset != 0)
        MakeThumbnails(m_path.c_str(), offset, nullptr, nullptr, nullptr);
    if (m_thumbnailsMade) {
        *large = m_large;
        *small = m_small;
        return 1;
    }
    // A file whose record does not read is no object the catalogue can use: it is not listed. An
    // object without a stored picture is listed with the plain document pictures.
    if (!m_record.read)
        return 0;
    return FallbackItemPictures().Hand(large, small) ? 1 : 0;
}

std::string CObjExplItem::GetDisplayName()
{
    return m_record.name.empty() ? FileNameOf(m_path, true) : m_record.name;
}

int CObjExplItem::BeginDrag(CListView*, int) { return HostFileDrag(m_path); }

// Column 0 is left alone and the last column holds the path, so the texts have columns 1 to
// columns - 2. With five columns they fill 1 to 3, surplus texts are dropped, and places without a
// text get kUnknownColumn.
void CObjExplItem::FillColumns(CListCtrl& list, int row, int columns)
{
    int column = 1;
    for (const std::string& text : m_record.Texts()) {
        if (column > columns - 2)
            break;
        list.SetItemText(row, column++, text.c_str());
    }
    for (; column <= columns - 2; ++column)
        list.SetItemText(row, column, kUnknownColumn);
    if (columns >= 2 && !m_path.empty())
        list.SetItemText(row, columns - 1, m_path.c_str());
}

int CObjExplItem::OnItemCommand(int command, CWnd* parent)
{
    switch (command) {
    case -1: return TrackFileItemMenu(parent, kHelpObject, false) ? 1 : 0;
    case kHelpObject: ShowCommandHelp(kHelpObject); return 1;
    case kItemCommandIgnored: return 1;
    case kItemCommandOpen: ShowProperties(0, 0); return 1;
    case kItemCommandProperties: ShowProperties(1, 0); return 1;
    default: return 0;
    }
}

// Page 0 is the preview. Page 1 is the settings page if the host allows it and flags is 0;
// otherwise it is whatever AddDescriptionPage puts there.
int CObjExplItem::ShowProperties(int startPage, int flags)
{
    constexpr UINT kPreviewHelp = 10279;
    // The pages show the object as its file holds it now, and the item names it so afterwards.
    m_record.Read(m_path);
    CExplSheet sheet(ResourceText(61210).c_str(), nullptr, static_cast<UINT>(startPage));
    sheet.AddOwnedPage(new COpenPage(this, 1, kPreviewHelp));
    if ((ExploreApp().RuntimeFlags() & kRuntimeSettingsPages) && flags == 0)
        sheet.AddOwnedPage(new CObjSettingsPage(m_path, &m_record));
    AddDescriptionPage(sheet);
    const int result = sheet.DoModal() == IDOK ? 1 : 0;
    // Done after Cancel as well, so the record matches the file however the sheet was closed.
    m_record.Read(m_path);
    return result;
}

uint16_t CObjExplItem::GetKind() { return kItemObject; }
