// A colour swatch: the whole control painted in one colour.
#pragma once

#include "mfc/CWnd.h"

class CColPreView : public CWnd {
    DECLARE_DYNAMIC(CColPreView)
public:
    CColPreView() = default;

    COLORREF Color() const { return m_color; }
    // Stores the colour; with `redraw` the swatch is painted again at once.
    void SetColor(COLORREF color, BOOL redraw);

protected:
    afx_msg void OnPaint();

    COLORREF m_color = 0;
    DECLARE_MESSAGE_MAP()
};
