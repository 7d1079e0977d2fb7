// A page whose dialog and behaviour come from outside the catalogue: a template of another module
// with its title, and a page procedure that sees every message after the class library and may
// answer it instead. The database engine's pages of an item and the filters' pages are such pages.
#pragma once

#include "dao/ICatDatabase.h"
#include "mfc/CPropertyPage.h"

class CDBPropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(CDBPropertyPage)
public:
    // A page of the engine's record for an item.
    explicit CDBPropertyPage(const CatPropertyPageRecord& record);
    // Template `templateId` of `instance` titled `title`; without a procedure the page is the
    // class library's alone.
    CDBPropertyPage(UINT templateId, HINSTANCE instance, CatPageProc procedure, LPARAM value, const char* title);

    bool HasProcedure() const { return m_procedure != nullptr; }
    // The procedure's handling of a command, as if the page had sent it to itself.
    void SendCommand(WPARAM command);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The page's start reaches the class library through the dialog procedure, not the window
    // procedure: the page procedure is given it here, so that it fills its fields.
    BOOL OnInitDialog() override;

private:
    CatPageProc m_procedure;
    LPARAM m_value;
};
