// A navigation button of a wizard page. The rightmost one is the page's default button: Return
// clicks it while the page itself, or a field of it that leaves Return alone, holds the keyboard
// focus, and it is drawn as the default then. While the page itself holds the focus (as after a
// button clicked with Return, or a dialog that button opened) it also shows the focus frame when
// it can be clicked, so that a person sees where the keys go.
#pragma once

#include "widgets/CtwButton.h"

class CstimNavButton : public CtwButton {
public:
    void SetDefault(bool isDefault) { m_default = isDefault; }
    bool IsDefault() const { return m_default; }
    unsigned GetStateFlags() override;

private:
    bool m_default = false;
};
