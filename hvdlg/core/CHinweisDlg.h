// The note shown before the stair catalogue of the outside manufacturer, with "Ne plus afficher
// ce message.".
#pragma once

#include <cstdint>

#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CDialog.h"

class HVDLG_API CHinweisDlg : public CDialog {
public:
    explicit CHinweisDlg(CWnd* parent = nullptr);

    int m_nichtMehrAnzeigen = 0;  // 1 when the box was ticked on OK

protected:
    void DoDataExchange(CDataExchange* exchange) override;
};
