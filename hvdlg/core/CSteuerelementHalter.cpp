/*
 * Hands out wrappers for a dialog's controls, preferring existing permanent ones and owning the
 * rest.
 */
#include "hvdlg/core/CSteuerelementHalter.h"

CSteuerelementHalter::~CSteuerelementHalter() { LoeseAlle(); }

CWnd* CSteuerelementHalter::Halte(CWnd* owner, int id)
{
    HWND control = owner && owner->m_hWnd ? ::GetDlgItem(owner->m_hWnd, id) : nullptr;
    if (!control)
        return nullptr;
    if (CWnd* held = CWnd::FromHandlePermanent(control))
        return held;
    CWnd& wrapper = m_wrapper.emplace_back();
    wrapper.Attach(control);
    return &wrapper;
}

void CSteuerelementHalter::LoeseAlle()
{
    // Detached before clear, because destroying a CWnd that is still attached would destroy its
    // control's window.
    for (CWnd& wrapper : m_wrapper)
        wrapper.Detach();
    m_wrapper.clear();
}
