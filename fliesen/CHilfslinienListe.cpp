/*
 * Keeps the guide lines in a vector whose positions serve as their indices, so a deletion blanks
 * its slot instead of erasing it. Permanent lines reach the screen by invalidating a band that a
 * later DrawAll repaints; temporary ones are inverted straight onto the window, where a second
 * identical stroke removes the first. A change must therefore treat the old record before
 * overwriting it. Selection lives in two places, the slot's kPenSelected flag and the engine's
 * selectedGuideLine, and both have to be kept in step.
 */
#include "fliesen/CHilfslinienListe.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "fliesen/EngineState.h"
#include "fliesen/PlanBounds.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"
#include "win/WinWindowGeometry.h"

namespace fliesen {

namespace {

constexpr float kDegenerate = 1e-7f;
// COLORREF holds blue in its high byte, so this is pure blue.
constexpr COLORREF kSelectedColour = 0xFF0000;
constexpr int kSelectedWidth = 3;
constexpr int kBandGrowth = 5;  // pixels around a bounded line
constexpr uint32_t kHitNearest = 0x800;

float SnapDistanceWorld() { return Engine().view.snapDistance; }

// The two points a line runs through; vertical and horizontal lines through their first point.
void LinePoints(const HilfslinieRecord& record, PointF& a, PointF& b)
{
    a = PointF{record.x1, record.y1};
    b = PointF{record.x2, record.y2};
    // An unbounded vertical line ignores its second point: (2, 5) gives b = (2, 6), which supplies
    // just the direction. Bounded lines keep both stored points.
    if (record.unbounded && record.kind == kLineVertical)
        b = PointF{record.x1, record.y1 + 1};
    else if (record.unbounded && record.kind == kLineHorizontal)
        b = PointF{record.x1 + 1, record.y1};
}

// The entry and exit points of the line through a and b on the rectangle.
bool ClipToBox(PointF a, PointF b, const BoxF& box, PointF& from, PointF& to)
{
    // Four places are enough: one crossing for each edge of the box.
    PointF found[4];
    int count = 0;
    // The tolerance keeps crossings at a corner that rounding has pushed slightly outside.
    auto add = [&](PointF p) {
        if (p.x < box.minX - 1e-6f || p.x > box.maxX + 1e-6f || p.y < box.minY - 1e-6f || p.y > box.maxY + 1e-6f)
            return;
        if (count < 4)
            found[count++] = p;
    };
    const float dx = b.x - a.x, dy = b.y - a.y;
    // A line with almost no x extent cannot be solved for the left and right edges; the check on
    // dy does the same for top and bottom.
    if (std::fabs(dx) >= kDegenerate) {
        for (float x : {box.minX, box.maxX})
            add(PointF{x, a.y + (x - a.x) * dy / dx});
    }
    if (std::fabs(dy) >= kDegenerate) {
        for (float y : {box.minY, box.maxY})
            add(PointF{a.x + (y - a.y) * dx / dy, y});
    }
    if (count < 2)
        return false;
    from = found[0];
    to = found[1];
    // In the box (0, 0)-(1, 1) the line through (0, 0) and (1, 2) yields (0, 0), (0, 0) and (0.5,
    // 1); the loop moves `to` on to (0.5, 1). A line that merely touches a corner keeps two equal
    // points.
    for (int i = 2; i < count; ++i)  // a corner met twice: take a point that differs
        if (to == from)
            to = found[i];
    return true;
}

// A plan stores both points of every line, used or not.
bool InPlan(const HilfslinieRecord& record)
{
    return IsPlanPoint(PointF{record.x1, record.y1}) && IsPlanPoint(PointF{record.x2, record.y2});
}

}  // namespace

GuideLineView CurrentGuideLineView()
{
    const EngineState& engine = Engine();
    GuideLineView view;
    view.transform = engine.transform;
    if (engine.tileWindow)
        GetClientRect(engine.tileWindow, &view.client);
    const PointF topLeft = view.transform.ToWorld(POINT{view.client.left, view.client.top});
    const PointF bottomRight = view.transform.ToWorld(POINT{view.client.right, view.client.bottom});
    // Taking minimum and maximum keeps the box ordered whichever way the transform runs its axes.
    view.visible = BoxF{std::fmin(topLeft.x, bottomRight.x), std::fmin(topLeft.y, bottomRight.y),
                        std::fmax(topLeft.x, bottomRight.x), std::fmax(topLeft.y, bottomRight.y)};
    return view;
}

CHilfslinienListe::~CHilfslinienListe()
{
    for (CHilfslinie& slot : m_slots)
        DeletePen(slot);
}

void CHilfslinienListe::DeletePen(CHilfslinie& slot)
{
    // A pen is deleted only when the slot made it. The handle is cleared in either case, which
    // makes DrawAll build a new one from the record.
    if (slot.pen && (slot.penFlags & kPenOwn))
        DeleteObject(slot.pen);
    slot.pen = nullptr;
    slot.penFlags &= ~kPenOwn;
}

int32_t CHilfslinienListe::Create(HilfslinieRecord& record, bool keepPen)
{
    // Refusing here leaves the caller's record and the table untouched, and means that the Update
    // below cannot fail on the same points.
    if (!InPlan(record))
        return -1;
    const EngineState& engine = Engine();
    if (!keepPen) {
        record.unbounded = 1;
        record.kind = kLineThroughPoints;
        record.style = engine.guideLineStyle;
        record.colour = engine.guideLineColour;
    }
    // The lowest free slot wins: with 0, 1 and 2 in use, deleting 1 gives the next line index 1.
    // Table order is therefore not order of creation.
    size_t index = 0;
    while (index < m_slots.size() && m_slots[index].IsUsed())
        ++index;
    // Growing the vector may move the slots, so references and pointers to them do not survive a
    // Create.
    if (index == m_slots.size())
        m_slots.emplace_back();
    record.index = static_cast<int32_t>(index);
    DeletePen(m_slots[index]);
    m_slots[index].penFlags = 0;
    // The slot still counts as free here, so Update has no old line to remove and just stores and
    // shows the new one.
    Update(record);
    SetDirty();
    return record.index;
}

int32_t CHilfslinienListe::Update(const HilfslinieRecord& record)
{
    if (!Valid(record.index) || !InPlan(record))
        return 0;
    CHilfslinie& slot = m_slots[static_cast<size_t>(record.index)];
    // The old line has to go while the slot still holds its coordinates: XorDraw must retrace the
    // same pixels and InvalidateBand reads the stored record.
    if (slot.IsUsed()) {
        if (slot.record.temporary)
            XorDraw(slot.record);
        else
            InvalidateBand(record.index);
    }
    slot.record = record;
    slot.record.style = LineStyle(record.style);  // the plan stores only the five line styles
    // When a line being drawn is finished by an Update with `temporary` 0, the code above has
    // inverted it away and this branch invalidates its band, so that DrawAll paints it as
    // permanent.
    if (record.temporary) {
        slot.penFlags |= kPenStockBlack;
        XorDraw(record);
    } else {
        slot.penFlags &= ~kPenStockBlack;
        InvalidateBand(record.index);
    }
    return 1;
}

int32_t CHilfslinienListe::Delete(int32_t index)
{
    if (!Valid(index))
        return 0;
    CHilfslinie& slot = m_slots[static_cast<size_t>(index)];
    // A free slot inside the table has nothing to erase, yet the call still answers 1 and sets the
    // dirty flag.
    if (slot.IsUsed()) {
        if (slot.record.temporary)
            XorDraw(slot.record);
        else
            InvalidateBand(index);
    }
    // The pen goes first, because the blank slot assigned next would overwrite its handle. The
    // default index -1 then marks the slot free while the other lines keep their indices.
    DeletePen(slot);
    slot = CHilfslinie{};
    EngineState& engine = Engine();
    // Otherwise the next line created in this slot would be taken for the selected one.
    if (engine.selectedGuideLine == index)
        engine.selectedGuideLine = -1;
    SetDirty();
    return 1;
}

int32_t CHilfslinienListe::GetAnzHilfslinien() const
{
    int32_t count = 0;
    for (const CHilfslinie& slot : m_slots)
        count += slot.IsPermanent() ? 1 : 0;
    return count;
}

void CHilfslinienListe::SetGuideLineValues(COLORREF colour, int32_t style, bool asDefault, bool selected, bool all)
{
    EngineState& engine = Engine();
    // The defaults affect lines created later; existing ones change through the branches below,
    // where `all` takes precedence over `selected`.
    if (asDefault) {
        engine.guideLineColour = colour;
        engine.guideLineStyle = static_cast<uint8_t>(LineStyle(style));
    }
    if (all) {
        // Every index can be passed, since SetPen turns away free and temporary slots.
        for (size_t i = m_slots.size(); i-- > 0;)
            SetPen(static_cast<int32_t>(i), colour, style);
    } else if (selected && engine.selectedGuideLine >= 0) {
        SetPen(engine.selectedGuideLine, colour, style);
    }
}

int32_t CHilfslinienListe::SetPen(int32_t index, COLORREF colour, int32_t style)
{
    if (!Valid(index))
        return static_cast<int32_t>(m_slots.size());
    CHilfslinie& slot = m_slots[static_cast<size_t>(index)];
    // A free or temporary slot answers 0, unlike an index outside the table.
    if (!slot.IsPermanent())
        return 0;
    style = LineStyle(style);
    DeletePen(slot);
    // GDI draws the dashed and dotted styles only with pens of width 1.
    slot.pen = CreatePen(style, 1, colour);
    slot.penFlags |= kPenOwn;
    // Setting the values a line already has renews its pen but does not mark the plan as changed.
    if (slot.record.colour != colour || slot.record.style != style) {
        // The saved plan keeps what the screen shows.
        slot.record.colour = colour;
        slot.record.style = style;
        SetDirty();
    }
    InvalidateBand(index);
    return 1;
}

int32_t CHilfslinienListe::MakeHilfslinieFromPoints(PointF p1, PointF p2)
{
    const EngineState& engine = Engine();
    HilfslinieRecord record;
    record.kind = kLineThroughPoints;
    record.unbounded = 1;
    record.style = engine.guideLineStyle;
    record.colour = engine.guideLineColour;
    record.x1 = p1.x;
    record.y1 = p1.y;
    record.x2 = p2.x;
    record.y2 = p2.y;
    return Create(record, true);
}

int32_t CHilfslinienListe::Select(int32_t index, bool on)
{
    if (!Valid(index))
        return static_cast<int32_t>(m_slots.size());
    CHilfslinie& slot = m_slots[static_cast<size_t>(index)];
    if (!slot.IsPermanent())
        return 0;
    const uint32_t before = slot.penFlags;
    // Several lines can carry the flag, while the engine remembers just the last one: after
    // selecting 3 and then 5 both are flagged and selectedGuideLine is 5. Clearing 3 leaves it at
    // 5, DeleteSelected removes both, and SetGuideLineValues with `selected` reaches 5 alone.
    slot.penFlags = on ? (slot.penFlags | kPenSelected) : (slot.penFlags & ~kPenSelected);
    EngineState& engine = Engine();
    if (on)
        engine.selectedGuideLine = index;
    else if (engine.selectedGuideLine == index)
        engine.selectedGuideLine = -1;
    if (before != slot.penFlags)
        InvalidateBand(index);
    return 1;
}

int32_t CHilfslinienListe::DeleteSelected()
{
    int32_t count = 0;
    for (size_t i = m_slots.size(); i-- > 0;)
        if (m_slots[i].IsUsed() && (m_slots[i].penFlags & kPenSelected))
            count += Delete(static_cast<int32_t>(i));
    Engine().selectedGuideLine = -1;
    return count;
}

void CHilfslinienListe::Clear()
{
    // The bands are computed from the slots' records, so they must be invalidated before the table
    // is emptied. Temporary lines vanish with that repaint too instead of being inverted back.
    // Unlike Delete, this leaves the dirty flag alone.
    for (size_t i = m_slots.size(); i-- > 0;)
        if (m_slots[i].IsUsed())
            InvalidateBand(static_cast<int32_t>(i));
    // A slot has no destructor that frees its pen, so the pens must go before the vector does.
    for (CHilfslinie& slot : m_slots)
        DeletePen(slot);
    m_slots.clear();
    Engine().selectedGuideLine = -1;
}

int32_t CHilfslinienListe::HitTest(PointF point, uint32_t flags) const
{
    if (point.x == FLT_MAX && point.y == FLT_MAX)
        return -1;
    const float snap = SnapDistanceWorld();
    auto distance = [&](const CHilfslinie& slot) {
        PointF a, b;
        LinePoints(slot.record, a, b);
        return PointSegmentDistance(a, b, true, point);
    };
    const int32_t selected = Engine().selectedGuideLine;
    // Where lines cross, this keeps the hit on the line already selected, even if another one is
    // nearer.
    if (!(flags & kHitNearest) && Valid(selected) && m_slots[static_cast<size_t>(selected)].IsPermanent() &&
        distance(m_slots[static_cast<size_t>(selected)]) < snap)
        return selected;
    int32_t best = -1;
    float bestDistance = snap;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (!m_slots[i].IsPermanent())
            continue;
        const float d = distance(m_slots[i]);
        // A line exactly at the snap distance is a miss. With a snap distance of 0.1, slot 0 at
        // 0.08 and slot 3 at 0.02, flags 0 answers 0 and 0x800 answers 3; equal distances go to
        // the lower index.
        if (d >= snap)
            continue;
        if (!(flags & kHitNearest))
            return static_cast<int32_t>(i);
        if (best < 0 || d < bestDistance) {
            best = static_cast<int32_t>(i);
            bestDistance = d;
        }
    }
    return best;
}

CHilfslinienListe::Nearest CHilfslinienListe::NearestLine(PointF point, std::vector<Piece>* candidates) const
{
    const float snap = SnapDistanceWorld();
    Nearest nearest;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const CHilfslinie& slot = m_slots[i];
        if (!slot.IsPermanent())
            continue;
        PointF a, b, foot, direction;
        LinePoints(slot.record, a, b);
        const float d = PointSegmentDistance(a, b, slot.record.unbounded != 0, point, &foot, &direction);
        if (d < snap && candidates)
            candidates->emplace_back(a, b);
        // The nearest line is sought without the snap limit, so the caller has to compare
        // `distance` itself. With no permanent line the result keeps index -1 and distance 1e30.
        if (d < nearest.distance) {
            nearest.distance = d;
            nearest.foot = foot;
            nearest.direction = direction;
            nearest.index = static_cast<int32_t>(i);
        }
    }
    return nearest;
}

bool CHilfslinienListe::ScreenLine(const HilfslinieRecord& record, const GuideLineView& view, POINT& from, POINT& to)
{
    const WorldTransform& t = view.transform;
    const PointF p1{record.x1, record.y1}, p2{record.x2, record.y2};
    from = t.ToPixel(p1);
    to = t.ToPixel(p2);
    // Bounded lines and unknown kinds run between their own two points and answer true even when
    // these lie outside the view.
    if (!record.unbounded || record.kind < kLineVertical || record.kind > kLineThroughPoints)
        return true;
    // Vertical and horizontal lines span the client rectangle directly, without a crossing test,
    // so they answer true even when they lie off screen.
    auto vertical = [&](float x) {
        const LONG px = t.ToPixel(PointF{x, 0}).x;
        from = POINT{px, view.client.top};
        to = POINT{px, view.client.bottom};
        return true;
    };
    auto horizontal = [&](float y) {
        const LONG py = t.ToPixel(PointF{0, y}).y;
        from = POINT{view.client.left, py};
        to = POINT{view.client.right, py};
        return true;
    };
    if (record.kind == kLineVertical)
        return vertical(record.x1);
    if (record.kind == kLineHorizontal)
        return horizontal(record.y1);
    // Points closer than this in x count as vertical, so two coinciding points draw a vertical
    // line.
    if (std::fabs(record.x1 - record.x2) < kDegenerate)
        return vertical(record.x1);
    if (std::fabs(record.y1 - record.y2) < kDegenerate)
        return horizontal(record.y1);
    PointF a, b;
    // Clipping also extends the line to the edges of the view when both of its points lie inside.
    if (!ClipToBox(p1, p2, view.visible, a, b))
        return false;
    from = t.ToPixel(a);
    to = t.ToPixel(b);
    return true;
}

RECT CHilfslinienListe::Band(const HilfslinieRecord& record, const GuideLineView& view)
{
    const WorldTransform& t = view.transform;
    const bool throughPoints = record.kind >= 2 && record.kind <= kLineThroughPoints;
    if (record.kind == kLineVertical && record.unbounded) {
        const LONG x = t.ToPixel(PointF{record.x1, 0}).x;
        // RECT excludes its right edge: x = 100 gives 98 to 103, the five columns 98 to 102,
        // enough for the 3-pixel selected pen.
        return RECT{x - 2, view.client.top, x + 3, view.client.bottom};
    }
    if (record.kind == kLineHorizontal && record.unbounded) {
        const LONG y = t.ToPixel(PointF{0, record.y1}).y;
        return RECT{view.client.left, y - 2, view.client.right, y + 3};
    }
    // A slanted line can cross any part of the view, so all of it is repainted.
    if (throughPoints && record.unbounded)
        return view.client;
    // The ends may come in either order: (10, 40) and (30, 20) give the band 5, 15, 35, 45.
    const POINT a = t.ToPixel(PointF{record.x1, record.y1}), b = t.ToPixel(PointF{record.x2, record.y2});
    return RECT{std::min(a.x, b.x) - kBandGrowth, std::min(a.y, b.y) - kBandGrowth, std::max(a.x, b.x) + kBandGrowth,
                std::max(a.y, b.y) + kBandGrowth};
}

void CHilfslinienListe::InvalidateBand(int32_t index) const
{
    const HWND window = Engine().tileWindow;
    if (!window || !Valid(index))
        return;
    const RECT band = Band(m_slots[static_cast<size_t>(index)].record, CurrentGuideLineView());
    InvalidateRect(window, &band, TRUE);
}

void CHilfslinienListe::XorDraw(const HilfslinieRecord& record) const
{
    const HWND window = Engine().tileWindow;
    if (!window)
        return;
    POINT from, to;
    if (!ScreenLine(record, CurrentGuideLineView(), from, to))
        return;
    HDC dc = GetDC(window);
    // R2_NOT inverts what is there whatever the pen's colour, so a second call restores the
    // pixels. This holds only while the view and the pixels beneath stay the same between the two
    // calls.
    const int oldRop = SetROP2(dc, R2_NOT);
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
    SelectObject(dc, oldPen);
    SetROP2(dc, oldRop);
    ReleaseDC(window, dc);
}

void CHilfslinienListe::DrawAll(HDC dc, const GuideLineView& view)
{
    if (!(Engine().flags & kFlagGuideLines))
        return;
    HPEN selectedPen = nullptr;
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    for (CHilfslinie& slot : m_slots) {
        if (!slot.IsPermanent())
            continue;
        POINT from, to;
        if (!ScreenLine(slot.record, view, from, to))
            continue;
        // Pens are made at the first paint and kept in the slot until DeletePen, which is why this
        // method is not const.
        if (!slot.pen) {
            slot.pen = CreatePen(slot.record.style, 1, slot.record.colour);
            slot.penFlags |= kPenOwn;
        }
        if (slot.penFlags & kPenSelected) {
            // One wide pen, made when first needed, serves all selected lines of this paint.
            if (!selectedPen)
                selectedPen = CreatePen(PS_SOLID, kSelectedWidth, kSelectedColour);
            SelectObject(dc, selectedPen);
        } else {
            SelectObject(dc, slot.pen);
        }
        MoveToEx(dc, from.x, from.y, nullptr);
        LineTo(dc, to.x, to.y);
    }
    // The old pen goes back first, because GDI does not delete a pen that is still selected into a
    // DC.
    SelectObject(dc, oldPen);
    if (selectedPen)
        DeleteObject(selectedPen);
}

void CHilfslinienListe::DrawTemporary(HDC dc, const GuideLineView& view) const
{
    // The DC's raster operation is left as the caller set it; a later XorDraw can remove these
    // lines only if they were drawn with R2_NOT.
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    for (const CHilfslinie& slot : m_slots) {
        POINT from, to;
        if (!slot.IsUsed() || !slot.record.temporary || !ScreenLine(slot.record, view, from, to))
            continue;
        MoveToEx(dc, from.x, from.y, nullptr);
        LineTo(dc, to.x, to.y);
    }
    SelectObject(dc, oldPen);
}

}  // namespace fliesen
