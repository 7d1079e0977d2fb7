// A page of the filter dialog: one page of a filter (its template, module, title and procedure,
// which sees every message after the class library), or the empty page with its large notice.
#pragma once

#include "dao/IVQDBFilter.h"
#include "hvexpldb/CDBPropertyPage.h"

class CDBFilterPropPage : public CDBPropertyPage {
    DECLARE_DYNAMIC(CDBFilterPropPage)
public:
    // The empty page.
    CDBFilterPropPage();
    explicit CDBFilterPropPage(const FilterPageInfo& info);
    ~CDBFilterPropPage() override;

    bool IsEmptyPage() const { return !HasProcedure(); }
    HFONT NoticeFont() const { return m_font; }

    BOOL OnInitDialog() override;

private:
    HFONT m_font = nullptr;
};
