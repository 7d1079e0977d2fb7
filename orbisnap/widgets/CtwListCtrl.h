// The list box of the widget set: rows of equal height with single selection, keyboard
// navigation, its own scroll bars, and a binding through which the data server supplies the rows
// as (key, text) pairs and receives the selected key.
#pragma once

#include <memory>
#include <vector>

#include "widgets/CtwItemContainer.h"
#include "widgets/CtwWidget.h"

class CtvDataControl;

class CtwListCtrl : public CtwWidget, public CtwItemContainer {
public:
    // Owner notifications besides the widget base's.
    static constexpr int kNotifySelectionChanged = 11;
    static constexpr int kNotifyItemActivated = 14;

    CtwListCtrl();
    ~CtwListCtrl() override;

    // Selection; each answers whether the selection changed, and does nothing with null.
    // Select appends the item to the selection even when the item refuses the mark (disabled or
    // not selectable).
    bool Select(CtwItem* item);
    bool Deselect(CtwItem* item);
    using CtwWidget::Deselect;  // the tool's
    bool ClearSelection();
    // Selects the first row that carries the key and answers it; null when none does.
    CtwItem* SelectByKey(int key);
    int GetSelectionCount() const { return m_selection ? static_cast<int>(m_selection->size()) : 0; }
    CtwItem* GetFirstSelected() const { return GetSelectionCount() > 0 ? m_selection->front() : nullptr; }
    // The selected items in the order they were selected; empty without a selection.
    const std::vector<CtwItem*>& GetSelection() const;
    // The current item, which the keys move from; it becomes the cursor item too.
    void SetCurrent(CtwItem* item);
    CtwItem* GetCurrent() const { return m_current; }
    CtwItem* GetCursor() const { return m_cursor; }
    using CtwWidget::GetCursor;  // the tool's pointer shape
    // Scrolls an item above the view to 4 pixels below its top edge, or one below the view to its
    // bottom edge.
    void EnsureVisible(CtwItem* item);

    // Refills the rows from the data control's item map.
    virtual void FillFromData();
    // Lays the rows out with the list's font and sets the scroll extent to them.
    virtual void Layout(Ctv2DDraw* draw);
    // Scrolls the cursor item into view, tells the owner (code 11), commits and redraws.
    virtual void SelectionChanged();
    // A double click on a row: code 14 to the owner.
    virtual void ItemActivated(CtwItem* item);

    int GetRowHeight() const { return m_rowHeight; }
    // The client area in the coordinates the rows are laid out in: the scroll position at its
    // top left.
    CtvRect GetVisibleRect() const;
    // Lays the rows out now when they changed since the last layout (before the first paint,
    // rows have no rectangles yet).
    void EnsureLayout();

    // The container: removed items leave the selection and the current and cursor items first.
    void OnItemRemoved(CtwItem* item) override;
    void RemoveAll() override;
    bool KeepsKeysFromPreTranslation() const override { return true; }

    // The widget.
    void SelectFont(Ctv2DDraw* draw) override;
    void UpdateList() override { FillFromData(); }
    void UpdateValue() override;
    bool StoreValue() override;
    void PrepareDraw() override;
    void Paint(Ctv2DDraw* draw) override;
    void OnCreate() override;
    using CtwWidget::OnCreate;

    // The pane.
    int SetScrollPos(int axis, int position, bool redraw) override;

    // The tool.
    void OnButtonDown(CtvToolEvent& event) override;
    void OnButtonUp(CtvToolEvent& event) override;
    void OnDoubleClick(CtvToolEvent& event) override;
    void OnWheel(CtvToolEvent& event) override;
    void OnKeyDown(CtvToolEvent& event) override { HandleKey(event); }
    void OnKeyRepeat(CtvToolEvent& event) override { HandleKey(event); }

protected:
    // Hooks: before SelectionChanged notifies, at the start of every press and key, and with the
    // pressed row.
    virtual void OnBeforeSelectionNotify() {}
    virtual void OnPressOrKey() {}
    virtual void OnItemPressed(CtwItem* /*item*/) {}
    // The font kind of the normal size (the small style uses kind 2).
    virtual int GetFontKind() const;
    // The look-and-feel state the rows are painted with.
    virtual int GetPaintState();

    // The press on the row under the pointer (client coordinates) and the key navigation.
    void HandlePress(const CtvPoint& point);
    void HandleKey(CtvToolEvent& event);
    // The server's current control while bound; null when not.
    CtvDataControl* GetBoundControl();
    // Makes the item the only selected one and the current one (null: nothing selected).
    void SelectOnly(CtwItem* item);
    // Client coordinates to the coordinates the rows are laid out in.
    CtvPoint ToRowSpace(const CtvPoint& point) const;

private:
    // The layout's two steps: the rows measured with the list's font (answering their union),
    // and the scroll extent they make.
    CtvRect LayoutRows(Ctv2DDraw* draw);
    void ApplyRowExtent(const CtvRect& rows);

    std::unique_ptr<std::vector<CtwItem*>> m_selection;  // made by the first selection
    CtwItem* m_current = nullptr;
    CtwItem* m_cursor = nullptr;
    int m_rowHeight;
    int m_secondMetric;
    int m_clientHeight = -1;  // at the last layout or paint
    int m_clientWidth = -1;
    bool m_painting = false;  // a layout runs inside the paint
};
