/*
 * Keeps a list row's key and text in two cells and paints the row's selected look. The setters
 * reuse a cell of the expected kind or fill an empty column, and the getters fall back to a
 * default when that cell is absent. Painting adds only the selection mark and leaves the cells to
 * CtwItem.
 */
#include "CtwListItem.h"

#include "framework/ClfLookAndFeel.h"
#include "framework/Ctv2DDraw.h"
#include "framework/CtvPen.h"
#include "widgets/CtwSubItemT.h"

namespace {

constexpr int kSelectionColour = 3;

}  // namespace

CtwListItem::CtwListItem(const CtvString& text) { SetText(text); }

CtwListItem::CtwListItem(const char* text) { SetText(CtvString(text ? text : "")); }

CtwListItem::CtwListItem(int key, const CtvString& text)
{
    SetKey(key);
    SetText(text);
}

CtwListItem::CtwListItem(int key, const char* text) : CtwListItem(key, CtvString(text ? text : "")) {}

void CtwListItem::SetText(const CtvString& text)
{
    // A cell of another kind already in the column is left alone, and the text is then dropped.
    if (auto* cell = dynamic_cast<CtwTextSubItem*>(GetCell(kTextColumn)))
        cell->SetValue(text);
    else if (!HasCell(kTextColumn))
        SetCell(kTextColumn, new CtwTextSubItem(text));
}

CtvString CtwListItem::GetText() const
{
    const auto* cell = dynamic_cast<const CtwTextSubItem*>(GetCell(kTextColumn));
    return cell ? cell->GetValue() : CtvString();
}

void CtwListItem::SetKey(int key)
{
    if (auto* cell = dynamic_cast<CtwKeySubItem*>(GetCell(kKeyColumn)))
        cell->SetValue(key);
    else if (!HasCell(kKeyColumn))
        SetCell(kKeyColumn, new CtwKeySubItem(key));
}

int CtwListItem::GetKey() const
{
    const auto* cell = dynamic_cast<const CtwKeySubItem*>(GetCell(kKeyColumn));
    // A row may really have the key -1, so HasKey tells that apart from a missing cell.
    return cell ? cell->GetValue() : -1;
}

void CtwListItem::Paint(Ctv2DDraw* draw, ClfLookAndFeel* painter, int state, int rowHeight)
{
    if (!draw)
        return;
    if (!IsSelected()) {
        CtwItem::Paint(draw, painter, state, rowHeight);
        return;
    }
    // The list clips to the visible part of the row before painting it, so the mark covers that
    // part only.
    const CtvRect clip = draw->GetClipRegion().GetBoundingRect();
    const CtvColor colour = ClfLookAndFeel::GetColour(kSelectionColour);
    const bool focused = (state & ClfStateFocused) != 0;
    if (focused) {
        draw->FillSolidRect(CtvRect(clip.left, clip.top, clip.right - 1, clip.bottom - 1), colour);
        CtwItem::Paint(draw, painter, state, rowHeight);
        return;
    }
    const CtvPen previous = draw->GetPen();
    draw->SetPen(CtvPen(1, colour));
    draw->DrawRect(CtvRect(clip.left, clip.top, clip.right, clip.bottom - 1));
    draw->SetPen(previous);
    // Without the focus the text is drawn as an unselected row inside the outline.
    ForceSelected(false);
    CtwItem::Paint(draw, painter, state & ~(ClfStateFocused | ClfStateSelected), rowHeight);
    ForceSelected(true);
}

CtwItem* CtwListItem::HitTest(const CtvPoint& point)
{
    const CtvRect& rect = GetRect();
    // x is ignored, so the whole line answers. Both edges count: for rows at 14 to 28 and 28 to
    // 42, y 28 fits both, and the container's search takes the upper one.
    return point.y >= rect.top && point.y <= rect.bottom ? this : nullptr;
}
