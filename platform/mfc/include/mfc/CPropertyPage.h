// A page of a property sheet: a dialog from its template, made when the sheet first shows it.
// The sheet's notices arrive as OnSetActive, OnKillActive, OnApply (which calls OnOK), OnReset
// (which calls OnCancel) and OnQueryCancel; OK and Cancel never end a page by themselves.
#pragma once

#include "mfc/CDialog.h"
#include "mfc/CString.h"
#include "win/WinPropertySheet.h"

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);
    explicit CPropertyPage(LPCSTR templateName, UINT captionId = 0);

    void Construct(UINT templateId, UINT captionId = 0);
    void Construct(LPCSTR templateName, UINT captionId = 0);

    // The description the sheet makes the page from; a caller may change it before the page is
    // added (a title, a template of another module, PSP_HASHELP).
    PROPSHEETPAGEA m_psp{};

    // Tells the sheet that the page holds changes (Apply is enabled) or no longer does.
    void SetModified(BOOL changed = TRUE);
    LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);

    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    virtual BOOL OnApply();
    virtual void OnReset();
    void OnOK() override;
    void OnCancel() override;
    virtual BOOL OnQueryCancel();

protected:
    CPropertyPage();  // for pages made by class name; Construct gives the template
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // The sheet's dialog manager handles the keys of its pages.
    BOOL PreTranslateMessage(MSG* message) override;

    CString m_strCaption;
    BOOL m_bFirstSetActive = TRUE;

private:
    void CommonConstruct(LPCSTR templateName, UINT captionId);
    static UINT PageCallback(HWND window, UINT message, PROPSHEETPAGEA* page);
};
