// A number field with a range, stepped by the spin button whose buddy it is, one digit at a time:
// the digit at the caret gives the step (the host's rules), held buttons accelerate.
#pragma once

#include "hvexpldb/CCalcEdit.h"

class CSpinCalcEdit : public CCalcEdit {
    DECLARE_DYNAMIC(CSpinCalcEdit)
public:
    CSpinCalcEdit() = default;
    // A field made at run time that goes with its window.
    explicit CSpinCalcEdit(BOOL deleteWithWindow) : m_deleteWithWindow(deleteWithWindow) {}

    void SetRange(double minimum, double maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    double Minimum() const { return m_minimum; }
    double Maximum() const { return m_maximum; }

    // The reaction of a page to its spin button's position change (UDN_DELTAPOS): steps the buddy
    // when it is a number field and answers TRUE, which tells the spin button to keep its
    // position; FALSE leaves the change to the spin button.
    static BOOL StepBuddy(HWND spin, int delta);
    // A page's WM_NOTIFY: a spin button's position change steps its buddy (result in `result`)
    // and answers true; any other notification false.
    static bool StepNotification(LPARAM lParam, LRESULT* result);

protected:
    afx_msg LRESULT OnIdentify(WPARAM wParam, LPARAM lParam);
    void PostNcDestroy() override;

    double m_minimum = -10000.0;
    double m_maximum = 10000.0;
    BOOL m_deleteWithWindow = FALSE;
    DECLARE_MESSAGE_MAP()
};
