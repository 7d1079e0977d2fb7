/*
 * Presents one texture file in the explorer: its list pictures and columns, its preview object,
 * its menu and its property sheet. The constructor reads the article texts that GetDisplayName and
 * FillColumns later use, while thumbnails wait until GetBitmaps first needs them. Commands arrive
 * in OnItemCommand, and those that open the sheet go on to ShowProperties.
 */
#include "hvexpldb/CTextureExplItem.h"

#include "HvRender/HvRender.h"
#include "hvexpldb/COpenPage.h"
#include "hvexpldb/CExplSheet.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CTexSettingsPage.h"
#include "hvexpldb/ExplorerHelpers.h"
#include "hvexpldb/MaterialRecord.h"
#include "mfc/CListCtrl.h"

CTextureExplItem::CTextureExplItem(const std::string& path) : CExplItem(path, 1)
{
    // Paired with the Release in the destructor, so the shared fallback pictures stay held for as
    // long as this item may hand them out.
    FallbackItemPictures().Acquire();
    m_info.ReadTextureIni(path);
}

CTextureExplItem::~CTextureExplItem() { FallbackItemPictures().Release(); }

int CTextureExplItem::GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked)
{
    if (masked)
        *masked = FALSE;
    if (!m_thumbnailsMade)
        MakeThumbnails(m_path.c_str(), 0, nullptr, nullptr, nullptr);
    if (m_thumbnailsMade) {
        *large = m_large;
        *small = m_small;
        return 1;
    }
    // A picture that cannot be read gives the plain document pictures.
    return FallbackItemPictures().Hand(large, small) ? 1 : 0;
}

std::string CTextureExplItem::GetDisplayName() { return m_info.name; }
int CTextureExplItem::BeginDrag(CListView*, int) { return HostFileDrag(m_path); }

// Column 0 is left alone. With 6 columns and 2 texts, the texts go to columns 1 and 2, the unknown
// mark to 3 and 4, and the path to 5.
void CTextureExplItem::FillColumns(CListCtrl& list, int row, int columns)
{
    int column = 1;
    for (int i = 0; i < m_info.count && column <= columns - 1; ++i, ++column)
        list.SetItemText(row, column, m_info.texts[i].c_str());
    for (; column <= columns - 2; ++column)
        list.SetItemText(row, column, kUnknownColumn);
    // Written last, so the path replaces a text that reached the last column.
    if (columns >= 2 && !m_path.empty())
        list.SetItemText(row, columns - 1, m_path.c_str());
}

int CTextureExplItem::CreatePreviewObject(void** object, float* values) { return BuildPreviewQuad(m_path, object, values); }

int CTextureExplItem::BuildPreviewQuad(const std::string& path, void** object, float* values)
{
    static const lmvertextyp vertices[4] = {{0, 0, 0, 0, 3}, {1, 0, 0, -3, 3}, {1, 0, 1, -3, 0}, {0, 0, 1, 0, 0}};
    // Both faces use the same four corners in opposite order, so one of them faces the viewer from
    // either side.
    static const lmfacetyp faces[2] = {{{0, 3, 2, 1}, 1, 0, 0}, {{0, 1, 2, 3}, 1, 0, 0}};
    MaterialRecord material;
    material.diffuse[0] = material.diffuse[1] = material.diffuse[2] = 1;
    material.specular[0] = material.specular[1] = material.specular[2] = 1;
    material.kambient = 0.5f;
    material.kdiffus = 0.5f;
    material.kspiegel = 0.2f;
    material.flags = kMaterialTestTexture;
    const lmmaterialtyp rendered = material.ToRenderMaterial();
    // The caller's `values` is filled as an lmobjextenttyp, so it must have room for one.
    return lmGenMeshObj(4, 2, vertices, faces, 1, &rendered, path.c_str(), reinterpret_cast<lmobjtyp**>(object),
                        reinterpret_cast<lmobjextenttyp*>(values)) != 0;
}

int CTextureExplItem::OnItemCommand(int command, CWnd* parent)
{
    switch (command) {
    case -1: return TrackFileItemMenu(parent, kHelpTexture, false) ? 1 : 0;
    case kHelpTexture: ShowCommandHelp(kHelpTexture); return 1;
    // The sheet's result is dropped: the command counts as handled even when the user cancels.
    case kItemCommandOpen: ShowProperties(0, 0); return 1;
    case kItemCommandProperties: ShowProperties(1, 0); return 1;
    default: return 0;
    }
}

int CTextureExplItem::ShowProperties(int page, int flags)
{
    constexpr UINT kPreviewHelp = 10287;
    // Without the settings flag the request is narrowed to the first page alone, whatever page was
    // asked for.
    if (!(ExploreApp().RuntimeFlags() & kRuntimeSettingsPages)) {
        page = 0;
        flags = 1;
    }
    // With flags 0 both pages are added and `page` picks the one shown first. Otherwise only the
    // requested page is added, and it sits at index 0 even when `page` is 1.
    CExplSheet sheet(ResourceText(61214).c_str(), nullptr, flags == 0 ? static_cast<UINT>(page) : 0);
    if (flags == 0 || page == 0)
        sheet.AddOwnedPage(new COpenPage(this, 1, kPreviewHelp));
    if (flags == 0 || page == 1)
        sheet.AddOwnedPage(new CTexSettingsPage(m_path));
    AddDescriptionPage(sheet);
    return sheet.DoModal() == IDOK ? 1 : 0;
}

uint16_t CTextureExplItem::GetKind() { return kItemTexture; }
