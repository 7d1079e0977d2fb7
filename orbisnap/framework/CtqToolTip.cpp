/*
 * Lets tooltips be attached to panes instead of windows. WindowOf finds the window behind a pane,
 * and a pane without one makes the calls fail or do nothing. Create has to succeed before AddTool
 * and DelTool have any effect, and it stores the pane that the overloads without a pane argument
 * use.
 */
#include "CtqToolTip.h"

#include <string>

#include "CtvPane.h"
#include "core/CtvMessageServer.h"
#include "win/WinCommonControls.h"

IMPLEMENT_DYNAMIC(CtqToolTip, CToolTipCtrl)

namespace {

CWnd* WindowOf(CtvPane* pane)
{
    CWnd* window = dynamic_cast<CWnd*>(pane);
    return window && window->GetSafeHwnd() ? window : nullptr;
}

}  // namespace

CtqToolTip::~CtqToolTip()
{
    if (m_hWnd)
        DestroyWindow();
}

bool CtqToolTip::Create(CtvPane* pane)
{
    CWnd* window = WindowOf(pane);
    if (!window || !CToolTipCtrl::Create(window, TTS_ALWAYSTIP))
        return false;
    // Stored only after success, so a failed Create leaves the earlier pane in place.
    m_pane = pane;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    return true;
}

bool CtqToolTip::AddTool(CtvPane* pane, const char* text)
{
    CWnd* window = WindowOf(pane);
    if (!text || !window || !m_hWnd)
        return false;
    // No rectangle and id 0 stand for the whole window; DelTool must pass the same id.
    return CToolTipCtrl::AddTool(window, text, nullptr, 0) != FALSE;
}

bool CtqToolTip::AddTool(CtvPane* pane, int messageId)
{
    CtvString text;
    if (!CtvMessageServer::GetInstance()->Lookup(messageId, text))
        return false;
    const std::string utf8 = text.ToStdString();
    return AddTool(pane, utf8.c_str());
}

void CtqToolTip::DelTool(CtvPane* pane)
{
    if (CWnd* window = WindowOf(pane); window && m_hWnd)
        CToolTipCtrl::DelTool(window, 0);
}
