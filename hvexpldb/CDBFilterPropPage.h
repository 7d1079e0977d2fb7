// A page of the filter dialog: one page of a filter (its template, module, title and procedure,
// which sees every message after the class library), or the empty page with its large notice.
#pragma once

#include "dao/IVQDBFilter.h"
#include "mfc/CPropertyPage.h"

class CDBFilterPropPage : public CPropertyPage {
    DECLARE_DYNAMIC(CDBFilterPropPage)
public:
    // The empty page.
    CDBFilterPropPage();
    explicit CDBFilterPropPage(const FilterPageInfo& info);
    ~CDBFilterPropPage() override;

    bool IsEmptyPage() const { return m_procedure == nullptr; }
    // The page procedure's handling of a command (IDOK stores and applies, IDCANCEL stores).
    void SendCommand(WPARAM command);
    HFONT NoticeFont() const { return m_font; }

    BOOL OnInitDialog() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    FilterPageProc m_procedure = nullptr;
    LPARAM m_value = 0;
    HFONT m_font = nullptr;
};
