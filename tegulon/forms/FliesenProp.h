// The read-only properties of one tile article, read from the catalogue.
#pragma once

#include <cstdint>

#include "mfc/CDialog.h"

namespace tegulon {

class FliesenProp : public CDialog {
public:
    explicit FliesenProp(CWnd* owner = nullptr);
    int32_t FliesenID = 0;  // the article to show

protected:
    BOOL OnInitDialog() override;
    void OnHelp();
    // F1: the same help as the help button.
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()
};

}  // namespace tegulon
