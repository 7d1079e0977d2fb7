// The quantities of a roof: lengths of its eaves, verges, ridges, hips and valleys and the area of
// its covering, for the roof, its dormers and both. The roof library measures; the dialog formats
// what it gets, in metres or, for the imperial units, in yards.
#pragma once

#include <cstdint>

#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CString.h"

struct DACH_Struktur;

class HVDLG_API CDachEigenschaftenDlg : public CHvDialog {
public:
    static constexpr int kAnzahlFelder = 17;

    // The roof may be null: the fields then stay empty.
    CDachEigenschaftenDlg(CWnd* parent, int32_t unit, DACH_Struktur* roof);

    BOOL OnInitDialog() override;

    // A length in metres, or an area in square metres, as the field shows it: eight characters
    // with two decimals, in yards or square yards for units 3-5.
    CString FormatLaenge(double metres) const;
    CString FormatFlaeche(double squareMetres) const;

    int32_t m_einheit;
    DACH_Struktur* m_pDach;
    CString m_werte[kAnzahlFelder];  // in the order of the fields, row by row

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    afx_msg void OnHolzliste();
    DECLARE_MESSAGE_MAP()
};
