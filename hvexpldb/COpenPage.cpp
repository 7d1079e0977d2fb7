/*
 * Shows one item in a property page by handing the host a window and a rectangle to draw in. What
 * the host gets depends on the item: a rendering object it builds, a database id, a texture turned
 * into a textured quad, or a file path. The page owns the rendering object for as long as the host
 * may draw from it, and takes the preview down before freeing it. The texture path also stands
 * alone: one function reads and decodes the stored block, another saves the result as a picture.
 */
#include "hvexpldb/COpenPage.h"

#include <algorithm>
#include <vector>

#include "HvRender/HvRender.h"
#include "com/CComPtr.h"
#include "dao/ICatObjectReader.h"
#include "hvexpldb/CDBManager.h"
#include "hvexpldb/CExplItem.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CMdbExplItem.h"
#include "hvexpldb/CTextureExplItem.h"
#include "hvexpldb/ExplorerHelpers.h"
#include "hvexpldb/TextureCompression.h"
#include "hvexpldb/HvExplDBResources.h"
#include "mfc/CWinApp.h"
#include "win/WinFile.h"

namespace {
// Added to a help command's number to form its context: kind 1001 gives 131072 + 10211 = 141283.
constexpr DWORD kHelpContextBase = 0x20000;
}  // namespace

IMPLEMENT_DYNAMIC(COpenPage, CPropertyPage)

BEGIN_MESSAGE_MAP(COpenPage, CPropertyPage)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

COpenPage::COpenPage(CExplItem* item, int show, UINT helpId)
    : CPropertyPage(IDD_ITEM_PREVIEW), m_item(item), m_show(show), m_helpId(helpId)
{
}

// Frees an object that OnDestroy did not get to.
COpenPage::~COpenPage()
{
    if (m_object)
        lmDelObj(&m_object);
}

BOOL COpenPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Leaving here keeps m_closed true, so ClosePreview will not ask the host to remove a preview
    // that was never shown.
    if (!m_show || !m_item)
        return TRUE;
    m_closed = false;
    CRect area;
    if (CWnd* frame = GetDlgItem(IDC_ITEM_PREVIEW_FRAME)) {
        // The frame control merely marks the place. Its rectangle is converted to the page's
        // client coordinates because the host gets the page as the window to draw in.
        frame->ShowWindow(SW_HIDE);
        frame->GetWindowRect(&area);
        ScreenToClient(&area);
    }
    const CatalogHostCallbacks* slots = HostSlots();
    // Asked before the kind: an item that previews by object gets no other preview, even when
    // building the object fails.
    if (m_item->PreviewsByObject()) {
        float values[10] = {};
        void* object = nullptr;
        if (m_item->CreatePreviewObject(&object, values)) {
            // Kept after the call, because the host goes on drawing from it.
            m_object = static_cast<lmobjtyp*>(object);
            if (slots && slots->showObjectPreview)
                slots->showObjectPreview(m_object, values, GetSafeHwnd(), &area, 0, nullptr);
        }
        return TRUE;
    }
    const int kind = m_item->GetKind();
    if (kind == 1000 || kind == 1003 || kind == 1004) {
        if (auto* entry = dynamic_cast<CMdbExplItem*>(m_item))
            TheDBManager().HostPreviewCall(kind, entry->ItemId(), GetSafeHwnd(), &area);
        return TRUE;
    }
    if (kind == 1001) {
        if (auto* entry = dynamic_cast<CMdbExplItem*>(m_item))
            ShowDatabaseTexture(entry->ItemId(), area);
        return TRUE;
    }
    // Kinds from kItemFirstDatabase up that were not handled above have no file to show and leave
    // the page blank.
    if (kind < kItemFirstDatabase && slots && slots->showFilePreview)
        slots->showFilePreview(m_item->Path().c_str(), GetSafeHwnd(), area.left, area.top, area.right, area.bottom, 0,
                               nullptr);
    return TRUE;
}

lmtextyp* ReadDatabaseTexture(CDBManager& manager, const DBItemId& item, LONG* widthCm, LONG* heightCm)
{
    CComPtr<ICatObjectReader> reader;
    // Attach takes over the reference GetObjectReader returns without adding one.
    reader.Attach(manager.GetObjectReader(item));
    CatTextureInfo texture{};
    if (!reader || FAILED(reader->ReadInfo(nullptr, nullptr, nullptr, -1, &texture)) || texture.blobSize <= 0)
        return nullptr;
    LONG size = 0;
    // Compared with S_OK itself, so a success code such as S_FALSE also counts as no block.
    if (reader->SelectBlock(1, -1, &size) != S_OK)
        return nullptr;
    // Room for twice the stored count: a block that fills it is not the one the row describes.
    const size_t capacity = 2 * static_cast<size_t>(texture.blobSize);
    std::vector<uint8_t> block;
    uint8_t chunk[4096];
    LONG read = 0;
    // A stated size of 5000 gives a capacity of 10000: reads of 4096 and 904 bytes end at the next
    // empty read. The insertion is clipped to the room left, so the block stops at the capacity,
    // which is then refused.
    while (block.size() < capacity && SUCCEEDED(reader->ReadChunk(chunk, &read)) && read > 0)
        block.insert(block.end(), chunk, chunk + std::min<size_t>(static_cast<size_t>(read), capacity - block.size()));
    // Ends the block before its size is judged, so the refusals below leave none open.
    reader->EndBlock();
    if (block.empty() || block.size() >= capacity)
        return nullptr;
    lmtextyp* decoded = nullptr;
    if (!UncompressTexture(block.data(), static_cast<int32_t>(block.size()), 0, &decoded) || !decoded)
        return nullptr;
    if (widthCm)
        *widthCm = texture.cx;
    if (heightCm)
        *heightCm = texture.cy;
    return decoded;
}

bool WriteDatabaseTexture(const DBItemId& item, const std::string& path)
{
    LONG widthCm = 0, heightCm = 0;
    lmtextyp* decoded = ReadDatabaseTexture(TheDBManager(), item, &widthCm, &heightCm);
    if (!decoded)
        return false;
    // The stored size is in centimetres; a texture without one covers a metre.
    const float width = widthCm > 0 ? static_cast<float>(widthCm) / 100 : 1.0f;
    const float height = heightCm > 0 ? static_cast<float>(heightCm) / 100 : 1.0f;
    const bool saved = lmSaveTex(decoded, width, height, path.c_str()) != 0;
    lmDelTex(&decoded);
    return saved;
}

void COpenPage::ShowDatabaseTexture(const DBItemId& item, const CRect& area)
{
    const std::string path = MakeDBItemPreviewFile();
    if (path.empty())
        return;
    float values[10] = {};
    void* object = nullptr;
    // The file is deleted below whether or not these steps succeed, so a half-written one does not
    // stay behind.
    if (WriteDatabaseTexture(item, path) && CTextureExplItem::BuildPreviewQuad(path, &object, values)) {
        m_object = static_cast<lmobjtyp*>(object);
        if (const CatalogHostCallbacks* slots = HostSlots(); slots && slots->showObjectPreview)
            slots->showObjectPreview(m_object, values, GetSafeHwnd(), &area, 0, nullptr);
    }
    DeleteFileA(path.c_str());
}

// Tells the host at most once per shown preview, and not at all for a page made without one.
void COpenPage::ClosePreview()
{
    if (m_show && !m_closed) {
        m_closed = true;
        if (const CatalogHostCallbacks* slots = HostSlots(); slots && slots->removePreview)
            slots->removePreview();
    }
}

// The order matters: the host must let go of the preview before the object it draws from is freed.
void COpenPage::OnDestroy()
{
    ClosePreview();
    if (m_object)
        lmDelObj(&m_object);
    CPropertyPage::OnDestroy();
}

DWORD COpenPage::HelpContext(int kind)
{
    switch (kind) {
    case kItemObject:
    case kItemViewerFile:
    case 1000: return kHelpContextBase + 10213;
    case kItemTexture:
    case 1001: return kHelpContextBase + 10211;
    case 1003: return kHelpContextBase + 10210;
    case 1004: return kHelpContextBase + 10214;
    case 1005: return kHelpContextBase + 10215;
    default: return 0;
    }
}

LRESULT COpenPage::OnCommandHelp(WPARAM, LPARAM)
{
    // A result of 0 says the page has no help for this item, as with a kind HelpContext does not
    // know.
    const DWORD context = m_item ? HelpContext(m_item->GetKind()) : 0;
    if (context == 0)
        return 0;
    AfxGetApp()->WinHelp(context, HELP_CONTEXT);
    return 1;
}
