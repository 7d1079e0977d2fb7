// The framework's tooltip window: one tip for the whole window of a pane.
#pragma once

#include "core/CtvString.h"
#include "mfc/CToolTipCtrl.h"

class CtvPane;

class CtqToolTip : public CToolTipCtrl {
    DECLARE_DYNAMIC(CtqToolTip)
public:
    CtqToolTip() = default;
    ~CtqToolTip() override;

    // Creates the tip window over the pane's window, topmost, and keeps the pane as its owner.
    bool Create(CtvPane* pane);
    // The text for the whole window of the pane (the owning pane without one); false for a missing
    // text or message, or a pane without a window.
    bool AddTool(CtvPane* pane, const char* text);
    bool AddTool(CtvPane* pane, int messageId);
    void DelTool(CtvPane* pane);
    bool AddTool(const char* text) { return AddTool(m_pane, text); }
    bool AddTool(int messageId) { return AddTool(m_pane, messageId); }
    void DelTool() { DelTool(m_pane); }

    CtvPane* GetPane() const { return m_pane; }

private:
    CtvPane* m_pane = nullptr;
};
