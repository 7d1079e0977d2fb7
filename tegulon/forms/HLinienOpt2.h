// The pen of the guide lines: colour, style, and which lines take it.
#pragma once

#include "mfc/CDialog.h"

namespace tegulon {

class HLinienOpt2 : public CDialog {
public:
    explicit HLinienOpt2(CWnd* owner = nullptr);
    // The swatch (where its hidden placeholder is) and the five sample lines beside their
    // options; also what the form paints.
    void DrawSamples(HDC dc) const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPaint();
    void OnColour();
    void OnHelp();
    // F1: the same help as the help button.
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_colour = 0;
};

}  // namespace tegulon
