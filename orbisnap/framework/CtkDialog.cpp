#include "CtkDialog.h"

#include <cstring>
#include <vector>

#include "CtkDialogRoot_Itf.h"
#include "CtqWnd.h"
#include "mfc/CCmdUI.h"
#include "mfc/CException.h"
#include "mfc/CMenu.h"
#include "win/ByteOrder.h"
#include "win/WinIcon.h"
#include "win/WinInput.h"
#include "win/WinMemory.h"
#include "win/WinMessageBox.h"
#include "win/WinResource.h"

IMPLEMENT_DYNAMIC(CtkDialog, CDialog)

BEGIN_MESSAGE_MAP(CtkDialog, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_SIZE()
    ON_WM_ACTIVATE()
    ON_WM_NCACTIVATE()
    ON_WM_INITMENU()
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

namespace {

constexpr DWORD kDefaultStyle = 0x90C00080;  // WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME
constexpr DWORD kDefaultRectStyle = 0x90C80080;  // ... | WS_SYSMENU
constexpr int kDefaultUnits = 300;
constexpr int kRootWidgetId = 1;
constexpr unsigned kRootWidgetStyle = 0x5;  // a visible child
constexpr UINT kSystemMenuMask = 0xFFF0;  // the low four bits of a system command are the system's

// Pixels to the units of a font-less template (base units 6 x 13): a horizontal unit is 1.5
// pixels, a vertical one 1.625; the extra pixel keeps a size from falling a unit short.
int16_t HorizontalUnits(int pixels) { return static_cast<int16_t>((pixels + 1) * 2.0 / 3.0); }
int16_t VerticalUnits(int pixels) { return static_cast<int16_t>((pixels + 1) * 8.0 / 13.0); }

}  // namespace

CtkDialog::CtkDialog(int groupId, CtkDialogRoot_Itf* rootWidget, CWnd* parent)
    : m_rootWidget(rootWidget), m_parent(parent)
{
    m_header.style = kDefaultStyle;
    m_header.cx = m_header.cy = kDefaultUnits;
    m_pParentWnd = parent;
    if (m_rootWidget)
        m_rootWidget->SetGroupId(groupId);
}

CtkDialog::CtkDialog(int groupId, CtkDialogRoot_Itf* rootWidget, const CtvRect& rect, DWORD style, CWnd* parent)
    : m_rootWidget(rootWidget), m_parent(parent)
{
    m_header.style = style ? style : kDefaultRectStyle;
    m_header.x = HorizontalUnits(rect.left);
    m_header.y = VerticalUnits(rect.top);
    m_header.cx = HorizontalUnits(rect.Width());
    m_header.cy = VerticalUnits(rect.Height());
    m_pParentWnd = parent;
    if (m_rootWidget)
        m_rootWidget->SetGroupId(groupId);
}

CtkDialog::~CtkDialog()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    delete m_rootWidget;
    DestroyIcons();
}

void CtkDialog::SetIconId(int id) { m_iconId = id; }

void CtkDialog::SetIconFile(const CtvString& path) { m_iconFile = path; }

void CtkDialog::DestroyIcons()
{
    if (m_smallIcon)
        ::DestroyIcon(m_smallIcon);
    if (m_bigIcon)
        ::DestroyIcon(m_bigIcon);
    m_smallIcon = m_bigIcon = nullptr;
}

int CtkDialog::CreateFromTemplate(const CtvString& caption)
{
    const std::u16string_view title(caption.GetBuffer());
    const size_t characters = title.size() + 1;  // with the terminating zero
    // The header, no menu (a 16-bit 0), the default dialog class (another), then the title.
    const size_t bytes = kTemplateHeaderSize + 2 + 2 + 2 * characters;
    HLOCAL memory = ::LocalAlloc(LHND, bytes);
    auto* block = static_cast<uint8_t*>(memory ? ::LocalLock(memory) : nullptr);
    if (!block) {
        if (memory)
            ::LocalFree(memory);
        ::MessageBoxA(nullptr, "CDynDialogEx::DoModal() : LocalLock Failed", nullptr, MB_OK);
        return -1;
    }
    // No DS_SETFONT: the dialog takes the system font's units.
    win::WriteLittleEndian32(block + 0, m_header.style);
    win::WriteLittleEndian32(block + 4, m_header.extendedStyle);
    win::WriteLittleEndian16(block + 8, m_header.itemCount);
    win::WriteLittleEndian16(block + 10, static_cast<uint16_t>(m_header.x));
    win::WriteLittleEndian16(block + 12, static_cast<uint16_t>(m_header.y));
    win::WriteLittleEndian16(block + 14, static_cast<uint16_t>(m_header.cx));
    win::WriteLittleEndian16(block + 16, static_cast<uint16_t>(m_header.cy));
    uint8_t* text = block + kTemplateHeaderSize + 4;  // the menu and class words stay 0
    for (size_t i = 0; i < title.size(); ++i)
        win::WriteLittleEndian16(text + 2 * i, static_cast<uint16_t>(title[i]));

    int result = FALSE;
    m_owner = PreModal();
    if (!m_owner && m_parent)
        m_owner = m_parent->GetSafeHwnd();
    m_ownerDisabled = false;
    if (m_owner && ::IsWindowEnabled(m_owner)) {
        ::EnableWindow(m_owner, FALSE);
        m_ownerDisabled = true;
    }
    m_nModalResult = -1;
    m_nFlags |= WF_CONTINUEMODAL;
    try {
        result = CreateDlgIndirect(reinterpret_cast<LPCDLGTEMPLATEA>(block), CWnd::FromHandle(m_owner), nullptr);
    } catch (CException* e) {
        e->Delete();
        m_nModalResult = -1;
    }
    ::LocalUnlock(memory);
    ::LocalFree(memory);
    return result;
}

INT_PTR CtkDialog::DoModal()
{
    try {
        if (m_hWnd && ContinueModal()) {
            DWORD flags = MLF_SHOWONIDLE;
            if (GetStyle() & DS_NOIDLEMSG)
                flags |= MLF_NOIDLEMSG;
            RunModalLoop(flags);
        }
        if (m_hWnd)
            SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    } catch (CException* e) {
        e->Delete();
        m_nModalResult = -1;
    }
    m_nFlags &= ~WF_CONTINUEMODAL;
    // The owner is enabled before the dialog goes, so that the activation moves back to it.
    if (m_ownerDisabled && m_owner)
        ::EnableWindow(m_owner, TRUE);
    m_ownerDisabled = false;
    if (m_owner && m_hWnd && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(m_owner);
    DestroyWindow();
    PostModal();
    return m_nModalResult == IDOK ? 0 : 1;
}

void CtkDialog::EndModal(bool ok) { EndDialog(ok ? IDOK : IDCANCEL); }

BOOL CtkDialog::DestroyWindow()
{
    if (m_rootWidget)
        if (CWnd* root = m_rootWidget->GetRootWindow(); root && root->GetSafeHwnd())
            root->DestroyWindow();
    return m_hWnd ? CDialog::DestroyWindow() : FALSE;
}

LRESULT CtkDialog::OnKickIdle(WPARAM /*wParam*/, LPARAM idleCount)
{
    // The class library's modal loop kicks the dialog with a count of 0 when it turns idle: right
    // after it told the parent (WM_ENTERIDLE), and again after each message that starts idle time.
    if (idleCount == 0)
        OnModalIdle();
    return Default();
}

BOOL CtkDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_rootWidget) {
        CRect client;
        GetClientRect(&client);
        const CtvRect rect(client.left, client.top, client.right, client.bottom);
        m_rootWidget->CreateModal(kRootWidgetStyle, this, &rect, kRootWidgetId);
    }

    HINSTANCE module = AfxGetResourceHandle();
    if (m_iconId != -1) {
        LPCSTR name = MAKEINTRESOURCEA(m_iconId);
        m_bigIcon = static_cast<HICON>(::LoadImageA(module, name, IMAGE_ICON, 32, 32, 0));
        m_smallIcon = static_cast<HICON>(::LoadImageA(module, name, IMAGE_ICON, 16, 16, 0));
    } else if (!m_iconFile.IsEmpty()) {
        const std::string path = m_iconFile.ToStdString();
        m_bigIcon = static_cast<HICON>(::LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
        m_smallIcon = static_cast<HICON>(::LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
    } else {
        return FALSE;
    }
    // A missing icon still goes out, as an empty handle.
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon ? m_smallIcon : m_bigIcon));
    return FALSE;  // the dialog manager does not set the focus
}

void CtkDialog::Close()
{
    if (m_rootWidget)
        m_rootWidget->CloseIfAllowed();
    else
        EndModal(false);
}

BOOL CtkDialog::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN) {
        if (message->wParam == VK_ESCAPE || message->wParam == VK_CANCEL) {
            Close();
            return TRUE;
        }
        if (message->wParam == VK_RETURN) {
            // Handled here and still passed on, so that the focused control sees it too.
            if (m_rootWidget)
                m_rootWidget->Ok();
            else
                EndModal(true);
        }
    }
    return CDialog::PreTranslateMessage(message);
}

void CtkDialog::OnSysCommand(UINT id, LPARAM lParam)
{
    if ((id & kSystemMenuMask) == SC_CLOSE) {
        Close();
        return;
    }
    CDialog::OnSysCommand(id, lParam);
}

void CtkDialog::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (!m_rootWidget)
        return;
    if (CWnd* root = m_rootWidget->GetRootWindow(); root && root->GetSafeHwnd())
        root->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void CtkDialog::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CDialog::OnActivate(state, other, minimized);
    if (state == WA_INACTIVE || !m_rootWidget)
        return;
    if (CWnd* root = m_rootWidget->GetRootWindow(); root && root->GetSafeHwnd())
        root->Invalidate();
}

BOOL CtkDialog::OnNcActivate(BOOL /*active*/)
{
    // The caption stays active while the dialog is enabled, also when a pop-up of it is.
    return CDialog::OnNcActivate(IsWindowEnabled());
}

void CtkDialog::OnInitMenu(CMenu* menu)
{
    CDialog::OnInitMenu(menu);
    if ((GetStyle() & WS_MAXIMIZEBOX) || !menu)
        return;
    if (HMENU first = ::GetSubMenu(menu->GetSafeHmenu(), 0)) {
        ::EnableMenuItem(first, SC_MAXIMIZE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
        ::EnableMenuItem(first, SC_SIZE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
    }
}

bool CtkDialog::SetCursorForHitTest(UINT hitTest)
{
    if (hitTest > 9 && hitTest != HTBORDER && hitTest != HTCLOSE)
        return false;
    HCURSOR arrow = ::LoadCursorA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(CtqWnd::kDefaultCursorResource));
    if (!arrow)
        return false;
    ::SetCursor(arrow);
    return true;
}

BOOL CtkDialog::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    if (SetCursorForHitTest(hitTest))
        return TRUE;
    return CDialog::OnSetCursor(window, hitTest, message);
}
