/*
 * Lets the person lay out a mosaic by dragging thumbnails from a strip into a square grid of
 * slots, then turns the filled slots into a stitch arrangement. GetGrid reads the slots into a
 * table of shot ids, Arrange checks that table and derives size, centre and links from it, and
 * PrepareStitch stores the outcome in the document and in m_links. Shots left outside the grid are
 * deleted before the run, once the person agrees.
 */
#include "CstimPageLoadMultiBand.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "CstimApp.h"
#include "CstimDoc.h"
#include "CstimImageSlot.h"
#include "CstimImageStrip.h"
#include "CstimPageLayout.h"
#include "LoadPageButtons.h"
#include "core/CtvDatabase.h"
#include "core/CtvMessageServer.h"
#include "core/CtvShot.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/CtqMessagePrompter.h"
#include "widgets/CtwSeparator.h"

namespace {

constexpr int kMosaicButtonHeight = 23;  // look-and-feel metric 35
constexpr int kMosaicThinScrollBarMetric = 1;
constexpr int kMosaicThinScrollBar = 13;  // its value in the classic look
constexpr int kMosaicSlotGap = 2;
constexpr int kMosaicNotRectangleMessage = 20000034;  // "Please make sure your images define a square or a rectangle."
constexpr int kMosaicUnusedImagesMessage = 20000027;  // "Unused images will be removed from project."


}  // namespace

CstimPageLoadMultiBand::CstimPageLoadMultiBand(int width, int height) : CstimPageLoad(width, height) {}

CstimPageLoadMultiBand::~CstimPageLoadMultiBand() = default;

void CstimPageLoadMultiBand::CreateContent()
{
    CstimPage::CreateContent();
    AddTitle(kLoadTitleMessage);
    const CstimPageLayout& layout = CstimPageLayout::Get();
    const int slotWidth = (layout.contentWidth - kStripWidth - 8) / kGridSize;
    // Takes off 31 pixels for the button row and spacing before dividing; the integer division
    // drops any remainder, so the slots never come out too large.
    const int slotHeight = (layout.contentHeight - kMosaicButtonHeight - 8) / kGridSize;
    // The strip hides the shots placed in slots and centres its thumbnails in square cells. It is
    // made before the slots, which take their pictures from it.
    m_strip = new CstimImageStrip(true, false);
    for (int c = 0; c < kGridSize; ++c)
        for (int r = 0; r < kGridSize; ++r) {
            // The strip object already exists at this point, though its window is created only
            // after the loops.
            auto* slot = new CstimImageSlot(this, c, r);
            const int left = layout.contentLeft + c * (slotWidth + kMosaicSlotGap);
            const int top = layout.contentTop + r * (slotHeight + kMosaicSlotGap);
            // Ids run along the rows although the loops run down the columns: column 0, row 0 gets
            // 2009 and column 1, row 0 gets 2010. They start above the page's other child ids, so
            // none collide.
            slot->Create(this, "", CtvRect(left, top, left + slotWidth, top + slotHeight),
                         kFirstSlotId + c + kGridSize * r);
            m_slots[c][r] = slot;
        }
    // The strip stands at the right, behind a separator.
    m_strip->ModifyFlags(0, kStyleSunken);
    m_strip->Create(this, "",
                    CtvRect(layout.pageWidth - kStripWidth - 4, layout.contentTop, layout.pageWidth - 4,
                            layout.contentTop + 3 * slotHeight + 4),
                    kStripId);
    auto* separator = new CtwSeparator;
    separator->Create(this, "",
                      CtvRect(layout.pageWidth - kStripWidth - 8, layout.contentTop - 2,
                              layout.pageWidth - kStripWidth - 4, layout.contentTop + 3 * slotHeight + 6),
                      kSeparatorId);
    AddLoadButtons(*this, true);
    UpdateButtons();
}

void CstimPageLoadMultiBand::OnShow()
{
    // One thumbnail across the strip's short side, inside its margins and beside its thin scroll
    // bar: the strip stands upright here, so that side is its width.
    int thumbnailSize = 0;
    if (m_strip) {
        CtvRect client;
        m_strip->GetClientRect(client);
        int scrollBar = kMosaicThinScrollBar;
        ClfLookAndFeel::GetMetric(kMosaicThinScrollBarMetric, scrollBar);
        // A client area 120 wide and 400 high with a margin of 4 and a scroll bar of 13 gives 120
        // - 8 - 13 = 99.
        thumbnailSize = std::min(client.Width(), client.Height()) - 2 * m_strip->GetMargin() - scrollBar;
    }
    // Thumbnails are dragged from the strip into the slots.
    PrepareStrip(thumbnailSize, true);
    CstimPageLoad::OnShow();
}

// A position outside the grid gives null, so callers may ask for a neighbour without checking the
// edges first.
CstimImageSlot* CstimPageLoadMultiBand::GetSlot(int column, int row) const
{
    if (column < 0 || column >= kGridSize || row < 0 || row >= kGridSize)
        return nullptr;
    return m_slots[column][row];
}

// The table is indexed by column, then row, and holds -1 for a slot without a shot. Arrange and
// UpdateButtons rely on ids being 0 or more.
CstimPageLoadMultiBand::Grid CstimPageLoadMultiBand::GetGrid() const
{
    Grid grid;
    for (int c = 0; c < kGridSize; ++c)
        for (int r = 0; r < kGridSize; ++r) {
            const CstimImageSlot* slot = m_slots[c][r];
            grid[c][r] = slot && slot->GetShot() ? slot->GetShotId() : -1;
        }
    return grid;
}

void CstimPageLoadMultiBand::UpdateButtons()
{
    CstimDoc* document = CstimApp::GetDocument();
    bool selection = false, anyFree = false;
    int filled = 0;
    if (document) {
        selection = document->GetKernel().GetSelection(kShotElementType).GetCount() > 0;
        // Rotate skips shots in slots, so its button needs at least one shot that is still free.
        for (auto shots = document->GetKernel().GetDatabase().GetShotIterator(); !shots.IsAtEnd(); shots.Next())
            anyFree = anyFree || !shots.Get()->IsInSlot();
        for (const auto& column : GetGrid())
            for (int id : column)
                filled += id >= 0 ? 1 : 0;
    }
    EnableButton(*this, kRemoveId, selection);
    EnableButton(*this, kRotateId, anyFree);
    // Counts filled slots and not shots: ten loaded images with one placed still leave Process
    // disabled.
    EnableButton(*this, kProcessId, filled > 1);
}

// Works on the table alone and touches neither document nor slots. It answers false for an empty
// grid or one whose shots do not fill their bounding rectangle; the rectangle may lie anywhere in
// the grid.
bool CstimPageLoadMultiBand::Arrange(const Grid& grid, Arrangement& arrangement)
{
    arrangement = Arrangement();
    int minColumn = kGridSize, maxColumn = -1, minRow = kGridSize, maxRow = -1;
    int count = 0;
    double columnSum = 0, rowSum = 0;
    bool columnUsed[kGridSize] = {}, rowUsed[kGridSize] = {};
    for (int c = 0; c < kGridSize; ++c)
        for (int r = 0; r < kGridSize; ++r) {
            if (grid[c][r] < 0)
                continue;
            minColumn = std::min(minColumn, c);
            maxColumn = std::max(maxColumn, c);
            minRow = std::min(minRow, r);
            maxRow = std::max(maxRow, r);
            columnUsed[c] = rowUsed[r] = true;
            columnSum += c;
            rowSum += r;
            ++count;
        }
    // Must come before the means below, which divide by count.
    if (count == 0)
        return false;
    // Three shots in an L, at (0,0), (1,0) and (0,1), span a two by two rectangle in which (1,1)
    // is empty, so they are refused.
    for (int c = minColumn; c <= maxColumn; ++c)
        for (int r = minRow; r <= maxRow; ++r)
            if (grid[c][r] < 0)
                return false;
    for (int i = 0; i < kGridSize; ++i) {
        arrangement.columns += columnUsed[i] ? 1 : 0;
        arrangement.rows += rowUsed[i] ? 1 : 0;
    }
    // The shots nearest the mean position; two of them when it falls between slots.
    const double meanColumn = columnSum / count, meanRow = rowSum / count;
    // The rectangle is full, so each mean is whole or ends in exactly one half, and the comparison
    // with floor is exact. Four shots in columns 0 and 1, rows 0 and 1 have the means 0.5 and 0.5:
    // the centres are (0,0) and (1,1). When both means are whole, the two centres are the same
    // shot. A mean with a half lies below the last used column or row, so adding 1 stays inside
    // the rectangle.
    const int i = static_cast<int>(meanColumn), j = static_cast<int>(meanRow);
    const bool columnWhole = meanColumn == std::floor(meanColumn), rowWhole = meanRow == std::floor(meanRow);
    arrangement.centreShot1 = grid[i][j];
    arrangement.centreShot2 = grid[columnWhole ? i : i + 1][rowWhole ? j : j + 1];
    // Every pair of touching slots (diagonals too) once, smaller id first, in reading order.
    for (int r = 0; r < kGridSize; ++r)
        for (int c = 0; c < kGridSize; ++c) {
            const int id = grid[c][r];
            if (id < 0)
                continue;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int nc = c + dc, nr = r + dr;
                    if ((dc == 0 && dr == 0) || nc < 0 || nc >= kGridSize || nr < 0 || nr >= kGridSize)
                        continue;
                    const int neighbour = grid[nc][nr];
                    // Each pair is met from both of its ends, and this test keeps only the visit
                    // from the smaller id. Ids 4 and 5 above 6 and 7 give (4,5), (4,6), (4,7),
                    // (5,6), (5,7) and (6,7).
                    if (neighbour >= 0 && id < neighbour)
                        arrangement.links.emplace_back(id, neighbour);
                }
        }
    return true;
}

bool CstimPageLoadMultiBand::PrepareStitch()
{
    CstimDoc* document = CstimApp::GetDocument();
    if (!document)
        return false;
    // Cleared before the check, so a refused arrangement leaves zero columns and rows and no links
    // from an earlier run.
    document->m_columns = 0;
    document->m_rows = 0;
    document->m_rotate = false;
    m_links.clear();
    const Grid grid = GetGrid();
    Arrangement arrangement;
    if (!Arrange(grid, arrangement)) {
        CtqMessagePrompter().Prompt(CstimPage::MessageText(kMosaicNotRectangleMessage), CtvMessagePrompter::kIconWarning,
                                    CtvMessagePrompter::kOk, 1, 0);
        return false;
    }
    document->m_columns = arrangement.columns;
    document->m_rows = arrangement.rows;
    document->m_centreShot1 = arrangement.centreShot1;
    document->m_centreShot2 = arrangement.centreShot2;

    std::set<int> placed;
    for (const auto& column : grid)
        for (int id : column)
            if (id >= 0)
                placed.insert(id);
    std::set<int> unused;  // ascending ids
    for (auto shots = document->GetKernel().GetDatabase().GetShotIterator(); !shots.IsAtEnd(); shots.Next()) {
        if (placed.count(shots.GetId()))
            continue;
        // The set is empty only at the first unused shot, so the question is asked once however
        // many there are. Any answer but OK stops here, before a single shot is deleted.
        if (unused.empty() &&
            CtqMessagePrompter().Prompt(CstimPage::MessageText(kMosaicUnusedImagesMessage), CtvMessagePrompter::kIconWarning,
                                        CtvMessagePrompter::kOkCancel, 1, 0) != CtvMessagePrompter::kResultOk)
            return false;
        unused.insert(shots.GetId());
    }
    // Deleting waits until the iteration above is over, so the database does not change under its
    // iterator.
    for (int id : unused)
        document->GetKernel().Shots().DeleteShot(id);
    // The links join placed shots only, so none of them refers to a shot just deleted.
    m_links = std::move(arrangement.links);
    return true;
}
