/*
 * Gives a property page its tab title and passes refreshes down through the page's tree of child
 * windows.
 */
#include "CtqPage.h"

#include "CtvWidget.h"

IMPLEMENT_DYNAMIC(CtqPage, CPropertyPage)

namespace {

void RefreshDescendants(HWND parent, int flags)
{
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // Only windows with a lasting CWnd object are found here; the children of the others are
        // still visited.
        if (auto* widget = dynamic_cast<CtvWidget*>(CWnd::FromHandlePermanent(child)))
            widget->Refresh(flags);
        RefreshDescendants(child, flags);
    }
}

}  // namespace

CtqPage::CtqPage(UINT templateId) : CPropertyPage(templateId), m_templateId(templateId) {}

void CtqPage::SetLabel(const CtvString& text)
{
    CtvString title = text;
    m_strCaption = title.GetMultiByte();
    // The page structure holds just a pointer, so the text must live on in m_strCaption.
    m_psp.pszTitle = m_strCaption;
    m_psp.dwFlags |= PSP_USETITLE;
}

void CtqPage::RefreshWidgets(int flags)
{
    if (m_hWnd)
        RefreshDescendants(m_hWnd, flags);
}
