/*
 * Paints a look and feel's operations as ten rows of cells on one surface, notes where the cells
 * fell, and then compares chosen pairs of them pixel by pixel. The drawing origin moves to a
 * cell's corner before its painter call, so those calls use cell coordinates, while the noted
 * rectangles are in surface coordinates. The noted cells go to the comparison together with the
 * surface they were drawn on. A pair finds its cells by row title and index, so the titles and the
 * order of the cells are part of the contract between drawing and comparing.
 */
#include "LookAndFeelGallery.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/ClfLookAndFeel.h"
#include "framework/ClfWindowsLAF.h"
#include "framework/Ctv2DDraw.h"
#include "widgets/CtwSliderDrawInfo.h"
#include "win/Surface.h"

namespace {

constexpr int kLabelWidth = 96;
constexpr int kCell = 64;
constexpr int kRow = 44;

// One row: a name, then cells of kCell x kRow pixels, each drawn with the origin at its corner.
class Row {
public:
    // Draws the heading at once, starting halfway down the row. Origin and text colour are set
    // again here, so the heading does not depend on what earlier cells left in the drawing object.
    Row(Ctv2DDraw& draw, int top, const char* name, std::vector<GalleryCell>* cells)
        : m_draw(draw), m_top(top), m_name(name), m_cells(cells)
    {
        m_draw.SetOrigin(0, 0);
        m_draw.SetTextColor(CtvColor(0, 0, 0));
        m_draw.MoveTo(4, top + kRow / 2);
        m_draw.DrawText(name, 0, 2);
    }
    // Runs the paint function before returning, which is why callers may capture loop variables by
    // reference. Index and column advance differently: a cell two columns wide takes one index but
    // two columns. In the progress row, index 1 therefore starts at 96 + 2 * 64 = 224 and is 128
    // pixels wide.
    void Cell(const std::function<void()>& paint, int cells = 1)
    {
        m_draw.SetOrigin(kLabelWidth + m_column * kCell, m_top);
        paint();
        // The list is optional; without it the cells are painted but not noted.
        if (m_cells) {
            const int left = kLabelWidth + m_column * kCell;
            m_cells->push_back(GalleryCell{m_name, m_index, CtvRect(left, m_top, left + cells * kCell, m_top + kRow)});
        }
        ++m_index;
        m_column += cells;
        m_draw.SetOrigin(0, 0);
    }

private:
    Ctv2DDraw& m_draw;
    int m_top;
    std::string m_name;
    std::vector<GalleryCell>* m_cells;
    int m_column = 0;
    int m_index = 0;
};

// The range of 0 to 100 and the page step are the same for scroll bar and slider cells, so only
// the orientation varies: 1 goes with the wide slider channel, 0 with the tall one.
CtwSliderDrawInfo Info(int orientation)
{
    CtwSliderDrawInfo info;
    info.orientation = orientation;
    info.margin = 2;
    info.minimum = 0;
    info.maximum = 100;
    info.pageStep = 10;
    return info;
}

}  // namespace

// The rows follow in steps of kRow, and a block ends one Row before the next begins. Cells named
// in AllGalleryPairs must keep their index, so new cells belong at the end of a row.
int DrawLookAndFeelGallery(ClfLookAndFeel& painter, Ctv2DDraw& draw, int top, std::vector<GalleryCell>* cells)
{
    // The base of the usable states; a state given without it shows the operation disabled.
    const int on = ClfStateEnabled | ClfStateVisible;
    draw.SetFont(CtvFont("Tahoma", 8, 0));
    // Painted first, so that pixels a painter leaves alone have a known colour when cells are
    // compared. The factor 10 must match the number of rows: 10 * 44 = 440 pixels.
    draw.FillSolidRect(CtvRect(0, top, kGalleryWidth, top + 10 * kRow), ClfLookAndFeel::GetColour(12));
    int y = top;
    const CtvRect button(4, 8, 60, 34);

    {
        Row row(draw, y, "push", cells);
        // Index 0 is the button up, 2 down and 5 up without the enabled flag; the pairs rely on
        // these three.
        for (int state : {on | ClfStateUp, on | ClfStateUp | ClfStateDefault | ClfStateFocused, on | ClfStateDown,
                          on | ClfStateChecked, on | ClfStateUp | ClfStateHot, ClfStateUp})
            row.Cell([&] { painter.DrawButton(&draw, button, "OK", state, 0, nullptr, 4, 0, false); });
        // This face is drawn through ClfWindowsLAF, so other painters get no such cell. Being
        // last, it leaves the indexes 0 to 5 the same for all painters.
        if (auto* windows = dynamic_cast<ClfWindowsLAF*>(&painter))
            row.Cell([&] { windows->DrawPushButtonFace(&draw, button, ClfStateDown); });
    }
    y += kRow;
    {
        Row row(draw, y, "flat", cells);
        // The same DrawButton call as in the push row, but with true as its last argument.
        for (int state : {on | ClfStateUp, on | ClfStateHot, on | ClfStateHot | ClfStateDown, on | ClfStateChecked,
                          on | ClfStateChecked | ClfStateHot, ClfStateUp})
            row.Cell([&] { painter.DrawButton(&draw, button, "Tool", state, 0, nullptr, 4, 0, true); });
    }
    y += kRow;
    {
        Row row(draw, y, "check, radio", cells);
        const CtvRect box(2, 10, 62, 32);
        // Kind 4 fills the indexes 0 to 4 and kind 8 the indexes 5 to 9, with the same states in
        // the same order. Unchecked and checked are thus 0 and 1 for the first kind, 5 and 6 for
        // the second.
        for (int kind : {4, 8})
            for (int state : {on, on | ClfStateChecked, on | ClfStateDown, ClfStateChecked,
                              on | ClfStateChecked | ClfStateFocused | ClfStateSmall})
                row.Cell([&] { painter.DrawButton(&draw, box, "Opt", state, kind, nullptr, 0, 0, false); });
    }
    y += kRow;
    {
        Row row(draw, y, "scroll bar", cells);
        for (int direction = 0; direction < 4; ++direction)
            row.Cell([&] { painter.DrawScrollArrow(&draw, CtvRect(4, 8, 20, 24), direction, on); });
        row.Cell([&] { painter.DrawScrollArrow(&draw, CtvRect(4, 8, 20, 24), 3, on | ClfStateDown); });
        row.Cell([&] { painter.DrawScrollArrow(&draw, CtvRect(4, 8, 20, 24), 1, 0); });
        // The two parts of the track share the edge at x = 30.
        row.Cell([&] {
            painter.DrawScrollTrack(&draw, CtvRect(0, 8, 30, 24), CtvRect(30, 8, 60, 24), on, Info(1), true);
        });
        row.Cell([&] { painter.DrawScrollThumb(&draw, 4, 8, 15, 16, on, Info(1)); });
        row.Cell([&] { painter.DrawScrollThumb(&draw, 4, 8, 40, 16, on | ClfStateHot, Info(1)); });
        row.Cell([&] { painter.DrawScrollThumb(&draw, 20, 2, 16, 40, on, Info(0)); });
        // The eleventh cell starts at 96 + 10 * 64 = 736, so this rectangle ends at 756, within
        // the gallery's width of 760.
        row.Cell([&] { painter.DrawScrollCorner(&draw, CtvRect(0, 0, 20, 10), 16); });
    }
    y += kRow;
    {
        Row row(draw, y, "slider", cells);
        // The channel is 120 pixels wide and needs two columns.
        row.Cell([&] { painter.DrawSliderChannel(&draw, 0, 4, 120, 36, on | ClfStateFocused, Info(1)); }, 2);
        row.Cell([&] { painter.DrawSliderChannel(&draw, 16, 0, 28, 44, on, Info(0)); });
        for (int state : {on | ClfStateUp, on | ClfStateHot, on | ClfStateDown, on | ClfStateFocused, ClfStateUp})
            row.Cell([&] { painter.DrawSliderThumb(&draw, 24, 6, 12, 32, state, Info(1)); });
    }
    y += kRow;
    {
        Row row(draw, y, "progress", cells);
        // 150 lies above the maximum of 100, so a value out of range is drawn too. The first two
        // values are the pair that must differ.
        for (double value : {0.0, 35.0, 100.0, 150.0})
            row.Cell([&] { painter.DrawProgress(&draw, CtvRect(0, 12, 120, 32), on, value, 0, 100, 1, 0); }, 2);
        row.Cell([&] { painter.DrawProgress(&draw, CtvRect(20, 0, 40, 44), on, 60, 0, 100, 0, 0); });
    }
    y += kRow;
    {
        Row row(draw, y, "borders", cells);
        for (int state : {on | ClfStateSunken, on | ClfStateRaised, on | ClfStateFlat, on | ClfStateCaption,
                          ClfStateSunken | ClfStateReadOnly})
            row.Cell([&] { painter.DrawBorder(&draw, 4, 6, 56, 32, state); });
        row.Cell([&] { painter.DrawGroupFrame(&draw, CtvRect(2, 4, 62, 40), 0, CtvRect(8, 4, 40, 14), 0); });
        row.Cell([&] { painter.DrawSeparator(&draw, CtvRect(0, 0, 64, 44), on, 1); });
        row.Cell([&] { painter.DrawSeparator(&draw, CtvRect(0, 0, 64, 44), on, 0); });
        row.Cell([&] { painter.DrawSplitter(&draw, 0, 0, 64, 44, 0, 0); });
        row.Cell([&] { painter.DrawSplitter(&draw, 0, 0, 64, 44, 1, 0); });
    }
    y += kRow;
    {
        Row row(draw, y, "tabs", cells);
        for (int side = 0; side < 4; ++side)
            row.Cell([&] { painter.DrawTab(&draw, CtvRect(4, 8, 60, 36), on, "Tab", nullptr, 4, 0, side); });
        // Uses the side and rectangle of index 1, the cell it is paired with.
        row.Cell([&] { painter.DrawTab(&draw, CtvRect(4, 8, 60, 36), on | ClfStateSelected, "Sel", nullptr, 4, 0, 1); });
        row.Cell([&] { painter.DrawTab(&draw, CtvRect(4, 8, 60, 36), ClfStateTabFirst | ClfStateTabLast, "Off", nullptr, 4, 0, 1); });
        row.Cell([&] { painter.DrawTabPage(&draw, CtvRect(0, 4, 124, 24), on, 1, 30, 40); }, 2);
        row.Cell([&] { painter.DrawTabPane(&draw, CtvRect(4, 4, 60, 40), 0, 0); });
    }
    y += kRow;
    {
        Row row(draw, y, "trees, combo", cells);
        // Both glyphs share one cell, in halves of 32 pixels, and so count as one index.
        row.Cell([&] { painter.DrawTreeGlyph(&draw, 0, 0, 32, 44, true); painter.DrawTreeGlyph(&draw, 32, 0, 32, 44, false); });
        row.Cell([&] { painter.DrawTreeLines(&draw, 8, 4, 40, 30, true); });
        row.Cell([&] { painter.DrawTreeLines(&draw, 8, 4, 40, 30, false); });
        row.Cell([&] { painter.DrawFocusRect(&draw, 4, 8, 56, 28); });
        row.Cell([&] { painter.DrawComboButton(&draw, CtvRect(20, 8, 40, 30), 0, on); });
        row.Cell([&] { painter.DrawComboButton(&draw, CtvRect(20, 8, 40, 30), 0, on | ClfStateDown); });
        row.Cell([&] { painter.DrawRidge(&draw, 4, 20, 56, 1, ClfLookAndFeel::GetColour(12)); });
    }
    y += kRow;
    {
        Row row(draw, y, "texts, items", cells);
        // This cell and the next have the same text, rectangle and colour, so only the state can
        // set them apart.
        row.Cell([&] { painter.DrawLabel(&draw, CtvRect(0, 0, 64, 44), "Label", on, nullptr, 4, CtvColor(0, 0, 128)); });
        row.Cell([&] { painter.DrawLabel(&draw, CtvRect(0, 0, 64, 44), "Label", 0, nullptr, 4, CtvColor(0, 0, 128)); });
        row.Cell([&] {
            painter.DrawEditText(&draw, CtvRect(2, 12, 120, 32), "Selected text", 2, on | ClfStateFocused, 2, 8, 0);
        }, 2);
        for (int state : {on, on | ClfStateSelected, on | ClfStateSelected | ClfStateFocused, on | ClfStateCurrent, 0})
            row.Cell([&] {
                // DrawItemText is given no rectangle, so the origin itself is moved down 12 pixels
                // inside the cell. The shift does not add up, since Cell sets the origin afresh.
                draw.OffsetOrigin(0, 12);
                painter.DrawItemText(&draw, "Item", state, 18);
            });
    }
    y += kRow;
    draw.SetOrigin(0, 0);
    // The height does not depend on top, so a caller can add it to top to place another gallery
    // below.
    return y - top;
}

// The indexes count Cell calls from 0, not columns. A row title must equal the one given to Row
// letter for letter, or GalleryFaults reports the pair as missing.
const std::vector<GalleryPair>& AllGalleryPairs()
{
    static const std::vector<GalleryPair> pairs = {
        {"push", 0, 2},         {"push", 0, 5},     {"check, radio", 0, 1}, {"check, radio", 5, 6},
        {"progress", 0, 1},     {"borders", 0, 1},  {"tabs", 1, 4},         {"texts, items", 0, 1},
    };
    return pairs;
}

// The surface must cover the rectangles of the cells compared. The search takes the first match,
// so a list holding two galleries would have only the first one's cells compared; use a separate
// list for each gallery.
std::vector<std::string> GalleryFaults(const win::Surface& surface, const std::vector<GalleryCell>& cells,
                                       const std::vector<GalleryPair>& pairs)
{
    auto find = [&](const std::string& row, int index) -> const GalleryCell* {
        for (const GalleryCell& cell : cells)
            if (cell.row == row && cell.index == index)
                return &cell;
        return nullptr;
    };
    std::vector<std::string> faults;
    for (const GalleryPair& p : pairs) {
        const std::string what = std::string(p.row) + " " + std::to_string(p.first) + " and " + std::to_string(p.second);
        const GalleryCell* a = find(p.row, p.first);
        const GalleryCell* b = find(p.row, p.second);
        // A missing cell counts as a fault, so a renamed row cannot pass unnoticed.
        if (!a || !b) {
            faults.push_back(what + ": no such cells");
            continue;
        }
        bool differ = false;
        // Stops at the first differing pixel. Cells are equally high but may span different
        // numbers of columns, so the narrower width limits the comparison.
        for (int y = 0; y < a->rect.Height() && !differ; ++y)
            for (int x = 0; x < std::min(a->rect.Width(), b->rect.Width()) && !differ; ++x)
                differ = (surface.Row(a->rect.top + y)[a->rect.left + x] & 0xFFFFFF) !=
                         (surface.Row(b->rect.top + y)[b->rect.left + x] & 0xFFFFFF);
        if (!differ)
            faults.push_back(what + " look the same");
    }
    return faults;
}
