// A property sheet that is a page container of the framework: its pages are framework pages
// (CtqPage), and its title is a label of the message server.
#pragma once

#include "CtvLabeledWidget.h"
#include "core/CtvPageContainer.h"
#include "mfc/CPropertySheet.h"

class CtqPage;

class CtqPageContainer : public CPropertySheet, public CtvPageContainer, public CtvLabeledWidget {
    DECLARE_DYNAMIC(CtqPageContainer)
public:
    CtqPageContainer() = default;

    // Pages that are not framework pages count, but have no page part: null for them.
    int GetPageCount() override { return CPropertySheet::GetPageCount(); }
    CtvPage* GetActivePage() override;
    CtvPage* GetPage(int index) override;
    bool SetActivePage(CtvPage* page) override;
    bool SetActivePage(int index) override { return CPropertySheet::SetActivePage(index) != FALSE; }
    // Takes the page's label first; nothing for a page that is not a framework page.
    void AddPage(CtvPage* page) override;
    void RemovePage(int index) override { CPropertySheet::RemovePage(index); }
    void RemovePage(CtvPage* page) override;

    // The sheet's title, without access-key marks.
    void SetLabel(const CtvString& text) override;
    int GetDefaultLabelId() override { return m_hWnd ? GetDlgCtrlID() : 0; }

protected:
    // The framework page of a sheet page, or null.
    static CtqPage* AsFrameworkPage(CPropertyPage* page);
};
