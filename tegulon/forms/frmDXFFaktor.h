// The scale of an imported drawing: a free placement by the sheet's corners, or the sheet kept as
// it is, reduced by a factor when it is larger than the element.
#pragma once

#include "mfc/CDialog.h"

namespace tegulon {

class frmDXFFaktor : public CDialog {
public:
    explicit frmDXFFaktor(CWnd* owner = nullptr);
    // −1 when cancelled, 0 for a free placement, else the reduction factor (1 for a sheet that fits).
    float scale = -1;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnFree();
    void OnKeep();
    void OnScaleChange();
    void OnHelp();
    // F1: the same help as the help button.
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    // The scale's number field, joined so that every change of its text reaches the form as
    // EN_CHANGE: the field itself reports only texts that read as numbers.
    class ScaleField : public CWnd {
    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    };
    enum class Reading { kScale, kNoNumber, kBelowMinimum, kAboveLargest };

    // What the scale's field holds; `factor` is its number, when it has one.
    Reading ReadScale(double& factor) const;
    // The reduced sheet for the field's scale; nothing while it holds none.
    void ShowReducedSheet();
    void SetHeight(int height);

    ScaleField m_scaleField;
    // Centimetres.
    double m_elementWidth = 0, m_elementHeight = 0, m_sheetWidth = 0, m_sheetHeight = 0;
    // The scales the import takes, while the sheet is larger than the element.
    double m_minimum = 0, m_largest = 0;
    bool m_tooLarge = false;
    int m_designedHeight = 0;  // the window's, showing the upper part only
};

}  // namespace tegulon
