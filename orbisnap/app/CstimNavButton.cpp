#include "CstimNavButton.h"

#include "framework/ClfLookAndFeel.h"

unsigned CstimNavButton::GetStateFlags()
{
    unsigned state = CtwButton::GetStateFlags();
    CtwWidget* page = GetOwnerWindow();
    if (m_default && page && page->HasFocus())
        state |= ClfStateDefault;
    return state;
}
