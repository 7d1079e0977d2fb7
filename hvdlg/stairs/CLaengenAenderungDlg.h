// The question a stair on a plan polygon asks when an action changes its run length: where the
// change goes (the end moves, the start moves, or both ends move by half). The dialog moves the
// end points of the polygon of the stair object it is given, along the first and last segments.
#pragma once

#include <cstdint>

#include "HvFitout/HvFitout.h"
#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/HvDlgApi.h"

class HVDLG_API CLaengenAenderungDlg : public CHvDialog {
public:
    // `aenderung` in cm: negative shortens, positive lengthens.
    CLaengenAenderungDlg(CWnd* parent, int32_t einheit, TREPPE* treppe, float aenderung);

    // Moves point 0 along the first segment by `anfang` and the last point along the last segment
    // by `ende` (cm; positive lengthens), then asks the library for the end lengths again.
    void Verschiebe(float anfang, float ende);

    CEinheitUmrechner m_umrechner;
    int32_t m_einheit;
    TREPPE* m_pTreppe;
    float m_aenderung;
    int m_gewaehlt;  // the option's radio (1720-1722), 0 when none is possible
    int32_t m_moeglich[3] = {1, 1, 1};  // per option, in radio order
    double m_anfangsLaenge = 0;
    double m_endLaenge = 0;
    float m_anzeige = 0;  // the change in the dialog unit
    bool m_laengenBekannt = false;  // the library gave the end lengths at opening

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    afx_msg void OnOption(UINT id);
    DECLARE_MESSAGE_MAP()
};
