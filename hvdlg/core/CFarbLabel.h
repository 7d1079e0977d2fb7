// A static label with its own text colour, background colour and font. A label made a link opens
// its text (a file or an address) with the shell when it is clicked; labels are not links unless
// made so, since most show letters and names that must not be launched.
#pragma once

#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CGdiObject.h"
#include "mfc/CStatic.h"
#include "win/WinFont.h"

class HVDLG_API CFarbLabel : public CStatic {
public:
    CFarbLabel();
    ~CFarbLabel() override;

    // The setters answer the label, for chaining. Colours and fonts redraw the label at once; the
    // background shows at the next repaint.
    CFarbLabel& SetTextColor(COLORREF colour);
    CFarbLabel& SetBkColor(COLORREF colour);
    CFarbLabel& SetFontSize(int pixels);
    CFarbLabel& SetFontName(const char* name);
    CFarbLabel& SetLink(bool link);

    COLORREF m_textFarbe;
    CBrush m_hintergrund;
    LOGFONTA m_logFont{};
    CFont m_font;
    bool m_link = false;

protected:
    void PreSubclassWindow() override;
    void ErzeugeFont();
    void NeuZeichnen();

    afx_msg HBRUSH CtlColor(CDC* dc, UINT kind);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
