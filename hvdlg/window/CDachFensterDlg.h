// A roof window of the catalogue: its width and height, the opening side and the four angles of
// the inner lining, with the frame texture. The block holds metres; "Par défaut" stores the
// values as the model's defaults, in the roof-window database or in a file beside the model.
#pragma once

#include <cstdint>

#include "hvdlg/window/CFensterBasisDlg.h"

struct DACHFENSTER;

class HVDLG_API CDachFensterDlg : public CFensterBasisDlg {
public:
    CDachFensterDlg(CWnd* parent, int32_t unit, FENSTERALLG* window, CFensterCB* callback, int32_t verbindung);

    BOOL OnInitDialog() override;

    // In the dialog unit while shown.
    float m_breite = 10;
    float m_bruestung = 0;  // not shown, still exchanged with the block and the host
    float m_hoehe = 10;
    int m_oeffnung = -1;  // 0 "Ouvrant droit", 1 "Ouvrant gauche"
    // Degrees, never converted.
    float m_winkelLinks = 90, m_winkelOben = 90, m_winkelRechts = 90, m_winkelUnten = 90;
    int m_obenAbsolut = 0, m_untenAbsolut = 0;  // 0 "Relatif", 1 "Absolu"

    static int32_t s_geaendert;
    static int32_t s_abbruchGedrueckt;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void WerteUmrechnen(int32_t toDisplay) override;
    void InsRecord() override;
    void AusRecord() override {}  // the block is not read back
    int32_t DatenAustausch(uint32_t controlId, DlgTransferVariant* value, int32_t set) override;

    DACHFENSTER* Block() const;

    afx_msg void OnWinkelArt(UINT id);
    afx_msg void OnStandard();
    DECLARE_MESSAGE_MAP()
};
