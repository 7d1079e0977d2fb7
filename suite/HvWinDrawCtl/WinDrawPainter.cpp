/*
 * Paints a finished layout with GDI and formats lengths for its labels. PaintWindowDrawing works
 * from back to front: background, frame, sashes with glass and panels, bars, opening marks and at
 * last the dimension lines, so each step may cover the ones before it. It takes its positions from
 * WinDrawLayout and computes only small offsets for ticks, labels and the lower panel. Pens and
 * brushes live in a Tools object per step, whose scope ends before the next step selects its own.
 */
#include "WinDrawPainter.h"

#include <algorithm>
#include <cstdio>

#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinShapes.h"

namespace {

constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kFrameFace = RGB(200, 200, 200);
constexpr COLORREF kSashFace = RGB(232, 232, 232);
constexpr COLORREF kGlass = RGB(190, 225, 245);
constexpr COLORREF kPanel = RGB(170, 130, 90);
constexpr COLORREF kOpeningMark = RGB(110, 110, 110);
constexpr COLORREF kActive = RGB(220, 0, 0);

// Selects a pen and a brush for one drawing step and puts the old ones back.
class Tools {
public:
    // With hollow set the brush colour is ignored and shapes keep what lies beneath them.
    Tools(HDC dc, COLORREF pen, int penWidth, COLORREF brush, bool hollow = false)
        : m_dc(dc), m_pen(CreatePen(PS_SOLID, penWidth, pen)),
          m_brush(hollow ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)) : CreateSolidBrush(brush)), m_hollow(hollow)
    {
        m_oldPen = SelectObject(dc, m_pen);
        m_oldBrush = SelectObject(dc, m_brush);
    }
    ~Tools()
    {
        // The old objects go back first, since GDI objects must not be deleted while a DC still
        // has them selected.
        SelectObject(m_dc, m_oldPen);
        SelectObject(m_dc, m_oldBrush);
        DeleteObject(m_pen);
        // The hollow brush is a stock object that belongs to the system, so only a created one is
        // deleted.
        if (!m_hollow)
            DeleteObject(m_brush);
    }
    // A copy would restore and delete the same pen and brush a second time.
    Tools(const Tools&) = delete;
    Tools& operator=(const Tools&) = delete;

private:
    HDC m_dc;
    HPEN m_pen;
    HBRUSH m_brush;
    bool m_hollow;
    HGDIOBJ m_oldPen = nullptr, m_oldBrush = nullptr;
};

// Outlined with the selected pen and filled with the selected brush; the right and bottom
// coordinates lie just outside the box.
void Box(HDC dc, const RECT& r) { Rectangle(dc, r.left, r.top, r.right, r.bottom); }

// LineTo leaves out its last point, so callers that need that pixel go one further.
void Line(HDC dc, POINT a, POINT b)
{
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
}

// The opening mark: two lines from the corners of the handle side to the middle of the hinge side.
void OpeningMark(HDC dc, const RECT& g, eFeApiAnschlag hinge)
{
    const POINT middle{(g.left + g.right) / 2, (g.top + g.bottom) / 2};
    switch (hinge) {
    case eFeApiAnschlagLinks:
        Line(dc, {g.right, g.top}, {g.left, middle.y});
        Line(dc, {g.right, g.bottom}, {g.left, middle.y});
        break;
    case eFeApiAnschlagRechts:
        Line(dc, {g.left, g.top}, {g.right, middle.y});
        Line(dc, {g.left, g.bottom}, {g.right, middle.y});
        break;
    case eFeApiAnschlagOben:
        Line(dc, {g.left, g.bottom}, {middle.x, g.top});
        Line(dc, {g.right, g.bottom}, {middle.x, g.top});
        break;
    case eFeApiAnschlagUnten:
        Line(dc, {g.left, g.top}, {middle.x, g.bottom});
        Line(dc, {g.right, g.top}, {middle.x, g.bottom});
        break;
    // A fixed sash has no hinge side and gets no mark.
    case eFeApiAnschlagFest: break;
    }
}

void Label(HDC dc, int x, int y, const std::string& text, UINT align)
{
    // Alignment stays set in the DC, so each label sets its own instead of inheriting that of the
    // label before.
    SetTextAlign(dc, align);
    TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

void DimensionLine(HDC dc, const WinDrawLayout::Dimension& d, bool active, int unit)
{
    const COLORREF ink = active ? kActive : kInk;
    // Pen and brush share the ink, which makes the handle below a solid square.
    Tools tools(dc, ink, active ? 2 : 1, ink);
    SetTextColor(dc, ink);
    Line(dc, d.start, d.end);
    // End ticks across the line, and the handle that drags the end.
    if (d.vertical) {
        // From -4 to +5 draws the nine pixels -4 to +4, centred on the line, because the last
        // point is left out.
        Line(dc, {d.start.x - 4, d.start.y}, {d.start.x + 5, d.start.y});
        Line(dc, {d.end.x - 4, d.end.y}, {d.end.x + 5, d.end.y});
        const int x = d.start.x + kVerticalLabelOffset;
        // The name starts 14 pixels above the middle of the line and the length at the middle,
        // giving two rows.
        Label(dc, x, (d.start.y + d.end.y) / 2 - 14, d.name, TA_LEFT | TA_TOP);
        Label(dc, x, (d.start.y + d.end.y) / 2, FormatLength(d.length, unit), TA_LEFT | TA_TOP);
    } else {
        Line(dc, {d.start.x, d.start.y - 4}, {d.start.x, d.start.y + 5});
        Line(dc, {d.end.x, d.end.y - 4}, {d.end.x, d.end.y + 5});
        // Centred over the line, but never out past the line's start.
        const std::string text = d.name + " " + FormatLength(d.length, unit);
        SIZE size{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        // For a line of 60 pixels and a text of 100, the middle at 30 would put the text 20 pixels
        // left of the start; the maximum moves its centre to 50, so it begins at the start.
        Label(dc, std::max((d.start.x + d.end.x) / 2, d.start.x + size.cx / 2), d.start.y - 2, text, TA_CENTER | TA_BOTTOM);
    }
    // The extra 1 makes up for the excluded right and bottom edges: the square covers 9 x 9
    // pixels, the same ones HitTest accepts as the handle.
    Rectangle(dc, d.end.x - kHandleHalf, d.end.y - kHandleHalf, d.end.x + kHandleHalf + 1, d.end.y + kHandleHalf + 1);
}

}  // namespace

std::string FormatLength(double centimetres, int unit)
{
    struct Unit {
        double perCentimetre;
        int decimals;
        const char* name;
    };
    static const Unit kUnits[] = {
        {10, 0, "mm"}, {1, 1, "cm"}, {0.01, 2, "m"}, {1 / 2.54, 2, "in"}, {1 / 91.44, 2, "yd"}, {1 / 30.48, 2, "ft"},
    };
    // Negative or too large units fall back to entry 1, centimetres, and never index past the
    // table.
    const Unit& u = unit >= 0 && unit < 6 ? kUnits[unit] : kUnits[1];
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", u.decimals, centimetres * u.perCentimetre);
    std::string shown = text;
    // "120.0" reads as "120", "1.20" as "1.2".
    if (shown.find('.') != std::string::npos) {
        // Done only after a decimal point has been found; otherwise "1200" mm would shrink to
        // "12". The point itself stops the loop.
        while (shown.back() == '0')
            shown.pop_back();
        if (shown.back() == '.')
            shown.pop_back();
    }
    return shown + " " + u.name;
}

void PaintWindowDrawing(HDC dc, const RECT& client, const WinDrawLayout& layout, const WinDrawStyle& style)
{
    HBRUSH background = CreateSolidBrush(kBackground);
    // Filled even when there is nothing to show, so that an earlier drawing is wiped out.
    FillRect(dc, &client, background);
    DeleteObject(background);
    if (!layout.shown)
        return;
    // Keeps the labels from painting a box of background colour over the lines near them.
    SetBkMode(dc, TRANSPARENT);
    {
        Tools frame(dc, kInk, 1, kFrameFace);
        // The frame is the ring left between two nested boxes. The opening comes first, and the
        // tests read it as the first rectangle drawn.
        Box(dc, layout.opening);
        Box(dc, layout.inner);
    }
    for (size_t i = 0; i < layout.sashes.size(); ++i) {
        const WinDrawLayout::Sash& sash = layout.sashes[i];
        // The default of -1 matches no index, so nothing is highlighted.
        const bool active = static_cast<int>(i) == style.activeSash;
        {
            Tools face(dc, active ? kActive : kInk, active ? 2 : 1, kSashFace);
            Box(dc, sash.outer);
        }
        {
            Tools glass(dc, kInk, 1, sash.panel == eFeApiFuellungPaneel ? kPanel : kGlass);
            Box(dc, sash.glass);
        }
        if (sash.panel == eFeApiFuellungBruestung) {
            // The panel takes the lower third of the pane.
            Tools panel(dc, kInk, 1, kPanel);
            RECT lower = sash.glass;
            // For a pane of 90 pixels the panel begins 30 above the bottom.
            lower.top = sash.glass.bottom - (sash.glass.bottom - sash.glass.top) / 3;
            Box(dc, lower);
        }
    }
    {
        Tools bars(dc, kInk, 1, kSashFace);
        for (const WinDrawLayout::Bar& bar : layout.bars)
            Box(dc, bar.area);
    }
    {
        // Drawn after the bars of all sashes, so that no bar cuts through a mark.
        Tools marks(dc, kOpeningMark, 1, kOpeningMark, true);
        for (const WinDrawLayout::Sash& sash : layout.sashes)
            OpeningMark(dc, sash.glass, sash.hinge);
    }
    for (size_t i = 0; i < layout.dimensions.size(); ++i)
        DimensionLine(dc, layout.dimensions[i], static_cast<int>(i) == style.activeDimension, style.unit);
}
