/*
 * Adds the default and focus looks to the base button's flags, by where the focus is now.
 */
#include "CstimNavButton.h"

#include "CstimPage.h"
#include "framework/ClfLookAndFeel.h"

unsigned CstimNavButton::GetStateFlags()
{
    unsigned state = CtwButton::GetStateFlags();
    auto* page = dynamic_cast<CstimPage*>(GetOwnerWindow());
    if (m_default && page && page->ReturnClicksDefault())
        state |= ClfStateDefault;
    // Stricter than above: focus in a field of the page does not count.
    if (m_default && page && page->HasFocus() && IsEnabledInTree())
        state |= ClfStateFocused;
    return state;
}
