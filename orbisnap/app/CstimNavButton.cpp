#include "CstimNavButton.h"

#include "CstimPage.h"
#include "framework/ClfLookAndFeel.h"

unsigned CstimNavButton::GetStateFlags()
{
    unsigned state = CtwButton::GetStateFlags();
    auto* page = dynamic_cast<CstimPage*>(GetOwnerWindow());
    if (m_default && page && page->ReturnClicksDefault())
        state |= ClfStateDefault;
    return state;
}
