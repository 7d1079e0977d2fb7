// The command-UI object of a widget: a command's update handler sets the enabled and check state
// of the widget that stands for the command (a tool-bar button), as it would a menu item's.
#pragma once

#include "mfc/CCmdUI.h"

class CtqWnd;

class CtkCmdUI : public CCmdUI {
public:
    // The update of command `id` shown on `widget`; none yet while null.
    explicit CtkCmdUI(CtqWnd* widget = nullptr, UINT id = 0);

    void SetWidget(CtqWnd* widget);
    CtqWnd* GetWidget() const { return m_widget; }

    // Marks the update as answered and enables or disables the widget.
    void Enable(BOOL on = TRUE) override;
    // Sets the check state of a widget that has one (a button), when it differs; other widgets
    // have none to show.
    void SetCheck(int check = 1) override;
    void SetRadio(BOOL on = TRUE) override { SetCheck(on ? 1 : 0); }
    // A widget's text is its own, never a command's.
    void SetText(LPCSTR) override {}

private:
    CtqWnd* m_widget = nullptr;  // not owned
};
