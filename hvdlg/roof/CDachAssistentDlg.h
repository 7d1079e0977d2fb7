// The roof assistant: the heights and distances at the eaves of the selected plan edge's face,
// kept consistent when one of them changes. It works on the caller's roof in place and writes
// nothing into it; after OK the caller reads the knee-wall distance, the eaves shift and the move
// choice (all in cm) and applies them. Closing with a changed eaves height asks which eaves lines
// follow.
#pragma once

#include <cstdint>

#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/roof/CDachAssistentRechner.h"

struct DACH_Struktur;

class HVDLG_API CDachAssistentDlg : public CHvDialog {
public:
    // frageBeimSchliessen: ask which eaves lines follow (the roof editors pass 1, a caller working
    // on a temporary roof 0).
    CDachAssistentDlg(CWnd* parent, int32_t unit, DACH_Struktur* roof, int32_t frageBeimSchliessen);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CDachAssistentRechner m_rechner;
    int32_t m_frageBeimSchliessen;
    int32_t m_nVerschiebung = 0;  // move choice, kTraufe... codes
    bool m_abbruch = false;  // Cancel was pressed: no rule runs any more

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void PostNcDestroy() override;
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnFeldGeaendert(UINT id);
    afx_msg void OnFeldVerlassen(UINT id);
    afx_msg void OnFeldFokus(UINT id);
    afx_msg void OnHoeheGewaehlt();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    DACH_Struktur* m_pDach;
    int32_t m_einheit;
};
