// The wall-plate page of the roof assistant's sheet. The knee wall (h), the plate's section (width
// b, thickness d), the thickness perpendicular to the roof above it (r), its distance from the
// wall (a) and the eaves height are tied by
//     h + d + r / cos φ = ht - base + fb + tan φ · (a + ov)
// (fb the storey's floor build-up, ov the overhang); one chosen quantity follows the others.
#pragma once

#include <cstdint>

#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CHvPropertyPage.h"
#include "hvdlg/core/CSteuerelementHalter.h"
#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CPoint.h"
#include "mfc/CWnd.h"

class CDrempelSheet;
class CMassSkizze;

// Which quantity follows the others.
enum DrempelModus : int32_t { MODUS_TRAUFHOEHE = 0, MODUS_DREMPEL = 1, MODUS_ABSTAND = 2, MODUS_SENKRECHT = 3 };

class HVDLG_API CDrempelPage2 : public CHvPropertyPage {
public:
    explicit CDrempelPage2(CDrempelSheet* sheet);
    ~CDrempelPage2() override;
    CDrempelPage2(const CDrempelPage2&) = delete;
    CDrempelPage2& operator=(const CDrempelPage2&) = delete;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    void OnCancel() override;

    // The solvers, in cm; each acts only on a face that is not vertical.
    void LoeseH();
    void LoeseHt();
    void LoeseA();
    void LoeseR();
    // The solver of the field for the current mode (none for b, or the field that follows).
    void LoeseFuer(int feld);
    void ZeigeModus();
    // Multiplies the seven length members by the unit's factor (rounded to five decimals).
    void NachCm();
    void VonCm();

    CEinheitUmrechner m_umrechner;
    CMassSkizze* m_pSkizze = nullptr;
    double m_phi = 0;
    double m_fb = 0;
    double m_ov = 0;
    double m_ht = 0;  // always cm
    int32_t m_modus = MODUS_TRAUFHOEHE;
    CDrempelSheet* m_pSheet;
    double m_a = 0;
    double m_r = 0;
    double m_b = 0;
    double m_d = 0;
    double m_h = 0;
    bool m_geladen = false;  // the face's values were loaded (the page was shown on a sloped face)
    bool m_inCm = false;  // after OK: the values are in cm

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnModus(UINT id);
    afx_msg void OnFeldVerlassen(UINT id);
    afx_msg void OnFeldFokus(UINT id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void MarkiereFokus();
    void Multipliziere(double factor);
    double Basis() const;

    CSteuerelementHalter m_halter;
};
