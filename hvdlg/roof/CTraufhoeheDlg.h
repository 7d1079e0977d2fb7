// Asks which eaves lines follow when the eaves height of one roof face was changed. The caller
// says which of the four answers are possible and applies the chosen one; the dialog only offers
// the allowed answers and hands back a choice code.
#pragma once

#include <cstdint>

#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CDialog.h"

// The choice codes, as the roof's eaves-shift operations number them.
constexpr int32_t kTraufeKeine = 0;  // nothing chosen, or cancelled
constexpr int32_t kTraufeNurDiese = 1;
constexpr int32_t kTraufeGleicheHoehe = 2;
constexpr int32_t kTraufeGanzesDach = 3;
constexpr int32_t kTraufeDieseFlaeche = 4;

class HVDLG_API CTraufhoeheDlg : public CDialog {
public:
    // One flag per radio, top to bottom: this eaves only, this face, same height, whole roof.
    CTraufhoeheDlg(CWnd* parent, int32_t nurDiese, int32_t dieseFlaeche, int32_t gleicheHoehe, int32_t ganzesDach);

    BOOL OnInitDialog() override;
    void OnCancel() override;

    int32_t m_nAuswahl = kTraufeKeine;  // read after IDOK
    int32_t m_erlaubt[4] = {};

protected:
    void ZeigeAuswahl();
    afx_msg void OnAuswahl(UINT id);
    DECLARE_MESSAGE_MAP()
};
