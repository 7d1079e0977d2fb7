// The property sheet in which catalogue items show their pages. It owns the pages added through
// it, lets the host veto a cancel (host slot +0x40 answering 0 keeps the sheet open), and asks
// the page shown for the help of F1 and of its help button.
#pragma once

#include <vector>

#include "mfc/CPropertySheet.h"

class CPropertyPage;

class CExplSheet : public CPropertySheet {
    DECLARE_DYNAMIC(CExplSheet)
public:
    CExplSheet(LPCSTR caption, CWnd* parent, UINT selectPage);
    ~CExplSheet() override;

    // Adds the page to the sheet; the sheet deletes it when it is destroyed.
    void AddOwnedPage(CPropertyPage* page);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<CPropertyPage*> m_ownedPages;
};
