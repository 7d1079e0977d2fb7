// One parametric window of kind 1: its head may slope (a height at each side) and be arched, it is
// divided by vertical and horizontal glazing bars spread evenly or at given intervals, it may have
// sill boards, or be a bare opening without frame.
#pragma once

#include <cstdint>

#include "hvdlg/window/CFensterBasisDlg.h"

class HVDLG_API CFensterErweitert1Dlg : public CFensterBasisDlg {
public:
    CFensterErweitert1Dlg(CWnd* parent, int32_t unit, FENSTERALLG* window, CFensterCB* callback, int32_t verbindung);

    BOOL OnInitDialog() override;

    // A signed bar count of the record: the count, and 1 for the asymmetric distribution.
    static void LeseSprossen(double stored, int& count, int& distribution);
    static double SpeichereSprossen(int count, int distribution);

    // In the dialog unit while shown.
    float m_ersterV = 0, m_abstandV = 0, m_abstandH = 0, m_ersterH = 0;
    int m_anzahlV = 0, m_anzahlH = 0;
    float m_breite = 25, m_breiteV = 0, m_breiteH = 0, m_bruestung = 0, m_hoeheLinks = 0, m_hoeheRechts = 0;
    int m_tabletten = 0;
    float m_stichOben = 0;
    int m_verteilungV = 0;  // 0 "Répartition symétrique", 1 "Répartition asymétrique"
    float m_rahmenBreite = 0;
    int m_verteilungH = 0;
    float m_rahmenDicke = 0;
    int m_nurOeffnung = 0, m_gehrungLinks = 0, m_gehrungRechts = 0, m_abRohdecke = 0;

    static int32_t s_geaendert;
    static int32_t s_abbruchGedrueckt;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void WerteUmrechnen(int32_t toDisplay) override;
    void InsRecord() override;
    void AusRecord() override;
    int32_t DatenAustausch(uint32_t controlId, DlgTransferVariant* value, int32_t set) override;

    void LeseRecord();
    void Regeln();

    afx_msg void OnAbOkRohdecke();
    afx_msg void OnStandard();
    DECLARE_MESSAGE_MAP()
};
