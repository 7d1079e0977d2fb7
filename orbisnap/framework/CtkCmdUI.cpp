/*
 * Carries command-UI updates to one widget, reaching its check state only through the check
 * interface.
 */
#include "CtkCmdUI.h"

#include "CtkCheckState_Itf.h"
#include "CtqWnd.h"

CtkCmdUI::CtkCmdUI(CtqWnd* widget, UINT id)
{
    m_nID = id;
    SetWidget(widget);
}

void CtkCmdUI::SetWidget(CtqWnd* widget)
{
    m_widget = widget;
    m_pOther = widget;
}

void CtkCmdUI::Enable(BOOL on)
{
    // Set even without a widget: it records that a handler decided the state.
    m_bEnableChanged = TRUE;
    if (m_widget)
        m_widget->SetEnabled(on != FALSE);
}

void CtkCmdUI::SetCheck(int check)
{
    auto* checkable = dynamic_cast<CtkCheckState_Itf*>(m_widget);
    if (checkable && checkable->GetCheck() != check)
        checkable->SetCheck(check);
}
