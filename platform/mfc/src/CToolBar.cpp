/*
 * Wraps the system toolbar control as a control bar: it creates the window, fills it with images
 * and buttons, measures it for the frame's layout and keeps its buttons' states current. The bar
 * and m_control share one window handle, which the bar owns, and most methods do nothing useful
 * until CreateEx has set it. LoadToolBar runs the usual path, setting sizes, then loading the
 * image strip, then adding buttons. Button styles travel as one number that holds both style and
 * state.
 */
#include "mfc/CToolBar.h"

#include <algorithm>

#include "mfc/AfxModuleState.h"
#include "mfc/CFrameWnd.h"
#include "win/WinBitmap.h"
#include "win/WinGdiObjects.h"
#include "win/WinResource.h"

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

CToolBar::CToolBar()
{
    m_cxLeftBorder = 4;
    m_cxRightBorder = 4;
    m_cyTopBorder = 3;
    m_cyBottomBorder = 3;
}

CToolBar::~CToolBar()
{
    // The control may draw from the strip until its window is gone.
    m_bAutoDelete = FALSE;
    if (m_hWnd)
        DestroyWindow();
    // m_control only borrows the handle, so it has to let go before its own destructor runs.
    m_control.m_hWnd = nullptr;
    if (m_hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id)
{
    return CreateEx(parent, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), id);
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, CRect borders, UINT id)
{
    // Borders of all zeros, as Create passes them, keep the constructor's values.
    if (borders.left || borders.top || borders.right || borders.bottom) {
        m_cxLeftBorder = borders.left;
        m_cyTopBorder = borders.top;
        m_cxRightBorder = borders.right;
        m_cyBottomBorder = borders.bottom;
    }
    InitCommonControls();
    // The two CCS_ flags stop the control from placing and sizing itself, which is left to the
    // bar's layout. Only the low 16 bits of controlStyle are taken, where the control's own styles
    // lie.
    const DWORD control = CCS_NOPARENTALIGN | CCS_NORESIZE | (controlStyle & 0xFFFF) |
                          (((style & CBRS_ALL) & CBRS_TOOLTIPS) ? TBSTYLE_TOOLTIPS : 0);
    if (!CreateBar(parent, style, id, TOOLBARCLASSNAMEA, control))
        return FALSE;
    m_control.m_hWnd = m_hWnd;
    // The control has to learn the size of TBBUTTON before the first button is added.
    m_control.SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    m_control.SetButtonSize(m_sizeButton);
    m_control.SetBitmapSize(m_sizeImage);
    return TRUE;
}

void CToolBar::SetSizes(SIZE button, SIZE image)
{
    m_sizeButton = button;
    m_sizeImage = image;
    // Without a window the sizes are only stored, and CreateEx hands them on later.
    if (m_control.m_hWnd) {
        m_control.SetBitmapSize(image);
        m_control.SetButtonSize(button);
    }
}

BOOL CToolBar::SetBitmap(HBITMAP bitmap)
{
    if (!bitmap || !m_control.m_hWnd)
        return FALSE;
    BITMAP info{};
    // The width test also protects the division below.
    if (!::GetObjectA(bitmap, sizeof info, &info) || m_sizeImage.cx <= 0)
        return FALSE;
    // A strip 160 pixels wide with images of 16 holds 10; a remainder at the right edge is not
    // counted.
    const int count = info.bmWidth / m_sizeImage.cx;
    return m_control.AddBitmap(count, bitmap) >= 0;
}

BOOL CToolBar::LoadBitmap(UINT bitmapId)
{
    HBITMAP bitmap = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(bitmapId));
    if (!bitmap)
        return FALSE;
    if (m_hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
    // From here the bar owns the strip, even if SetBitmap fails, and frees it in the destructor or
    // at the next load. A bitmap given straight to SetBitmap stays with the caller.
    m_hbmImageWell = bitmap;
    return SetBitmap(bitmap);
}

BOOL CToolBar::LoadToolBar(UINT resourceId)
{
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(resourceId), RT_TOOLBAR);
    if (!found || !m_control.m_hWnd)
        return FALSE;
    const auto* bytes = static_cast<const BYTE*>(::LockResource(::LoadResource(module, found)));
    const DWORD size = ::SizeofResource(module, found);
    // Joins two bytes, low one first: 0x10 0x00 gives 16. The lambda may only be called once bytes
    // is known not to be null and the index to lie within size.
    auto word = [&](DWORD index) { return static_cast<UINT>(bytes[2 * index] | (bytes[2 * index + 1] << 8)); };
    constexpr DWORD kHeaderWords = 4;
    // The header words are a version, which must be 1, the image width, the image height and the
    // number of ids. The order of the tests matters, as word(0) reads through bytes.
    if (!bytes || size < 2 * kHeaderWords || word(0) != 1)
        return FALSE;
    const UINT width = word(1), height = word(2), count = word(3);
    // Keeps the reading of ids inside the resource: 3 ids need at least 2 * (4 + 3) = 14 bytes.
    if (width == 0 || height == 0 || size < 2 * (kHeaderWords + count))
        return FALSE;
    std::vector<UINT> ids;
    for (UINT i = 0; i < count; ++i)
        ids.push_back(word(kHeaderWords + i));
    // The buttons are 7 pixels wider and 6 taller than their images, room for the pressed look.
    SetSizes(SIZE{static_cast<LONG>(width + 7), static_cast<LONG>(height + 6)},
             SIZE{static_cast<LONG>(width), static_cast<LONG>(height)});
    // The strip is stored under the toolbar's own id. SetSizes had to come first, because
    // SetBitmap divides by the image width.
    return LoadBitmap(resourceId) && SetButtons(ids.data(), static_cast<int>(ids.size()));
}

BOOL CToolBar::SetButtons(const UINT* ids, int count)
{
    if (!m_control.m_hWnd || count < 0 || (count > 0 && !ids))
        return FALSE;
    while (m_control.GetButtonCount() > 0)
        m_control.DeleteButton(0);
    // Counts real buttons only, since separators have no picture in the strip: a button, a
    // separator and a button get images 0, none and 1.
    int image = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        button.idCommand = static_cast<int>(ids[i]);
        button.fsState = TBSTATE_ENABLED;
        if (ids[i] == ID_SEPARATOR) {
            button.fsStyle = TBSTYLE_SEP;
        } else {
            button.fsStyle = TBSTYLE_BUTTON;
            button.iBitmap = image++;
        }
        if (!m_control.AddButtons(1, &button))
            return FALSE;
    }
    return TRUE;
}

int CToolBar::GetCount() const { return m_control.m_hWnd ? m_control.GetButtonCount() : 0; }

int CToolBar::CommandToIndex(UINT id) const
{
    return m_control.m_hWnd ? static_cast<int>(m_control.CommandToIndex(id)) : -1;
}

UINT CToolBar::GetItemID(int index) const
{
    TBBUTTON button{};
    // The largest UINT marks a missing button, as ID_SEPARATOR is a valid answer.
    if (!m_control.m_hWnd || !m_control.GetButton(index, &button))
        return static_cast<UINT>(-1);
    return (button.fsStyle & TBSTYLE_SEP) ? ID_SEPARATOR : static_cast<UINT>(button.idCommand);
}

void CToolBar::GetItemRect(int index, LPRECT rect) const
{
    *rect = RECT{0, 0, 0, 0};
    if (m_control.m_hWnd)
        m_control.GetItemRect(index, rect);
}

UINT CToolBar::GetButtonStyle(int index) const
{
    TBBUTTON button{};
    if (!m_control.m_hWnd || !m_control.GetButton(index, &button))
        return 0;
    // The style fills the low byte and the state the next one, with the enabled bit turned round.
    // An ordinary enabled button thus has 0 in the upper byte, and a set bit there means disabled.
    return static_cast<UINT>(button.fsStyle) | (static_cast<UINT>(button.fsState ^ TBSTATE_ENABLED) << 8);
}

void CToolBar::SetButtonStyle(int index, UINT style)
{
    UINT id = 0, old = 0;
    int image = 0;
    // Fetches id and image so that they survive when SetButtonInfo replaces the whole button.
    GetButtonInfo(index, id, old, image);
    SetButtonInfo(index, id, style, image);
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const
{
    TBBUTTON button{};
    if (!m_control.m_hWnd || !m_control.GetButton(index, &button)) {
        id = 0;
        style = 0;
        image = 0;
        return;
    }
    id = (button.fsStyle & TBSTYLE_SEP) ? ID_SEPARATOR : static_cast<UINT>(button.idCommand);
    style = GetButtonStyle(index);
    image = button.iBitmap;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image)
{
    if (!m_control.m_hWnd || index < 0 || index >= m_control.GetButtonCount())
        return;
    TBBUTTON button{};
    button.idCommand = static_cast<int>(id);
    button.iBitmap = image;
    button.fsStyle = static_cast<BYTE>(style & 0xFF);
    // The same exclusive-or undoes the packing of GetButtonStyle: an upper byte of 0 becomes
    // TBSTATE_ENABLED.
    button.fsState = static_cast<BYTE>(((style >> 8) & 0xFF) ^ TBSTATE_ENABLED);
    // The button is swapped by deleting and inserting at one index, which the range test above has
    // checked.
    m_control.DeleteButton(index);
    m_control.InsertButton(index, &button);
    // The new button may differ in width, so a docking frame is asked to arrange its bars again.
    if (GetParent())
        if (CFrameWnd* frame = GetDockingFrame())
            frame->DelayRecalcLayout();
}

CSize CToolBar::LayoutButtons(BOOL horz)
{
    CSize extent(0, 0);
    if (!m_control.m_hWnd)
        return extent;
    const int count = m_control.GetButtonCount();
    // Vertical: every button ends a row, so the buttons stand in one column.
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        m_control.GetButton(i, &button);
        const BOOL wraps = (button.fsState & TBSTATE_WRAP) != 0;
        // Equal values mean a wrong state: a wrap in a horizontal bar or none in a vertical one.
        // This needs horz to be exactly TRUE or FALSE.
        if (wraps == horz)
            m_control.SetState(button.idCommand, horz ? (button.fsState & ~TBSTATE_WRAP) : (button.fsState | TBSTATE_WRAP));
    }
    // Measured only after the wrap states are set, since they move the buttons. The farthest right
    // and bottom edges give the extent.
    for (int i = 0; i < count; ++i) {
        RECT item{};
        if (m_control.GetItemRect(i, &item)) {
            extent.cx = std::max<int>(extent.cx, item.right);
            extent.cy = std::max<int>(extent.cy, item.bottom);
        }
    }
    // Keeps the bar at least one button thick, even when it has no buttons.
    if (!horz)
        extent.cx = std::max<int>(extent.cx, m_sizeButton.cx);
    else
        extent.cy = std::max<int>(extent.cy, m_sizeButton.cy);
    return extent;
}

CSize CToolBar::CalcFixedLayout(BOOL stretch, BOOL horz)
{
    m_bLayoutHorz = horz;
    CSize size = LayoutButtons(horz);
    CRect inside(0, 0, 0, 0);
    // Insetting an empty rectangle makes its width and height negative, so the subtraction below
    // adds the borders: 4 taken off on each side gives a width of -8 and 8 more pixels.
    CalcInsideRect(inside, horz);
    size.cx -= inside.Width();
    size.cy -= inside.Height();
    if (stretch) {
        if (horz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

CSize CToolBar::CalcDynamicLayout(int length, DWORD mode)
{
    CSize size;
    // A docked bar takes its direction from LM_HORZDOCK and may stretch; otherwise LM_HORZ decides
    // and it never stretches.
    if (mode & (LM_HORZDOCK | LM_VERTDOCK))
        size = CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZDOCK) != 0);
    else
        size = CalcFixedLayout(FALSE, (mode & LM_HORZ) != 0);
    (void)length;  // the buttons keep one row (or column) at any length
    // Other calls only try out a size and must not change the remembered width.
    if (mode & LM_COMMIT)
        m_nMRUWidth = size.cx;
    return size;
}

int CToolBar::HitCommandAt(CPoint point) const
{
    if (!m_control.m_hWnd)
        return -1;
    POINT at{point.x, point.y};
    const int index = static_cast<int>(m_control.SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&at)));
    // A negative index means that no button lies at the point. Treating it as a separator lets one
    // test cover gaps, separators and failed lookups.
    const UINT id = index >= 0 ? GetItemID(index) : ID_SEPARATOR;
    return id == ID_SEPARATOR || id == static_cast<UINT>(-1) ? -1 : static_cast<int>(id);
}

void CToolBar::PostNcDestroy()
{
    m_control.m_hWnd = nullptr;  // before the object may go
    CControlBar::PostNcDestroy();
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    if (!m_control.m_hWnd)
        return;
    // One object serves all buttons. Index and id are set before each DoUpdate, and the handler it
    // reaches calls back into Enable or SetCheck, which use that id.
    CToolCmdUI state;
    state.m_pOther = &m_control;
    const int count = m_control.GetButtonCount();
    state.m_nIndexMax = static_cast<UINT>(count);
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        if (!m_control.GetButton(i, &button) || (button.fsStyle & TBSTYLE_SEP))
            continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = static_cast<UINT>(button.idCommand);
        state.DoUpdate(target, disableIfNoHandler);
    }
}

void CToolCmdUI::Enable(BOOL on)
{
    // Records that a handler has decided the state, so that the update does not disable the button
    // for want of one.
    m_bEnableChanged = TRUE;
    auto* control = static_cast<CToolBarCtrl*>(m_pOther);
    control->EnableButton(static_cast<int>(m_nID), on);
}

void CToolCmdUI::SetCheck(int check)
{
    auto* control = static_cast<CToolBarCtrl*>(m_pOther);
    // 1 means checked and 2 undetermined. Both states are written each time, so that an earlier
    // one does not linger.
    control->Indeterminate(static_cast<int>(m_nID), check == 2);
    control->CheckButton(static_cast<int>(m_nID), check == 1);
}
