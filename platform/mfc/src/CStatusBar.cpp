/*
 * Wraps the common-controls status bar and keeps its own record of each pane's id, style, width,
 * text and enabled state. SetIndicators builds the panes from string resources, and UpdateParts
 * sends the whole layout and texts to the control whenever the window size or a pane's style or
 * width changes. Text changes go to the control directly. During command updates, CStatusCmdUI
 * stands for one pane at a time and turns a handler's answers into changes to that pane.
 */
#include "mfc/CStatusBar.h"

#include <algorithm>

#include "mfc/CFrameWnd.h"
#include "win/WinCommonControls.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinText.h"

namespace {

constexpr int kPaneMargin = 8;  // around a pane's text

}  // namespace

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CStatusBar::CStatusBar()
{
    m_cxLeftBorder = m_cxRightBorder = 0;
    m_cyTopBorder = m_cyBottomBorder = 0;
}

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id)
{
    InitCommonControls();
    // The status-bar control draws the panes; the frame places it.
    if (!CreateBar(parent, style, id, STATUSCLASSNAMEA, CCS_NORESIZE | CCS_NOPARENTALIGN))
        return FALSE;
    // Its height is that of its font with a margin.
    RECT part{};
    // The control's own first part supplies the height, with 4 pixels added and never less than
    // 20: a part 18 high gives 22.
    SendMessage(SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part));
    m_nHeight = std::max<int>(20, part.bottom - part.top + 4);
    return TRUE;
}

// Replaces all panes, so earlier texts and styles are lost. A count of zero is allowed and leaves
// none. The upper limit keeps a pane's index within the low byte of the part number, below the
// drawing flags that are combined with it.
BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    if (count < 0 || count > 255 || (count > 0 && !ids) || !m_hWnd)
        return FALSE;
    m_panes.assign(static_cast<size_t>(count), Pane{});
    HDC dc = ::GetDC(m_hWnd);
    // Text must be measured with the font the control draws with; the old font is put back before
    // the DC is released.
    HGDIOBJ oldFont = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    for (int i = 0; i < count; ++i) {
        Pane& pane = m_panes[static_cast<size_t>(i)];
        pane.id = ids[i];
        // A pane with id 0 or without a string resource keeps its default width and empty text.
        if (pane.id != 0 && pane.text.LoadString(pane.id)) {
            SIZE extent{};
            ::GetTextExtentPoint32A(dc, pane.text, pane.text.GetLength(), &extent);
            pane.width = extent.cx + kPaneMargin;
        }
    }
    ::SelectObject(dc, oldFont);
    ::ReleaseDC(m_hWnd, dc);
    if (!m_panes.empty())
        m_panes[0].style |= SBPS_STRETCH;  // the message pane
    UpdateParts();
    return TRUE;
}

// Turns pane widths into the right edges that SB_SETPARTS expects. In a 400-pixel client with a
// stretching pane followed by panes of 60 and 40, the fixed widths add up to 100, the stretching
// pane gets 300, and the edges are 300, 360 and 400, the last then replaced by -1.
void CStatusBar::UpdateParts()
{
    // The code below writes to the last edge, so there must be at least one pane.
    if (!m_hWnd || m_panes.empty())
        return;
    CRect client;
    GetClientRect(&client);
    int fixed = 0;
    for (const Pane& pane : m_panes)
        if (!(pane.style & SBPS_STRETCH))
            fixed += pane.width;
    // When the fixed panes alone are wider than the client, the stretching pane shrinks to 0 and
    // not below.
    const int stretch = std::max(0, client.Width() - fixed);
    std::vector<int> edges;
    int right = 0;
    for (const Pane& pane : m_panes) {
        right += (pane.style & SBPS_STRETCH) ? stretch : pane.width;
        edges.push_back(right);
    }
    edges.back() = -1;  // the last pane runs to the end
    SendMessage(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    // A disabled pane shows nothing, but its text stays in the record for when it is enabled
    // again.
    for (size_t i = 0; i < m_panes.size(); ++i)
        SendMessage(SB_SETTEXTA, i | ((m_panes[i].style & SBPS_NOBORDERS) ? SBT_NOBORDERS : 0),
                    reinterpret_cast<LPARAM>(m_panes[i].enabled ? static_cast<LPCSTR>(m_panes[i].text) : ""));
}

// Returns the first match when several panes share an id, or -1 when none has it.
int CStatusBar::CommandToIndex(UINT id) const
{
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == id)
            return static_cast<int>(i);
    return -1;
}

UINT CStatusBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].id : 0;
}

void CStatusBar::GetItemRect(int index, LPRECT rect) const
{
    *rect = RECT{0, 0, 0, 0};
    if (index >= 0 && index < GetCount())
        SendMessage(SB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect));
}

// A bad index is reported as id 0, style 0 and width 0, so the outputs are set in every case.
void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    id = style = 0;
    width = 0;
    if (index < 0 || index >= GetCount())
        return;
    const Pane& pane = m_panes[static_cast<size_t>(index)];
    id = pane.id;
    style = pane.style;
    width = pane.width;
}

// Replaces the whole style, so a caller who wants to keep existing bits must read them first, as
// CStatusCmdUI does.
void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (index < 0 || index >= GetCount())
        return;
    Pane& pane = m_panes[static_cast<size_t>(index)];
    pane.id = id;
    pane.style = style;
    pane.width = std::max(0, width);
    UpdateParts();
}

UINT CStatusBar::GetPaneStyle(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style)
{
    if (index < 0 || index >= GetCount())
        return;
    m_panes[static_cast<size_t>(index)].style = style;
    UpdateParts();
}

CString CStatusBar::GetPaneText(int index) const
{
    if (index < 0 || index >= GetCount())
        return CString();
    return m_panes[static_cast<size_t>(index)].text;
}

// A null text counts as empty. The text is stored even while the pane is disabled, and the pane's
// width does not follow it.
BOOL CStatusBar::SetPaneText(int index, LPCSTR text, BOOL)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    Pane& pane = m_panes[static_cast<size_t>(index)];
    pane.text = text ? text : "";
    SendMessage(SB_SETTEXTA, static_cast<WPARAM>(index) | ((pane.style & SBPS_NOBORDERS) ? SBT_NOBORDERS : 0),
                reinterpret_cast<LPARAM>(pane.enabled ? static_cast<LPCSTR>(pane.text) : ""));
    return TRUE;
}

// A stretched bar asks for more width than it will get and leaves the cut to the layout; otherwise
// the width is the sum of the panes.
CSize CStatusBar::CalcFixedLayout(BOOL stretch, BOOL)
{
    int width = 0;
    for (const Pane& pane : m_panes)
        width += pane.width;
    return CSize(stretch ? 32767 : width, m_nHeight);
}

void CStatusBar::OnSize(UINT, int, int) { UpdateParts(); }

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    // One state object serves every pane in turn, so index and id must both be set before each
    // DoUpdate.
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_panes.size());
    // Pane 0 is the message line: it has no command.
    for (size_t i = 1; i < m_panes.size(); ++i) {
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = m_panes[i].id;
        state.DoUpdate(target, FALSE);
    }
    (void)disableIfNoHandler;  // an indicator nobody answers for keeps its text
}

// Reads the present style first, so that only the disabled bit changes.
void CStatusCmdUI::Enable(BOOL on)
{
    m_bEnableChanged = TRUE;
    auto* bar = static_cast<CStatusBar*>(m_pOther);
    UINT id = 0, style = 0;
    int width = 0;
    bar->GetPaneInfo(static_cast<int>(m_nIndex), id, style, width);
    style = on ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED);
    bar->SetPaneEnabled(static_cast<int>(m_nIndex), on, style);
}

// A checked indicator is marked with the pop-out style bit; the other style bits are kept.
void CStatusCmdUI::SetCheck(int check)
{
    auto* bar = static_cast<CStatusBar*>(m_pOther);
    UINT id = 0, style = 0;
    int width = 0;
    bar->GetPaneInfo(static_cast<int>(m_nIndex), id, style, width);
    bar->SetPaneStyle(static_cast<int>(m_nIndex), check ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT));
}

void CStatusCmdUI::SetText(LPCSTR text)
{
    static_cast<CStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), text);
}

// Sets the flag and the style together and redraws only this pane's text, without a new layout.
void CStatusBar::SetPaneEnabled(int index, BOOL enabled, UINT style)
{
    if (index < 0 || index >= GetCount())
        return;
    Pane& pane = m_panes[static_cast<size_t>(index)];
    // Command updates repeat the same answer often, so an unchanged state sends no message and
    // causes no repaint.
    if (pane.enabled == enabled && pane.style == style)
        return;
    pane.enabled = enabled;
    pane.style = style;
    SendMessage(SB_SETTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(enabled ? static_cast<LPCSTR>(pane.text) : ""));
}
