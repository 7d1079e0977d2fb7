// One parametric window of kind 2, built from up to three stacked sections: an optional top light
// (rectangular, triangular or arched, with its own transom), the central element and an optional
// base element (with its own transom and an optional infill panel), each with its glazing bars.
// After each apply the fitout library reports the window's minimum height, which the record
// keeps; a top light left at its minimum shows the height that minimum gives it.
#pragma once

#include <cstdint>

#include "hvdlg/window/CFensterBasisDlg.h"

class HVDLG_API CFensterErweitert2Dlg : public CFensterBasisDlg {
public:
    CFensterErweitert2Dlg(CWnd* parent, int32_t unit, FENSTERALLG* window, CFensterCB* callback, int32_t verbindung);

    BOOL OnInitDialog() override;

    // The sections of glazing bars, in the order of their host ids.
    enum Abschnitt { kOberlicht = 0, kMitte = 1, kSockel = 2 };

    int32_t m_form = 7;  // the top light's shape: 7 rectangular, 8 triangular, 12 arched
    // Per section (top light, centre, base): counts of both directions, bar width and thickness.
    int32_t m_anzahl1[3] = {};
    int32_t m_anzahl2[3] = {};
    float m_sprossenBreite[3] = {};
    float m_sprossenDicke[3] = {};
    // In the dialog unit while shown.
    float m_gesamtHoehe = 0;  // read only: the sections stacked
    float m_mindestHoehe = 0;  // the record's minimum height while the top light keeps it, else 0
    float m_breite = 0;
    float m_bruestung = 0;
    int m_tabletten = 0, m_gehrungLinks = 0, m_gehrungRechts = 0, m_fuellung = 0;
    float m_sockelKaempfer = 0, m_mittelHoehe = 0, m_sockelHoehe = 0, m_oberlichtHoehe = 0;
    int m_sockel = 0, m_oberlicht = 0;
    float m_kaempfer = 0, m_rahmenBreite = 0, m_rahmenDicke = 0, m_stich = 0;
    int m_abRohdecke = 0;
    float m_getippteBruestung = 0;

    static int32_t s_geaendert;
    static int32_t s_abbruchGedrueckt;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void WerteUmrechnen(int32_t toDisplay) override;
    void InsRecord() override;
    void AusRecord() override;
    int32_t DatenAustausch(uint32_t controlId, DlgTransferVariant* value, int32_t set) override;

    // Members from the record (cm), the sill as stored.
    void LeseRecord();
    void Regeln();

    afx_msg void OnImposteTyp();
    afx_msg void OnSprossen(UINT id);
    afx_msg void OnAbOkRohdecke();
    afx_msg void OnStandard();
    DECLARE_MESSAGE_MAP()
};
