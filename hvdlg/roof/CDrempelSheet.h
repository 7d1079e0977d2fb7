// The roof assistant as a property sheet: its first page is the assistant's height calculator,
// its second sizes the wall plate on the knee wall of the selected face. It returns the results
// of the assistant dialog and, on OK, writes the wall plate into the roof face. The pages share
// their values only through the sheet's members, always in cm.
#pragma once

#include <cstdint>

#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CPropertySheet.h"

class CDrempelPage1;
class CDrempelPage2;
struct DACH_Struktur;

class HVDLG_API CDrempelSheet : public CPropertySheet {
public:
    CDrempelSheet(LPCSTR caption, CWnd* parent, UINT selectPage, int32_t unit, DACH_Struktur* roof);
    ~CDrempelSheet() override;
    CDrempelSheet(const CDrempelSheet&) = delete;
    CDrempelSheet& operator=(const CDrempelSheet&) = delete;

    CDrempelPage1* m_pSeite1 = nullptr;
    CDrempelPage2* m_pSeite2 = nullptr;
    int32_t m_einheit = 1;
    DACH_Struktur* m_pDach = nullptr;
    float m_a = 0;
    float m_dv = 0;
    int32_t m_nVerschiebung = 1;
    float m_ha = 0;
    float m_ht = 0;
    float m_ht0 = 0;
    int32_t m_frageBeimSchliessen = 1;
    int32_t m_abgebrochen = 0;

protected:
    void PostNcDestroy() override;
    afx_msg void OnHilfe();
    DECLARE_MESSAGE_MAP()
};
