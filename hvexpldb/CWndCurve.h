// The highlight curve of the material page: cos(a) to the power of the highlight exponent over
// -90 to 90 degrees, filled in the specular colour on a light grey ground.
#pragma once

#include <vector>

#include "mfc/CWnd.h"

class CWndCurve : public CWnd {
    DECLARE_DYNAMIC(CWndCurve)
public:
    CWndCurve() = default;

    COLORREF Color() const { return m_color; }
    void SetColor(COLORREF color);
    double Exponent() const { return m_exponent; }
    // Exponents below 1 are taken as 1; the curve is painted again at once.
    void SetExponent(double exponent);

    // The closed outline in client coordinates: the bottom-left corner, 21 points of the curve
    // and the bottom-right corner.
    static std::vector<POINT> Outline(const RECT& client, double exponent);

protected:
    afx_msg void OnPaint();

    COLORREF m_color = 0x7A7A7A;
    double m_exponent = 40.0;
    DECLARE_MESSAGE_MAP()
};
