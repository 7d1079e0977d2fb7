// A framework page: a property page of the class library that a page container holds, with a tab
// title from the message server and widgets bound to the kernel.
#pragma once

#include "CtvLabeledWidget.h"
#include "core/CtvPage.h"
#include "mfc/CPropertyPage.h"

class CtqPage : public CPropertyPage, public CtvPage, public CtvLabeledWidget {
    DECLARE_DYNAMIC(CtqPage)
public:
    // The page of the dialog template; its label is the template's message unless told otherwise.
    explicit CtqPage(UINT templateId);

    // The tab's title; taken when the page is added to its container.
    void SetLabel(const CtvString& text) override;
    int GetDefaultLabelId() override { return static_cast<int>(m_templateId); }
    // Asks the widget server to refresh every bound widget on the page.
    virtual void RefreshWidgets(int flags);

private:
    UINT m_templateId;
};
