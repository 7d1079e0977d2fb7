// The list a combo box drops down: hover selects, a release or Escape closes the pop-up, and a
// pop-up closed without a choice goes back to the selection it opened with.
#pragma once

#include "widgets/CtwListCtrl.h"

// The list holds the combo box's items and selection; its value goes to the kernel through the
// combo box, whose widget server it reports as its own.
class CtwComboBoxListCtrl : public CtwListCtrl {
public:
    CtwComboBoxListCtrl();

    bool IsCancelled() const { return m_cancelled; }

    CtvWidgetServer* GetServer() override;
    // Tells the owner, without scrolling or committing: the combo box commits when it closes.
    void SelectionChanged() override;
    void OnPopupOpened() override;
    void OnPopupClosed() override;
    // A release that ends a double click closes the pop-up too.
    bool AlwaysDeliverButtonUp() override { return true; }

    void OnMove(CtvToolEvent& event) override;
    void OnButtonDown(CtvToolEvent& event) override;
    void OnButtonUp(CtvToolEvent& event) override;
    void OnKeyDown(CtvToolEvent& event) override;
    void OnKeyRepeat(CtvToolEvent& event) override { HandleKeyAndCommit(event); }
    // While the list is up, Return stays with it: it is no key of the dialog around the combo box.
    bool UsesReturn() override { return IsPopupOpen(); }

protected:
    int GetFontKind() const override;
    // Rows are painted as in a focused list, so that the selected one is filled.
    int GetPaintState() override;
    void PaintItem(Ctv2DDraw* draw, ClfLookAndFeel* painter, CtwItem* item, int state, int rowHeight) override;

private:
    // While the pop-up is closed a key that changes the selection commits the owner's value;
    // while it is open keys only move the selection.
    void HandleKeyAndCommit(CtvToolEvent& event);
    void CommitOwner();

    bool m_cancelled = false;  // open, and no choice made yet
    CtwItem* m_openingSelection = nullptr;
};
