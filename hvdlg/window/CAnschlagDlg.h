// How a window sits in its wall opening: no rebates, inner or outer rebates, the depth at which it
// is set and the rebate widths left, right, top and bottom. A sub-dialog of the window dialogs and
// the window-macro editor; it writes into the window parameter record on OK only. Three sketches
// show the rebate situation of each kind; the one of the chosen kind is visible.
#pragma once

#include <cstdint>

#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/CSteuerelementHalter.h"
#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CWnd.h"

class CMassSkizze;
struct FENSTERALLG;
struct FENSTERPARAM;

class HVDLG_API CAnschlagDlg : public CHvDialog {
public:
    CAnschlagDlg(CWnd* parent, int32_t unit, FENSTERALLG* window);
    ~CAnschlagDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // toDisplay nonzero: from cm to the dialog unit, else back.
    void WerteUmrechnen(int32_t toDisplay);
    void ZeigeSkizze();
    void AktiviereFelder();
    // The sketch of the chosen rebate kind.
    CMassSkizze* AktuelleSkizze() const;

    CEinheitUmrechner m_umrechner;
    FENSTERALLG* m_pFenster;
    int32_t m_einheit;
    int m_falzRadio = 0;  // the chosen radio's control id
    FENSTERPARAM* m_pParam = nullptr;
    CMassSkizze* m_pSkizzeOhne = nullptr;
    CMassSkizze* m_pSkizzeInnen = nullptr;
    CMassSkizze* m_pSkizzeAussen = nullptr;
    uint8_t m_falzGesperrt = 0;  // set by the caller: only "no rebate" can be chosen
    double m_oben = 0;
    double m_tiefe = 0;
    double m_unten = 0;
    double m_links = 0;
    double m_rechts = 0;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    // A lasting wrapper of a control, for the sketches that keep it.
    CWnd* Halte(int id) { return m_halter.Halte(this, id); }
    void MarkiereSkizzen();

    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnFalzArt(UINT id);
    afx_msg void OnFeldFokus(UINT id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CSteuerelementHalter m_halter;
};
