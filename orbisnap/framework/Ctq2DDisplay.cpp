/*
 * Prepares a device context for an area's drawing and attaches the area's m_draw to it.
 */
#include "Ctq2DDisplay.h"

#include "ColorRef.h"
#include "mfc/CDC.h"

Ctq2DDisplay::Ctq2DDisplay() = default;

Ctq2DDisplay::~Ctq2DDisplay() { m_draw.SetDC(nullptr); }

void Ctq2DDisplay::SetDC(CDC* dc)
{
    if (dc) {
        dc->SetStretchBltMode(COLORONCOLOR);
        dc->SetBkMode(TRANSPARENT);
        dc->SetBkColor(ToColorRef(m_draw.GetFillColor()));
        // A window origin of (30, 40) puts the brush origin at (-30, -40).
        const CPoint origin = dc->GetWindowOrg();
        ::SetBrushOrgEx(dc->m_hDC, -origin.x, -origin.y, nullptr);
    }
    m_windowDC = dc;
    m_draw.SetDC(dc);
}
