// The start-up picture the host shows while it loads: the host's bitmap, or the library's own
// picture with the host's text on it. Modeless, without controls; the client area is the picture.
#pragma once

#include <cstdint>

#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CDialog.h"
#include "mfc/CString.h"

class HVDLG_API CStartupDlg : public CDialog {
public:
    CStartupDlg(HBITMAP bitmap, CWnd* parent);

    BOOL OnInitDialog() override;
    // Draws the picture as the window shows it, at (0, 0).
    void Zeichne(HDC dc) const;
    // The picture's size in pixels.
    SIZE BildGroesse() const;

    CString m_text;
    int32_t m_n = 0;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void ZeichneHostBild(HDC dc) const;
    void ZeichneEigenesBild(HDC dc) const;

    HBITMAP m_bitmap;  // the host's, or null
};
