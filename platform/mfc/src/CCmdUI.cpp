/*
 * Applies enabled, checked and text state to the user interface of one command, either a menu item
 * by position or a control window. DoUpdate sends this object to the target's update handler,
 * which calls back into the setters. Enable leaves a mark in m_bEnableChanged, by which DoUpdate
 * sees whether it still has to decide that state itself.
 */
#include "mfc/CCmdUI.h"

#include "mfc/CCmdTarget.h"
#include "mfc/CMenu.h"
#include "mfc/CWnd.h"

void CCmdUI::Enable(BOOL on)
{
    if (m_pMenu) {
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther) {
        // A control that loses its focus by being disabled hands it on first.
        if (!on && ::GetFocus() == m_pOther->m_hWnd)
            if (HWND parent = ::GetParent(m_pOther->m_hWnd))
                ::SendMessageA(parent, WM_NEXTDLGCTL, 0, FALSE);
        m_pOther->EnableWindow(on);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check)
{
    if (m_pMenu) {
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther && (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)) {
        // Sent only to windows that call themselves buttons; other controls are left alone.
        m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
    }
}

void CCmdUI::SetRadio(BOOL on)
{
    if (m_pMenu) {
        // The range is this single item, so only it gets the bullet; the others of its group lose
        // theirs through their own updates.
        if (on)
            m_pMenu->CheckMenuRadioItem(m_nIndex, m_nIndex, m_nIndex, MF_BYPOSITION);
        else
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | MF_UNCHECKED);
        return;
    }
    SetCheck(on ? 1 : 0);
}

void CCmdUI::SetText(LPCSTR text)
{
    if (m_pMenu) {
        // ModifyMenu replaces the item's flags as a whole, so the present ones are passed along;
        // an item greyed before SetText stays grey.
        const UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, text);
    } else if (m_pOther) {
        m_pOther->SetWindowText(text);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler)
{
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF || !target)
        return TRUE;  // no command: separators and labels
    m_bEnableChanged = FALSE;
    const BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // A handler that set only the check or the text leaves the mark unset, so the item is still
    // enabled or disabled here.
    if (disableIfNoHandler && !m_bEnableChanged) {
        // Nobody said: the item is enabled when some target would carry the command out.
        AFX_CMDHANDLERINFO info{nullptr, nullptr};
        // With the record passed, CCmdTarget::OnCmdMsg only looks the command up and does not
        // carry it out.
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return handled;
}
