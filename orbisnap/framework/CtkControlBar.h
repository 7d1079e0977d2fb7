// A control bar that hosts one widget: the frame docks, floats and lays out the bar, and the bar
// sizes its widget to what the frame gives it.
#pragma once

#include "core/CtvSize.h"
#include "mfc/CControlBar.h"

class CtwWidget;

class CtkControlBar : public CControlBar {
    DECLARE_DYNAMIC(CtkControlBar)
public:
    static constexpr int kFaceColour = 12;  // the look and feel's colour of bar faces

    CtkControlBar() = default;
    ~CtkControlBar() override;

    // Makes the bar's window in `parent` (a frame) and, as it is made, the widget's window inside
    // it; the bar owns the widget from here on, whether or not creation succeeds. `style` holds
    // window (WS_) and bar (CBRS_) bits; kindFlag makes the widget with the child and visible
    // style bits, else with the child bit alone. False when either window cannot be made.
    bool Create(CWnd* parent, CtwWidget* widget, LPCSTR windowName, DWORD style, UINT id, bool kindFlag);
    using CWnd::Create;
    CtwWidget* GetControl() const { return m_widget; }
    // A bar of its own row: docked, it is as wide as the frame (its stored row size otherwise).
    void SetNewRow(bool newRow) { m_newRow = newRow; }
    bool GetNewRow() const { return m_newRow; }
    void SetRowSize(const CtvSize& size) { m_rowSize = size; }

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    // Lays out again the frame the bar sits in: the docking frame, or its small frame while it
    // floats.
    void RequestLayout();
    BOOL DestroyWindow() override;
    // The widget updates its commands itself.
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawFace(CDC* dc) override;

private:
    // The size for an LM_ mode and a length (-1: the bar's own), borders included; places the
    // widget for it unless the length is 0.
    CSize CalcLayout(DWORD mode, int length);
    int OnCreateWidget();

    CtwWidget* m_widget = nullptr;  // owned
    bool m_kindFlag = false;
    bool m_newRow = false;
    CtvSize m_rowSize{0, 0};
};
