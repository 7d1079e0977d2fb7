// The small dialog in which the value of one dimension of a sketch is typed: placed at the
// sketch's letter, sized to the entry's label and unit, and writing the value straight into the
// owner's member on OK.
#pragma once

#include <cstdint>

#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/HvDlgApi.h"

class CMassSkizze;

class HVDLG_API CMassWertDlg : public CHvDialog {
public:
    CMassWertDlg(CWnd* owner, int entry, CMassSkizze* sketch);

    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_nummer;
    CMassSkizze* m_pSkizze;
    double m_wert = 0;
    CWnd* m_pOwner;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
};

// Moves a control of `dialog` by (dx, dy) in the dialog's client coordinates; size, z-order and
// activation stay.
void VerschiebeControl(CWnd* dialog, CWnd* control, int dx, int dy);
