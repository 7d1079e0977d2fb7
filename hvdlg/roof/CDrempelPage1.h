// The first page of the roof assistant's sheet: the assistant's heights at the eaves, handed to
// the sheet (in cm) when the page is left and taken back when a height changed on the other page.
#pragma once

#include <cstdint>

#include "hvdlg/core/CHvPropertyPage.h"
#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/roof/CDachAssistentRechner.h"

class CDrempelSheet;

class HVDLG_API CDrempelPage1 : public CHvPropertyPage {
public:
    explicit CDrempelPage1(CDrempelSheet* sheet);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnCancel() override;

    CDachAssistentRechner m_rechner;
    CDrempelSheet* m_pSheet;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnFeldGeaendert(UINT id);
    afx_msg void OnFeldVerlassen(UINT id);
    afx_msg void OnFeldFokus(UINT id);
    afx_msg void OnHoeheGewaehlt();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
