// A view that is a control of a window class of the system (a tree, a list): the control paints
// itself, the view routes commands and knows its document.
#pragma once

#include "mfc/CView.h"

class CCtrlView : public CView {
    DECLARE_DYNAMIC(CCtrlView)
public:
    explicit CCtrlView(LPCSTR className) : m_strClass(className) {}
    BOOL PreCreateWindow(CREATESTRUCTA& create) override;

protected:
    afx_msg void OnPaint();
    CString m_strClass;
    DECLARE_MESSAGE_MAP()
};
