/*
 * Gives the dock bar its own row breaks and its own colours. Layout first edits the base class's
 * bar array, in which a null entry separates two rows, then lets the base arrange the result.
 * Erasing and face drawing both fill with the same look and feel colour, so the two passes agree.
 */
#include "CtkDockBar.h"

#include "ClfLookAndFeel.h"
#include "ColorRef.h"
#include "CtkControlBar.h"
#include "mfc/CDC.h"

IMPLEMENT_DYNAMIC(CtkDockBar, CDockBar)

CSize CtkDockBar::CalcFixedLayout(BOOL stretch, BOOL horz)
{
    // Starts at 1 because the entry before is looked at. With [null, A, B] and B asking for a row,
    // a null goes in at 2 and i ends on B at 3, so B isn't seen twice. A later layout finds the
    // null already there and adds none.
    for (size_t i = 1; i < m_arrBars.size(); ++i) {
        auto* bar = dynamic_cast<CtkControlBar*>(m_arrBars[i]);
        if (bar && bar->GetNewRow() && m_arrBars[i - 1])
            m_arrBars.insert(m_arrBars.begin() + static_cast<std::ptrdiff_t>(i++), nullptr);
    }
    return CDockBar::CalcFixedLayout(stretch, horz);
}

LRESULT CtkDockBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND) {
        CRect client;
        GetClientRect(&client);
        if (CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam)))
            dc->FillSolidRect(&client, ToColorRef(ClfLookAndFeel::GetColour(CtkControlBar::kFaceColour)));
        // Nonzero tells Windows that the background is done.
        return TRUE;
    }
    return CDockBar::WindowProc(message, wParam, lParam);
}

void CtkDockBar::DrawFace(CDC* dc)
{
    // The class library's face with its edge lines, the face itself in the look and feel's colour.
    CRect client;
    GetClientRect(&client);
    DrawBackground(dc, client);
    CRect face = client;
    // Leaves one pixel free on each side that has a border style, so the edge lines just drawn
    // survive the fill.
    face.DeflateRect((m_dwStyle & CBRS_BORDER_LEFT) ? 1 : 0, (m_dwStyle & CBRS_BORDER_TOP) ? 1 : 0,
                     (m_dwStyle & CBRS_BORDER_RIGHT) ? 1 : 0, (m_dwStyle & CBRS_BORDER_BOTTOM) ? 1 : 0);
    dc->FillSolidRect(&face, ToColorRef(ClfLookAndFeel::GetColour(CtkControlBar::kFaceColour)));
}
