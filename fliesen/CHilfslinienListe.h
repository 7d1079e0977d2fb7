// The table of guide lines: fixed slots that deletions free and creations reuse, their pens,
// selection, drawing, hit test and the nearest-line search of snapping.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "fliesen/CHilfslinie.h"
#include "fliesen/Geometry.h"
#include "fliesen/WorldTransform.h"
#include "win/WinTypes.h"

namespace fliesen {

// A piece between two world points (snap candidates for intersections).
using Piece = std::pair<PointF, PointF>;

// The view a line is drawn in: the client rectangle in pixels, the visible world rectangle and
// the transform between them.
struct GuideLineView {
    RECT client{0, 0, 0, 0};
    BoxF visible{0, 0, 0, 0};
    WorldTransform transform;
};

// The tile window's current view (an empty client without a window).
GuideLineView CurrentGuideLineView();

class CHilfslinienListe {
public:
    CHilfslinienListe() = default;
    ~CHilfslinienListe();  // deletes the slots' own pens
    CHilfslinienListe(const CHilfslinienListe&) = delete;
    CHilfslinienListe& operator=(const CHilfslinienListe&) = delete;

    // keepPen false first makes the record an unbounded kind-4 line with the default style and
    // colour. Takes the first free slot (or a new one), writes its index into the record, fills
    // the slot as Update does; sets the dirty flag. Answers the slot index, -1 for a line with a
    // point beyond what a plan holds.
    int32_t Create(HilfslinieRecord& record, bool keepPen);
    // 0 for an index outside the table or a point beyond what a plan holds; else erases or
    // invalidates the old line, takes the record, draws (temporary) or invalidates the new one: 1.
    int32_t Update(const HilfslinieRecord& record);
    // 0 for an index outside the table; else invalidates, frees the slot and its pen: 1.
    int32_t Delete(int32_t index);
    // The number of permanent lines.
    int32_t GetAnzHilfslinien() const;
    // Defaults, the selected line's pen, or every line's pen.
    void SetGuideLineValues(COLORREF colour, int32_t style, bool asDefault, bool selected, bool all);
    // A new 1-pixel pen for a permanent line; the slot's colour and style follow, so that what is
    // saved is what is shown. Answers the slot count for a refused index, else 1.
    int32_t SetPen(int32_t index, COLORREF colour, int32_t style);
    // An unbounded line through two points with the default style and colour; its index.
    int32_t MakeHilfslinieFromPoints(PointF p1, PointF p2);
    // Sets or clears the selected flag of a permanent line, invalidating it when it changed.
    int32_t Select(int32_t index, bool on);
    // Deletes every selected line; answers how many.
    int32_t DeleteSelected();
    void Clear();

    // A permanent line within the snap distance (lines taken as unbounded): the selected one
    // first (unless flags has 0x800), then the first in table order, or with 0x800 the nearest.
    // -1 when none, or for the point (FLT_MAX, FLT_MAX).
    int32_t HitTest(PointF point, uint32_t flags) const;

    struct Nearest {
        float distance = 1e30f;
        PointF foot;
        PointF direction;
        int32_t index = -1;
    };
    // The nearest permanent line with its own extent; the two points of every line within the
    // snap distance are appended to `candidates` (may be null).
    Nearest NearestLine(PointF point, std::vector<Piece>* candidates) const;

    // The permanent lines (while guide lines are shown), a selected one wide and blue.
    void DrawAll(HDC dc, const GuideLineView& view);
    // The temporary lines with the black stock pen (with the DC's own raster operation).
    void DrawTemporary(HDC dc, const GuideLineView& view) const;
    // The line on screen; false when it does not cross the view.
    static bool ScreenLine(const HilfslinieRecord& record, const GuideLineView& view, POINT& from, POINT& to);
    // The pixels a repaint of the line must cover.
    static RECT Band(const HilfslinieRecord& record, const GuideLineView& view);
    void InvalidateBand(int32_t index) const;

    size_t SlotCount() const { return m_slots.size(); }
    const CHilfslinie& Slot(size_t index) const { return m_slots[index]; }

private:
    // Draws a temporary line with the inverting raster operation on the tile window.
    void XorDraw(const HilfslinieRecord& record) const;
    void DeletePen(CHilfslinie& slot);
    bool Valid(int32_t index) const { return index >= 0 && static_cast<size_t>(index) < m_slots.size(); }

    std::vector<CHilfslinie> m_slots;
};

}  // namespace fliesen
