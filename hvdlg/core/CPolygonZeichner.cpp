/*
 * Collects an outline point by point from mouse input and paints it over a grid of dots. Clicks
 * pass through FangePunkt to FuegePunktHinzu, which turns pixels into world points with Massstab;
 * ZuPixel goes the other way for painting. The mouse handlers paint nothing themselves: they set
 * the line and request members, invalidate and let OnPaint act on them. An invalidation with
 * erasing leads to a complete drawing, one without adds just the newest segment and moves the
 * rubber line. For that reason they call UpdateWindow straight away, before the next point can
 * come.
 */
#include "hvdlg/core/CPolygonZeichner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mfc/CDC.h"
#include "mfc/CPaintDC.h"
#include "win/WinDC.h"
#include "win/WinInput.h"

namespace {

constexpr double kMinAbstandQuadrat = 0.0001;  // squared metres: closer points are one
constexpr double kMaxAusdehnung = 8000;  // pixels: a wider outline is not drawn whole
constexpr double kMaxPixel = 1e9;  // beyond this a position does not fit the window system
constexpr COLORREF kRasterFarbe = 1;

// Rounds towards minus infinity where plain division would round towards zero: -3 over 10 gives
// -1, so positions left of the grid's start find the right cell.
int32_t FloorDiv(int32_t a, int32_t b) { return static_cast<int32_t>(std::floor(static_cast<double>(a) / b)); }

// The remainder lies in 0 to b - 1 also for a negative a: -3 and 10 give 7. b must be positive.
int32_t Mod(int32_t a, int32_t b)
{
    const int32_t r = a % b;
    return r < 0 ? r + b : r;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPolygonZeichner, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_PAINT()
    ON_WM_MOVE()
    ON_WM_ERASEBKGND()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CPolygonZeichner::~CPolygonZeichner() { std::free(m_punkte); }

double CPolygonZeichner::Massstab() const
{
    // The level's sign picks the direction: with 0.01 as base, level -3 gives 0.03 metres per
    // pixel, level 2 gives 0.005. Levels 1, 0 and -1 share the base scale.
    if (m_zoomStufe < 0)
        return m_basisMassstab * -static_cast<double>(m_zoomStufe);
    if (m_zoomStufe > 0)
        return m_basisMassstab / m_zoomStufe;
    return m_basisMassstab;
}

bool CPolygonZeichner::ZuPixel(double x, double y, int32_t& px, int32_t& py) const
{
    const double s = Massstab();
    const double fx = std::trunc(x / s + m_ursprungX + 0.5), fy = std::trunc(y / s + m_ursprungY + 0.5);
    // Written as a negated comparison so that NaN is refused too. On false px and py stay as they
    // were, which OnRButtonDown relies on for m_letzterX and m_letzterY.
    if (!(std::fabs(fx) <= kMaxPixel) || !(std::fabs(fy) <= kMaxPixel))
        return false;
    px = static_cast<int32_t>(fx);
    py = static_cast<int32_t>(fy);
    return true;
}

int32_t CPolygonZeichner::RasterAbstand() const
{
    int32_t g = m_raster;
    if (m_zoomStufe > 0)
        g = m_raster * m_zoomStufe;
    else if (m_zoomStufe < 0)
        g = m_raster / -m_zoomStufe;
    // For a grid of 10 at level -20 the division gives 0; the lower bound keeps that out of the
    // remainders, divisions and loops that use the spacing.
    return std::max(g, 1);
}

void CPolygonZeichner::SetzeAnsicht()
{
    m_basisMassstab = 0.01;
    CRect client;
    GetClientRect(&client);
    m_ursprungX = client.Width() / 2;
    m_ursprungY = client.Height() / 2;
    m_zoomStufe = 1;
}

void CPolygonZeichner::Leere()
{
    std::free(m_punkte);
    m_punkte = nullptr;
    m_anzahl = m_kapazitaet = 0;
    Invalidate(TRUE);
    UpdateWindow();
}

void CPolygonZeichner::FuegePunktHinzu(int32_t px, int32_t py)
{
    if (m_anzahl >= m_kapazitaet) {
        const int32_t kapazitaet = m_kapazitaet + kWachstum;
        auto* neu = static_cast<SlapPunkt*>(std::malloc(sizeof(SlapPunkt) * static_cast<size_t>(kapazitaet)));
        if (!neu)
            return;
        if (m_punkte)
            std::memcpy(neu, m_punkte, sizeof(SlapPunkt) * static_cast<size_t>(m_anzahl));
        std::free(m_punkte);
        m_punkte = neu;
        m_kapazitaet = kapazitaet;
    }
    const double s = Massstab();
    const SlapPunkt p{s * (px - m_ursprungX), s * (py - m_ursprungY)};
    if (m_anzahl > 0) {
        const SlapPunkt& letzter = m_punkte[m_anzahl - 1];
        const double dx = p.x - letzter.x, dy = p.y - letzter.y;
        // Points up to 1 cm apart count as one. At 0.005 metres per pixel a neighbouring pixel
        // gives 0.000025 and is dropped; three pixels give 0.000225 and are kept.
        if (dx * dx + dy * dy <= kMinAbstandQuadrat)
            return;
    }
    m_punkte[m_anzahl++] = p;
    if (m_anzahl == 1) {
        m_minX = m_maxX = p.x;
        m_minY = m_maxY = p.y;
    } else {
        m_minX = std::min(m_minX, p.x);
        m_maxX = std::max(m_maxX, p.x);
        m_minY = std::min(m_minY, p.y);
        m_maxY = std::max(m_maxY, p.y);
    }
    m_breite = m_maxX - m_minX;
    m_hoehe = m_maxY - m_minY;
    m_letzterX = px;
    m_letzterY = py;
}

void CPolygonZeichner::FangePunkt(int32_t x, int32_t y, int32_t& fx, int32_t& fy) const
{
    const int32_t g = RasterAbstand();
    const int32_t gx = Mod(m_ursprungX, g), gy = Mod(m_ursprungY, g);
    // With a spacing of 10, l is 6 and m is 3: a position from 3 before to 2 after a grid line is
    // caught. Counted from a line at 0, 18 goes to 20 and 14 stays. Both axes must be near, or
    // neither snaps.
    const int32_t l = 2 * g / 3, m = l / 2;
    int32_t ex = 0, ey = 0;
    // The first point is tried before the grid, so that an outline begun off the grid can still be
    // closed.
    if (m_anzahl > 0 && ZuPixel(m_punkte[0].x, m_punkte[0].y, ex, ey) && std::abs(ex - x) < m &&
        std::abs(ey - y) < m) {
        fx = ex;
        fy = ey;
        return;
    }
    if (Mod(x + m + g - gx, g) < l && Mod(y + m + g - gy, g) < l) {
        fx = gx + g * FloorDiv(x + m - gx, g);
        fy = gy + g * FloorDiv(y + m - gy, g);
        return;
    }
    fx = x;
    fy = y;
}

void CPolygonZeichner::SchliesseUndOrientiere()
{
    if (m_anzahl < 3)
        return;
    const SlapPunkt erster = m_punkte[0], letzter = m_punkte[m_anzahl - 1];
    if (erster.x != letzter.x || erster.y != letzter.y) {
        int32_t px = 0, py = 0;
        if (ZuPixel(erster.x, erster.y, px, py))
            FuegePunktHinzu(px, py);
    }
    // The turn at the lowest-left point says the orientation.
    int32_t c = 0;
    // The point with the smallest x, and among equals the smallest y, is a convex corner of a
    // simple outline; at an inward corner the turn could have the opposite sign.
    for (int32_t i = 1; i < m_anzahl; ++i)
        if (m_punkte[i].x < m_punkte[c].x || (m_punkte[i].x == m_punkte[c].x && m_punkte[i].y < m_punkte[c].y))
            c = i;
    // A closed outline repeats its first point at the end, so the neighbour before index 0 is the
    // last but one.
    const SlapPunkt& p = m_punkte[c == 0 ? m_anzahl - 2 : c - 1];
    const SlapPunkt& n = m_punkte[c + 1 < m_anzahl ? c + 1 : 1];
    const SlapPunkt& q = m_punkte[c];
    // For (0,0), (1,0), (1,1), (0,1), (0,0) the corner is (0,0), p is (0,1), n is (1,0) and the
    // product is 1: the order stays. The reverse order gives -1 and is turned round.
    if ((q.x - p.x) * (n.y - q.y) - (q.y - p.y) * (n.x - q.x) >= 0)
        return;
    std::reverse(m_punkte, m_punkte + m_anzahl);
}

void CPolygonZeichner::Einpassen()
{
    m_basisMassstab = 0.01;
    CRect client;
    GetClientRect(&client);
    m_ursprungX = client.Width() / 2;
    m_ursprungY = client.Height() / 2;
    if (m_anzahl == 0)
        return;
    // Measured afresh, since OnRButtonDown takes points away without shrinking the stored extents.
    double minX = m_punkte[0].x, maxX = minX, minY = m_punkte[0].y, maxY = minY;
    for (int32_t i = 1; i < m_anzahl; ++i) {
        minX = std::min(minX, m_punkte[i].x);
        maxX = std::max(maxX, m_punkte[i].x);
        minY = std::min(minY, m_punkte[i].y);
        maxY = std::max(maxY, m_punkte[i].y);
    }
    const double mitteX = (minX + maxX) / 2, mitteY = (minY + maxY) / 2;
    for (int32_t i = 0; i < m_anzahl; ++i) {
        m_punkte[i].x -= mitteX;
        m_punkte[i].y -= mitteY;
    }
    m_minX = minX - mitteX;
    m_maxX = maxX - mitteX;
    m_minY = minY - mitteY;
    m_maxY = maxY - mitteY;
    m_breite = maxX - minX;
    m_hoehe = maxY - minY;

    const double breite = client.Width(), hoehe = client.Height();
    auto pixel = [](double laenge, double s) { return std::trunc(laenge / s); };
    m_zoomStufe = 1;
    double s = 0.01;
    // Steps from 1 to -2 because -1 would repeat the same scale. An outline 12 metres wide in 500
    // pixels needs 1200, then 600, then 400 at level -3, where the loop ends.
    while ((pixel(m_breite, s) > breite || pixel(m_hoehe, s) > hoehe) && m_zoomStufe > -kMaxZoom) {
        m_zoomStufe = m_zoomStufe == 1 ? -2 : m_zoomStufe - 1;
        s = 0.01 * -m_zoomStufe;
    }
    // A single spot has no size to fit: the level stays.
    const bool ausgedehnt = m_breite > 0 || m_hoehe > 0;
    while (ausgedehnt && pixel(m_breite, s) < breite / 2 && pixel(m_hoehe, s) < hoehe / 2 && m_zoomStufe < kMaxZoom) {
        m_zoomStufe = m_zoomStufe < 2 ? 2 : m_zoomStufe + 1;
        s = 0.01 / m_zoomStufe;
    }
    AktualisiereLetztenPunkt();
}

void CPolygonZeichner::AktualisiereLetztenPunkt()
{
    if (m_anzahl > 0) {
        int32_t px = 0, py = 0;
        if (ZuPixel(m_punkte[m_anzahl - 1].x, m_punkte[m_anzahl - 1].y, px, py)) {
            m_letzterX = px;
            m_letzterY = py;
        }
    }
    if (m_gummibandSichtbar && m_hWnd) {
        m_loeschAnfrage = 1;
        m_gummibandSichtbar = 0;
        Invalidate(FALSE);
        UpdateWindow();
    }
}

void CPolygonZeichner::OnLButtonDown(UINT flags, CPoint point)
{
    int32_t x = point.x, y = point.y;
    if (m_fangen)
        FangePunkt(point.x, point.y, x, y);
    FuegePunktHinzu(x, y);
    m_vorigeLinie = m_aktuelleLinie;
    m_aktuelleLinie.x1 = m_letzterX;
    m_aktuelleLinie.y1 = m_letzterY;
    Invalidate(FALSE);
    UpdateWindow();
    CWnd::OnLButtonDown(flags, point);
}

void CPolygonZeichner::OnRButtonDown(UINT, CPoint)
{
    if (m_anzahl > 0)
        --m_anzahl;
    if (m_anzahl > 0)
        ZuPixel(m_punkte[m_anzahl - 1].x, m_punkte[m_anzahl - 1].y, m_letzterX, m_letzterY);
    m_vorigeLinie = m_aktuelleLinie;
    m_aktuelleLinie.x1 = m_letzterX;
    m_aktuelleLinie.y1 = m_letzterY;
    // A removed segment is not painted out singly: erasing makes OnPaint draw the whole outline
    // again, and m_zeichneAnfrage brings back the rubber line that the erasing wiped.
    Invalidate(TRUE);
    if (m_gummibandSichtbar) {
        m_zeichneAnfrage = 1;
        m_gummibandSichtbar = 0;
    }
    UpdateWindow();
}

void CPolygonZeichner::OnMouseMove(UINT flags, CPoint point)
{
    int32_t x = point.x, y = point.y;
    if (flags & MK_LBUTTON) {
        // Free-hand: a point each time the pointer is half a grid step away from the last one.
        const double halb = m_raster / 2;
        const double dx = x - m_letzterX, dy = y - m_letzterY;
        if (m_anzahl > 0 && dx * dx + dy * dy > halb * halb)
            FuegePunktHinzu(x, y);
    } else if (m_fangen) {
        FangePunkt(point.x, point.y, x, y);
    }
    m_vorigeLinie = m_aktuelleLinie;
    m_aktuelleLinie = {m_letzterX, m_letzterY, x, y};
    if (m_anzahl > 0) {
        m_zeichneAnfrage = 1;
        Invalidate(FALSE);
        UpdateWindow();
    }
    CWnd::OnMouseMove(flags, point);
}

void CPolygonZeichner::OnMove(int, int) { m_gummibandSichtbar = 0; }

void CPolygonZeichner::OnKillFocus(CWnd*)
{
    if (!m_gummibandSichtbar)
        return;
    m_loeschAnfrage = 1;
    m_gummibandSichtbar = 0;
    Invalidate(FALSE);
    UpdateWindow();
}

BOOL CPolygonZeichner::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, dc->GetBkColor());
    // The wiped background needs the complete drawing. The rubber line is gone too; were it still
    // marked visible, OnPaint would draw it while meaning to remove it.
    m_allesZeichnen = 1;
    m_gummibandSichtbar = 0;
    return TRUE;
}

void CPolygonZeichner::ZeichneRaster(CDC& dc)
{
    const int32_t g = RasterAbstand();
    if (g < 3)
        return;
    CRect client;
    GetClientRect(&client);
    // Starts at the origin's remainder, the same phase as in FangePunkt, so the dots lie where
    // points snap: origin 205 and spacing 10 start at 5.
    for (int32_t x = Mod(m_ursprungX, g); x < client.right; x += g)
        for (int32_t y = Mod(m_ursprungY, g); y < client.bottom; y += g)
            dc.SetPixel(x, y, kRasterFarbe);
}

void CPolygonZeichner::OnPaint()
{
    // BeginPaint in this constructor sends the erase message when one is due, so OnEraseBkgnd has
    // set its members before they are read below.
    CPaintDC dc(this);
    auto linie = [&](const Linie& l) {
        // In this mode a line drawn twice gives back the former pixels, so the same call draws and
        // removes.
        const int alt = dc.SetROP2(R2_NOTXORPEN);
        dc.MoveTo(l.x1, l.y1);
        dc.LineTo(l.x2, l.y2);
        dc.SetROP2(alt);
    };
    if (m_gummibandSichtbar || m_loeschAnfrage) {
        linie(m_vorigeLinie);
        m_loeschAnfrage = 0;
    }
    if (m_allesZeichnen) {
        ZeichneRaster(dc);
        const double s = Massstab();
        if (m_punkte && m_breite / s < kMaxAusdehnung && m_hoehe / s < kMaxAusdehnung) {
            std::vector<POINT> pixel;
            pixel.reserve(static_cast<size_t>(m_anzahl));
            for (int32_t i = 0; i < m_anzahl; ++i) {
                POINT p{0, 0};
                if (ZuPixel(m_punkte[i].x, m_punkte[i].y, p.x, p.y))
                    pixel.push_back(p);
            }
            if (!pixel.empty())
                dc.Polyline(pixel.data(), static_cast<int>(pixel.size()));
        }
        m_allesZeichnen = 0;
    } else if (m_anzahl >= 2) {
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (ZuPixel(m_punkte[m_anzahl - 2].x, m_punkte[m_anzahl - 2].y, x1, y1) &&
            ZuPixel(m_punkte[m_anzahl - 1].x, m_punkte[m_anzahl - 1].y, x2, y2)) {
            dc.MoveTo(x1, y1);
            dc.LineTo(x2, y2);
        }
    }
    if (m_gummibandSichtbar || m_zeichneAnfrage) {
        linie(m_aktuelleLinie);
        m_gummibandSichtbar = 1;
        m_zeichneAnfrage = 0;
    }
}
