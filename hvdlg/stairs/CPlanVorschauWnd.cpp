/*
 * Fits a set of polylines into the client area once and replays them on each paint. SetzeLinien
 * turns drawing units into whole screen points using the client size known at that moment, and
 * Zeichne only walks the stored points and index pairs, so painting needs no scaling. The window
 * must therefore have its size before lines are set; a later resize changes the remembered size
 * but not the stored points.
 */
#include "hvdlg/stairs/CPlanVorschauWnd.h"

#include <cmath>
#include <limits>

#include "HvLayers/HvLayers.h"
#include "mfc/CPaintDC.h"
#include "win/WinGdi.h"
#include "win/WinWindow.h"

namespace {

constexpr COLORREF kHintergrund = RGB(255, 255, 255);
constexpr COLORREF kLinie = RGB(78, 78, 78);

// A screen coordinate computed in double, kept inside the range of a 32-bit coordinate: a drawing
// with huge coordinates stays drawable (its lines are clipped) instead of wrapping around.
int32_t Bildschirm(double wert)
{
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    // NaN fails both comparisons below and would reach the cast, whose result is undefined for it.
    if (std::isnan(wert))
        return 0;
    return static_cast<int32_t>(wert < kMin ? kMin : (wert > kMax ? kMax : wert));
}

bool Endlich(float wert) { return std::isfinite(wert); }

}  // namespace

BEGIN_MESSAGE_MAP(CPlanVorschauWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CPlanVorschauWnd::Erzeuge(const RECT& rect, CWnd* parent, UINT id)
{
    const char* klasse = AfxRegisterWndClass(0);
    if (!CreateEx(0, klasse, "", WS_CHILD | WS_VISIBLE | WS_BORDER, rect, parent, id))
        return FALSE;
    // The client area is smaller than `rect` by the border, so it is read back here; SetzeLinien
    // divides this size by the drawing's extent.
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    m_breite = client.right - client.left;
    m_hoehe = client.bottom - client.top;
    return TRUE;
}

// Empties the data only and does not repaint. With no index pairs, Zeichne stops after filling the
// background.
void CPlanVorschauWnd::Leeren()
{
    m_punkte.clear();
    m_indizes.clear();
}

int32_t CPlanVorschauWnd::SetzeLinien(int32_t punktWerte, const float* punkte, int32_t indexWerte,
                                      const int32_t* indizes, const HvLayersImportInfo* ausdehnung)
{
    bool zeichnen = ausdehnung && punktWerte > 0 && indexWerte > 0 && punkte && indizes;
    double w = 0.0, h = 0.0;
    if (ausdehnung) {
        if (!Endlich(ausdehnung->fMinX) || !Endlich(ausdehnung->fMaxX) || !Endlich(ausdehnung->fMinY) ||
            !Endlich(ausdehnung->fMaxY)) {
            zeichnen = false;
        } else {
            m_offsetX = -ausdehnung->fMinX;
            m_offsetY = -ausdehnung->fMinY;
            w = static_cast<double>(ausdehnung->fMaxX) - ausdehnung->fMinX;
            h = static_cast<double>(ausdehnung->fMaxY) - ausdehnung->fMinY;
            // A drawing without size has no scale: nothing is drawn.
            if (!(w > 0.0) && !(h > 0.0))
                zeichnen = false;
            else if (h > w) {
                // Here h is above 0, so the division holds. With a client of 200 x 100 and a
                // drawing 4 wide and 10 high, the factors are 20 and 10, m_x0 is (200 - 80) / 2 =
                // 60, and the top edge lands on y = 100 - 100 = 0.
                m_skalaX = static_cast<float>(m_breite / h);
                m_skalaY = static_cast<float>(m_hoehe / h);
                m_y0 = m_hoehe;
                m_x0 = Bildschirm(std::trunc((m_breite - w * m_skalaX) * 0.5));
            } else {
                // Here w is above 0. The same client with a drawing 10 wide and 4 high gives m_y0
                // = 100 - 30 = 70, and the top edge lands on y = 30.
                m_skalaX = static_cast<float>(m_breite / w);
                m_skalaY = static_cast<float>(m_hoehe / w);
                m_x0 = 0;
                m_y0 = Bildschirm(m_hoehe - std::trunc((m_hoehe - h * m_skalaY) * 0.5));
            }
        }
    }
    if (!zeichnen) {
        Leeren();
        if (m_hWnd) {
            Invalidate();
            UpdateWindow();
        }
        return 1;
    }
    m_punkte.resize(static_cast<size_t>(punktWerte));
    for (int32_t i = 0; i + 1 < punktWerte; i += 2) {
        const double x = std::trunc((static_cast<double>(punkte[i]) + m_offsetX) * m_skalaX) + m_x0;
        // Drawing y grows upwards and screen y downwards, hence the subtraction from the base
        // line.
        const double y = m_y0 - std::trunc((static_cast<double>(punkte[i + 1]) + m_offsetY) * m_skalaY);
        m_punkte[static_cast<size_t>(i)] = Bildschirm(x);
        m_punkte[static_cast<size_t>(i) + 1] = Bildschirm(y);
    }
    if (punktWerte % 2)
        m_punkte.back() = 0;  // an odd count leaves a last x without its y
    m_indizes.assign(indizes, indizes + indexWerte);
    return 1;
}

void CPlanVorschauWnd::Zeichne(HDC dc) const
{
    RECT client{0, 0, m_breite, m_hoehe};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    HBRUSH weiss = ::CreateSolidBrush(kHintergrund);
    ::FillRect(dc, &client, weiss);
    ::DeleteObject(weiss);
    if (m_indizes.empty())
        return;
    HPEN stift = ::CreatePen(PS_SOLID, 1, kLinie);
    // The old pen is kept to be put back, as a pen still selected into a device context cannot be
    // deleted.
    HGDIOBJ alt = ::SelectObject(dc, stift);
    // A polyline's pair names the positions of its first and last x; a pair that leaves the points
    // or runs backwards comes from a broken drawing and is not drawn.
    const auto anzahl = static_cast<int64_t>(m_punkte.size());
    for (size_t p = 0; p + 1 < m_indizes.size(); p += 2) {
        // Widened to 64 bits so that e + 1 cannot overflow. With 6 values the last usable e is 4,
        // whose y sits at 5.
        const int64_t s = m_indizes[p];
        const int64_t e = m_indizes[p + 1];
        if (s < 0 || e < s || e + 1 >= anzahl)
            continue;
        ::MoveToEx(dc, m_punkte[static_cast<size_t>(s)], m_punkte[static_cast<size_t>(s) + 1], nullptr);
        for (int64_t k = s + 2; k <= e; k += 2)
            ::LineTo(dc, m_punkte[static_cast<size_t>(k)], m_punkte[static_cast<size_t>(k) + 1]);
    }
    ::SelectObject(dc, alt);
    ::DeleteObject(stift);
}

void CPlanVorschauWnd::OnPaint()
{
    CPaintDC dc(this);
    Zeichne(dc.m_hDC);
}

void CPlanVorschauWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    m_breite = cx;
    m_hoehe = cy;
}
