// The handrail parameters of a railing: the largest panel interval (e) of the left and of the
// right railing, edited one side at a time in one field, and the mean distance (a) between the
// stringer and the nosing when the stair has stringers. Both are marked on a sketch. The values
// are in the caller's dialog unit; nothing is converted here.
#pragma once

#include <cstdint>

#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/CSteuerelementHalter.h"
#include "hvdlg/core/HvDlgApi.h"

class CMassSkizze;

class HVDLG_API CHandlaufDlg : public CHvDialog {
public:
    CHandlaufDlg(CWnd* parent, int32_t einheit);
    ~CHandlaufDlg() override;

    // Set by the caller before DoModal, read after IDOK.
    double m_intervallLinks = 0;
    double m_intervallRechts = 0;
    double m_abstand = 0;  // (a)
    int32_t m_wangen = 0;  // 1: the stair has stringers and (a) is shown

    double m_intervall = 0;  // the one of the current side, shown in 1040
    int m_seite;  // the side radio (1796 left, 1797 right) whose interval is shown
    int32_t m_einheit;
    CEinheitUmrechner m_umrechner;
    CMassSkizze* m_pSkizze = nullptr;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    afx_msg void OnSeite(UINT id);
    afx_msg void OnFeldFokus(UINT id);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    double& Intervall(int seite);
    void MarkiereFokus();

    CSteuerelementHalter m_halter;
};
