// One parametric window of kind 0: a rectangle whose head and sill may be arched, with one opening
// sash, a frame section, mitre links to its neighbours and three textures. The host recomputes and
// redraws the window after each applied edit; "Par défaut" stores the values as the defaults of
// new windows in the suite's INI file.
#pragma once

#include <cstdint>

#include "hvdlg/window/CFensterBasisDlg.h"

class HVDLG_API CFensterEinfachDlg : public CFensterBasisDlg {
public:
    CFensterEinfachDlg(CWnd* parent, int32_t unit, FENSTERALLG* window, CFensterCB* callback, int32_t verbindung);

    BOOL OnInitDialog() override;

    // In the dialog unit while shown.
    float m_hoehe = 0;
    float m_stichOben = 0;
    float m_stichUnten = 0;
    float m_breite = 25;
    float m_bruestung = 0;
    int m_oeffnung = -1;  // 0 inward, 1 outward, -1 neither
    int m_bandseite = -1;  // 0 "Poussant droit", 1 "Poussant gauche"
    int m_gehrungLinks = 0;
    int m_gehrungRechts = 0;
    float m_rahmenDicke = 0;
    float m_rahmenBreite = 0;
    int m_abRohdecke = 0;  // the check box of the height reference
    float m_getippteBruestung = 0;

    // Shared by every instance; cleared by each OnInitDialog.
    static int32_t s_geaendert;
    static int32_t s_abbruchGedrueckt;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void WerteUmrechnen(int32_t toDisplay) override;
    void InsRecord() override;
    void AusRecord() override;
    int32_t DatenAustausch(uint32_t controlId, DlgTransferVariant* value, int32_t set) override;

    // Members from the record (cm); the sill as stored, without the build-up.
    void LeseRecord();
    void OeffnungAnzeigen();

    afx_msg void OnAbOkRohdecke();
    afx_msg void OnStandard();
    DECLARE_MESSAGE_MAP()
};
