// A property sheet that keeps the rectangle its pages sit in and moves the active page there when
// it gets kPageInPlace.
#pragma once

#include <cstdint>

#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CPropertySheet.h"

constexpr UINT kPageInPlace = WM_USER + 111;  // 1135

class HVDLG_API CHvPropertySheet : public CPropertySheet {
public:
    explicit CHvPropertySheet(LPCSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);

    RECT m_seitenRechteck{0, 0, 0, 0};

protected:
    afx_msg LRESULT OnPageInPlace(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};
