// A window of the fixed-window catalogue: the catalogue's model scaled to a width, a height and a
// sill height, opened inwards or outwards and hinged left or right, with the textures of its frame
// and sill boards. The record holds metres; "Par défaut" stores the values as the model's
// defaults, in the catalogue or in a file beside the model.
#pragma once

#include <cstdint>

#include "hvdlg/core/CHoverButton.h"
#include "hvdlg/window/CFensterBasisDlg.h"

struct FENSTERFEST;

class HVDLG_API CFensterFestDlg : public CFensterBasisDlg {
public:
    CFensterFestDlg(CWnd* parent, int32_t unit, FENSTERALLG* window, CFensterCB* callback, int32_t verbindung);

    BOOL OnInitDialog() override;

    // In the dialog unit while shown.
    float m_breite = 10;
    float m_hoehe = 10;
    float m_bruestung = 0;
    int m_bandseite = -1;  // 0 "Poussant droit", 1 "Poussant gauche"
    int m_oeffnung = -1;  // 0 inward, 1 outward
    int m_abRohdecke = 0;
    // The extra objects' buttons: kept hidden, with their tooltips.
    CHoverButton m_laden, m_bearbeiten, m_loeschen;

    static int32_t s_geaendert;
    static int32_t s_abbruchGedrueckt;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void WerteUmrechnen(int32_t toDisplay) override;
    void InsRecord() override;
    void AusRecord() override {}  // the record is not read back
    int32_t DatenAustausch(uint32_t controlId, DlgTransferVariant* value, int32_t set) override;

    FENSTERFEST* Block() const;

    afx_msg void OnAbOkRohdecke();
    afx_msg void OnStandard();
    DECLARE_MESSAGE_MAP()
};
