// A dialog from a resource whose controls are widgets bound to the widget server, all in the
// dialog's own edit group, which OK applies.
#pragma once

#include "CtvLabeledWidget.h"
#include "CtvWidgetContainer.h"
#include "mfc/CDialog.h"

class CDataExchange;

class CtqDialog : public CDialog, public CtvWidgetContainer, public CtvLabeledWidget {
    DECLARE_DYNAMIC(CtqDialog)
public:
    static constexpr UINT_PTR kIdleTimer = 11789;  // the panes' idle update, every 500 ms
    static constexpr int kDefaultOkCaptionId = 100002;  // "&OK"
    static constexpr int kDefaultCancelCaptionId = 100003;  // "&Cancel"

    explicit CtqDialog(UINT templateId, CWnd* parent = nullptr);

    // The edit group of the dialog's controls.
    virtual int GetGroupId() = 0;

    // The messages whose labels caption the OK and Cancel buttons; applyNow sets the caption at
    // once when the dialog exists.
    void SetOkCaptionId(int id, bool applyNow);
    int GetOkCaptionId() const { return m_okCaptionId; }
    void SetCancelCaptionId(int id, bool applyNow);
    int GetCancelCaptionId() const { return m_cancelCaptionId; }

    // Shows after refreshing every group; hides without.
    void SetShown(bool shown);

    // The container.
    void RefreshGroups(int flags) override;
    bool IsShown() override;
    CtvWidgetServer* GetWidgetServer() override;
    CtvWidget* GetWidget(int controlId) override;
    // The labelled widget: the window text, without the access-key marks.
    void SetLabel(const CtvString& text) override;
    int GetDefaultLabelId() override;

    // Data exchange of a control, whose label is updated when it has one.
    static void ExchangeControl(CDataExchange* exchange, int controlId, CWnd& control);

    // The container's hooks share names with the class library's message handlers.
    using CtvWidgetContainer::OnCreate;
    using CtvWidgetContainer::OnSize;

protected:
    BOOL OnInitDialog() override;
    // Applies the group when the widget server can; otherwise the dialog stays open.
    void OnOK() override;

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    void SetButtonCaption(int buttonId, int messageId);

    int m_okCaptionId = kDefaultOkCaptionId;
    int m_cancelCaptionId = kDefaultCancelCaptionId;
};
