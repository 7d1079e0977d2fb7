/*
 * Keeps a text colour, a background brush and a font for a static control and hands them over when
 * the parent passes the control's colour request back to it. The setters change these members and
 * work with or without a window; what was set before the window exists reaches it through
 * PreSubclassWindow and the first painting. With the link flag on, a click passes the label's text
 * to the shell.
 */
#include "hvdlg/core/CFarbLabel.h"

#include <cstring>

#include "mfc/CDC.h"
#include "mfc/CString.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinShell.h"
#include "win/WinSysColor.h"

namespace {

constexpr size_t kFaceNameLength = 31;  // LOGFONT's face name without its terminating zero

}  // namespace

BEGIN_MESSAGE_MAP(CFarbLabel, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CFarbLabel::CFarbLabel() : m_textFarbe(::GetSysColor(COLOR_WINDOWTEXT))
{
    m_hintergrund.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(m_logFont), &m_logFont);
    // m_logFont starts as a full copy of the system's dialog font, so a later size or name setter
    // changes one field and keeps the rest.
    m_font.CreateFontIndirect(&m_logFont);
}

CFarbLabel::~CFarbLabel()
{
    m_font.DeleteObject();
    m_hintergrund.DeleteObject();
}

void CFarbLabel::NeuZeichnen()
{
    if (m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CFarbLabel::ErzeugeFont()
{
    // The control draws with its own font, so it is given the new one before the old one goes.
    CFont old;
    // Detach leaves m_font empty for the new handle; the old font is freed when this function
    // returns, after SetFont.
    old.Attach(m_font.Detach());
    m_font.CreateFontIndirect(&m_logFont);
    if (m_hWnd)
        SetFont(&m_font, FALSE);
}

void CFarbLabel::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    // Hands over the font chosen while there was no window to send it to.
    SetFont(&m_font, FALSE);
}

CFarbLabel& CFarbLabel::SetTextColor(COLORREF colour)
{
    m_textFarbe = colour;
    NeuZeichnen();
    return *this;
}

CFarbLabel& CFarbLabel::SetBkColor(COLORREF colour)
{
    m_hintergrund.DeleteObject();
    m_hintergrund.CreateSolidBrush(colour);
    return *this;
}

CFarbLabel& CFarbLabel::SetFontSize(int pixels)
{
    m_logFont.lfHeight = -pixels;  // negative: the character height, without internal leading
    ErzeugeFont();
    NeuZeichnen();
    return *this;
}

CFarbLabel& CFarbLabel::SetFontName(const char* name)
{
    // Cleared first: at most 31 characters are copied, so the terminating zero comes from here.
    std::memset(m_logFont.lfFaceName, 0, sizeof(m_logFont.lfFaceName));
    if (name)
        std::strncpy(m_logFont.lfFaceName, name, kFaceNameLength);
    ErzeugeFont();
    NeuZeichnen();
    return *this;
}

CFarbLabel& CFarbLabel::SetLink(bool link)
{
    m_link = link;
    return *this;
}

HBRUSH CFarbLabel::CtlColor(CDC* dc, UINT kind)
{
    // Null leaves other kinds to the parent's handling.
    if (kind != CTLCOLOR_STATIC)
        return nullptr;
    dc->SelectObject(&m_font);
    dc->SetTextColor(m_textFarbe);
    dc->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(m_hintergrund.GetSafeHandle());
}

void CFarbLabel::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_link) {
        CString text;
        GetWindowText(text);
        ::ShellExecuteA(nullptr, "open", text, nullptr, nullptr, SW_SHOWNORMAL);
    }
    CStatic::OnLButtonDown(flags, point);
}
