/*
 * Draws the highlight curve as one filled polygon. The setters store a value and invalidate the
 * window; OnPaint then has Outline compute the shape for the current client size, so no points are
 * kept between paints.
 */
#include "hvexpldb/CWndCurve.h"

#include <cmath>

#include "mfc/CBrush.h"
#include "mfc/CDC.h"
#include "mfc/CPen.h"

namespace {
constexpr COLORREF kGround = 0xDEDEDE;
constexpr double kQuarterTurn = 1.5707963267948966;
// The angles of the curve's left half in sixteenths of pi, with the finer steps near the top.
constexpr double kLeftAngles[] = {-8, -7, -6, -5, -4, -3, -2, -1.5, -1, -0.5};
}  // namespace

IMPLEMENT_DYNAMIC(CWndCurve, CWnd)

BEGIN_MESSAGE_MAP(CWndCurve, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CWndCurve::SetColor(COLORREF color)
{
    m_color = color;
    // Before the window exists the colour is only stored, and the first paint picks it up.
    if (m_hWnd)
        Invalidate(TRUE);
}

void CWndCurve::SetExponent(double exponent)
{
    m_exponent = exponent < 1 ? 1 : exponent;
    if (m_hWnd) {
        Invalidate(TRUE);
        // Paints before returning instead of waiting for the message loop.
        UpdateWindow();
    }
}

std::vector<POINT> CWndCurve::Outline(const RECT& client, double exponent)
{
    std::vector<double> angles;
    for (double a : kLeftAngles)
        angles.push_back(a * kQuarterTurn / 8);
    angles.push_back(0);
    // Mirrors the left half: 10 angles, the top and 10 more make 21. At exponent 40 the value
    // drops from 1 to about 0.46 one sixteenth of pi from the top, hence the finer steps there.
    for (auto a = std::rbegin(kLeftAngles); a != std::rend(kLeftAngles); ++a)
        angles.push_back(-*a * kQuarterTurn / 8);
    const int height = client.bottom - client.top;
    const double left = client.left + 1, width = client.right - left;
    std::vector<POINT> points{{client.left, client.bottom}};
    for (double a : angles) {
        // Rounding near a quarter turn could make the cosine slightly negative, and pow gives no
        // number for a negative base with a fractional exponent.
        const double value = std::pow(std::max(0.0, std::cos(a)), exponent);
        // The peak reaches half the height: in a client area from 0 to 101, value 1 lands at y 50
        // and value 0 at y 100.
        points.push_back({static_cast<LONG>(std::lround(left + (a + kQuarterTurn) / (2 * kQuarterTurn) * width)),
                          static_cast<LONG>(std::lround(client.bottom - 1 - (height - 1) * value / 2))});
    }
    points.push_back({client.right, client.bottom});
    return points;
}

void CWndCurve::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kGround);
    CPen pen(PS_SOLID, 2, m_color);
    CBrush brush(m_color);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    const std::vector<POINT> points = Outline(client, m_exponent);
    dc.Polygon(points.data(), static_cast<int>(points.size()));
    // The old objects go back before the local pen and brush are destroyed, since GDI objects must
    // not be deleted while selected.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}
