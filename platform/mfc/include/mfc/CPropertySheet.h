// A property sheet over CPropertyPage objects: modal (DoModal answers IDOK or IDCANCEL) or
// modeless (Create, without the OK, Cancel and Apply buttons). The pages stay the caller's;
// PostNcDestroy runs once the sheet's window is gone.
#pragma once

#include <vector>

#include "mfc/CString.h"
#include "mfc/CTabCtrl.h"
#include "mfc/CWnd.h"
#include "win/WinPropertySheet.h"

class CPropertyPage;

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
    explicit CPropertySheet(LPCSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    void Construct(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
    void Construct(LPCSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);

    // The header the sheet is made from: flags (PSH_NOAPPLYNOW, PSH_HASHELP...) may be added
    // before DoModal or Create.
    PROPSHEETHEADERA m_psh{};

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(CPropertyPage* page) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page);
    void AddPage(CPropertyPage* page);
    void RemovePage(CPropertyPage* page);
    void RemovePage(int index);
    // The sheet's tab control, null before the sheet exists.
    CTabCtrl* GetTabControl();
    void SetTitle(LPCSTR title, UINT style = 0);
    BOOL PressButton(int button);

    virtual INT_PTR DoModal();
    // Modeless; style -1 gives WS_POPUP, WS_CAPTION, WS_SYSMENU, DS_MODALFRAME, DS_CONTEXTHELP and
    // WS_VISIBLE.
    virtual BOOL Create(CWnd* parent = nullptr, DWORD style = static_cast<DWORD>(-1), DWORD exStyle = 0);
    void EndDialog(int result);

    BOOL PreTranslateMessage(MSG* message) override;

protected:
    // After the sheet has laid out its tab control, buttons and first page.
    virtual BOOL OnInitDialog();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    std::vector<CPropertyPage*> m_pages;
    CString m_strCaption;
    CWnd* m_pParentWnd = nullptr;
    BOOL m_bModeless = FALSE;

private:
    void BuildHeader(std::vector<PROPSHEETPAGEA>& pages);
    static int SheetCallback(HWND sheet, UINT message, LPARAM lParam);

    CTabCtrl m_tabCtrl;
    DWORD m_createStyle = 0;
    DWORD m_createExStyle = 0;
};
