// The root widget of a modal dialog: turns the dialog's OK, Cancel and Apply into applying the
// dialog's edit group.
#pragma once

#include "framework/CtkDialogRoot_Itf.h"
#include "widgets/CtwWidget.h"

class CtkDialog;

class CtwModalWidget : public CtwWidget, public CtkDialogRoot_Itf {
public:
    CtwModalWidget() = default;

    // The window as the dialog's root: not registered with a parent widget, and the style is not
    // added to the flags. The rectangle may be null.
    bool CreateModal(unsigned style, CWnd* parent, const CtvRect* rect, int id) override;
    // What the dialog allows; the wizard's root decides for itself.
    virtual bool CanOk() { return true; }
    virtual bool CanCancel() { return true; }
    virtual bool CanApply() { return true; }
    using CtwWidget::Create;

    CWnd* GetRootWindow() override { return this; }
    void SetGroupId(int groupId) override { m_groupId = groupId; }
    int GetGroupId() const { return m_groupId; }

    // Commits the focused widget (by taking the focus away), applies the group and ends the
    // dialog with OK; stays open when the group cannot be applied.
    void Ok() override;
    // Ends the dialog with Cancel, applying nothing.
    void CloseIfAllowed() override;
    // Applies the group; the dialog stays.
    void Apply();
    // One of the standard buttons (10004 OK, 10005 Cancel, 10006 Apply) at the bottom right:
    // added Apply, Cancel, OK, they stand from right to left, half a button high apart.
    bool AddStandardButton(int id);
    // The dialog the widget is the root of; null when its parent is not a toolkit dialog.
    CtkDialog* GetDialog();

    // Clicks of the standard buttons; everything else is ignored.
    int OnChildNotify(int id, int code, int x, int y, void* extra) override;
    // The dialog's group goes on the group stack first, so every widget bound inside joins it.
    void OnCreate() override;

private:
    static constexpr int kButtonWidthMetric = 36;  // 75 pixels
    static constexpr int kButtonHeightMetric = 35;  // 23 pixels
    // The buttons' texts.
    static constexpr int kOkMessage = 100002;
    static constexpr int kCancelMessage = 100003;
    static constexpr int kApplyMessage = 100004;

    // Ends the parent dialog with IDOK or IDCANCEL.
    void EndDialog(bool ok);

    int m_groupId = -1;
};
